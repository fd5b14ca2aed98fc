/*
 * Checks how the window slides down the screen one step at a time before it closes. The first
 * group drives slideDown against ExactWindow, a scripted window system whose reports the slide
 * must wait for, and counts its steps, moves and waits. The second group closes the real Form1
 * from a SlidingForm in several ways. WindowWatcher then confirms each move went one pixel lower,
 * that the slide ended at the first top past the limit, and that the window hid exactly once.
 * Timer ticks, clicks, second closes and quit are each injected mid-slide.
 */
#include "formfixture.h"
#include "window/slidedown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>

namespace {

// A window system that keeps every coordinate exactly as it was asked, so that step
// counts can be checked to the last twip, and answers each move when told to: during
// the next pending-message pass, only while the slide waits for it, or never.
class ExactWindow : public SlideWindow
{
public:
    // AtOnce reports a move inside pendingMessages, Late only inside awaitReport, and Never leaves
    // every move unreported.
    enum class Answer { AtOnce, Late, Never };

    double topValue = 0; // where the window system has the window
    double leftValue = 0;
    double screenHeightValue = 15360;
    Answer answer = Answer::AtOnce;
    // Counts pendingMessages calls, one per slide step; tests compare it with the step count, and
    // hooks use it to pick the step they act on.
    int passes = 0;
    // Runs after any AtOnce report of the same pass, so a hook sees the step already in place and
    // can overwrite it with reportElsewhere.
    std::function<void(ExactWindow &)> onPendingMessages;
    // Mutable because the const getters also append to it; the whole call sequence is compared in
    // oneStepCallsTheWindowInTheOriginalOrder.
    mutable QStringList log;
    // Every target passed to move, in order, kept even when the window system never takes it up.
    QList<QPair<double, double>> moves;
    // The bound of each awaitReport call, so a test can prove that a held step waited once and
    // only once.
    QList<std::chrono::milliseconds> waits;

    // While a request is pending, this returns the requested top rather than the reported one, as
    // a window system that keeps the asked geometry would.
    double top() const override
    {
        log << QStringLiteral("top");
        return m_asked ? m_asked->second : topValue;
    }
    // Keeps the left of any pending request, or else the reported left, so only the top changes.
    void setTop(double top) override
    {
        log << QStringLiteral("setTop %1").arg(top);
        m_asked = qMakePair(m_asked ? m_asked->first : leftValue, top);
    }
    double left() const override
    {
        log << QStringLiteral("left");
        return m_asked ? m_asked->first : leftValue;
    }
    void move(double left, double top) override
    {
        log << QStringLiteral("move %1 %2").arg(left).arg(top);
        moves.append({left, top});
        m_asked = qMakePair(left, top);
    }
    // The AtOnce report comes before the hook, so a hook at pass n sees step n already landed.
    void pendingMessages() override
    {
        log << QStringLiteral("pendingMessages");
        ++passes;
        if (answer == Answer::AtOnce)
            report();
        if (onPendingMessages)
            onPendingMessages(*this);
    }
    double screenHeight() const override
    {
        log << QStringLiteral("screenHeight");
        return screenHeightValue;
    }
    // Returns true only if a report arrived since the previous wait, then forgets the request
    // either way. With Never, top() therefore falls back to the old reported top, which is why the
    // held-still case ends at 1000.
    bool awaitReport(std::chrono::milliseconds most) override
    {
        log << QStringLiteral("awaitReport");
        waits.append(most);
        if (answer == Answer::Late)
            report();
        const bool answered = m_answered;
        m_answered = false;
        m_asked.reset();
        return answered;
    }

    // The window system puts the window somewhere of its own accord, as a drag does.
    void reportElsewhere(double left, double top)
    {
        leftValue = left;
        topValue = top;
        // Dropping the pending request makes top() and left() return this new place instead of the
        // slide's own target, so the next step starts from here.
        m_asked.reset();
        m_answered = true;
    }

private:
    void report()
    {
        // Without a request there is nothing to report, so a second report within the same step
        // changes nothing and leaves m_answered as it was.
        if (!m_asked)
            return;
        leftValue = m_asked->first;
        topValue = m_asked->second;
        m_asked.reset();
        m_answered = true;
    }

