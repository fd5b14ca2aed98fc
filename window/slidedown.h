#pragma once

#include <QPoint>

class QWidget;

// What the closing slide needs of a window, in twips; tests stand in an exact fake.
class SlideWindow
{
public:
    virtual ~SlideWindow() = default;
    virtual double top() const = 0;
    virtual void setTop(double top) = 0;
    virtual double left() const = 0;
    virtual void move(double left, double top) = 0;
    virtual void pendingMessages() = 0;
    virtual double screenHeight() const = 0;
};

// The real window as the form run time layer sees it.
class WidgetSlideWindow final : public SlideWindow
{
public:
    explicit WidgetSlideWindow(QWidget &window) : m_window(window) {}
    double top() const override;
    void setTop(double top) override;
    double left() const override;
    void move(double left, double top) override;
    void pendingMessages() override;
    double screenHeight() const override;

private:
    QWidget &m_window;
    QPoint m_asked;
};

inline constexpr float slideStep = 20.0f;
inline constexpr float slideMargin = 500.0f;

// Slides the window down until its top passes the screen height less the margin, and
// returns the number of steps taken.
int slideDown(SlideWindow &window);
