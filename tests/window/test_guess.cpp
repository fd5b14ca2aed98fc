#include "fakes.h"
#include "window/form1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Everything a rejected entry must leave as it was.
struct FormState
{
    QStringList texts;
    QList<bool> hidden;
    QList<bool> enabled;
    QString title;
    bool visible = false;

    bool operator==(const FormState &) const = default;
};

} // namespace

class TestGuess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theWorkedExampleGivesTheMainNumberAndTheDigit_data();
    void theWorkedExampleGivesTheMainNumberAndTheDigit();
    void aWholeGuessThroughTheRealGeneratorGivesTheKnownResult_data();
    void aWholeGuessThroughTheRealGeneratorGivesTheKnownResult();
    void zeroDrawsTheStartValueTwiceAndGivesZero_data();
    void zeroDrawsTheStartValueTwiceAndGivesZero();
    void entriesTheRulesLetThroughMakeTheirGuess_data();
    void entriesTheRulesLetThroughMakeTheirGuess();
    void rejectedEntriesExplainWhyAndChangeNothing_data();
    void rejectedEntriesExplainWhyAndChangeNothing();
    void thereIsOneGuessARun();
    void theReservedCodeOpensThePanelWithEitherButtonWithoutDrawing_data();
    void theReservedCodeOpensThePanelWithEitherButtonWithoutDrawing();
    void nearMissesOfTheReservedCodeAreGuesses_data();
    void nearMissesOfTheReservedCodeAreGuesses();
    void aGuessBeneathThePanelLeavesThePanelShown();

private:
    void makeForm(runtime::RandomSource &random);
    FormState state() const;
    void clickWithMouse(const char *button);

    fakes::RecordingStart m_start;
    fakes::ScriptedRandom m_random;
    runtime::LcgRandom m_generator;
    std::unique_ptr<Form1> m_form;
    QLineEdit *m_entry = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label3 = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
};

void TestGuess::init()
{
    m_random = fakes::ScriptedRandom();
    m_generator = runtime::LcgRandom();
    makeForm(m_random);
}

void TestGuess::cleanup()
{
    m_form.reset();
}

void TestGuess::makeForm(runtime::RandomSource &random)
{
    m_form = std::make_unique<Form1>(random, m_start);
    // The blinking would change Label1's flag behind the tests' backs.
    for (auto *timer : m_form->findChildren<QTimer *>())
        timer->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_entry = m_form->findChild<QLineEdit *>("Text1");
    m_label1 = m_form->findChild<QLabel *>("Label1");
    m_label3 = m_form->findChild<QLabel *>("Label3");
    m_panel = m_form->findChild<QWidget *>("Picture1");
    m_command1 = m_form->findChild<QPushButton *>("Command1");
    m_command2 = m_form->findChild<QPushButton *>("Command2");
    QVERIFY(m_entry && m_label1 && m_label3 && m_panel && m_command1 && m_command2);
}

FormState TestGuess::state() const
{
    FormState s;
    for (const char *name : {"Label1", "Label2", "Label3", "Label4"})
        s.texts << m_form->findChild<QLabel *>(name)->text();
    s.texts << m_entry->text();
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Picture1", "Label11"})
        s.hidden << m_form->findChild<QWidget *>(name)->isHidden();
    for (const char *name : {"Command1", "Command2", "Text1"})
        s.enabled << m_form->findChild<QWidget *>(name)->isEnabled();
    s.title = m_form->windowTitle();
    s.visible = m_form->isVisible();
    return s;
}

void TestGuess::clickWithMouse(const char *button)
{
    QTest::mouseClick(m_form->findChild<QPushButton *>(button), Qt::LeftButton);
}

void TestGuess::theWorkedExampleGivesTheMainNumberAndTheDigit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mainNumber");
    QTest::addColumn<QString>("digit");

    QTest::newRow("lucky: factors 5 and 9") << QStringLiteral("Command1") << QStringLiteral("432") << QStringLiteral("7");
    QTest::newRow("bad: factors 7 and 7") << QStringLiteral("Command2") << QStringLiteral("576") << QStringLiteral("5");
}

void TestGuess::theWorkedExampleGivesTheMainNumberAndTheDigit()
{
    QFETCH(QString, button);
    QFETCH(QString, mainNumber);
    QFETCH(QString, digit);

    m_random.values = {0.65f, 0.8f};
    m_entry->setText(QStringLiteral("100"));
    clickWithMouse(qPrintable(button));

    QCOMPARE(m_random.arguments, (QList<double>{100, 100}));
    QCOMPARE(m_label1->text(), mainNumber);
    QCOMPARE(m_label3->text(), digit);
    for (const char *name : {"Label2", "Label3", "Label4"})
        QVERIFY2(m_form->findChild<QWidget *>(name)->isVisible(), name);
    QVERIFY2(!m_label1->isHidden(), "the guess itself must not hide the main number");
    QVERIFY2(m_panel->isHidden(), "a guess must not open the panel");
    QVERIFY(!m_command1->isEnabled());
    QVERIFY(!m_command2->isEnabled());
}

