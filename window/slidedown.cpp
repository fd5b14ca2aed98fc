#include "window/slidedown.h"

#include "runtime/numbers.h"
#include "runtime/twips.h"

#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace {
// How long a window manager may take to confirm a move before the window counts as held.
constexpr qint64 confirmationWait = 100;
} // namespace

double WidgetSlideWindow::top() const
{
    return runtime::windowTop(m_window);
}

void WidgetSlideWindow::setTop(double top)
{
    runtime::setWindowTop(m_window, top);
    m_asked = m_window.pos();
}

double WidgetSlideWindow::left() const
{
    return runtime::windowLeft(m_window);
}

void WidgetSlideWindow::move(double left, double top)
{
    runtime::moveWindow(m_window, left, top);
    m_asked = m_window.pos();
}

void WidgetSlideWindow::pendingMessages()
{
    runtime::pendingMessages();
    // A window manager confirms a move a little later; its answer to the previous step
    // would read as the window going back up, and end the slide after a pixel or two.
    QElapsedTimer clock;
    clock.start();
    while (m_window.pos() != m_asked && clock.elapsed() < confirmationWait) {
        QThread::msleep(1);
        runtime::pendingMessages();
    }
}

double WidgetSlideWindow::screenHeight() const
{
    return runtime::screenHeight(m_window);
}

int slideDown(SlideWindow &window)
{
    int steps = 0;
    for (;;) {
        const double stepTop = window.top();
        window.setTop(runtime::single(stepTop + slideStep));
        const double left = window.left();
        window.move(runtime::single(left), runtime::single(window.top()));
        window.pendingMessages();
        const double top = window.top();
        const float limit = runtime::single(window.screenHeight() - slideMargin);
        ++steps;
        // Written so that a NaN on either side ends the slide too.
        if (!(limit >= top))
            break;
        // A window manager that keeps windows on the screen, or a minimized window,
        // would otherwise hold the slide here for ever.
        if (!(top > stepTop))
            break;
    }
    return steps;
}
