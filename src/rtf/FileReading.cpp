/*
 * Tries an open file as RTF and, when the parse is refused, hands back the raw bytes instead,
 * rewinding a seekable file to read them a second time.
 */
#include "FileReading.h"

#include "Reader.h"

namespace scrivane::rtf {

FileContent readFile(QFileDevice &file, Sink &sink)
{
    FileContent content;
    if (file.isSequential()) {
        content.plainText = file.readAll();
        content.isRtf = file.error() == QFileDevice::NoError && readRtf(content.plainText, sink) == ReadError::None;
        if (content.isRtf)
            content.plainText.clear();
    } else {
        content.isRtf = readRtf(file, sink) == ReadError::None;
        // Past a device error there is no second read, so plainText stays empty.
        if (!content.isRtf && file.error() == QFileDevice::NoError) {
            if (file.seek(0))
                content.plainText = file.readAll();
            else
                content.readFailed = true;
        }
    }
    content.readFailed = content.readFailed || file.error() != QFileDevice::NoError;
    return content;
}

} // namespace scrivane::rtf