    // The position last asked for through setTop or move and not yet reported; the pair is left,
    // then top.
    std::optional<QPair<double, double>> m_asked;
    // Set by any report, and read and cleared by awaitReport.
    bool m_answered = false;
};

// Watches the real window from the outside: where each move left it, and how many
// times it hid.
class WindowWatcher : public QObject
{
public:
    // Holds the window by reference; in SlidingForm the watcher is a member, so it is destroyed
    // before the base fixture's form.
    explicit WindowWatcher(QWidget &window) : m_window(window) { window.installEventFilter(this); }

    QList<int> tops;
    int hideEvents = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::Move)
                tops.append(m_window.pos().y());
            else if (event->type() == QEvent::Hide)
                ++hideEvents;
        }
        // Returning false lets every event reach the window unchanged; the watcher only observes.
        return false;
    }

private:
    QWidget &m_window;
};

// Counts the moves that the window system reports for a native window.
class WindowReports : public QObject
{
public:
    WindowReports(QWindow &window, std::function<void()> onReport) : m_onReport(std::move(onReport))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only spontaneous moves count, meaning those the window system reports, not the ones Qt
        // posts when the program itself sets the geometry.
        if (event->type() == QEvent::Move && event->spontaneous())
            m_onReport();
        return false;
    }

private:
    std::function<void()> m_onReport;
};

// The screen height is 15360 twips, so the limit is 14860.
constexpr double limit = 14860;

// The real window, shown with its timers still, and watched from the moment it is shown.
// A full slide takes it from where it opened down one pixel a step to endTop, the first
// top past the limit.
struct SlidingForm : FormFixture
{
    // Shows the form, records its top and the expected last top, then starts watching, so the
    // moves made while opening are not recorded.
    bool show()
    {
        if (!FormFixture::show())
            return false;
        startTop = form.pos().y();
        // Converts the screen height to twips at 15 per pixel and subtracts 500, the same margin
        // as the limit: 1024 px gives 15360 - 500 = 14860.
        const int limitTwips = form.screen()->geometry().height() * 15 - 500;
        // Integer division finds the last whole pixel not past the limit, and one more is the
        // first past it: 14860 / 15 = 990, so endTop is 991.
        endTop = limitTwips / 15 + 1;
        watcher.emplace(form);
        // Demands more than ten steps, so a slide that does nothing cannot pass by accident.
        return startTop < endTop - 10;
    }

    // Empty if the window slid the whole way one pixel a step and then hid once.
    QString fullSlideProblem() const
    {
        // Starts from the top the window opened at, so the first recorded move must already be one
        // pixel lower.
        int previous = startTop;
        for (int top : watcher->tops) {
            if (top != previous + 1)
                return QStringLiteral("a step of 20 twips is one pixel: %1 came after %2").arg(top).arg(previous);
            previous = top;
        }
        if (previous != endTop)
            return QStringLiteral("the slide ended at %1, not at %2").arg(previous).arg(endTop);
        if (watcher->hideEvents != 1)
            return QStringLiteral("the window hid %1 times, not once").arg(watcher->hideEvents);
        return {};
    }

    int startTop = 0;
    int endTop = 0;
    // Optional so that it can be built inside show() only after the form is on screen.
    std::optional<WindowWatcher> watcher;
};

} // namespace

// Registers the enum with the meta-type system so that QTest data columns can hold it.
Q_DECLARE_METATYPE(ExactWindow::Answer)

class TestSlide : public QObject
{
    Q_OBJECT
private slots:
    void slideStopsAtTheFirstStepPastTheLimit_data();
    void slideStopsAtTheFirstStepPastTheLimit();
    void oneStepCallsTheWindowInTheOriginalOrder();
    void aScreenThatShrinksDuringTheSlideEndsItAtTheNextTest();
    void aWindowDraggedSidewaysKeepsItsNewLeft();
    void aWindowHeldStillEndsTheSlideInsteadOfLoopingForEver();
    void aWindowDraggedUpDuringTheSlideSlidesOnFromItsNewPlace();

    void closingSlidesTheRealWindowDownPixelByPixel_data();
    void closingSlidesTheRealWindowDownPixelByPixel();
    void ticksAndClicksAreHandledDuringTheSlide();
    void aSecondCloseDuringTheSlideIsIgnored();
    void quitClosesTheWindowThroughTheSlide();
    void aMinimizedWindowCloses();
};

