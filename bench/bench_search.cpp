// Search and replace-all on 10 MB of text (goals: a search ≤ 50 ms,
// replace-all of 100,000 occurrences ≤ 1 s).
#include "RichEdit.h"
#include "RichEditSearch.h"
#include "SearchDialogs.h"
#include "TextSearch.h"

#include <QApplication>
#include <QTextCursor>
#include <benchmark/benchmark.h>

using namespace scrivane;

namespace {
// About 10 MB of French text holding `occurrences` times the word "cible".
QString makeText(int occurrences)
{
    // The count divides the total size, so it must be at least 1. With 1, the filler runs to
    // 9,999,994 characters or a little more and a single "cible " ends the text.
    const QString filler = QStringLiteral("Le vif renard brun saute par-dessus le chien paresseux, été comme hiver. ");
    QString text;
    text.reserve(10'000'000);
    const qsizetype chunk = 10'000'000 / occurrences;
    while (text.size() < 10'000'000) {
        qsizetype start = text.size();
        while (text.size() - start < chunk - 6)
            text += filler;
        text += QStringLiteral("cible ");
        // Starts a new paragraph now and then, only ever just after the word.
        if (text.size() % 7 == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

void SearchThrough10MB(benchmark::State &state)
{
    // The word stands once, at the very end, so a search from 0 must cross the whole text. It is
    // in lower case and asked for in capitals, so only a comparison that ignores case finds it.
    const QString text = makeText(1) + QStringLiteral("introuvable");
    for (auto _ : state)
        benchmark::DoNotOptimize(searchText(text, 0, 0, QStringLiteral("INTROUVABLE"), {false, false, true}));
    // A QChar takes two bytes, so 10 million characters count as 20 MB.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(SearchThrough10MB)->Unit(benchmark::kMillisecond);

void ReplaceAll100kIn10MB(benchmark::State &state)
{
    const QString text = makeText(100'000);
    for (auto _ : state) {
        // Replacing uses up the occurrences, so each pass needs a fresh editor, built while the
        // clock is stopped.
        state.PauseTiming();
        RichEdit editor;
        QWidget window;
        editor.setPlainText(text);
        RichEditSearch search(&editor, &window);
        search.replaceDialog()->setFindText(QStringLiteral("cible"));
        search.replaceDialog()->setReplaceText(QStringLiteral("but"));
        editor.moveCursor(QTextCursor::Start);
        state.ResumeTiming();
        search.replaceAll();
    }
}
// The count is fixed because paused time does not count towards the library's target, which could
// otherwise repeat the costly setup many times.
BENCHMARK(ReplaceAll100kIn10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
