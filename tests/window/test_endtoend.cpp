/*
 * Starts Xvfb on a display it picks itself and openbox with a small configuration written here,
 * then starts the program afresh in each test. It drives the program with xdotool and reads the
 * results with xprop, xwininfo, xev and screenshots taken with import. initTestCase builds the
 * shared environment and the server and window manager once. Each test calls startProgram, which
 * sets m_window and m_client. cleanup stops the watcher and the program after each test;
 * cleanupTestCase stops the window manager before the server. Every child gets the same
 * environment and is killed if the test process dies.
 */
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/prctl.h>

// The real program in a real X server with a real window manager, driven by synthetic
// keystrokes and clicks and judged by screenshots: what the offscreen unit tests cannot
// show (key mapping, window decoration, the slide under a window manager).

namespace {

// Matched whole and literally when looking for the window, so every character, including both
// spaces after the dash, must match the title.
const QString caption = QStringLiteral("Vantiro -  Version 1.0");
// The Xvfb screen size; screenshot() rejects any capture of another size.
constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
// startProgram fails when the client area has any other size, because every rectangle below
// assumes this layout.
constexpr int clientWidth = 624;
constexpr int clientHeight = 358;
// The slide ends once the frame's top has passed the screen height less 500 twips.
constexpr double slideEnd = screenHeight - 500.0 / 15.0;

// Rectangles are in client-area coordinates; clickAt adds m_client's top-left and clicks the
// centre, e.g. command1's centre is (444, 88) inside the client.
const QRect text1(384, 32, 233, 33);
const QRect command1(384, 72, 121, 33);
const QRect command2(504, 72, 113, 33);
const QRect mainNumber(168, 136, 193, 41); // Label1
const QRect heading(176, 112, 169, 33); // Label2
const QRect resultDigit(464, 136, 73, 57); // Label3
const QRect maker(440, 200, 129, 17); // Label4
// The panel's frame sits at (2, 2), and the back button lies at (16, 328) inside it.
const QRect backButton(2 + 16, 2 + 328, 65, 17); // Command3 inside the panel's frame
const QRect panelPhoto(2, 2, 624, 365);
// Cut from both the screenshot and the scaled panel.jpg to compare the photo alone, without
// controls drawn over it.
const QRect photoPart(2, 2, 160, 300); // no control of the panel covers it

// startBound covers starting the server, the window manager and the program; stepBound covers each
// tool run and each wait after start.
constexpr int startBound = 60'000; // the sanitized program starts slowly
constexpr int stepBound = 15'000;

// Loose bounds so that antialiased edges of red text still count, while white, grey and green
// never do.
bool isRed(QRgb pixel)
{
    return qRed(pixel) >= 180 && qGreen(pixel) <= 70 && qBlue(pixel) <= 70;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) >= 180 && qRed(pixel) <= 70 && qBlue(pixel) <= 70;
}

// QRect's right and bottom are inclusive, so every pixel of the rectangle is visited once.
int count(const QImage &image, const QRect &rect, bool (*kind)(QRgb))
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += kind(image.pixel(x, y));
    }
    return n;
}

// The largest difference of any one channel, from 0 for equal colours to 255.
int difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The smallest rectangle holding every pixel of the kind inside the given one.
QRect inkBox(const QImage &image, const QRect &rect, bool (*kind)(QRgb))
{
    // Uniting a null rect with a 1x1 rect gives that pixel, so the box starts at the first match;
    // with no match it stays null and has width and height 0.
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (kind(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The share of pixels of the rectangle, outside the left-out one, that differ clearly.
double changedShare(const QImage &a, const QImage &b, const QRect &rect, const QRect &leftOut = {})
{
    // A default left-out rectangle is empty and contains no point, so then every pixel counts.
    int changed = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (leftOut.contains(x, y))
                continue;
            ++all;
            // A channel difference over 16 counts as changed, so slight noise in compression or
            // antialiasing does not.
            changed += difference(a.pixel(x, y), b.pixel(x, y)) > 16;
        }
    }
    // An empty or fully left-out rectangle gives 0 rather than dividing by zero.
    return all ? double(changed) / all : 0.0;
}

// Both images are read at a's size, so callers pass images of equal size.
double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            sum += difference(a.pixel(x, y), b.pixel(x, y));
    }
    return double(sum) / (a.width() * a.height());
}

