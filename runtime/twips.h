#pragma once

class QWidget;

namespace runtime {

inline constexpr int twipsPerInch = 1440;
// Qt's logical pixel is 1/96 inch.
inline constexpr int twipsPerPixel = 15;

int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// Positions of a top-level window: its outer top-left, as the platform reports it.
double windowTop(const QWidget &window);
double windowLeft(const QWidget &window);
void setWindowTop(QWidget &window, double top);
void moveWindow(QWidget &window, double left, double top);
// Height of the screen the window is on, read at each call.
double screenHeight(const QWidget &window);

// Handles every pending event, lets the window paint, and waits until the display
// server has caught up, so that a window moved step by step is seen in each place.
void pendingMessages();

} // namespace runtime
