// Compares the window with a bare window of the same size that shows only the main
// picture: time to the first frame, the first opening of the credits panel, peak
// memory (each variant in a child process of its own) and the closing slide.
//
//     vantiro_bench            the whole comparison
//     vantiro_bench --bare     child: bare window, prints its peak memory
//     vantiro_bench --form     child: the window with its panel open, likewise
//
// Runs on Qt's offscreen platform with a 1280x1024 screen unless QT_QPA_PLATFORM
// says otherwise.

#include "runtime/errors.h"
#include "window/form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int windowWidth = 624;
constexpr int windowHeight = 358;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

constexpr double firstFrameTarget = 1.25;
constexpr double panelTargetMs = 16.0;
constexpr double memoryTarget = 1.3;

constexpr int firstFrameRuns = 41;
constexpr int panelRuns = 21;
constexpr int memoryRuns = 5;
constexpr int slideRuns = 5;
// Nobody types the code and clicks within a quarter of a second of the window
// appearing; work the window leaves for its idle time is done by then.
constexpr int userDelayMs = 250;

// What a straightforward program would write to show the picture.
class BareWindow : public QWidget
{
public:
    BareWindow()
        : m_picture(QStringLiteral(":/pictures/main.jpg"))
    {
        resize(windowWidth, windowHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    }

private:
    QImage m_picture;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// QTest::qWaitForWindowExposed sleeps 10 ms between polls, which would pad both
// windows alike and flatter the ratio; spin the event loop instead.
void showUntilPainted(QWidget &window)
{
    window.show();
    QElapsedTimer deadline;
    deadline.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        QCoreApplication::processEvents();
        if (deadline.elapsed() > 5000) {
            std::fprintf(stderr, "the window was never exposed\n");
            std::exit(1);
        }
    }
    window.repaint();
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void dispose(std::unique_ptr<QWidget> window)
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double firstFrame(const std::function<std::unique_ptr<QWidget>()> &make)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> window = make();
    showUntilPainted(*window);
    const double elapsed = milliseconds(timer);
    dispose(std::move(window));
    return elapsed;
}

std::unique_ptr<QWidget> makeBare()
{
    return std::make_unique<BareWindow>();
}

std::unique_ptr<QWidget> makeForm()
{
    return std::make_unique<Form1>();
}

QWidget *panelOf(QWidget &form)
{
    QWidget *panel = form.findChild<QWidget *>(QStringLiteral("Picture1"));
    if (!panel) {
        std::fprintf(stderr, "the window has no Picture1\n");
        std::exit(1);
    }
    return panel;
}

// Counts the paints of the panel's pictures.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget &panel)
        : m_pictures(panel.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^Image\\d+$"))))
    {
        for (QWidget *picture : std::as_const(m_pictures))
            picture->installEventFilter(this);
    }

    bool allPainted() const { return !m_pictures.isEmpty() && m_painted.size() == m_pictures.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted.insert(watched);
        return false;
    }

private:
    QList<QWidget *> m_pictures;
    QSet<QObject *> m_painted;
};

// setVisible(true) only queues the panel's update, and a repaint() of the window
// right after it paints nothing, because the window is covered by the opaque panel:
// run the event loop as the program would, until every picture on the panel is on
// the screen.
void openPanel(QWidget &form)
{
    QWidget *panel = panelOf(form);
    PaintWatch watch(*panel);
    panel->setVisible(true);
    QElapsedTimer deadline;
    deadline.start();
    while (!watch.allPainted()) {
        QCoreApplication::processEvents();
        if (deadline.elapsed() > 5000) {
            std::fprintf(stderr, "the panel was never painted\n");
            std::exit(1);
        }
    }
}

double firstPanelOpening()
{
    std::unique_ptr<QWidget> form = makeForm();
    showUntilPainted(*form);
    runEventLoopFor(userDelayMs);
    QElapsedTimer timer;
    timer.start();
    openPanel(*form);
    const double elapsed = milliseconds(timer);
    dispose(std::move(form));
    return elapsed;
}

double slideDown()
{
    std::unique_ptr<QWidget> form = makeForm();
    showUntilPainted(*form);
    runEventLoopFor(userDelayMs);
    QElapsedTimer timer;
    timer.start();
    form->close();
    const double elapsed = milliseconds(timer);
    dispose(std::move(form));
    return elapsed;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A file in /proc has no size, so atEnd() holds from the start.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int childRun(bool form)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> window = form ? makeForm() : makeBare();
    showUntilPainted(*window);
    const double coldFirstFrame = milliseconds(timer);
    const long firstFramePeak = peakMemoryKb();
    runEventLoopFor(userDelayMs);
    if (form)
        openPanel(*window);
    std::printf("VmHWM %ld\nfirst %ld\ncold %.3f\n", peakMemoryKb(), firstFramePeak, coldFirstFrame);
    return 0;
}

struct ChildResult
{
    long peakKb = -1;
    long firstFramePeakKb = -1;
    double coldMs = 0;
};

ChildResult runChild(const char *mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s child failed\n", mode);
        std::exit(1);
    }
    ChildResult result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("VmHWM "))
            result.peakKb = line.mid(6).toLong();
        else if (line.startsWith("first "))
            result.firstFramePeakKb = line.mid(6).toLong();
        else if (line.startsWith("cold "))
            result.coldMs = line.mid(5).toDouble();
    }
    return result;
}