// Waits for a condition with a bound; the pause between tries lets the other processes run.
bool pollUntil(const std::function<bool()> &condition, int boundMs)
{
    // The condition is tried before the clock is checked, so the wait can run past boundMs by one
    // try plus the 30 ms pause.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (clock.elapsed() > boundMs)
            return false;
        QTest::qWait(30);
    }
}

// A test that dies or times out must not leave an X server behind.
void dieWithTheTest(QProcess &process)
{
    // The modifier runs in the child before exec; PR_SET_PDEATHSIG makes the kernel send SIGKILL
    // when the parent dies, on Linux.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(std::unique_ptr<QProcess> &process)
{
    // Also lets cleanup call this for a test that never started the process.
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // A polite terminate first, then a kill after 5 s; the reset afterwards makes a repeated
        // call return at once.
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

// Alt+F4 closes, as in the stock set-up; the stock file may be missing or changed.
const char *openboxConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
    "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
    "  <keyboard><keybind key=\"A-F4\"><action name=\"Close\"/></keybind></keyboard>\n"
    "  <mouse><dragThreshold>3</dragThreshold><context name=\"Titlebar\">\n"
    "    <mousebind button=\"Left\" action=\"Drag\"><action name=\"Move\"/></mousebind>\n"
    "  </context></mouse>\n"
    "</openbox_config>\n";

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void aTypedEntryAndAClickShowTheGuessInRedAndGreen();
    void theReservedCodeOpensThePanelAndBackReturnsToTheMainScreen();
    void closingTheWindowSlidesItToTheBottomAndEndsTheProgram_data();
    void closingTheWindowSlidesItToTheBottomAndEndsTheProgram();
    void theWholeWindowFrameIncludedOpensCentredOnTheWorkArea();

private:
    std::optional<QString> tool(const QString &program, const QStringList &arguments);
    bool startProgram();
    QImage screenshot();
    bool clickAt(const QRect &control);
    bool activateAndType(const QList<QStringList> &typing);
    std::optional<QString> frameOf(const QString &window);
    std::optional<QList<int>> frameTops(const QByteArray &events);

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_openbox;
    std::unique_ptr<QProcess> m_program;
    std::unique_ptr<QProcess> m_watcher;
    QString m_window;
    QRect m_client;
    int m_frameHeight = 0;
    int m_shots = 0;
};

// Yields standard output only when the tool ends normally with exit code 0 within stepBound; a
// hang, a crash or a nonzero code all give nullopt and the process is killed.
std::optional<QString> TestEndToEnd::tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    dieWithTheTest(process);
    process.start(program, arguments);
    if (!process.waitForFinished(stepBound) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void TestEndToEnd::initTestCase()
{
    QVERIFY2(m_dir.isValid(), "no temporary directory");
    m_environment = QProcessEnvironment::systemEnvironment();
    // Without a Wayland display and with the xcb platform forced, the Qt program speaks X to this
    // server; the runtime directory is private to the run.
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_environment.remove(QStringLiteral("XAUTHORITY"));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());

    // Xvfb picks a free display itself and writes its number to the descriptor; so
    // runs side by side never meet.
    const QString displayFile = m_dir.filePath(QStringLiteral("display"));
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setProcessEnvironment(m_environment);
    m_xvfb->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithTheTest(*m_xvfb);
    // In sh -c the fourth argument becomes $0, so fd 3 opens on the display file. exec makes the
    // tracked process Xvfb itself, so terminate and kill reach the server and not a shell.
    m_xvfb->start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec Xvfb -displayfd 3 -screen 0 %1x%2x24 -nolisten tcp 3>\"$0\"")
                       .arg(screenWidth).arg(screenHeight),
                   displayFile});
    QVERIFY2(m_xvfb->waitForStarted(), "Xvfb could not be started");
    QString display;
    // An exited Xvfb also ends the wait, early, with no display set, so the check below fails at
    // once instead of waiting out the bound.
    const bool serving = pollUntil([&] {
        if (m_xvfb->state() == QProcess::NotRunning)
            return true;
        QFile file(displayFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray number = file.readAll();
        // The number is taken only once its trailing newline is written, so a partly written
        // number is never read.
        if (!number.endsWith('\n'))
            return false;
        // For example "1\n" becomes ":1".
        display = u':' + QString::fromLatin1(number.trimmed());
        return true;
    }, startBound);
    QVERIFY2(serving && !display.isEmpty(), "Xvfb named no display");
    m_environment.insert(QStringLiteral("DISPLAY"), display);

    const QString config = m_dir.filePath(QStringLiteral("rc.xml"));
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    configFile.write(openboxConfig);
    configFile.close();
    m_openbox = std::make_unique<QProcess>();
    m_openbox->setProcessEnvironment(m_environment);
    m_openbox->setStandardOutputFile(QProcess::nullDevice());
    m_openbox->setStandardErrorFile(QProcess::nullDevice());
    dieWithTheTest(*m_openbox);
    m_openbox->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), config});
    QVERIFY2(m_openbox->waitForStarted(), "openbox could not be started");
    // The root window's _NET_SUPPORTING_WM_CHECK property is read until xprop prints a window id;
    // only then is openbox known to manage new windows.
    const bool managing = pollUntil([&] {
        const auto answer = tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return answer && answer->contains(QLatin1String("window id"));
    }, startBound);
    QVERIFY2(managing, "openbox never took over the screen");
}

