#include "window/slidedown.h"

#include "runtime/numbers.h"
#include "runtime/twips.h"

double WidgetSlideWindow::top() const
{
    return runtime::windowTop(m_window);
}

void WidgetSlideWindow::setTop(double top)
{
    runtime::setWindowTop(m_window, top);
}

double WidgetSlideWindow::left() const
{
    return runtime::windowLeft(m_window);
}

void WidgetSlideWindow::move(double left, double top)
{
    runtime::moveWindow(m_window, left, top);
}

void WidgetSlideWindow::pendingMessages()
{
    runtime::pendingMessages();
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
