// The RTF reader and writer on generated documents of French text with
// formatting: 100 KB, 1 MB and 10 MB of text. Goals: reader into a null sink
// ≥ 300 MB/s; save ≥ 100 MB/s. And printing (PrintPages): the same cost per
// page from 10 pages to 1,000.
#include "RtfConversion.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"
#include "rtf/Tokenizer.h"
#include "rtf/Writer.h"

#include "DocumentPages.h"
#include "IdleWork.h"
#include "RecoveryKeeper.h"
#include "RichEdit.h"
#include "W2kMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace scrivane;

namespace {
// Borrowed pointer to main's temporary folder, null until main sets it, which it does before any
// benchmark runs.
QTemporaryDir *files = nullptr;

// Generates the RTF of a size on first use and keeps it for the run, because the library may call
// a benchmark function several times while it settles the iteration count. A std::map does not
// move its elements when others are added, so references handed out earlier stay valid. The
// generated file also stays on disk: 1000000 leaves doc-1000000.rtf in the folder.
const QByteArray &input(qint64 textBytes)
{
    static std::map<qint64, QByteArray> made;
    auto it = made.find(textBytes);
    if (it != made.end())
        return it->second;
    const QString path = files->filePath(QStringLiteral("doc-%1.rtf").arg(textBytes));
    // Blocks until the script has ended, so the file is complete when it is opened below.
    QProcess::execute(QStringLiteral(SCRIVANE_BENCH_DIR "/make-rtf.py"), {path, QString::number(textBytes)});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return made.emplace(textBytes, file.readAll()).first->second;
}

void Tokenizer(benchmark::State &state)
{
    const QByteArray &bytes = input(state.range(0));
    for (auto _ : state) {
        rtf::Tokenizer tokens(bytes);
        qsizetype n = 0;
        // The End token stops the loop without being counted. The count is used afterwards so that
        // the compiler cannot drop the loop.
        while (tokens.next().kind != rtf::Token::Kind::End)
            ++n;
        benchmark::DoNotOptimize(n);
    }
    // The rate is over the whole RTF, markup included, and so not over the text size given as the
    // argument.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void ReaderIntoNullSink(benchmark::State &state)
{
    const QByteArray &bytes = input(state.range(0));
    for (auto _ : state) {
        // A fresh sink for each pass, so the count starts again and no document is built: the time
        // is that of reading alone.
        rtf::CountingSink sink;
        rtf::readRtf(bytes, sink);
        benchmark::DoNotOptimize(sink.characters);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Times reading, filling and also destroying the document, as all three happen inside the loop.
void BuildEditorDocument(benchmark::State &state)
{
    const QByteArray &bytes = input(state.range(0));
    for (auto _ : state) {
        QTextDocument doc;
        fillTextDocument(doc, rtf::readRtf(bytes).document, QFont(QStringLiteral("Arial"), 10));
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Writer(benchmark::State &state)
{
    // Read once, outside the timed loop, so only writing is measured.
    const rtf::Document doc = rtf::readRtf(input(state.range(0))).document;
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = rtf::writeRtf(doc);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    // The rate is over the RTF produced. Each pass writes the same document, so the size of the
    // last output stands for all of them.
    state.SetBytesProcessed(state.iterations() * written);
}

void SaveFromEditor(benchmark::State &state)
{
    QTextDocument doc;
    fillTextDocument(doc, rtf::readRtf(input(state.range(0))).document, QFont(QStringLiteral("Arial"), 10));
    qsizetype written = 0;
    for (auto _ : state) {
        // Converts and writes in one call; EditorToDocument times the conversion alone, so
        // comparing the two shows where a save spends its time.
        const QByteArray out = toRtf(doc, QStringLiteral("Arial"));
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * written);
}

// The first half of a save: the editor's document as an RTF document.
void EditorToDocument(benchmark::State &state)
{
    QTextDocument doc;
    fillTextDocument(doc, rtf::readRtf(input(state.range(0))).document, QFont(QStringLiteral("Arial"), 10));
    for (auto _ : state) {
        const rtf::Document converted = toRtfDocument(doc);
        benchmark::DoNotOptimize(converted.paragraphs.size());
    }
    // This step produces no bytes, so the rate is given over the RTF the document came from. The
    // second call to input finds it in the cache.
    state.SetBytesProcessed(state.iterations() * input(state.range(0)).size());
}

// Opening a file in the editor, as the Open command does, to a document the
// window can show (goal: ≤ 3 s for the 10 MB case).
void OpenInEditor(benchmark::State &state)
{
    // Called for its side effect: it makes sure that the file named on the next line exists. The
    // name must match the one built in input.
    input(state.range(0));
    const QString path = files->filePath(QStringLiteral("doc-%1.rtf").arg(state.range(0)));
    for (auto _ : state) {
        // A new editor for each pass, so building and destroying the widget is part of the
        // measured time.
        RichEdit editor;
        editor.resize(800, 600);
        editor.loadFile(path);
        benchmark::DoNotOptimize(editor.document()->characterCount());
    }
}

// A table of three columns and the given number of rows, as word processors
// write it.
QByteArray tableRtf(qint64 rows)
{
    // Opens the group that the last line of the function closes. With 0 rows the result is still a
    // valid document holding only the final paragraph.
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (qint64 r = 0; r < rows; ++r) {
        // Each cellx gives a cell's right edge in twips, so 2000, 4000 and 6000 make three cells
        // of equal width. The definition is repeated for every row.
        rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000\r\n";
        for (int c = 0; c < 3; ++c)
            rtf += "\\pard\\intbl Ligne " + QByteArray::number(r) + " colonne " + QByteArray::number(c) + "\\cell ";
        rtf += "\\row\r\n";
    }
    // The pard clears intbl, which puts the last paragraph outside the table.
    return rtf + "\\pard fin}";
}

// Long tables load in time linear in their rows.
void OpenTableInEditor(benchmark::State &state)
{
    const QByteArray bytes = tableRtf(state.range(0));
    for (auto _ : state) {
        QTextDocument doc;
        {
            // The inner block destroys the sink before the document is used, so whatever it does
            // at its end is counted as loading.
            EditorDocumentSink sink(doc, QFont(QStringLiteral("Arial"), 10));
            rtf::readRtf(bytes, sink);
        }
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Items are rows: with linear loading, the rate stays about level from 1000 to 40000 rows.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SaveTableFromEditor(benchmark::State &state)
{
    QTextDocument doc;
    {
        EditorDocumentSink sink(doc, QFont(QStringLiteral("Arial"), 10));
        rtf::readRtf(tableRtf(state.range(0)), sink);
    }
    for (auto _ : state) {
        const QByteArray out = toRtf(doc, QStringLiteral("Arial"));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Painting the window's page of a long table halfway down it, guides of its
// borderless cells included: what scrolling costs for each screenful.
void PaintTableInEditor(benchmark::State &state)
{
    const QString path = files->filePath(QStringLiteral("table-%1.rtf").arg(state.range(0)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(tableRtf(state.range(0))) < 0)
        state.SkipWithError("cannot write the table");
    file.close();
    RichEdit editor;
    editor.resize(800, 600);
    editor.loadFile(path);
    benchmark::DoNotOptimize(editor.document()->documentLayout()->documentSize()); // laid out to its end
    editor.show();
    // The maximum depends on the height of the document, so the layout has to be complete before
    // half of it means the middle of the table.
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum() / 2);
    // Handles the events pending from showing and scrolling now, so that they do not fall into the
    // first timed pass.
    QCoreApplication::processEvents();
    for (auto _ : state)
        editor.viewport()->repaint();
    state.SetItemsProcessed(state.iterations());
}

// The benchmark file of about `rtfBytes` bytes of RTF (its text is some
// three eighths of it).
QString fileOfRtfBytes(qint64 rtfBytes)
{
    const qint64 text = rtfBytes * 10 / 27;
    input(text);
    return files->filePath(QStringLiteral("doc-%1.rtf").arg(text));
}

// The main window as start-up leaves it, its editor's viewport 1274 × 900,
// holding the file laid out to its end.
std::unique_ptr<Tscrivane> windowHolding(const QString &path)
{
    auto window = std::make_unique<Tscrivane>();
    window->FormCreate();
    window->resize(1280, 1000);
    window->show();
    RichEdit *editor = window->RichEdit1();
    QCoreApplication::processEvents();
    window->resize(window->size() + (QSize(1274, 900) - editor->viewport()->size()));
    editor->loadFile(path);
    benchmark::DoNotOptimize(editor->document()->documentLayout()->documentSize());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window;
}

// One full repaint of the window's text at the top of a document of that
// many bytes of RTF: what a paint costs is what it shows, whatever lies
// below (10 MB within 1.5 times 100 KB).
void PaintLargeDocument(benchmark::State &state)
{
    const auto window = windowHolding(fileOfRtfBytes(state.range(0)));
    QWidget *viewport = window->RichEdit1()->viewport();
    for (auto _ : state)
        viewport->repaint();
    state.SetItemsProcessed(state.iterations());
}

// One character typed at the end of such a document, to its line repainted
// and the idle refresh of the commands done, as the window does it.
void KeystrokeAtEnd(benchmark::State &state)
{
    const auto window = windowHolding(fileOfRtfBytes(state.range(0)));
    RichEdit *editor = window->RichEdit1();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    editor->ensureCursorVisible();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
        QCoreApplication::processEvents(); // the repaint
        window->idleWork().run();          // as the loop does before it sleeps
        // The line as it was, so that each keystroke meets the same document.
        state.PauseTiming();
        QTextCursor typed = editor->textCursor();
        typed.deletePreviousChar();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// A document of `pages` pages of paragraphs under widow control, as word
// processors write them, each two or three lines long: plain, or items of a
// bulleted list (indented, their first line hanging).
QByteArray pagesRtf(int pages, bool listItems)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
                     "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\f0\\fs22 ";
    const QByteArray paragraph = listItems ? "\\pard\\widctlpar\\fi-360\\li720\\ls1 " : "\\pard\\widctlpar ";
    const QByteArray words = "Le rapport de gestion pr\\'e9sente les comptes de l'exercice, les faits marquants "
                             "de l'ann\\'e9e et les perspectives de la soci\\'e9t\\'e9 pour l'exercice suivant, "
                             "ainsi que les risques identifi\\'e9s. ";
    for (int i = 0; i < pages * 15; ++i)
        rtf += paragraph + words + QByteArray::number(i) + "\\par\n";
    return rtf + "}";
}

// Printing: a document laid out on its pages and painted into a PDF, as the
// window prints it. Its cost per page stays the same from 10 pages to 1,000.
void PrintPages(benchmark::State &state)
{
    QTextDocument doc;
    {
        EditorDocumentSink sink(doc, QFont(QStringLiteral("Arial"), 10));
        rtf::readRtf(pagesRtf(int(state.range(0)), state.range(1) != 0), sink);
    }
    const QString pdf = files->filePath(QStringLiteral("pages.pdf"));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        printToPdf(doc, pdf, QStringLiteral("pages"));
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const int printed = pages.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    state.counters["pages"] = printed;
    state.counters["ms_per_page"] = printed > 0 ? elapsedMs / double(printed * state.iterations()) : 0.0;
}

// What a recovery copy holds the window's thread for: the snapshot of the
// document (goal: under 50 ms for 1 MB of text). Saving holds it for
// SaveFromEditor.
void RecoverySnapshot(benchmark::State &state)
{
    // Set before the store below is created, and pointing into the temporary folder.
    qputenv("XDG_STATE_HOME", files->filePath(QStringLiteral("state")).toLocal8Bit());
    RichEdit editor;
    fillTextDocument(*editor.document(), rtf::readRtf(input(state.range(0))).document,
                     QFont(QStringLiteral("Arial"), 10));
    editor.setModified(true);
    recovery::RecoveryKeeper keeper(&editor, std::make_unique<recovery::RecoveryStore>());
    for (auto _ : state) {
        keeper.writeInBackground();
        // Only the snapshot is reported, converted from nanoseconds to seconds: 50,000,000 ns
        // becomes 0.05 s. The wait for the background write is left out.
        state.SetIterationTime(double(keeper.lastSnapshotNs()) / 1e9);
        QEventLoop wait;
        // Connected after the write has begun, so this relies on copyWritten being delivered
        // through the event loop and not from inside writeInBackground.
        QObject::connect(&keeper, &recovery::RecoveryKeeper::copyWritten, &wait, &QEventLoop::quit);
        wait.exec(); // one copy at a time, as when typing
    }
}

constexpr qint64 KB = 1000;
BENCHMARK(OpenTableInEditor)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTableFromEditor)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintTableInEditor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenInEditor)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Tokenizer)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderIntoNullSink)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildEditorDocument)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(Writer)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorToDocument)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFromEditor)->Arg(100 * KB)->Arg(1000 * KB)->Arg(10000 * KB)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintLargeDocument)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeAtEnd)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintPages)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"pages", "list"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(RecoverySnapshot)
    ->Arg(1000 * KB)
    ->Arg(10000 * KB)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // dir is a local of main and outlives the run below, so the pointer holds for every benchmark.
    files = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