void TestEndToEnd::cleanup()
{
    // The watcher is stopped before the program it reports on, and the window manager before the X
    // server below.
    stop(m_watcher);
    stop(m_program);
}

void TestEndToEnd::cleanupTestCase()
{
    stop(m_openbox);
    stop(m_xvfb);
}

// Starts the program and waits until its window is on the screen, painted.
bool TestEndToEnd::startProgram()
{
    // Output goes to the test's own streams, so the program's messages show in the test log.
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(m_environment);
    m_program->setProcessChannelMode(QProcess::ForwardedChannels);
    dieWithTheTest(*m_program);
    m_program->start(QStringLiteral(VANTIRO_EXE), {});
    if (!m_program->waitForStarted()) {
        qWarning("the program could not be started");
        return false;
    }
    const QString pattern = u'^' + QRegularExpression::escape(caption) + u'$';
    const bool shown = pollUntil([&] {
        const auto found = tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), pattern});
        if (!found || found->trimmed().isEmpty())
            return false;
        // Of several matching windows the first id is used.
        m_window = found->split(u'\n').first().trimmed();
        return true;
    }, startBound);
    if (!shown) {
        qWarning("no window with the caption \"%s\" came up", qPrintable(caption));
        return false;
    }

    // Read again until it has painted: the window manager may still be placing it.
    const QPoint inEntry = text1.center() + QPoint(60, 0);
    // xwininfo's IsViewable is not enough: the window must also lie wholly on the screen and show
    // its entry field's dark colour, e.g. within 12 of grey 64 at 60 px right of the entry's
    // centre.
    const bool painted = pollUntil([&] {
        const auto info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_window});
        if (!info || !info->contains(QLatin1String("IsViewable")))
            return false;
        // Reads a "Name: number" line from xwininfo; a line that is missing gives 0.
        auto field = [&](const char *name) {
            const QRegularExpression line(QLatin1String(name) + QLatin1String(":\\s*(-?\\d+)"));
            return line.match(*info).captured(1).toInt();
        };
        m_client = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                         field("Height"));
        // A window still partly off the screen would give a clipped screenshot, so the wait goes
        // on.
        if (!QRect(0, 0, screenWidth, screenHeight).contains(m_client))
            return false;
        const QImage shot = screenshot();
        // The entry's dark field tells that the window has painted.
        return !shot.isNull() && difference(shot.pixel(inEntry), qRgb(64, 64, 64)) < 12;
    }, startBound);
    if (!painted) {
        qWarning("the window never showed its entry field wholly on the screen");
        return false;
    }
    if (m_client.size() != QSize(clientWidth, clientHeight)) {
        qWarning("the client area is %dx%d", m_client.width(), m_client.height());
        return false;
    }
    return true;
}

