#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Watches a whole start-up from inside a process that the benchmark launched, and
// prints what it saw on one line:
//   frame <ns>   the monotonic clock when the first frame was exposed and painted
//   stall <ms>   the longest gap of a 2 ms timer over the second after that frame
//   peak <kB>    VmHWM at the end of that second
//   panel <ms>   the first opening of the credits panel, until all its pictures are
//                painted (only if an opener is given)
// then ends the event loop.
class StartupProbe : public QObject
{
public:
    StartupProbe();
    // Opens the panel as a user would and returns the widget whose pictures to await.
    void setPanelOpener(std::function<QWidget *()> opener) { m_openPanel = std::move(opener); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstFrameShown();
    void tick();
    void finish();

    std::function<QWidget *()> m_openPanel;
    bool m_forwarding = false;
    bool m_framed = false;
    qint64 m_frameNs = 0;
    QTimer m_ticker;
    QElapsedTimer m_sinceFrame;
    qint64 m_lastTickNs = 0;
    qint64 m_longestGapNs = 0;
};
