#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace runtime {

// The first picture of a GIF file, averaged down to a smaller size as it is decoded.
// A null image for anything it does not read (interlaced, a first picture smaller than
// the screen, damaged data, a larger target), which Qt's own decoder then reads.
QImage readGifScaledDown(const QString &path, QSize target);

} // namespace runtime