void TestGuess::aWholeGuessThroughTheRealGeneratorGivesTheKnownResult_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mainNumber");
    QTest::addColumn<QString>("digit");

    // The first two values of the fixed sequence are 0.7055475 and 0.5334240.
    QTest::newRow("lucky") << QStringLiteral("Command1") << QStringLiteral("432") << QStringLiteral("4");
    QTest::newRow("bad") << QStringLiteral("Command2") << QStringLiteral("576") << QStringLiteral("3");
}

void TestGuess::aWholeGuessThroughTheRealGeneratorGivesTheKnownResult()
{
    QFETCH(QString, button);
    QFETCH(QString, mainNumber);
    QFETCH(QString, digit);

    makeForm(m_generator);
    m_entry->setText(QStringLiteral("100"));
    clickWithMouse(qPrintable(button));

    QCOMPARE(m_label1->text(), mainNumber);
    QCOMPARE(m_label3->text(), digit);
}

void TestGuess::zeroDrawsTheStartValueTwiceAndGivesZero_data()
{
    QTest::addColumn<QString>("entry");

    QTest::newRow("0") << QStringLiteral("0");
    QTest::newRow("000") << QStringLiteral("000");
}

void TestGuess::zeroDrawsTheStartValueTwiceAndGivesZero()
{
    QFETCH(QString, entry);

    m_entry->setText(entry);
    m_command1->click();
    QCOMPARE(m_random.arguments, (QList<double>{0, 0}));
    QCOMPARE(m_label1->text(), QStringLiteral("0"));

    makeForm(m_generator);
    m_entry->setText(entry);
    m_command1->click();
    QCOMPARE(m_generator.state(), runtime::LcgRandom::initialState);
    QCOMPARE(m_label1->text(), QStringLiteral("0"));
    // 327680 / 2^24 = 0.01953125, times 9 is below 1.
    QCOMPARE(m_label3->text(), QStringLiteral("0"));
}

void TestGuess::entriesTheRulesLetThroughMakeTheirGuess_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<float>("first");
    QTest::addColumn<double>("argument");
    QTest::addColumn<QString>("mainNumber");

    // With 0.65 the main factor 5 gives 3; the main number is 3 times the octal figure.
    QTest::newRow("leading zeros: octal 10") << QStringLiteral("0008") << 0.65f << 8.0 << QStringLiteral("30");
    QTest::newRow("the same without them") << QStringLiteral("8") << 0.65f << 8.0 << QStringLiteral("30");
    QTest::newRow("the largest accepted: octal 17777777777")
        << QStringLiteral("2147483647") << 0.99f << 2147483647.0 << QStringLiteral("71111111108");
    QTest::newRow("a fraction rounding down to the largest")
        << QStringLiteral("2147483647.4") << 0.99f << 2147483647.4 << QStringLiteral("71111111108");
    QTest::newRow("minus one: two's complement 37777777777")
        << QStringLiteral("-1") << 0.65f << -1.0 << QStringLiteral("113333333331");
    QTest::newRow("the smallest half rounds to even, still in range: 20000000000")
        << QStringLiteral("-2147483648.5") << 0.65f << -2147483648.5 << QStringLiteral("60000000000");
    QTest::newRow("1.5 rounds to 2") << QStringLiteral("1.5") << 0.65f << 1.5 << QStringLiteral("6");
    QTest::newRow("2.5 rounds to even 2") << QStringLiteral("2.5") << 0.65f << 2.5 << QStringLiteral("6");
    QTest::newRow("an exponent: 1000 is octal 1750") << QStringLiteral("1e3") << 0.65f << 1000.0 << QStringLiteral("5250");
    QTest::newRow("blanks around: 12 is octal 14") << QStringLiteral("  12  ") << 0.65f << 12.0 << QStringLiteral("42");
    QTest::newRow("a plus sign") << QStringLiteral("+7") << 0.65f << 7.0 << QStringLiteral("21");
}

void TestGuess::entriesTheRulesLetThroughMakeTheirGuess()
{
    QFETCH(QString, entry);
    QFETCH(float, first);
    QFETCH(double, argument);
    QFETCH(QString, mainNumber);

    m_random.values = {first, 0.8f};
    m_entry->setText(entry);
    fakes::ModalCloser closer;
    m_command1->click();

    QCOMPARE(closer.boxes, 0);
    QCOMPARE(m_random.arguments, (QList<double>{argument, argument}));
    QCOMPARE(m_label1->text(), mainNumber);
    QCOMPARE(m_label3->text(), QStringLiteral("7"));
    QVERIFY(!m_command1->isEnabled());
}

