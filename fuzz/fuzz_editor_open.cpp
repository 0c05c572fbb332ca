// Whatever the reader accepts builds an editor document without crashing;
// saving that document, streamed or whole, writes the same RTF, which reads back.
#include "EditorInput.h"
#include "RtfConversion.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    scrivane::fuzzing::startOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace scrivane;
    QTextDocument document;
    if (!fuzzing::readIntoEditorDocument(data, size, document))
        return 0;
    const QByteArray saved = toRtf(document, QStringLiteral("Arial"));
    if (saved != rtf::writeRtf(toRtfDocument(document), QStringLiteral("Arial")) || !rtf::readRtf(saved).ok())
        std::abort();
    return 0;
}
