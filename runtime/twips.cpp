/*
 * Converts between twips and Qt logical pixels at 15 twips a pixel, and moves and measures
 * top-level windows in twips.
 */
#include "runtime/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace runtime {

int twipsToPixels(double twips)
{
    // lround sends halves away from zero: 22.5 twips is 1.5 pixels and gives 2, -7.5 gives -1.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

double pixelsToTwips(int pixels)
{
    return static_cast<double>(pixels) * twipsPerPixel;
}

double windowTop(const QWidget &window)
{
    return pixelsToTwips(window.pos().y());
}

double windowLeft(const QWidget &window)
{
    return pixelsToTwips(window.pos().x());
}

void setWindowTop(QWidget &window, double top)
{
    window.move(window.pos().x(), twipsToPixels(top));
}

void moveWindow(QWidget &window, double left, double top)
{
    window.move(twipsToPixels(left), twipsToPixels(top));
}

double screenHeight(const QWidget &window)
{
    const QScreen *screen = window.screen();
    // A window on no screen reports a height of zero.
    return screen ? pixelsToTwips(screen->geometry().height()) : 0.0;
}

void pendingMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // sync follows processEvents, so the events just handled have reached the display server.
    QGuiApplication::sync();
}

} // namespace runtime
