#pragma once

#include "Document.h"

#include <QByteArray>
#include <QIODevice>

namespace scrivane::rtf {

enum class ReadError {
    None,
    NotRtf,        // does not begin with "{\rtf"
    TooDeep,       // groups nested beyond any real file
    BinaryOverrun, // a \bin longer than what remains
};

struct ReadResult {
    ReadError error = ReadError::None;
    Document document;
    bool ok() const { return error == ReadError::None; }
};

/// Reads RTF into a document. Tolerant as established readers are: a missing
/// closing brace, surplus closing braces, unknown words and bad hex digits read
/// what can be read. Never recurses; bounded in time by the input's length.
ReadResult readRtf(const QByteArray &input);

/// What only some readings want.
struct ReadOptions {
    /// Page number fields (PAGE, NUMPAGES, SECTIONPAGES, \chpgn) read as one
    /// character each, PageNumberCharacter or PageCountCharacter, in the
    /// format of their result: a header's or footer's page number, which
    /// printing fills in. Otherwise a field's result is read as it stands.
    bool pageFields = false;
};
inline constexpr char16_t PageNumberCharacter = 0xE000;
inline constexpr char16_t PageCountCharacter = 0xE001;

class Sink;
/// The same, handing the content to a sink as it is read. On an error the
/// sink has received part of the content.
ReadError readRtf(const QByteArray &input, Sink &sink, const ReadOptions &options = {});
/// The same, reading the device a piece at a time rather than holding it whole.
/// Its bytes must be there to read (a file, a buffer): a read that returns
/// nothing ends the input.
ReadError readRtf(QIODevice &device, Sink &sink, qsizetype pieceSize = qsizetype(1) << 20);

} // namespace scrivane::rtf
