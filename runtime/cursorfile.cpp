/*
 * Qt decodes a cursor file's picture, trying CUR and then ICO, while the hot spot is read
 * separately from the file's little-endian directory.
 */
#include "runtime/cursorfile.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace runtime {

namespace {
constexpr qsizetype directoryHeaderSize = 6;
constexpr qsizetype directoryEntrySize = 16;
constexpr quint16 cursorType = 2;

quint16 word(const QByteArray &bytes, qsizetype at)
{
    // qFromLittleEndian reads from a byte pointer, so no alignment is needed.
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
} // namespace

std::optional<QPoint> cursorHotSpot(const QByteArray &fileBytes)
{
    // At least 22 bytes, so the furthest read, the two bytes at offset 12, stays inside the data.
    if (fileBytes.size() < directoryHeaderSize + directoryEntrySize)
        return std::nullopt;
    // The reserved word must be 0, the type 2 and the image count nonzero, so an icon file yields
    // no hot spot.
    if (word(fileBytes, 0) != 0 || word(fileBytes, 2) != cursorType || word(fileBytes, 4) == 0)
        return std::nullopt;
    // Qt reads a cursor file's image but not its hot spot, which sits in the first
    // directory entry.
    const qsizetype entry = directoryHeaderSize;
    return QPoint(word(fileBytes, entry + 4), word(fileBytes, entry + 6));
}

QCursor loadCursor(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    if (!picture.loadFromData(bytes, "CUR") && !picture.loadFromData(bytes, "ICO"))
        return {};
    // Negative coordinates let QCursor fall back to its default hot spot at the picture's centre.
    const QPoint hotSpot = cursorHotSpot(bytes).value_or(QPoint(-1, -1));
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

} // namespace runtime