void TestSlide::slideStopsAtTheFirstStepPastTheLimit_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<ExactWindow::Answer>("answer");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("end");

    const auto atOnce = ExactWindow::Answer::AtOnce;
    const auto late = ExactWindow::Answer::Late;
    // Rows trace the step rule: each step adds 20 twips, and the slide stops once the new top
    // exceeds the limit. From limit + 40 = 14900, one step reaches 14920.
    QTest::newRow("already past the limit") << limit + 40 << atOnce << 1 << limit + 60;
    // At exactly 14860 the window is not yet past the limit, so one step is still taken, to 14880.
    QTest::newRow("at the limit") << limit << atOnce << 1 << limit + 20;
    QTest::newRow("a hundred twips above the limit reaches it and steps once more")
        << limit - 100 << atOnce << 6 << limit + 20;
    // 14761 + 5 × 20 = 14861, already past 14860, so five steps suffice.
    QTest::newRow("ninety-nine twips above the limit") << limit - 99 << atOnce << 5 << limit + 1;
    // 743 × 20 = 14860 only equals the limit, so step 744 is needed and ends at 14880.
    QTest::newRow("from the top of the screen") << 0.0 << atOnce << 744 << limit + 20;
    // A loaded window manager answers each move only while the slide waits for it.
    QTest::newRow("from the top of the screen, each move answered late") << 0.0 << late << 744 << limit + 20;
    QTest::newRow("a hundred twips above the limit, answered late") << limit - 100 << late << 6 << limit + 20;
}

void TestSlide::slideStopsAtTheFirstStepPastTheLimit()
{
    QFETCH(double, start);
    QFETCH(ExactWindow::Answer, answer);
    QFETCH(int, steps);
    QFETCH(double, end);

    ExactWindow window;
    window.topValue = start;
    window.answer = answer;
    // slideDown returns how many steps it took.
    QCOMPARE(slideDown(window), steps);
    QCOMPARE(window.topValue, end);
    // One pending-message pass per step; more would mean a step was repeated or a pass was added.
    QCOMPARE(window.passes, steps);
    // Each step starts from where the window system has put the window.
    for (qsizetype i = 0; i < window.moves.size(); ++i)
        QCOMPARE(window.moves.at(i).second, start + 20 * (i + 1));
}

// From 14860 at left 300, a single step to 14880 is enough, so the log holds exactly one step.
void TestSlide::oneStepCallsTheWindowInTheOriginalOrder()
{
    ExactWindow window;
    window.topValue = limit;
    window.leftValue = 300;
    QCOMPARE(slideDown(window), 1);
    // The step reads the top, sets top + 20, then reads left and top back to move there. It
    // processes pending messages, waits for the report, and only then reads the top and the screen
    // height for the limit test.
    const QStringList expected{
        QStringLiteral("top"),
        QStringLiteral("setTop 14880"),
        QStringLiteral("left"),
        QStringLiteral("top"),
        QStringLiteral("move 300 14880"),
        QStringLiteral("pendingMessages"),
        QStringLiteral("awaitReport"),
        QStringLiteral("top"),
        QStringLiteral("screenHeight"),
    };
    QCOMPARE(window.log, expected);
}

void TestSlide::aScreenThatShrinksDuringTheSlideEndsItAtTheNextTest()
{
    ExactWindow window;
    window.topValue = limit - 100;
    // Setting the height to 15300 during pass 3 drops the limit to 14800 before that step's limit
    // test reads it.
    window.onPendingMessages = [](ExactWindow &w) {
        // Without the change the slide would take 6 steps.
        if (w.passes == 3)
            w.screenHeightValue = 15300;
    };
    // After three steps the top is 14760 + 60 = 14820, past the new limit of 14800, so the slide
    // stops there.
    QCOMPARE(slideDown(window), 3);
    QCOMPARE(window.topValue, limit - 40);
}

