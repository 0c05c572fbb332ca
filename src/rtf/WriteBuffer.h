#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace scrivane::rtf {

/// The bytes a writer produces, appended without QByteArray's bookkeeping: an
/// append there checks for sharing and for the source lying inside the array,
/// which costs more than copying the short control words that make up most of
/// an RTF file. The storage grows by doubling and is trimmed when taken.
class WriteBuffer {
public:
    explicit WriteBuffer(qsizetype capacity = 0)
    {
        if (capacity > 0)
            grow(capacity);
    }

    qsizetype size() const { return m_size; }
    const char *begin() const { return m_data; }

    /// Room for `n` more bytes at the returned place; commit() says where the
    /// bytes written there end.
    char *room(qsizetype n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        return m_data + m_size;
    }
    void commit(const char *end) { m_size = end - m_data; }

    void append(const char *bytes, qsizetype n)
    {
        char *to = room(n);
        std::memcpy(to, bytes, size_t(n));
        m_size += n;
    }
    WriteBuffer &operator+=(std::string_view s)
    {
        append(s.data(), qsizetype(s.size()));
        return *this;
    }
    WriteBuffer &operator+=(const char *s) { return *this += std::string_view(s); }
    WriteBuffer &operator+=(const QByteArray &bytes)
    {
        append(bytes.constData(), bytes.size());
        return *this;
    }
    WriteBuffer &operator+=(char c)
    {
        *room(1) = c;
        ++m_size;
        return *this;
    }

    /// The bytes written, leaving the buffer empty.
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        m_data = nullptr;
        m_size = m_capacity = 0;
        return std::exchange(m_bytes, QByteArray());
    }

private:
    void grow(qsizetype atLeast)
    {
        // The array's size is the capacity: resizing keeps every byte written.
        m_bytes.resize(std::max(atLeast, m_capacity * 2));
        m_data = m_bytes.data();
        m_capacity = m_bytes.size();
    }

    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

} // namespace scrivane::rtf
