/*
 * Measures a start-up from inside the process. An application-wide event filter waits for the
 * first expose of a top-level window and stamps the monotonic clock once that event has been
 * handled. It then removes itself and runs a 2 ms precise timer for one second to find the longest
 * gap. At the end it reads peak memory from /proc, can open a panel through the caller's function
 * and wait until every child named Image plus digits has painted, prints one line and exits with
 * status 0, or 1 if the panel stays unpainted for 5 s.
 */
#include "probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

// A gap can never be shorter than about one interval, so a stall shows only by how far it exceeds
// 2 ms.
constexpr int tickMs = 2;
constexpr qint64 watchedNs = 1'000'000'000;

// The raw monotonic clock is used, not QElapsedTimer, so the stamp can be compared with the same
// clock read by the launching process.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s plus 500 ns gives 12000000500.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Returns the peak resident size in kB, or -1 if the file cannot be opened or has no such line.
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Counts the paints of the panel's pictures.
class PaintWatch : public QObject
{
public:
    // findChildren searches recursively but only once, here, so pictures created after the watch
    // is built are not watched.
    explicit PaintWatch(QWidget &panel)
        : m_pictures(panel.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^Image\\d+$"))))
    {
        for (QWidget *picture : std::as_const(m_pictures))
            picture->installEventFilter(this);
    }

    // An empty list never counts as painted, so a panel with no matching pictures ends in the 5 s
    // timeout.
    bool allPainted() const { return !m_pictures.isEmpty() && m_painted.size() == m_pictures.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A set, so repeated paints of one picture count once.
        if (event->type() == QEvent::Paint)
            m_painted.insert(watched);
        // Returning false lets the paint go on to the picture as usual.
        return false;
    }

private:
    QList<QWidget *> m_pictures;
    QSet<QObject *> m_painted;
};

} // namespace

StartupProbe::StartupProbe()
{
    // An application filter sees events for every object, including QWindow expose events that no
    // widget filter would get.
    QCoreApplication::instance()->installEventFilter(this);
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &StartupProbe::tick);
}

bool StartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    // A window paints its first frame while it handles its first expose event, so
    // deliver that event here (through the window's own filters too) and take the
    // time once it has been handled.
    if (!m_framed && !m_forwarding && event->type() == QEvent::Expose) {
        // qobject_cast yields null for widgets, so only QWindow objects pass, and isTopLevel skips
        // child windows.
        auto *window = qobject_cast<QWindow *>(watched);
        if (window && window->isTopLevel()) {
            // sendEvent passes back through this same application filter. The flag lets that
            // nested pass fall through to normal delivery instead of recursing.
            m_forwarding = true;
            QCoreApplication::sendEvent(watched, event);
            m_forwarding = false;
            // An expose that leaves the window unexposed does not count, and the next one is
            // awaited.
            if (window->isExposed())
                firstFrameShown();
            // The event has already been delivered, so it is consumed here to keep it from being
            // delivered twice.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartupProbe::firstFrameShown()
{
    m_framed = true;
    m_frameNs = monotonicNs();
    QCoreApplication::instance()->removeEventFilter(this);
    // The gap clock starts at the frame with the last tick at zero, so the first gap is measured
    // from the frame itself.
    m_sinceFrame.start();
    m_lastTickNs = 0;
    m_ticker.start();
}

void StartupProbe::tick()
{
    const qint64 now = m_sinceFrame.nsecsElapsed();
    // Ticks at 2.0, 4.1 and 19.6 ms give gaps of 2.0, 2.1 and 15.5 ms, so the longest is 15.5 ms.
    m_longestGapNs = std::max(m_longestGapNs, now - m_lastTickNs);
    m_lastTickNs = now;
    if (now >= watchedNs) {
        m_ticker.stop();
        finish();
    }
}

void StartupProbe::finish()
{
    // Memory is read before any panel opens, so the peak leaves the panel out.
    const long peak = peakMemoryKb();
    // -1 is printed when no opener was given.
    double panelMs = -1;
    if (m_openPanel) {
        QElapsedTimer opening;
        opening.start();
        QWidget *panel = m_openPanel();
        PaintWatch watch(*panel);
        // Processing events lets the pictures' paint events arrive while this loop keeps control.
        while (!watch.allPainted()) {
            QCoreApplication::processEvents();
            if (opening.elapsed() > 5000) {
                std::fprintf(stderr, "the panel was never painted\n");
                QCoreApplication::exit(1);
                return;
            }
        }
        panelMs = double(opening.nsecsElapsed()) / 1e6;
    }
    // The launcher expects exactly eight words with the values in the even positions, so this
    // format and that parser must change together.
    std::printf("frame %lld stall %.3f peak %ld panel %.3f\n", static_cast<long long>(m_frameNs),
                double(m_longestGapNs) / 1e6, peak, panelMs);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