void TestSlide::aWindowDraggedSidewaysKeepsItsNewLeft()
{
    ExactWindow window;
    window.topValue = limit - 100;
    window.leftValue = 300;
    window.onPendingMessages = [](ExactWindow &w) {
        // At pass 2 the step to limit - 60 has landed; only the left changes to 999, so the top
        // keeps its course.
        if (w.passes == 2)
            w.reportElsewhere(999, w.topValue);
    };
    slideDown(window);
    // The drag leaves the top as it was, so the count stays at the six steps from limit - 100.
    QCOMPARE(window.moves.size(), 6);
    QCOMPARE(window.moves.at(0), qMakePair(300.0, limit - 80));
    QCOMPARE(window.moves.at(1), qMakePair(300.0, limit - 60));
    // The third move keeps the dragged left, because each move reads left() from the window rather
    // than a left remembered from the start.
    QCOMPARE(window.moves.at(2), qMakePair(999.0, limit - 40));
    QCOMPARE(window.moves.at(5), qMakePair(999.0, limit + 20));
}

void TestSlide::aWindowHeldStillEndsTheSlideInsteadOfLoopingForEver()
{
    ExactWindow window;
    window.topValue = 1000;
    window.answer = ExactWindow::Answer::Never;
    // The unanswered step still counts, and the slide ends after it instead of asking again.
    QCOMPARE(slideDown(window), 1);
    // Never reported, so the window system still has the window where it started.
    QCOMPARE(window.topValue, 1000.0);
    // reportWait is the bound that slideDown passes to awaitReport; a second entry would mean the
    // slide waited again.
    QVERIFY2(window.waits == QList<std::chrono::milliseconds>{reportWait},
             "the held step must wait the bounded time once, and no more");
}

void TestSlide::aWindowDraggedUpDuringTheSlideSlidesOnFromItsNewPlace()
{
    ExactWindow window;
    window.topValue = limit - 100;
    window.leftValue = 300;
    window.onPendingMessages = [](ExactWindow &w) {
        // After step 2 lands at limit - 60, the window is moved up to the top of the screen, at
        // left 50.
        if (w.passes == 2)
            w.reportElsewhere(50, 0);
    };
    // Two steps before the drag, then the 744 steps from top 0 to 14880.
    QCOMPARE(slideDown(window), 2 + 744);
    // The step right after the drag goes from 0 to 20 at the new left.
    QCOMPARE(window.moves.at(2), qMakePair(50.0, 20.0));
    QCOMPARE(window.topValue, limit + 20);
    QCOMPARE(window.leftValue, 50.0);
}

void TestSlide::closingSlidesTheRealWindowDownPixelByPixel_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("the widget's close") << QStringLiteral("widget");
    QTest::newRow("the window system's close") << QStringLiteral("window");
    QTest::newRow("closing every window") << QStringLiteral("all");
}