// The client area of the window on the screen as it is now.
QImage TestEndToEnd::screenshot()
{
    // A fresh file name for each shot, and the file is removed once read, so shots never mix.
    const QString file = m_dir.filePath(QStringLiteral("shot-%1.png").arg(++m_shots));
    if (!tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:") + file}))
        return {};
    const QImage screen(file);
    QFile::remove(file);
    if (screen.size() != QSize(screenWidth, screenHeight))
        return {};
    // Cut to the client area and converted to RGB32, so pixels compare without alpha and the
    // rectangles above apply directly.
    return screen.copy(m_client).convertToFormat(QImage::Format_RGB32);
}

bool TestEndToEnd::clickAt(const QRect &control)
{
    const QPoint at = m_client.topLeft() + control.center();
    return tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Each list is one xdotool command that types; the window gets the focus first.
bool TestEndToEnd::activateAndType(const QList<QStringList> &typing)
{
    // The --sync flag waits until the window is active, so the typed keys reach it.
    if (!tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window}))
        return false;
    for (const QStringList &command : typing) {
        if (!tool(QStringLiteral("xdotool"), command))
            return false;
    }
    return true;
}

void TestEndToEnd::aTypedEntryAndAClickShowTheGuessInRedAndGreen()
{
    QVERIFY(startProgram());
    // The field keeps digits only and Backspace is discarded like a letter: "100".
    QVERIFY2(activateAndType({{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("1a0")},
                              {QStringLiteral("key"), QStringLiteral("BackSpace")},
                              {QStringLiteral("type"), QStringLiteral("0")}}),
             "xdotool could not type into the window");
    // Before the click no target rectangle may hold red or green already, so any colour counted
    // later comes from the guess.
    const QImage before = screenshot();
    QVERIFY2(!before.isNull(), "no screenshot");
    QVERIFY2(count(before, mainNumber, isRed) == 0 && count(before, resultDigit, isRed) == 0
                 && count(before, maker, isRed) == 0 && count(before, heading, isGreen) == 0,
             "red or green where the guess will go, before any guess");

    QVERIFY2(clickAt(command1), "xdotool could not click");
    // The main number blinks, so it must be seen both shown and hidden.
    bool numberShown = false;
    bool numberHidden = false;
    bool resultShown = false;
    QRect numberInk;
    // A shot counts only once the result digit, heading and maker's name are all present, so shots
    // taken before the guess appears count as neither phase of the number.
    const bool seen = pollUntil([&] {
        const QImage shot = screenshot();
        if (shot.isNull())
            return false;
        const bool result = count(shot, resultDigit, isRed) > 20 && count(shot, heading, isGreen) > 20
            && count(shot, maker, isRed) > 5;
        resultShown = resultShown || result;
        if (result) {
            // More than 20 red pixels is taken as the number being drawn; its ink box is kept from
            // a shown frame.
            const bool number = count(shot, mainNumber, isRed) > 20;
            if (number)
                numberInk = inkBox(shot, mainNumber, isRed);
            numberShown = numberShown || number;
            numberHidden = numberHidden || !number;
        }
        return resultShown && numberShown && numberHidden;
    }, stepBound);
    QVERIFY2(resultShown, "no red result digit, red maker's name and green heading after the click");
    QVERIFY2(numberShown, "the main number never showed in red");
    QVERIFY2(seen, "the main number did not blink");
    // With the real generator's draws, 100 makes a main number of three digits (a multiple of
    // 144); 10, had Backspace erased, would make one of two.
    const double digitsWide = double(numberInk.width()) / numberInk.height();
    // A width over height between 1.9 and 2.8 is taken as three digits.
    QVERIFY2(digitsWide > 1.9 && digitsWide < 2.8,
             qPrintable(QStringLiteral("the main number is %1x%2 px, not three digits: the field did not hold 100")
                            .arg(numberInk.width()).arg(numberInk.height())));
}

