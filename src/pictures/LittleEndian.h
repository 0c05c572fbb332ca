#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>

namespace scrivane::pictures {

/// Little-endian values read from bytes of an unknown file. Every read is
/// checked: what lies outside the bytes reads as zero, so that a record that
/// claims more than it holds draws nothing wrong and never reads past its end.
class LittleEndian {
public:
    explicit LittleEndian(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(m_bytes[at]) : 0; }
    quint16 u16(qsizetype at) const { return has(at, 2) ? quint16(u8(at) | u8(at + 1) << 8) : 0; }
    qint16 s16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? quint32(u16(at)) | quint32(u16(at + 2)) << 16 : 0; }
    qint32 s32(qsizetype at) const { return qint32(u32(at)); }
    float f32(qsizetype at) const
    {
        const quint32 bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    /// `count` bytes from `at`, or nothing when they are not all there.
    QByteArrayView bytes(qsizetype at, qsizetype count) const
    {
        return has(at, count) ? m_bytes.sliced(at, count) : QByteArrayView();
    }
    /// The bytes from `at` to the end.
    QByteArrayView from(qsizetype at) const { return has(at, 0) ? m_bytes.sliced(at) : QByteArrayView(); }

private:
    QByteArrayView m_bytes;
};

} // namespace scrivane::pictures
