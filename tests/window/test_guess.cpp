/*
 * Runs whole guesses on the form through FormFixture: an entry is pasted, Command1 (lucky) or
 * Command2 (bad) is clicked, and label1 and label3 are checked. The main number in label1 is the
 * rounded entry written in octal and read as decimal, times the whole part of the first draw times
 * the button's main factor. The digit in label3 is the whole part of the second draw times the
 * button's digit factor. The fixture's random fake serves scripted draws and records each draw's
 * argument, except where runtime::LcgRandom is swapped in. fakes::ModalCloser counts and records
 * the message boxes, so refused entries can be checked for one warning and an unchanged window.
 */
#include "formfixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

class TestGuess : public QObject
{
    Q_OBJECT
private slots:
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
    void nearMissesOfTheReservedCodeAreGuesses_data();
    void nearMissesOfTheReservedCodeAreGuesses();
};

void TestGuess::theWorkedExampleGivesTheMainNumberAndTheDigit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mainNumber");
    QTest::addColumn<QString>("digit");

    // 100 is octal 144; 0.65 times 5 has whole part 3, giving 432, and 0.8 times 9 has whole part
    // 7.
    QTest::newRow("lucky: factors 5 and 9") << QStringLiteral("Command1") << QStringLiteral("432") << QStringLiteral("7");
    // 0.65 times 7 is 4.55, so 144 times 4 is 576; 0.8 times 7 is 5.6, so the digit is 5.
    QTest::newRow("bad: factors 7 and 7") << QStringLiteral("Command2") << QStringLiteral("576") << QStringLiteral("5");
}

void TestGuess::theWorkedExampleGivesTheMainNumberAndTheDigit()
{
    QFETCH(QString, button);
    QFETCH(QString, mainNumber);
    QFETCH(QString, digit);

    FormFixture f;
    QVERIFY(f.showActive());
    f.random.values = {0.65f, 0.8f};
    f.paste(QStringLiteral("100"));
    f.click(f.control(button));

    // Both draws are given the entry's number, 100.
    QCOMPARE(f.random.arguments, (QList<double>{100, 100}));
    QCOMPARE(f.label1()->text(), mainNumber);
    QCOMPARE(f.label3()->text(), digit);
    for (const QLabel *label : {f.label2(), f.label3(), f.label4()})
        QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
    QVERIFY2(!f.label1()->isHidden(), "the guess itself must not hide the main number");
    QVERIFY2(f.picture1()->isHidden(), "a guess must not open the panel");
    // One guess disables both buttons.
    QVERIFY(!f.command1()->isEnabled());
    QVERIFY(!f.command2()->isEnabled());
}

void TestGuess::aWholeGuessThroughTheRealGeneratorGivesTheKnownResult_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mainNumber");
    QTest::addColumn<QString>("digit");

    // The first two values of the fixed sequence are 0.7055475 and 0.5334240.
    QTest::newRow("lucky") << QStringLiteral("Command1") << QStringLiteral("432") << QStringLiteral("4");
    // Lucky takes whole parts of 0.7055475 times 5 (3) and 0.5334240 times 9 (4); bad takes
    // 0.7055475 times 7 (4) and 0.5334240 times 7 (3). So the main numbers match the worked
    // example and only the digits differ.
    QTest::newRow("bad") << QStringLiteral("Command2") << QStringLiteral("576") << QStringLiteral("3");
}

void TestGuess::aWholeGuessThroughTheRealGeneratorGivesTheKnownResult()
{
    QFETCH(QString, button);
    QFETCH(QString, mainNumber);
    QFETCH(QString, digit);

    runtime::LcgRandom generator;
    fakes::RecordingStart start;
    // Built over a real generator and a recording start instead of the fixture's own fakes, so the
    // draws come from the fixed sequence.
    FormFixture f(generator, start);
    QVERIFY(f.showActive());
    f.paste(QStringLiteral("100"));
    f.click(f.control(button));

    QCOMPARE(f.label1()->text(), mainNumber);
    QCOMPARE(f.label3()->text(), digit);
}

void TestGuess::zeroDrawsTheStartValueTwiceAndGivesZero_data()
{
    QTest::addColumn<QString>("entry");

    QTest::newRow("0") << QStringLiteral("0");
    // Leading zeros still read as zero.
    QTest::newRow("000") << QStringLiteral("000");
}