void TestSlide::closingSlidesTheRealWindowDownPixelByPixel()
{
    QFETCH(QString, how);

    SlidingForm f;
    QVERIFY2(f.show(), "the window must open well above the limit for this test");
    Form1 &form = f.form;
    // Each row closes the form by a different route, and each must run the same full slide before
    // the window goes away.
    if (how == QLatin1String("widget"))
        QVERIFY(form.close());
    else if (how == QLatin1String("window"))
        QVERIFY(form.windowHandle()->close());
    else
        QApplication::closeAllWindows();

    // close() returns only after the slide, so the window must already be hidden here.
    QVERIFY2(!form.isVisible(), "the window must be closed once the slide ends");
    const QString problem = f.fullSlideProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSlide::ticksAndClicksAreHandledDuringTheSlide()
{
    SlidingForm f;
    QVERIFY2(f.show(), "the window must open well above the limit for this test");
    Form1 &form = f.form;

    auto *frame = f.picture1();
    auto *back = f.command3();
    auto *label1 = f.label1();
    auto *label11 = f.label11();
    auto *timer1 = f.timer1();
    auto *timer2 = f.timer2();
    // The panel is opened so that BACK, Command3, is visible and can be clicked during the slide.
    QVERIFY(f.openPanel());

    int topAtTick1 = -1;
    int topAtTick2 = -1;
    int topAtClick = -1;
    // Each handler records where the window was when it ran; -1 means it never ran.
    connect(timer1, &QTimer::timeout, &form, [&] { topAtTick1 = form.pos().y(); });
    connect(timer2, &QTimer::timeout, &form, [&] { topAtTick2 = form.pos().y(); });
    // Queued emissions only run when events are processed, which first happens inside the slide
    // that close() starts below.
    QMetaObject::invokeMethod(timer1, "timeout", Qt::QueuedConnection);
    QMetaObject::invokeMethod(timer2, "timeout", Qt::QueuedConnection);
    // The click is posted the same way, so it too can only happen mid-slide.
    QTimer::singleShot(0, back, [&] {
        topAtClick = form.pos().y();
        QTest::mouseClick(back, Qt::LeftButton);
    });
    QVERIFY(form.close());

    // A top above startTop and no lower than endTop proves the event was handled while the slide
    // was moving the window.
    for (int top : {topAtTick1, topAtTick2, topAtClick})
        QVERIFY2(top > f.startTop && top <= f.endTop,
                 qPrintable(QStringLiteral("handled at top %1, outside the slide from %2 to %3")
                                .arg(top).arg(f.startTop).arg(f.endTop)));
    QVERIFY2(label1->isHidden(), "Timer1's tick must have hidden Label1");
    QVERIFY2(label11->isHidden(), "Timer2's tick must have hidden Label11");
    QVERIFY2(frame->isHidden(), "BACK clicked during the slide must hide the panel");
}

void TestSlide::aSecondCloseDuringTheSlideIsIgnored()
{
    SlidingForm f;
    QVERIFY2(f.show(), "the window must open well above the limit for this test");
    Form1 &form = f.form;

    // Filled in by the mid-slide callback below and checked once close() has returned.
    bool visibleAfter = false;
    bool directCloseAccepted = true;
    int topAtSecondClose = -1;
    QWindow *handle = form.windowHandle();
    // Runs during the slide that the close() below starts, so all four closes arrive while it is
    // under way.
    QTimer::singleShot(0, &form, [&] {
        topAtSecondClose = form.pos().y();
        // A close of the widget, a close asked of the window system, a close from the
        // window system (Qt hands it to the native window as an event), and a close
        // event sent straight to the widget.
        form.close();
        handle->close();
        QCloseEvent fromWindowSystem;
        QApplication::sendEvent(handle, &fromWindowSystem);
        QCloseEvent direct;
        QApplication::sendEvent(&form, &direct);
        // An ignored close event comes back with isAccepted() false.
        directCloseAccepted = direct.isAccepted();
        // The widget, its native window and its platform handle must all still exist and be shown.
        visibleAfter = form.isVisible() && handle->handle() && handle->isVisible();
    });
    // Where the window system still moves the window, it is on the screen.
    int reportsAfterSecondClose = 0;
    // Adds one per reported move, but only once the second close has recorded its top, so earlier
    // moves are not counted.
    WindowReports reports(*handle, [&] { reportsAfterSecondClose += topAtSecondClose >= 0; });
    QVERIFY(form.close());

    QVERIFY2(topAtSecondClose > f.startTop && topAtSecondClose < f.endTop, "the second close must come mid-slide");
    QVERIFY2(!directCloseAccepted, "a close event during the slide must be ignored");
    QVERIFY2(visibleAfter, "the native window must stay shown until the slide ends");
    // The remaining slide from topAtSecondClose to endTop is one pixel per move, so at least that
    // many reported moves must follow.
    QVERIFY2(reportsAfterSecondClose >= f.endTop - topAtSecondClose,
             qPrintable(QStringLiteral("the window system moved the window %1 times after the second close, "
                                       "not all the way from %2 to %3")
                            .arg(reportsAfterSecondClose).arg(topAtSecondClose).arg(f.endTop)));
    const QString problem = f.fullSlideProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!form.isVisible());
}

// Qt 6 asks every window to close before it quits, so the slide runs on quit too.
void TestSlide::quitClosesTheWindowThroughTheSlide()
{
    SlidingForm f;
    QVERIFY2(f.show(), "the window must open well above the limit for this test");
    Form1 &form = f.form;

    // Quit is posted to run once exec() starts its event loop, and exec() returns 0 when that quit
    // is handled.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY2(!form.isVisible(), "quit must have closed the window");
    const QString problem = f.fullSlideProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSlide::aMinimizedWindowCloses()
{
    FormFixture f;
    Form1 &form = f.form;
    form.showMinimized();
    QVERIFY(form.isMinimized());
    // A minimized window must close too; no slide position is checked here.
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestSlide)
#include "test_slide.moc"