void TestEndToEnd::theReservedCodeOpensThePanelAndBackReturnsToTheMainScreen()
{
    // The digits are typed without a click, so the main screen is captured before Command2 opens
    // the panel.
    QVERIFY(startProgram());
    QVERIFY2(activateAndType({{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("5813")}}),
             "xdotool could not type into the window");
    const QImage before = screenshot();
    QVERIFY2(!before.isNull(), "no screenshot");
    const QRect client(0, 0, clientWidth, clientHeight);
    QImage panelLook(QStringLiteral(VANTIRO_ASSETS "/panel.jpg"));
    QVERIFY2(!panelLook.isNull(), "panel.jpg could not be read");
    // The photo is scaled to the panel's full size, ignoring aspect, then cut in panel
    // coordinates: photoPart shifted by (-2, -2) is (0, 0, 160, 300).
    const QImage photo = panelLook.scaled(panelPhoto.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(photoPart.translated(-panelPhoto.topLeft()));
    // A mean difference over 20 first, so the later bound under 10 can only be met once the panel
    // is really shown.
    const double mainToPhoto = meanDifference(before.copy(photoPart), photo);
    QVERIFY2(mainToPhoto > 20, qPrintable(QStringLiteral("the main screen already looks like the panel's photo: "
                                                         "mean difference %1").arg(mainToPhoto)));

    QVERIFY2(clickAt(command2), "xdotool could not click");
    QImage withPanel;
    const bool photoShown = pollUntil([&] {
        withPanel = screenshot();
        return !withPanel.isNull() && meanDifference(withPanel.copy(photoPart), photo) < 10;
    }, stepBound);
    QVERIFY2(photoShown, qPrintable(QStringLiteral("the panel's photo did not come up: mean difference %1")
                                        .arg(withPanel.isNull() ? -1.0 : meanDifference(withPanel.copy(photoPart), photo))));
    // More than 60% of the client's pixels must change, so the panel covers the main screen and is
    // not just drawn in a corner.
    const double changed = changedShare(before, withPanel, client);
    QVERIFY2(changed > 0.6, qPrintable(QStringLiteral("the panel left %1% of the main screen as it was")
                                           .arg(100 * (1 - changed))));

    QVERIFY2(clickAt(backButton), "xdotool could not click");
    // The entry's caret blinks, so the controls are left out of the comparison.
    const QRect controls = text1.united(command2).adjusted(-4, -4, 4, 4);
    QImage after;
    const bool back = pollUntil([&] {
        after = screenshot();
        // Under 2% of the remaining pixels may still differ from the first shot.
        return !after.isNull() && changedShare(before, after, client, controls) < 0.02;
    }, stepBound);
    QVERIFY2(back, qPrintable(QStringLiteral("the main screen did not come back: %1% differs from before")
                                  .arg(after.isNull() ? 100.0 : 100 * changedShare(before, after, client, controls))));
}

// The window manager's frame around the program's window: the ancestor that is a
// child of the root window.
std::optional<QString> TestEndToEnd::frameOf(const QString &window)
{
    // The second group matches only when the parent is the root window.
    static const QRegularExpression parentLine(QStringLiteral("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?"));
    QString current = window;
    // At most eight levels are climbed; a deeper tree gives nullopt.
    for (int depth = 0; depth < 8; ++depth) {
        const auto tree = tool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), current});
        if (!tree)
            return std::nullopt;
        const QRegularExpressionMatch parent = parentLine.match(*tree);
        if (!parent.hasMatch())
            return std::nullopt;
        // A parent that is the root makes the current window the top-level frame.
        if (!parent.captured(2).isEmpty())
            return current;
        current = parent.captured(1);
    }
    return std::nullopt;
}