void TestGuess::zeroDrawsTheStartValueTwiceAndGivesZero()
{
    QFETCH(QString, entry);

    FormFixture f;
    QVERIFY(f.showActive());
    f.paste(entry);
    f.command1()->click();
    QCOMPARE(f.random.arguments, (QList<double>{0, 0}));
    QCOMPARE(f.label1()->text(), QStringLiteral("0"));

    runtime::LcgRandom generator;
    // Reuses the first fixture's start object with a real generator.
    FormFixture real(generator, f.start);
    QVERIFY(real.showActive());
    real.paste(entry);
    real.command1()->click();
    // After both draws the generator is back at its initial state.
    QCOMPARE(generator.state(), runtime::LcgRandom::initialState);
    QCOMPARE(real.label1()->text(), QStringLiteral("0"));
    // 327680 / 2^24 = 0.01953125, times 9 is below 1.
    QCOMPARE(real.label3()->text(), QStringLiteral("0"));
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
    // 0.99 times 5 is 4.95, so the factor is 4, and 4 times 17777777777 is 71111111108.
    QTest::newRow("the largest accepted: octal 17777777777")
        << QStringLiteral("2147483647") << 0.99f << 2147483647.0 << QStringLiteral("71111111108");
    QTest::newRow("a fraction rounding down to the largest")
        << QStringLiteral("2147483647.4") << 0.99f << 2147483647.4 << QStringLiteral("71111111108");
    // -1 appears as its 32-bit pattern in octal, and 3 times that is 113333333331.
    QTest::newRow("minus one: two's complement 37777777777")
        << QStringLiteral("-1") << 0.65f << -1.0 << QStringLiteral("113333333331");
    // -2147483648.5 rounds half to even to -2147483648, octal 20000000000, and 3 times that is
    // 60000000000.
    QTest::newRow("the smallest half rounds to even, still in range: 20000000000")
        << QStringLiteral("-2147483648.5") << 0.65f << -2147483648.5 << QStringLiteral("60000000000");
    QTest::newRow("1.5 rounds to 2") << QStringLiteral("1.5") << 0.65f << 1.5 << QStringLiteral("6");
    // Halves go to the even neighbour, so 2.5 gives 2 just as 1.5 does; 3 times 2 is 6.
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

    FormFixture f;
    QVERIFY(f.showActive());
    f.random.values = {first, 0.8f};
    f.paste(entry);
    // Created just before the click, so it counts only boxes this guess opens; an accepted entry
    // must open none.
    fakes::ModalCloser closer;
    f.command1()->click();

    QCOMPARE(closer.boxes, 0);
    QCOMPARE(f.random.arguments, (QList<double>{argument, argument}));
    QCOMPARE(f.label1()->text(), mainNumber);
    // 0.8 times the lucky digit factor 9 is 7.2, so every row gives 7.
    QCOMPARE(f.label3()->text(), QStringLiteral("7"));
    QVERIFY(!f.command1()->isEnabled());
}

void TestGuess::rejectedEntriesExplainWhyAndChangeNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("reason");

    // The box text must contain each word of the reason, ignoring case; the range failures also
    // name the bound that was crossed.
    const QStringList notANumber{QStringLiteral("not a number")};
    const QStringList tooLarge{QStringLiteral("too large"), QStringLiteral("2147483647")};
    const QStringList tooSmall{QStringLiteral("too small"), QStringLiteral("-2147483648")};

    // An empty entry has its own message, one that asks the user to type.
    QTest::newRow("empty") << QString() << QStringList{QStringLiteral("type")};
    QTest::newRow("only blanks") << QStringLiteral("   ") << notANumber;
    QTest::newRow("letters") << QStringLiteral("abc") << notANumber;
    QTest::newRow("a decimal comma") << QStringLiteral("1,5") << notANumber;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << notANumber;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662\u0663") << notANumber;
    QTest::newRow("NaN") << QStringLiteral("NaN") << notANumber;
    QTest::newRow("inf") << QStringLiteral("inf") << notANumber;
    QTest::newRow("one past the largest") << QStringLiteral("2147483648") << tooLarge;
    // 2147483647.5 rounds half to even to 2147483648, one past the largest.
    QTest::newRow("a half above the largest rounds to even, past it") << QStringLiteral("2147483647.5") << tooLarge;
    QTest::newRow("1e10") << QStringLiteral("1e10") << tooLarge;
    // 1e400 overflows a double yet must still be reported as too large, not as not a number.
    QTest::newRow("too large for a double") << QStringLiteral("1e400") << tooLarge;
    QTest::newRow("one below the smallest") << QStringLiteral("-2147483649") << tooSmall;
    QTest::newRow("too small for a double") << QStringLiteral("-1e400") << tooSmall;
}

