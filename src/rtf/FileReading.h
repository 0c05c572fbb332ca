#pragma once

#include <QByteArray>
#include <QFileDevice>

namespace scrivane::rtf {

class Sink;

/// What reading a file as the notepad opens one gave.
struct FileContent {
    bool readFailed = false; // the file could not be read to its end
    bool isRtf = false;      // it was read as RTF into the sink
    QByteArray plainText;    // else its bytes, to be read as plain text
};

/// Reads an open file as RTF into the sink, a piece at a time, so that it is
/// never held whole beside what the sink builds; a pipe, which cannot be read
/// twice, is read whole first. When the file is not RTF, or not to its end,
/// its bytes are read again whole, for plain text; what the sink was given
/// then is to be thrown away.
FileContent readFile(QFileDevice &file, Sink &sink);

} // namespace scrivane::rtf
