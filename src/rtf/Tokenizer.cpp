/*
 * Keeps the unread input between m_pos and m_size, whether it came as one array or comes from a
 * device in pieces. When too little is left, readMore() drops what was read, moves the rest to the
 * front and appends new bytes, so positions and views taken earlier do not outlast it.
 */
#include "Tokenizer.h"

#include <cstring>

namespace scrivane::rtf {

Tokenizer::Tokenizer(const QByteArray &input)
    // Raw data (no storage of its own) may have no NUL after it: copy it.
    : m_input(input.capacity() > 0 || input.isEmpty() ? input : QByteArray(input.constData(), input.size())),
      m_data(m_input.constData()), m_size(m_input.size())
{
}

// A piece size below 1 becomes 1, or readMore(0) would ask for nothing and report the end.
Tokenizer::Tokenizer(QIODevice &device, qsizetype pieceSize)
    : m_data(m_input.constData()), m_size(0), m_device(&device), m_pieceSize(std::max<qsizetype>(pieceSize, 1)),
      m_deviceEnded(false)
{
    readMore();
}

bool Tokenizer::startsLikeRtf()
{
    for (;;) {
        while (m_pos < m_size &&
               (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' || m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
            ++m_pos;
        if (m_pos < m_size || !readMore())
            break;
    }
    while (m_size - m_pos < 5 && readMore(5)) {
    }
    return QByteArrayView(m_data + m_pos, m_size - m_pos).startsWith("{\\rtf");
}

bool Tokenizer::readMore(qsizetype wanted)
{
    if (m_device == nullptr || m_deviceEnded)
        return false;
    const qsizetype kept = m_size - m_pos;
    const qsizetype more = std::max(wanted, m_pieceSize);
    // With m_pos 90 and m_size 100, the 10 unread bytes move to the front and reading goes on at
    // offset 10.
    if (m_pos > 0 && kept > 0) {
        char *data = m_input.data();
        std::memmove(data, data + m_pos, size_t(kept));
    }
    m_input.resize(kept + more);
    qsizetype got = 0;
    while (got < more) {
        const qint64 n = m_device->read(m_input.data() + kept + got, more - got);
        if (n <= 0) {
            m_deviceEnded = true;
            break;
        }
        got += n;
    }
    m_input.resize(kept + got); // the NUL after the data stays
    m_data = m_input.constData();
    m_size = m_input.size();
    m_pos = 0;
    return got > 0;
}

void Tokenizer::binary(Token &token, qsizetype length)
{
    // A file says how much is left; other devices are read a piece at a time
    // rather than trusting the length.
    const qsizetype missing = length - (m_size - m_pos);
    // With 200 of 1000 bytes buffered, a file must have 800 more available, or nothing is read and
    // the length counts as an overrun.
    if (missing > 0 && m_device != nullptr && (m_device->isSequential() || missing <= m_device->bytesAvailable())) {
        while (length > m_size - m_pos && readMore(m_device->isSequential() ? 0 : length - (m_size - m_pos))) {
        }
    }
    if (length > m_size - m_pos) {
        m_binaryOverrun = true;
        // Dropping the rest and closing the device leaves nothing to read after an overrun.
        m_pos = m_size;
        m_deviceEnded = true;
        token.kind = Token::Kind::End;
        return;
    }
    token.kind = Token::Kind::Binary;
    token.bytes = QByteArrayView(m_data + m_pos, length);
    m_pos += length;
}

} // namespace scrivane::rtf
