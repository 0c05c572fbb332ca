#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace scrivane::pictures {

/// Big-endian values read from bytes of an unknown file (Mac pictures), each
/// read checked: what lies outside the bytes reads as zero.
class BigEndian {
public:
    explicit BigEndian(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(m_bytes[at]) : 0; }
    quint16 u16(qsizetype at) const { return has(at, 2) ? quint16(u8(at) << 8 | u8(at + 1)) : 0; }
    qint16 s16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? quint32(u16(at)) << 16 | u16(at + 2) : 0; }
    QByteArrayView bytes(qsizetype at, qsizetype count) const
    {
        return has(at, count) ? m_bytes.sliced(at, count) : QByteArrayView();
    }

private:
    QByteArrayView m_bytes;
};

} // namespace scrivane::pictures
