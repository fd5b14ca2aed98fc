#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace runtime {

// The first picture of a GIF file, averaged down to a smaller size as it is decoded.
// Returns a null image for what it cannot handle (an interlaced picture, one smaller
// than the GIF screen, damaged data, a target larger than the picture); the caller
// then falls back to Qt's own decoder.
QImage readGifScaledDown(const QString &path, QSize target);

} // namespace runtime