void TestGuess::rejectedEntriesExplainWhyAndChangeNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("reason");

    const QStringList notANumber{QStringLiteral("not a number")};
    const QStringList tooLarge{QStringLiteral("too large"), QStringLiteral("2147483647")};
    const QStringList tooSmall{QStringLiteral("too small"), QStringLiteral("-2147483648")};

    QTest::newRow("empty") << QString() << QStringList{QStringLiteral("type")};
    QTest::newRow("only blanks") << QStringLiteral("   ") << notANumber;
    QTest::newRow("letters") << QStringLiteral("abc") << notANumber;
    QTest::newRow("a decimal comma") << QStringLiteral("1,5") << notANumber;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << notANumber;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662\u0663") << notANumber;
    QTest::newRow("NaN") << QStringLiteral("NaN") << notANumber;
    QTest::newRow("inf") << QStringLiteral("inf") << notANumber;
    QTest::newRow("one past the largest") << QStringLiteral("2147483648") << tooLarge;
    QTest::newRow("a half above the largest rounds to even, past it") << QStringLiteral("2147483647.5") << tooLarge;
    QTest::newRow("1e10") << QStringLiteral("1e10") << tooLarge;
    QTest::newRow("too large for a double") << QStringLiteral("1e400") << tooLarge;
    QTest::newRow("one below the smallest") << QStringLiteral("-2147483649") << tooSmall;
    QTest::newRow("too small for a double") << QStringLiteral("-1e400") << tooSmall;
}

void TestGuess::rejectedEntriesExplainWhyAndChangeNothing()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, reason);

    m_entry->setText(entry);
    const FormState before = state();
    // The focus must come back to the entry from wherever the click left it.
    m_command2->setFocus();

    fakes::ModalCloser closer;
    clickWithMouse("Command1");

    QCOMPARE(closer.boxes, 1);
    QCOMPARE(closer.icon, QMessageBox::Warning);
    for (const QString &word : reason)
        QVERIFY2(closer.text.contains(word, Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("\"%1\" does not say \"%2\"").arg(closer.text, word)));
    QVERIFY2(m_random.arguments.isEmpty(), "a rejected entry must draw nothing");
    QVERIFY2(state() == before, "a rejected entry must change nothing on the window");
    QCOMPARE(m_form->focusWidget(), m_entry);
    // The offscreen platform has no window manager to give the window its activation back.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_entry);
}

void TestGuess::thereIsOneGuessARun()
{
    m_random.values = {0.65f, 0.8f};
    m_entry->setText(QStringLiteral("100"));
    clickWithMouse("Command1");
    QCOMPARE(m_label1->text(), QStringLiteral("432"));
    const FormState after = state();

    for (const char *button : {"Command1", "Command2"})
        clickWithMouse(button);
    QCOMPARE(state(), after);

    m_entry->clear();
    m_entry->setFocus();
    QTest::keyClicks(m_entry, Form1::reservedCode);
    QCOMPARE(m_entry->text(), Form1::reservedCode);
    for (const char *button : {"Command1", "Command2"})
        clickWithMouse(button);
    QVERIFY2(m_panel->isHidden(), "the disabled buttons must not open the panel");
    QCOMPARE(m_random.arguments.size(), 2);
    QCOMPARE(m_label1->text(), QStringLiteral("432"));
}

void TestGuess::theReservedCodeOpensThePanelWithEitherButtonWithoutDrawing_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("lucky") << QStringLiteral("Command1");
    QTest::newRow("bad") << QStringLiteral("Command2");
}

void TestGuess::theReservedCodeOpensThePanelWithEitherButtonWithoutDrawing()
{
    QFETCH(QString, button);

    m_entry->setText(Form1::reservedCode);
    FormState expected = state();
    clickWithMouse(qPrintable(button));

    QVERIFY(m_panel->isVisible());
    QVERIFY2(m_random.arguments.isEmpty(), "the panel must draw nothing");
    expected.hidden[4] = false;
    QCOMPARE(state(), expected);
}

void TestGuess::nearMissesOfTheReservedCodeAreGuesses_data()
{
    QTest::addColumn<QString>("entry");

    QTest::newRow("a leading zero") << QStringLiteral("05813");
    QTest::newRow("a blank before") << QStringLiteral(" 5813");
    QTest::newRow("a blank after") << QStringLiteral("5813 ");
    QTest::newRow("a digit short") << QStringLiteral("581");
    QTest::newRow("a digit more") << QStringLiteral("58130");
}

void TestGuess::nearMissesOfTheReservedCodeAreGuesses()
{
    QFETCH(QString, entry);

    m_entry->setText(entry);
    clickWithMouse("Command1");
    QVERIFY2(m_panel->isHidden(), "only the exact code opens the panel");
    QCOMPARE(m_random.arguments.size(), 2);
    QVERIFY(!m_command1->isEnabled());
}

void TestGuess::aGuessBeneathThePanelLeavesThePanelShown()
{
    m_entry->setText(Form1::reservedCode);
    clickWithMouse("Command1");
    QVERIFY(m_panel->isVisible());

    m_random.values = {0.65f, 0.8f};
    m_entry->setText(QStringLiteral("100"));
    m_command1->click();
    QCOMPARE(m_label1->text(), QStringLiteral("432"));
    QCOMPARE(m_label3->text(), QStringLiteral("7"));
    QVERIFY2(m_panel->isVisible(), "the guess must leave the panel shown");
    QVERIFY(!m_command1->isEnabled());
}

QTEST_MAIN(TestGuess)
#include "test_guess.moc"
