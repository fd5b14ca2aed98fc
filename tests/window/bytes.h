#pragma once

// Reading and writing the little-endian words of Windows file formats, for the tests
// that take such files apart or build them.

#include <QByteArray>
#include <QtEndian>

namespace bytes {

// Reads past the end give 0, so a truncated file fails the checks instead of crashing.
inline unsigned byteAt(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b[at]) : 0u;
}
inline unsigned le16(const QByteArray &b, qsizetype at)
{
    return byteAt(b, at) | byteAt(b, at + 1) << 8;
}
inline unsigned le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

inline void appendLe16(QByteArray &b, quint16 value)
{
    char word[2];
    qToLittleEndian(value, word);
    b.append(word, 2);
}
inline void setLe16(QByteArray &b, qsizetype at, quint16 value)
{
    qToLittleEndian(value, b.data() + at);
}

} // namespace bytes
