// Any bytes: the reader reads them or fails cleanly, and the plain-text
// fallback takes what it rejects, without a crash, a hang or a leak. Read
// from a device in small pieces, they give what they give read whole.
#include "rtf/PlainText.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace scrivane::rtf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw data, as the fuzzer's buffer has no NUL after it.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    DocumentSink whole;
    const ReadError error = readRtf(bytes, whole);
    if (error != ReadError::None)
        (void)readPlainText(bytes);

    QByteArray held = bytes;
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly);
    DocumentSink pieces;
    const qsizetype pieceSize = size > 0 ? 1 + data[size - 1] % 13 : 1;
    if (readRtf(device, pieces, pieceSize) != error || (error == ReadError::None && !(pieces.take() == whole.take())))
        std::abort();
    return 0;
}
