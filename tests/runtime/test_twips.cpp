/*
 * Checks the helpers that read and set a window's position and its screen's height in twips, at 15
 * twips per pixel on the 96-dpi screens set up here. Positions are those of the outer frame,
 * pos(), not of the client area. main writes a two-screen layout to a temporary file and points
 * the offscreen platform at it before the application exists. Each row gets a new window, and a
 * further check requires pendingMessages to deliver posted events and run zero-delay timers.
 */
#include "runtime/twips.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace runtime;

namespace {

// Two screens of different heights side by side, so that the window's own screen
// can be told apart from the primary one.
constexpr QRect leftScreen(0, 0, 800, 600);
// The right screen starts at x 800, where the left one ends, and is taller, so the height tells
// the screens apart.
constexpr QRect rightScreen(800, 0, 1024, 768);

// 96 dpi and a device pixel ratio of 1 make one pixel 1440 / 96 = 15 twips.
constexpr char screenLayout[] = R"({"screens": [
    {"name": "Left", "x": 0, "y": 0, "width": 800, "height": 600,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Right", "x": 800, "y": 0, "width": 1024, "height": 768,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

class PostedEventCounter : public QObject
{
public:
    // registerEventType hands out a type id no other event uses, so only the event posted by the
    // test is counted.
    static inline const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    int received = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == type) {
            ++received;
            // Returning true marks the event as handled; every other event goes on to QObject.
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void positionIsTheOuterTopLeftInTwips_data();
    void positionIsTheOuterTopLeftInTwips();
    void movesTakeTwipsRoundedToPixels_data();
    void movesTakeTwipsRoundedToPixels();
    void screenHeightIsThatOfTheScreenTheWindowIsOnNow();
    void pendingMessagesHandlesPostedEventsAndZeroTimers();

private:
    QWidget *m_window = nullptr;
};

void TestTwips::init()
{
    m_window = new QWidget;
    m_window->resize(300, 200);
    m_window->move(50, 60);
    m_window->show();
    // Waiting for exposure makes sure the frame exists before positions are read.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestTwips::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestTwips::positionIsTheOuterTopLeftInTwips_data()
{
    QTest::addColumn<QPoint>("pixels");
    QTest::newRow("origin") << QPoint(0, 0);
    QTest::newRow("inside") << QPoint(100, 200);
    QTest::newRow("odd pixels") << QPoint(37, 411);
    QTest::newRow("on the second screen") << QPoint(900, 10);
}

void TestTwips::positionIsTheOuterTopLeftInTwips()
{
    QFETCH(QPoint, pixels);

    m_window->move(pixels);
    QCOMPARE(m_window->pos(), pixels);
    // Without a frame, outer and inner positions coincide and the check could not tell which one
    // the helpers use.
    QVERIFY2(m_window->geometry().topLeft() != pixels,
             "the platform should give the window a frame, or outer and inner positions are the same");
    // 37 pixels read as 555 twips.
    QCOMPARE(windowLeft(*m_window), pixels.x() * 15.0);
    QCOMPARE(windowTop(*m_window), pixels.y() * 15.0);
}

void TestTwips::movesTakeTwipsRoundedToPixels_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<double>("newTop");
    QTest::addColumn<int>("newTopPixels");

    // Twips are divided by 15 and rounded: 1507 gives 100.47 and so 100, 1508 gives 100.53 and so
    // 101, 3007.6 gives 200.51 and so 201.
    QTest::newRow("whole pixels") << 1500.0 << 3000.0 << QPoint(100, 200) << 4500.0 << 300;
    QTest::newRow("just under half a pixel more") << 1507.0 << 3007.0 << QPoint(100, 200) << 4507.0 << 300;
    QTest::newRow("just over half a pixel more") << 1508.0 << 3008.0 << QPoint(101, 201) << 4508.0 << 301;
    QTest::newRow("fractional twips") << 1507.4 << 3007.6 << QPoint(100, 201) << 4492.6 << 300;
    QTest::newRow("zero") << 0.0 << 0.0 << QPoint(0, 0) << 15.0 << 1;
    // Negative twips work the same: -150 gives -10, and -15 as the new top gives -1.
    QTest::newRow("left of the screen") << -150.0 << -30.0 << QPoint(-10, -2) << -15.0 << -1;
}

void TestTwips::movesTakeTwipsRoundedToPixels()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(QPoint, moved);
    QFETCH(double, newTop);
    QFETCH(int, newTopPixels);

    moveWindow(*m_window, left, top);
    QCOMPARE(m_window->pos(), moved);
    // Reading back gives the rounded pixel times 15, so fractional twips are not kept: 3007.6
    // reads as 3015.
    QCOMPARE(windowTop(*m_window), moved.y() * 15.0);

    setWindowTop(*m_window, newTop);
    // Setting the top leaves the left position as it was.
    QCOMPARE(m_window->pos(), QPoint(moved.x(), newTopPixels));
}

void TestTwips::screenHeightIsThatOfTheScreenTheWindowIsOnNow()
{
    // Only the offscreen layout written by main has two screens; with another platform the check
    // is skipped.
    if (QGuiApplication::screens().size() < 2)
        QSKIP("the platform shows a single screen here");
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), leftScreen);

    QCOMPARE(screenHeight(*m_window), leftScreen.height() * 15.0);
    m_window->move(rightScreen.topLeft() + QPoint(100, 100));
    QCOMPARE(m_window->screen()->geometry(), rightScreen);
    QCOMPARE(screenHeight(*m_window), rightScreen.height() * 15.0);
    m_window->move(leftScreen.topLeft() + QPoint(10, 10));
    // Moving back must change the height again, so it is read from the window's current screen
    // each time.
    QCOMPARE(screenHeight(*m_window), leftScreen.height() * 15.0);
}

void TestTwips::pendingMessagesHandlesPostedEventsAndZeroTimers()
{
    PostedEventCounter receiver;
    // A posted event is delivered only by the event loop, so the counter stays at 0 unless
    // pendingMessages runs it.
    QCoreApplication::postEvent(&receiver, new QEvent(PostedEventCounter::type));
    QTimer zeroTimer;
    zeroTimer.setSingleShot(true);
    int timerTicks = 0;
    connect(&zeroTimer, &QTimer::timeout, this, [&] { ++timerTicks; });
    zeroTimer.start(0);
    bool singleShotRan = false;
    QTimer::singleShot(0, this, [&] { singleShotRan = true; });

    // All three counts are checked after this one call, with no other event processing in between.
    pendingMessages();

    QCOMPARE(receiver.received, 1);
    QCOMPARE(timerTicks, 1);
    QVERIFY2(singleShotRan, "a zero-delay single shot did not run");
}

// The platform is chosen when QApplication is constructed, so the environment must be set first,
// which the stock test main macros do not allow.
int main(int argc, char **argv)
{
    // A file on disk, because the offscreen platform reads its screens from one.
    QTemporaryDir directory;
    const QString layoutPath = directory.filePath(QStringLiteral("screens.json"));
    QFile layout(layoutPath);
    // QFile::write returns -1 on failure, and a test run without the layout would check the wrong
    // screens.
    if (!directory.isValid() || !layout.open(QIODevice::WriteOnly) || layout.write(screenLayout) < 0)
        qFatal("cannot write the screen layout");
    // Closing flushes the file before the platform reads it.
    layout.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform chosen by the caller is left alone, and the two-screen check then skips.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(layoutPath));

    QApplication app(argc, argv);
    TestTwips test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_twips.moc"
