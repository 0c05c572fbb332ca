// Any bytes: the reader reads them or fails cleanly, and the plain-text
// fallback takes what it rejects, without a crash, a hang or a leak.
#include "rtf/PlainText.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw data, as the fuzzer's buffer has no NUL after it.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    scrivane::rtf::CountingSink sink;
    if (scrivane::rtf::readRtf(bytes, sink) != scrivane::rtf::ReadError::None)
        (void)scrivane::rtf::readPlainText(bytes);
    return 0;
}