// The tops of the frame as the X server reported its moves, up to the frame's going
// away; empty while it is still there.
std::optional<QList<int>> TestEndToEnd::frameTops(const QByteArray &events)
{
    // xev prints an event's name on one line and its details on the next; for ConfigureNotify that
    // next line holds the position and size.
    static const QRegularExpression record(
        QStringLiteral("^(ConfigureNotify|UnmapNotify|DestroyNotify) event[^\\n]*\\n([^\\n]*)"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression place(QStringLiteral("\\((-?\\d+),(-?\\d+)\\), width (\\d+), height (\\d+)"));
    QList<int> tops;
    for (auto it = record.globalMatch(QString::fromLocal8Bit(events)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The first unmap or destroy ends the frame's moves, so the tops gathered so far are
        // returned; without one the result stays nullopt.
        if (match.captured(1) != QLatin1String("ConfigureNotify"))
            return tops;
        const QRegularExpressionMatch at = place.match(match.captured(2));
        if (at.hasMatch()) {
            tops.append(at.captured(2).toInt());
            // Each move overwrites the height, so the last move before the end is kept for the
            // final check.
            m_frameHeight = at.captured(4).toInt();
        }
    }
    return std::nullopt;
}

void TestEndToEnd::closingTheWindowSlidesItToTheBottomAndEndsTheProgram_data()
{
    QTest::addColumn<QString>("during");

    // An empty value means nothing happens during the slide; "close" and "drag" pick the second
    // action.
    QTest::newRow("one close") << QString();
    QTest::newRow("a second close during the slide") << QStringLiteral("close");
    QTest::newRow("a drag to the top of the screen during the slide") << QStringLiteral("drag");
}

void TestEndToEnd::closingTheWindowSlidesItToTheBottomAndEndsTheProgram()
{
    QFETCH(QString, during);
    QVERIFY(startProgram());
    const auto found = frameOf(m_window);
    QVERIFY2(found, "the window manager's frame around the window was not found");
    const QString frame = *found;

    // xev reports each move of the frame, however fast the slide goes, and its end; a
    // property set from here shows when it has begun to listen.
    m_watcher = std::make_unique<QProcess>();
    m_watcher->setProcessEnvironment(m_environment);
    dieWithTheTest(*m_watcher);
    m_watcher->start(QStringLiteral("xev"), {QStringLiteral("-id"), frame, QStringLiteral("-event"),
                                             QStringLiteral("structure"), QStringLiteral("-event"),
                                             QStringLiteral("property")});
    QVERIFY2(m_watcher->waitForStarted(), "xev could not be started");
    QByteArray events;
    // The property is set again on every try; once xev echoes its name, xev is listening. The
    // events are then cleared, so only events after the close are read.
    const bool listening = pollUntil([&] {
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), frame, QStringLiteral("-f"),
                                       QStringLiteral("_VANTIRO_TEST_MARK"), QStringLiteral("8s"),
                                       QStringLiteral("-set"), QStringLiteral("_VANTIRO_TEST_MARK"),
                                       QStringLiteral("mark")});
        events += m_watcher->readAllStandardOutput();
        return events.contains("_VANTIRO_TEST_MARK");
    }, startBound);
    QVERIFY2(listening, "xev never reported the marking property");
    events.clear();
    const auto extents = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), m_window, QStringLiteral("_NET_FRAME_EXTENTS")});
    static const QRegularExpression extentsLine(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch margins = extentsLine.match(extents.value_or(QString()));
    QVERIFY2(margins.hasMatch(), "the window manager gave no frame extents");
    // _NET_FRAME_EXTENTS lists left, right, top, bottom, so the third number is the title bar's
    // height; the client's top less it is the frame's top.
    const int titleHeight = margins.captured(3).toInt();
    const int startTop = m_client.top() - titleHeight;

    // Clearing modifiers keeps any held key from changing the combination openbox must see.
    QVERIFY2(activateAndType({{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")}}),
             "xdotool could not press Alt+F4");
    if (!during.isEmpty()) {
        // Well into the slide, yet far from its end.
        const bool sliding = pollUntil([&] {
            events += m_watcher->readAllStandardOutput();
            static const QRegularExpression top(QStringLiteral("\\((-?\\d+),(-?\\d+)\\), width"));
            int lowest = startTop;
            for (auto it = top.globalMatch(QString::fromLocal8Bit(events)); it.hasNext();)
                lowest = std::max(lowest, it.next().captured(2).toInt());
            return lowest >= startTop + 20;
        }, stepBound);
        QVERIFY2(sliding, "the window did not begin to slide");
        if (during == QLatin1String("close")) {
            QVERIFY2(tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                      QStringLiteral("alt+F4")}),
                     "xdotool could not press Alt+F4 again");
        } else {
            // Takes the title bar where the window is now and drops it at the top, one
            // motion at a time as a hand would.
            const QString x = QString::number(clientWidth / 2);
            const QString y = QString::number(titleHeight / 2);
            QVERIFY2(tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                      QStringLiteral("--window"), frame, x, y,
                                                      QStringLiteral("mousedown"), QStringLiteral("1")})
                         && tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("--sync"),
                                                             QStringLiteral("--"), QStringLiteral("0"), QStringLiteral("-20")})
                         && tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), x, y})
                         && tool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}),
                     "xdotool could not drag the window");
        }
    }
    // The slide and the exit must end within 60 s, with a normal exit and code 0.
    QVERIFY2(m_program->waitForFinished(60'000), "the program did not end within 60 s of the close");
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);

    std::optional<QList<int>> tops;
    // The events are read until frameTops sees the frame unmapped or destroyed.
    const bool ended = pollUntil([&] {
        events += m_watcher->readAllStandardOutput();
        tops = frameTops(events);
        return tops.has_value();
    }, stepBound);
    QVERIFY2(ended, "xev never reported the end of the frame");
    QVERIFY2(!tops->isEmpty(), "the window never moved");
    // The slide goes down in small steps. While the user holds the window, the window
    // manager puts it back under the pointer after each step, so that stretch is left out.
    if (during == QLatin1String("drag")) {
        // The slide alone never goes up. How far the drop lands from the top depends on
        // how many steps the window manager took in while the button was held.
        const int highest = *std::min_element(tops->begin(), tops->end());
        // More than 100 px above the start shows the drag took hold.
        QVERIFY2(highest < startTop - 100,
                 qPrintable(QStringLiteral("the drag never took the window up: highest %1 px, from %2 px")
                                .arg(highest).arg(startTop)));
    } else {
        // Every reported move must go down by 1 to 3 px, e.g. 400 then 402 passes, 400 then 404 or
        // 400 then 400 fails.
        for (qsizetype i = 1; i < tops->size(); ++i) {
            QVERIFY2(tops->at(i) > tops->at(i - 1) && tops->at(i) - tops->at(i - 1) <= 3,
                     qPrintable(QStringLiteral("the window went from %1 to %2 instead of sliding down")
                                    .arg(tops->at(i - 1)).arg(tops->at(i))));
        }
    }
    // Past the limit, or held by the window manager with its lower edge at the bottom.
    const int last = tops->last();
    // The last top lies below slideEnd, or the frame's bottom, top plus m_frameHeight, reaches the
    // screen's bottom edge.
    QVERIFY2(last > slideEnd || last + m_frameHeight >= screenHeight,
             qPrintable(QStringLiteral("the frame went away with its top at %1 px, not past %2 px")
                            .arg(last).arg(slideEnd)));
}

