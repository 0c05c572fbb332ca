// Drawing pictures of the formats drawn by src/pictures: every picture of the
// RTF files given (the corpus, the fixtures), each drawn on a 400 x 300 image
// as the screen draws it, and the same onto a PDF page as printing does.
// usage: bench_pictures RTF-FOLDER... [benchmark options]
#include "pictures/Picture.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

using namespace scrivane;

namespace {

// Keeps the pictures in one function-local static list that collect appends to and both benchmarks
// read. main fills it before running them, so the references they iterate over stay valid.
QList<pictures::PictureData> &found()
{
    static QList<pictures::PictureData> all;
    return all;
}

// Looks in the folder itself, not below it. A file that cannot be opened or that the reader
// rejects is skipped silently, and a folder given twice adds its pictures twice.
void collect(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile input(file.filePath());
        if (!input.open(QIODevice::ReadOnly))
            continue;
        rtf::DocumentSink sink;
        if (rtf::readRtf(input.readAll(), sink) != rtf::ReadError::None)
            continue;
        for (const rtf::Paragraph &p : sink.take().paragraphs)
            for (const rtf::Run &run : p.runs)
                if (run.kept && run.kept->picture)
                    found() << pictures::PictureData{pictures::formatNamed(run.kept->picture->type),
                                                     run.kept->picture->data,
                                                     run.kept->picture->bitmapWidth,
                                                     run.kept->picture->bitmapHeight,
                                                     run.kept->picture->bitmapBitsPerPixel,
                                                     run.kept->picture->bitmapBytesPerLine};
    }
}

void OnScreen(benchmark::State &state)
{
    for (auto _ : state)
        for (const pictures::PictureData &picture : found())
            benchmark::DoNotOptimize(pictures::renderPicture(picture, QSize(400, 300)));
    // One iteration draws the whole list, so the time for one picture is the reported time divided
    // by this counter.
    state.counters["pictures"] = double(found().size());
}
BENCHMARK(OnScreen)->Unit(benchmark::kMillisecond);

// Each iteration writes a new PDF in memory, with all pictures over one another on a single page.
// The painter is destroyed before the writer and the writer before the buffer, so the page is
// finished while its device still exists.
void OnPdf(benchmark::State &state)
{
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        QPainter painter(&pdf);
        for (const pictures::PictureData &picture : found())
            pictures::drawPicture(painter, QRectF(0, 0, 4000, 3000), picture);
    }
}
BENCHMARK(OnPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Takes the benchmark options out of argv, so it must come before the loop that treats what is
    // left as folders.
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        collect(QString::fromLocal8Bit(argv[i]));
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
