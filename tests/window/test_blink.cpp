#include "fakes.h"
#include "window/form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

void tick(QTimer *timer, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
}

} // namespace

class TestBlink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aTickReachesTheHandler();
    void oddTicksHideAndEvenTicksShowTheLabel_data();
    void oddTicksHideAndEvenTicksShowTheLabel();
    void aGuessKeepsTheMainNumbersPhase_data();
    void aGuessKeepsTheMainNumbersPhase();
    void openingAndClosingThePanelKeepTheSlogansPhase();
    void eachTimerTouchesOnlyItsOwnLabel();

private:
    void openPanel();

    fakes::ScriptedRandom m_random;
    fakes::RecordingStart m_start;
    std::unique_ptr<Form1> m_form;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label11 = nullptr;
    QWidget *m_panel = nullptr;
};

void TestBlink::init()
{
    m_form = std::make_unique<Form1>(m_random, m_start);
    m_timer1 = m_form->findChild<QTimer *>("Timer1");
    m_timer2 = m_form->findChild<QTimer *>("Timer2");
    m_label1 = m_form->findChild<QLabel *>("Label1");
    m_label11 = m_form->findChild<QLabel *>("Label11");
    m_panel = m_form->findChild<QWidget *>("Picture1");
    QVERIFY(m_timer1 && m_timer2 && m_label1 && m_label11 && m_panel);
    QVERIFY2(m_timer1->isActive() && m_timer2->isActive(), "both timers must run from the start");
    // Only the test's own ticks from here on.
    m_timer1->stop();
    m_timer2->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(!m_label1->isHidden());
    QVERIFY(!m_label11->isHidden());
}

void TestBlink::cleanup()
{
    m_form.reset();
}

void TestBlink::openPanel()
{
    m_form->findChild<QLineEdit *>("Text1")->setText(Form1::reservedCode);
    m_form->findChild<QPushButton *>("Command1")->click();
    QVERIFY(m_panel->isVisible());
}

void TestBlink::aTickReachesTheHandler()
{
    QVERIFY(QMetaObject::invokeMethod(m_timer1, "timeout"));
    QVERIFY2(m_label1->isHidden(), "invoking Timer1's timeout must reach the form's handler");
    QVERIFY(QMetaObject::invokeMethod(m_timer2, "timeout"));
    QVERIFY2(m_label11->isHidden(), "invoking Timer2's timeout must reach the form's handler");
}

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

    if (panelShown)
        openPanel();
    tick(m_timer1, ticks);
    tick(m_timer2, ticks);

    const bool odd = ticks % 2 == 1;
    QCOMPARE(m_label1->isHidden(), odd);
    QCOMPARE(m_label1->isVisible(), !odd);
    QCOMPARE(m_label11->isHidden(), odd);
    // The slogan blinks on inside the hidden panel, unseen.
    QCOMPARE(m_label11->isVisible(), panelShown && !odd);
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

    tick(m_timer1, ticksBefore);
    const bool hidden = m_label1->isHidden();
    m_form->findChild<QLineEdit *>("Text1")->setText(QStringLiteral("100"));
    m_form->findChild<QPushButton *>("Command1")->click();
    QVERIFY2(!m_label1->text().isEmpty(), "the guess must have been made");

    QCOMPARE(m_label1->isHidden(), hidden);
    tick(m_timer1);
    QCOMPARE(m_label1->isHidden(), !hidden);
}

void TestBlink::openingAndClosingThePanelKeepTheSlogansPhase()
{
    tick(m_timer2);
    QVERIFY(m_label11->isHidden());

    openPanel();
    QVERIFY2(m_label11->isHidden(), "opening the panel must not show the slogan out of turn");
    tick(m_timer2);
    QVERIFY(m_label11->isVisible());
    tick(m_timer2);

    m_form->findChild<QPushButton *>("Command3")->click();
    QVERIFY(m_panel->isHidden());
    QVERIFY2(m_label11->isHidden(), "closing the panel must not reset the slogan");
    tick(m_timer2);
    QVERIFY(!m_label11->isHidden());
}

void TestBlink::eachTimerTouchesOnlyItsOwnLabel()
{
    openPanel();
    tick(m_timer1);
    QVERIFY2(!m_label11->isHidden(), "Timer1 must not touch the slogan");
    tick(m_timer2, 3);
    QVERIFY2(m_label1->isHidden(), "Timer2 must not touch the main number");
    QVERIFY(m_label11->isHidden());
}

QTEST_MAIN(TestBlink)
#include "test_blink.moc"