const char *verdict(bool pass)
{
    return pass ? "PASS" : "MISS";
}

// The offscreen platform's screen is 800x600 unless a configuration file names
// another; the slide's length depends on the screen height.
std::unique_ptr<QTemporaryFile> chooseOffscreenScreen()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return nullptr;
    auto config = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vantiro-bench-XXXXXX.json"));
    if (!config->open()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return nullptr;
    }
    config->write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(screenWidth)
                      .arg(screenHeight)
                      .toUtf8());
    config->flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config->fileName()));
    return config;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QTemporaryFile> screenConfig = chooseOffscreenScreen();
    runtime::Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--bare")))
        return childRun(false);
    if (arguments.contains(QStringLiteral("--form")))
        return childRun(true);

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("platform %s, screen %dx%d\n", qgetenv("QT_QPA_PLATFORM").constData(), screen.width(),
                screen.height());

    // Warm both up once, so that neither pays for the first font look-up alone.
    firstFrame(makeBare);
    firstFrame(makeForm);
    std::vector<double> bareFrames, formFrames;
    for (int run = 0; run < firstFrameRuns; ++run) {
        bareFrames.push_back(firstFrame(makeBare));
        formFrames.push_back(firstFrame(makeForm));
    }
    const double bareFrame = median(bareFrames);
    const double formFrame = median(formFrames);

    std::vector<double> panelOpenings;
    for (int run = 0; run < panelRuns; ++run)
        panelOpenings.push_back(firstPanelOpening());
    const double panelOpening = median(panelOpenings);

    std::vector<double> barePeaks, formPeaks, formFirstFramePeaks, bareColds, formColds;
    for (int run = 0; run < memoryRuns; ++run) {
        const ChildResult bare = runChild("--bare");
        const ChildResult form = runChild("--form");
        barePeaks.push_back(double(bare.peakKb));
        formPeaks.push_back(double(form.peakKb));
        formFirstFramePeaks.push_back(double(form.firstFramePeakKb));
        bareColds.push_back(bare.coldMs);
        formColds.push_back(form.coldMs);
    }
    const double barePeak = median(barePeaks);
    const double formPeak = median(formPeaks);

    std::vector<double> slides;
    for (int run = 0; run < slideRuns; ++run)
        slides.push_back(slideDown());

    const double frameRatio = formFrame / bareFrame;
    const double memoryRatio = formPeak / barePeak;
    std::printf("first frame (median of %d)  bare %8.3f ms  form %8.3f ms  ratio %.3f  target <= %.2f  %s\n",
                firstFrameRuns, bareFrame, formFrame, frameRatio, firstFrameTarget,
                verdict(frameRatio <= firstFrameTarget));
    std::printf("first frame, cold process   bare %8.3f ms  form %8.3f ms  (median of %d, not a target)\n",
                median(bareColds), median(formColds), memoryRuns);
    std::printf("first panel opening (median of %d)  %.3f ms  target <= %.0f ms  %s\n", panelRuns,
                panelOpening, panelTargetMs, verdict(panelOpening <= panelTargetMs));
    std::printf("peak memory VmHWM (median of %d)  bare %.0f kB  form %.0f kB  ratio %.3f  target <= %.2f  %s\n",
                memoryRuns, barePeak, formPeak, memoryRatio, memoryTarget, verdict(memoryRatio <= memoryTarget));
    std::printf("  the form's peak by its first frame, before the panel's pictures were read: %.0f kB\n",
                median(formFirstFramePeaks));
    std::printf("slide-down on a %dx%d screen (median of %d)  %.1f ms\n", screen.width(), screen.height(),
                slideRuns, median(slides));
    return 0;
}
