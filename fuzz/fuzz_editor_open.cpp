// Whatever the reader accepts builds an editor document without crashing;
// saving that document, streamed or whole, writes the same RTF, which reads back.
#include "RtfConversion.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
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
    const QByteArray saved = toRtf(document, QStringLiteral("Arial"));
    if (saved != rtf::writeRtf(toRtfDocument(document), QStringLiteral("Arial")) || !rtf::readRtf(saved).ok())
        std::abort();
    return 0;
}
