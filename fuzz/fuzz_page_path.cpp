// Whatever the reader accepts is laid out on its pages and painted into a
// PDF as printing from the window does (headers, footers, notes, kept
// paragraphs, pictures), without crashing and within the time bound libFuzzer
// is given for one input.
#include "DocumentPages.h"
#include "EditorDocumentSink.h"
#include "Exception.h"
#include "rtf/Reader.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {
QString pdfPath;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    pdfPath = QDir::temp().filePath(QStringLiteral("fuzz_page_path-%1.pdf").arg(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace scrivane;
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    {
        EditorDocumentSink sink(document, QFont(QStringLiteral("Arial"), 10));
        if (rtf::readRtf(input, sink) != rtf::ReadError::None)
            return 0;
    }
    try {
        printToPdf(document, pdfPath, QStringLiteral("fuzz"));
    } catch (const Exception &) {
        // A job that cannot be written is reported to the user, not a fault.
    }
    return 0;
}
