/*
 * Checks the window's two blink timers through FormFixture, whose timers are held still, so only
 * the ticks a test delivers flip anything. A tick of Timer1 flips Label1 and a tick of Timer2
 * flips the slogan Label11. The tests check the phase after a count of ticks. They check that a
 * guess, and opening and closing the panel, carry the phase on instead of restarting it. They also
 * check that each timer leaves the other's label alone.
 */
#include "formfixture.h"

#include <QTest>

class TestBlink : public QObject
{
    Q_OBJECT
private slots:
    void oddTicksHideAndEvenTicksShowTheLabel_data();
    void oddTicksHideAndEvenTicksShowTheLabel();
    void aGuessKeepsTheMainNumbersPhase_data();
    void aGuessKeepsTheMainNumbersPhase();
    void openingAndClosingThePanelKeepTheSlogansPhase_data();
    void openingAndClosingThePanelKeepTheSlogansPhase();
    void eachTimerTouchesOnlyItsOwnLabel();
};

// Five tick counts, each with the panel closed and open, so both phases are seen with the panel in
// either state: 0, 2 and 4 ticks end shown, 1 and 3 end hidden.
void TestBlink::oddTicksHideAndEvenTicksShowTheLabel_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("panelShown");

    for (int ticks = 0; ticks <= 4; ++ticks) {
        QTest::addRow("%d ticks, panel hidden", ticks) << ticks << false;
        QTest::addRow("%d ticks, panel shown", ticks) << ticks << true;
    }
}

void TestBlink::oddTicksHideAndEvenTicksShowTheLabel()
{
    QFETCH(int, ticks);
    QFETCH(bool, panelShown);
    FormFixture f;
    QVERIFY(f.show());

    if (panelShown)
        QVERIFY(f.openPanel());
    // Both timers get the same count, so Label1 and Label11 are expected in one phase and are
    // checked against the same parity.
    QVERIFY2(f.tick(f.timer1(), ticks) && f.tick(f.timer2(), ticks), "the timers' timeouts reach the window");

    const bool odd = ticks % 2 == 1;
    QCOMPARE(f.label1()->isHidden(), odd);
    // isVisible also needs every ancestor shown; Label1 sits on the window itself, so it follows
    // isHidden exactly.
    QCOMPARE(f.label1()->isVisible(), !odd);
    QCOMPARE(f.label11()->isHidden(), odd);
    // The slogan blinks on inside the hidden panel, unseen.
    QCOMPARE(f.label11()->isVisible(), panelShown && !odd);
}

void TestBlink::aGuessKeepsTheMainNumbersPhase_data()
{
    QTest::addColumn<int>("ticksBefore");

    QTest::newRow("guess while shown") << 0;
    QTest::newRow("guess while hidden") << 1;
}

void TestBlink::aGuessKeepsTheMainNumbersPhase()
{
    QFETCH(int, ticksBefore);
    FormFixture f;
    QVERIFY(f.show());

    QVERIFY(f.tick(f.timer1(), ticksBefore));
    // The phase is read back from the label rather than worked out from the count, so the check
    // below holds for either row.
    const bool hidden = f.label1()->isHidden();
    f.paste(QStringLiteral("100"));
    // QPushButton::click runs the click without a mouse event, so no window focus or cursor
    // position is needed.
    f.command1()->click();
    QVERIFY2(!f.label1()->text().isEmpty(), "the guess must have been made");

    QCOMPARE(f.label1()->isHidden(), hidden);
    // The guess must not have restarted the blink: one more tick must still flip the phase read
    // before the guess.
    QVERIFY(f.tick(f.timer1()));
    QCOMPARE(f.label1()->isHidden(), !hidden);
}

void TestBlink::openingAndClosingThePanelKeepTheSlogansPhase_data()
{
    QTest::addColumn<int>("ticksBefore");

    QTest::newRow("opened while the slogan is shown") << 0;
    QTest::newRow("opened while the slogan is hidden") << 1;
}

void TestBlink::openingAndClosingThePanelKeepTheSlogansPhase()
{
    QFETCH(int, ticksBefore);
    FormFixture f;
    QVERIFY(f.show());

    QVERIFY(f.tick(f.timer2(), ticksBefore));
    // Parity gives the expected phase, e.g. one tick from the shown start leaves the slogan
    // hidden.
    const bool hidden = ticksBefore % 2 == 1;
    QVERIFY2(f.label11()->isHidden() == hidden, "a tick of Timer2 flips the slogan");

    QVERIFY(f.openPanel());
    QVERIFY2(f.label11()->isHidden() == hidden, "opening the panel must leave the slogan in its phase");
    QVERIFY(f.tick(f.timer2()));
    // The panel is open now, so visibility is the flipped phase: hidden before this tick means
    // visible after it.
    QCOMPARE(f.label11()->isVisible(), hidden);
    // A second tick returns the slogan to the phase read before opening, so the closing check
    // below compares with that phase again.
    QVERIFY(f.tick(f.timer2()));

    f.click(f.command3());
    QVERIFY(f.picture1()->isHidden());
    QVERIFY2(f.label11()->isHidden() == hidden, "closing the panel must not reset the slogan");
    QVERIFY(f.tick(f.timer2()));
    QCOMPARE(f.label11()->isHidden(), !hidden);
}

void TestBlink::eachTimerTouchesOnlyItsOwnLabel()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());
    QVERIFY(f.tick(f.timer1()));
    QVERIFY2(!f.label11()->isHidden(), "Timer1 must not touch the slogan");
    // Three Timer2 ticks from shown end hidden. Label1 still hidden from the single Timer1 tick
    // proves Timer2 did not flip it back.
    QVERIFY(f.tick(f.timer2(), 3));
    QVERIFY2(f.label1()->isHidden(), "Timer2 must not touch the main number");
    QVERIFY(f.label11()->isHidden());
}

QTEST_MAIN(TestBlink)
#include "test_blink.moc"
