#pragma once

#include <QCursor>
#include <QPoint>
#include <QByteArray>
#include <QString>
#include <optional>

namespace runtime {

// The hot spot of the first image of a true cursor file (type 2); none for an icon
// file or a damaged one.
std::optional<QPoint> cursorHotSpot(const QByteArray &fileBytes);

// A cursor from a .cur resource with its own hot spot.
QCursor loadCursor(const QString &path);

} // namespace runtime
