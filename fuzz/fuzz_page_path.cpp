// Whatever the reader accepts is laid out on its pages and painted into a
// PDF as printing from the window does (headers, footers, notes, kept
// paragraphs, pictures), without crashing and within the time bound libFuzzer
// is given for one input.
#include "DocumentPages.h"
#include "EditorInput.h"
#include "Exception.h"

#include <QDir>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {
QString pdfPath;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    scrivane::fuzzing::startOffscreenApplication(argc, argv);
    pdfPath = QDir::temp().filePath(QStringLiteral("fuzz_page_path-%1.pdf").arg(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace scrivane;
    QTextDocument document;
    if (!fuzzing::readIntoEditorDocument(data, size, document))
        return 0;
    try {
        printToPdf(document, pdfPath, QStringLiteral("fuzz"));
    } catch (const Exception &) {
        // A job that cannot be written is reported to the user, not a fault.
    }
    return 0;
}
