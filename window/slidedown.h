#pragma once

#include <QObject>
#include <QPoint>
#include <chrono>

class QWidget;
class QWindow;

// What the closing slide needs of a window, in twips; tests substitute an exact fake.
class SlideWindow
{
public:
    virtual ~SlideWindow() = default;
    // Where the window is: the place the window system last reported, or the place
    // asked of it while that move is still unanswered.
    virtual double top() const = 0;
    virtual void setTop(double top) = 0;
    virtual double left() const = 0;
    virtual void move(double left, double top) = 0;
    virtual void pendingMessages() = 0;
    virtual double screenHeight() const = 0;
    // Handles messages until the window system has reported where the last move left
    // the window, or until the time is up. False when no report came: the window is
    // held where it was, or the window system cannot place windows at all.
    virtual bool awaitReport(std::chrono::milliseconds most) = 0;
};

// The real window. Each step starts from where the window system last put it, not
// from where it was asked to go.
class WidgetSlideWindow final : public QObject, public SlideWindow
{
public:
    explicit WidgetSlideWindow(QWidget &window);
    ~WidgetSlideWindow() override;

    double top() const override;
    void setTop(double top) override;
    double left() const override;
    void move(double left, double top) override;
    void pendingMessages() override;
    double screenHeight() const override;
    bool awaitReport(std::chrono::milliseconds most) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask(QPoint place);

    QWidget &m_window;
    QWindow *m_handle;
    // The outer top-left in pixels, as last reported by the window system.
    QPoint m_reported;
    QPoint m_asked;
    bool m_awaiting = false;
    bool m_askedInStep = false;
    bool m_refused = false;
};

inline constexpr float slideStep = 20.0f;
inline constexpr float slideMargin = 500.0f;

// How long one step waits for the window system to report the move. A loaded machine
// answers within some tens of milliseconds; only a window that is held, or a window
// system that drops the move, waits it out, and then once, at the slide's end.
inline constexpr std::chrono::milliseconds reportWait{1000};

// Slides the window down until its top passes the screen height less the margin, and
// returns the number of steps taken.
int slideDown(SlideWindow &window);
