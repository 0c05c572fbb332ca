// Whatever the reader accepts, writing it and reading it back gives the same
// document, and writing that again gives the same bytes.
#include "rtf/Reader.h"
#include "rtf/Writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace scrivane::rtf;
    const ReadResult first = readRtf(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!first.ok())
        return 0;
    const QByteArray written = writeRtf(first.document);
    const ReadResult second = readRtf(written);
    if (!second.ok() || !(second.document == first.document) || writeRtf(second.document) != written)
        std::abort();
    return 0;
}