void TestEndToEnd::theWholeWindowFrameIncludedOpensCentredOnTheWorkArea()
{
    QVERIFY(startProgram());
    // Four numbers each: the work area as left, top, width, height and the frame's
    // edges as left, right, top, bottom.
    const auto numbers = [&](const QStringList &arguments, const char *property) {
        QList<int> values;
        const auto answer = tool(QStringLiteral("xprop"), arguments + QStringList{QLatin1String(property)});
        if (answer) {
            static const QRegularExpression number(QStringLiteral("\\d+"));
            const QString list = answer->section(u'=', 1);
            for (auto it = number.globalMatch(list); it.hasNext() && values.size() < 4;)
                values.append(it.next().captured().toInt());
        }
        return values;
    };
    const QList<int> area = numbers({QStringLiteral("-root")}, "_NET_WORKAREA");
    // Four numbers are needed to build the work area; fewer fail the test.
    QVERIFY2(area.size() == 4, "openbox names no work area");
    const QRect workArea(area[0], area[1], area[2], area[3]);

    // The window manager frames the window and the program then moves it; wait for both.
    QRect frame;
    QPointF offset;
    const bool centred = pollUntil([&] {
        const QList<int> edges = numbers({QStringLiteral("-id"), m_window}, "_NET_FRAME_EXTENTS");
        const auto info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_window});
        if (edges.size() != 4 || !info)
            return false;
        const auto field = [&](const char *name) {
            const QRegularExpression line(QLatin1String(name) + QLatin1String(":\\s*(-?\\d+)"));
            return line.match(*info).captured(1).toInt();
        };
        const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                           field("Height"));
        // The extents are left, right, top, bottom, so the client grows by left and top outward
        // and by right and bottom.
        frame = client.adjusted(-edges[0], -edges[2], edges[1], edges[3]);
        offset = QRectF(frame).center() - QRectF(workArea).center();
        // Extents that are still all zero mean openbox has not framed the window yet. The frame's
        // centre must then lie within 1 px of the work area's centre on both axes, e.g. (640, 512)
        // for a work area of 0, 0, 1280, 1024.
        return edges != QList<int>{0, 0, 0, 0} && std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
    }, stepBound);
    QVERIFY2(centred, qPrintable(QStringLiteral("the frame %1,%2 %3x%4 lies %5,%6 px off the centre of the work area")
                                     .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                     .arg(offset.x()).arg(offset.y())));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
