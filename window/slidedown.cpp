#include "window/slidedown.h"

#include "runtime/numbers.h"
#include "runtime/twips.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMoveEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

WidgetSlideWindow::WidgetSlideWindow(QWidget &window)
    : m_window(window)
    , m_handle(window.windowHandle())
    , m_reported(window.pos())
    , m_asked(m_reported)
{
    if (m_handle)
        m_handle->installEventFilter(this);
}

WidgetSlideWindow::~WidgetSlideWindow()
{
    if (m_handle)
        m_handle->removeEventFilter(this);
}

double WidgetSlideWindow::top() const
{
    return runtime::pixelsToTwips(m_awaiting ? m_asked.y() : m_reported.y());
}

void WidgetSlideWindow::setTop(double top)
{
    const QPoint from = m_awaiting ? m_asked : m_reported;
    ask(QPoint(from.x(), runtime::twipsToPixels(top)));
}

double WidgetSlideWindow::left() const
{
    return runtime::pixelsToTwips(m_awaiting ? m_asked.x() : m_reported.x());
}

void WidgetSlideWindow::move(double left, double top)
{
    ask(QPoint(runtime::twipsToPixels(left), runtime::twipsToPixels(top)));
}

void WidgetSlideWindow::ask(QPoint place)
{
    if (place == (m_awaiting ? m_asked : m_reported))
        return;
    m_asked = place;
    m_awaiting = true;
    m_askedInStep = true;
    m_refused = false;
    m_window.move(place);
    // A platform that cannot place windows keeps its own idea of where the window is;
    // it will report nothing, so there is nothing to wait for.
    if (m_handle && m_handle->handle() && m_handle->geometry().topLeft() != m_window.geometry().topLeft())
        m_refused = true;
}

void WidgetSlideWindow::pendingMessages()
{
    runtime::pendingMessages();
}

double WidgetSlideWindow::screenHeight() const
{
    return runtime::screenHeight(m_window);
}

bool WidgetSlideWindow::awaitReport(std::chrono::milliseconds most)
{
    const bool asked = std::exchange(m_askedInStep, false);
    // A step too small to move the window by a pixel leaves it where it was.
    if (!asked)
        return false;
    if (!m_awaiting)
        return true;
    if (m_refused || !m_handle) {
        m_awaiting = false;
        return false;
    }
    const QDeadlineTimer deadline(most);
    // The loop below blocks until an event arrives; this makes sure one does in time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(most);
    while (m_awaiting && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!m_awaiting)
        return true;
    // Unanswered: the window is where it was last reported.
    m_awaiting = false;
    return false;
}

bool WidgetSlideWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a spontaneous move is the window system's report; the others echo our own
    // requests.
    if (watched == m_handle && event->type() == QEvent::Move && event->spontaneous()) {
        const QMargins frame = m_handle->frameMargins();
        m_reported = static_cast<QMoveEvent *>(event)->pos() - QPoint(frame.left(), frame.top());
        m_awaiting = false;
    }
    return false;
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
        // The window system answers in its own time; a step read before its answer
        // would start from a place the window has not reached.
        const bool reported = window.awaitReport(reportWait);
        const double top = window.top();
        const float limit = runtime::single(window.screenHeight() - slideMargin);
        ++steps;
        // Written so that a NaN on either side ends the slide too.
        if (!(limit >= top))
            break;
        // A window manager that keeps windows on the screen, a minimized window, or a
        // platform that cannot place windows would otherwise hold the slide here for
        // ever. A window that went elsewhere, dragged by the user, slides on from there.
        if (!reported)
            break;
    }
    return steps;
}