void TestGuess::rejectedEntriesExplainWhyAndChangeNothing()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, reason);

    FormFixture f;
    QVERIFY(f.showActive());
    f.paste(entry);
    // Snapshot taken after the paste, to be compared once the refused click is over.
    const FormState before = f.state();
    // The focus must come back to the entry from wherever the click left it.
    f.command2()->setFocus();

    fakes::ModalCloser closer;
    f.click(f.command1());

    QCOMPARE(closer.boxes, 1);
    QCOMPARE(closer.icon, QMessageBox::Warning);
    for (const QString &word : reason)
        QVERIFY2(closer.text.contains(word, Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("\"%1\" does not say \"%2\"").arg(closer.text, word)));
    QVERIFY2(f.random.arguments.isEmpty(), "a rejected entry must draw nothing");
    QVERIFY2(f.state() == before, "a rejected entry must change nothing on the window");
    // Within the form, focus goes back to the entry although Command2 held it before the click.
    QCOMPARE(f.form.focusWidget(), f.text1());
    // The offscreen platform has no window manager to give the window its activation back.
    f.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QCOMPARE(QApplication::focusWidget(), f.text1());
}

void TestGuess::thereIsOneGuessARun()
{
    FormFixture f;
    QVERIFY(f.showActive());
    f.random.values = {0.65f, 0.8f};
    f.paste(QStringLiteral("100"));
    f.click(f.command1());
    QCOMPARE(f.label1()->text(), QStringLiteral("432"));
    const FormState after = f.state();

    // Clicking either button again changes nothing, because the first guess disabled both.
    for (QPushButton *button : {f.command1(), f.command2()})
        f.click(button);
    QCOMPARE(f.state(), after);

    f.text1()->clear();
    f.text1()->setFocus();
    // Typed key by key, the reserved code reaches the field whole.
    f.type(Form1::reservedCode);
    QCOMPARE(f.text1()->text(), Form1::reservedCode);
    // The disabled buttons ignore even the reserved code: no panel opens, no new draw is made and
    // label1 keeps 432.
    for (QPushButton *button : {f.command1(), f.command2()})
        f.click(button);
    QVERIFY2(f.picture1()->isHidden(), "the disabled buttons must not open the panel");
    QCOMPARE(f.random.arguments.size(), 2);
    QCOMPARE(f.label1()->text(), QStringLiteral("432"));
}

void TestGuess::nearMissesOfTheReservedCodeAreGuesses_data()
{
    QTest::addColumn<QString>("entry");

    // Each row changes the reserved code in one small way, and each must still run as an ordinary
    // guess.
    QTest::newRow("a leading zero") << QStringLiteral("05813");
    QTest::newRow("a blank before") << QStringLiteral(" 5813");
    QTest::newRow("a blank after") << QStringLiteral("5813 ");
    QTest::newRow("a digit short") << QStringLiteral("581");
    QTest::newRow("a digit more") << QStringLiteral("58130");
}

void TestGuess::nearMissesOfTheReservedCodeAreGuesses()
{
    QFETCH(QString, entry);

    FormFixture f;
    QVERIFY(f.showActive());
    f.paste(entry);
    fakes::ModalCloser closer;
    f.click(f.command1());
    QVERIFY2(f.picture1()->isHidden(), "only the exact code opens the panel");
    QVERIFY2(closer.boxes == 0, "a near miss is an ordinary entry, not a refused one");
    QCOMPARE(f.random.arguments.size(), 2);
    // On failure the message carries the fixture's description of the window state.
    QVERIFY2(!f.label3()->isHidden(), qPrintable(f.state().describe()));
    QVERIFY(!f.command1()->isEnabled());
}

QTEST_MAIN(TestGuess)
#include "test_guess.moc"
