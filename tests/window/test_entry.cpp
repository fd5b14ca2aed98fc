/*
 * Checks the entry field of the form, which keeps typed digits, drops every other typed character,
 * and lets pasted or set text through as it is. Each test gets a freshly shown FormFixture with
 * focus on text1 and a known clipboard text, and loses it again in cleanup. Most tests drive the
 * field through QTest key events, input-method events or the clipboard. One data-driven test calls
 * the static runtime::EntryField::typedCode directly on hand-built QKeyEvents. The fixture's
 * random fake feeds scripted draws and records what each draw was given, so an empty record means
 * no guess ran.
 */
#include "formfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class TestEntry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedCharactersOtherThanDigitsAreDiscarded_data();
    void typedCharactersOtherThanDigitsAreDiscarded();
    void enterAndEscapeDoNothingAndPressNoButton_data();
    void enterAndEscapeDoNothingAndPressNoButton();
    void controlKeysCopyPasteCutAndUndoNothing();
    void typedCodeGivesTheCharacterCodeOfAKey_data();
    void typedCodeGivesTheCharacterCodeOfAKey();
    void keysThatTypeNoCharacterAreNotFiltered();
    void clipboardKeysOtherThanControlLettersWork();
    void pastedAndSetTextIsNotFiltered();
    void severalCharactersAtOnceKeepOnlyTheDigits();
    void nothingCanBeDroppedOnTheField();
    void pastingMoreThanTheLimitKeepsTheFirstCharactersForTheGuess();
    void theFieldStaysEditableAfterAGuess();

private:
    // Owns the fixture for one test; reset in cleanup so no form, focus or clipboard change
    // carries over to the next test.
    std::unique_ptr<FormFixture> m_f;
    // Not owned: it points into the fixture's form, so it is only valid between init and cleanup.
    runtime::EntryField *m_entry = nullptr;
};

void TestEntry::init()
{
    m_f = std::make_unique<FormFixture>();
    // The form must be shown and active before setFocus, otherwise the focus check below fails and
    // key clicks would not reach the field.
    QVERIFY(m_f->showActive());
    m_entry = m_f->text1();
    m_entry->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_entry);
    // A known clipboard text lets the copy and cut tests tell whether a key wrote to the
    // clipboard.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
}

void TestEntry::cleanup()
{
    m_f.reset();
}

void TestEntry::typedCharactersOtherThanDigitsAreDiscarded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the ten digits") << QStringLiteral("0123456789") << QStringLiteral("0123456789");
    // '/' and ':' sit right below '0' and right above '9', so these two rows test both ends of the
    // accepted range.
    QTest::newRow("the character before 0") << QStringLiteral("/") << QString();
    QTest::newRow("the character after 9") << QStringLiteral(":") << QString();
    QTest::newRow("signs, point, comma, blank") << QStringLiteral("-+., ") << QString();
    QTest::newRow("letters") << QStringLiteral("abcXYZe") << QString();
    // From mixed input only the digits survive, in order: 1-2+3.4,5 6a7 keeps 1234567.
    QTest::newRow("digits among others") << QStringLiteral("1-2+3.4,5 6a7") << QStringLiteral("1234567");
}

void TestEntry::typedCharactersOtherThanDigitsAreDiscarded()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // keyClicks sends one key event per character, so each character passes the filter on its own.
    QTest::keyClicks(m_entry, typed);
    QCOMPARE(m_entry->text(), expected);
}

void TestEntry::enterAndEscapeDoNothingAndPressNoButton_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestEntry::enterAndEscapeDoNothingAndPressNoButton()
{
    QFETCH(int, key);

    QSignalSpy lucky(m_f->command1(), &QPushButton::clicked);
    QSignalSpy bad(m_f->command2(), &QPushButton::clicked);
    QSignalSpy returnPressed(m_entry, &QLineEdit::returnPressed);
    // Typing 12 first shows the key leaves existing text alone; the checks below also show that no
    // button is clicked, no returnPressed is emitted, no draw is made and Escape does not close
    // the form.
    QTest::keyClicks(m_entry, QStringLiteral("12"));
    QTest::keyClick(m_entry, Qt::Key(key));

    QCOMPARE(m_entry->text(), QStringLiteral("12"));
    QCOMPARE(lucky.count(), 0);
    QCOMPARE(bad.count(), 0);
    QCOMPARE(returnPressed.count(), 0);
    QCOMPARE(m_f->random.arguments.size(), 0);
    QCOMPARE(m_f->form.isVisible(), true);
}

// Backspace is a typed character (code 8) like Ctrl+C (3) and Ctrl+V (22), so the
// digits-only filter swallows all of them.
void TestEntry::controlKeysCopyPasteCutAndUndoNothing()
{
    // Each step checks that the text stays 12: Backspace does not delete, Ctrl+V does not paste
    // and Ctrl+Z does not undo the typing.
    QClipboard *clipboard = QApplication::clipboard();
    QTest::keyClicks(m_entry, QStringLiteral("12"));

    QTest::keyClick(m_entry, Qt::Key_Backspace);
    QCOMPARE(m_entry->text(), QStringLiteral("12"));

    QTest::keyClick(m_entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_entry->text(), QStringLiteral("12"));

    QTest::keyClick(m_entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_entry->text(), QStringLiteral("12"));

    // With everything selected, Ctrl+C would overwrite the clipboard; it must still hold the text
    // set in init.
    m_entry->selectAll();
    QTest::keyClick(m_entry, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("clip"));

    // Ctrl+X neither removes the selection nor fills the clipboard.
    QTest::keyClick(m_entry, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_entry->text(), QStringLiteral("12"));
    QCOMPARE(clipboard->text(), QStringLiteral("clip"));
}

void TestEntry::typedCodeGivesTheCharacterCodeOfAKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // -1 for a key that types no character.
    QTest::addColumn<int>("code");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // typedCode returns an optional, and the test maps an empty one to -1 with value_or.
    const int nothing = -1;

    QTest::newRow("a digit") << int(Qt::Key_7) << none << QStringLiteral("7") << 55;
    QTest::newRow("a small letter") << int(Qt::Key_A) << none << QStringLiteral("a") << 97;
    QTest::newRow("a capital letter") << int(Qt::Key_A) << shift << QStringLiteral("A") << 65;
    QTest::newRow("a minus") << int(Qt::Key_Minus) << none << QStringLiteral("-") << 45;
    QTest::newRow("a blank") << int(Qt::Key_Space) << none << QStringLiteral(" ") << 32;
    // With Key_unknown the code comes from the event's text, giving the character's own code
    // 0x661.
    QTest::newRow("an Arabic-Indic one") << int(Qt::Key_unknown) << none << QStringLiteral("\u0661")
                                         << 0x661;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QStringLiteral("\b") << 8;
    // Backspace still gives 8 when the event carries no text, so the key alone decides it.
    QTest::newRow("Backspace without text") << int(Qt::Key_Backspace) << none << QString() << 8;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << QStringLiteral("\r") << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("\r")
                                  << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << QStringLiteral("\x1b") << 27;
    // Ctrl+letter must give the control code letter + 1 whether the text is the plain letter or
    // already the control character: letter 2 is Ctrl+C with 3, letter 21 is Ctrl+V with 22.
    for (int letter = 0; letter < 26; ++letter) {
        const QChar plain(u'a' + letter);
        const QChar control(letter + 1);
        QTest::addRow("Ctrl+%c as QTest sends it", 'A' + letter)
            << int(Qt::Key_A) + letter << ctrl << QString(plain) << letter + 1;
        QTest::addRow("Ctrl+%c as X11 sends it", 'A' + letter)
            << int(Qt::Key_A) + letter << ctrl << QString(control) << letter + 1;
    }
    // Delete types no character even when its text is 0x7f, so the filter lets it through.
    QTest::newRow("Delete with X11's text") << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << nothing;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QString() << nothing;
    // QKeySequence names each navigation key, so each row is named after its key, such as Left or
    // Home.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End})
        QTest::addRow("%s", qPrintable(QKeySequence(key).toString())) << key << none << QString() << nothing;
    // These clipboard keys must not count as typed characters; the clipboard test depends on that.
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << shift << QString() << nothing;
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << ctrl << QString() << nothing;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << shift << QStringLiteral("\x7f") << nothing;
}

void TestEntry::typedCodeGivesTheCharacterCodeOfAKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    // The event is built rather than sent, so only typedCode is tested and the field plays no
    // part.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(runtime::EntryField::typedCode(event).value_or(-1), code);
}

void TestEntry::keysThatTypeNoCharacterAreNotFiltered()
{
    // setText leaves the cursor after the text, at 3. Left moves it to 2 and Home to 0, Delete
    // then removes the 1 to leave 23, and End lands at 2.
    m_entry->setText(QStringLiteral("123"));
    QCOMPARE(m_entry->cursorPosition(), 3);
    QTest::keyClick(m_entry, Qt::Key_Left);
    QCOMPARE(m_entry->cursorPosition(), 2);
    QTest::keyClick(m_entry, Qt::Key_Home);
    QCOMPARE(m_entry->cursorPosition(), 0);
    QTest::keyClick(m_entry, Qt::Key_Delete);
    QCOMPARE(m_entry->text(), QStringLiteral("23"));
    QTest::keyClick(m_entry, Qt::Key_End);
    QCOMPARE(m_entry->cursorPosition(), 2);
}

void TestEntry::clipboardKeysOtherThanControlLettersWork()
{
    QClipboard *clipboard = QApplication::clipboard();

    // A clipboard text the key filter would reject shows that Shift+Insert bypasses the filter.
    clipboard->setText(QStringLiteral("-12.5"));
    QTest::keyClick(m_entry, Qt::Key_Insert, Qt::ShiftModifier);
    QVERIFY2(m_entry->text() == QStringLiteral("-12.5"), "Shift+Insert must paste the clipboard as it is");

    m_entry->setText(QStringLiteral("345"));
    m_entry->selectAll();
    // Ctrl+Insert copies the selection, replacing the clipboard text from init.
    QTest::keyClick(m_entry, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("345"));

    m_entry->setText(QStringLiteral("678"));
    m_entry->selectAll();
    // Shift+Delete cuts: the field empties and the clipboard gets 678.
    QTest::keyClick(m_entry, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_entry->text(), QString());
    QCOMPARE(clipboard->text(), QStringLiteral("678"));
}

void TestEntry::pastedAndSetTextIsNotFiltered()
{
    QApplication::clipboard()->setText(QStringLiteral("-12.5 x"));
    // paste() and setText bypass the key filter, so signs, blanks, letters and commas stay.
    m_entry->paste();
    QCOMPARE(m_entry->text(), QStringLiteral("-12.5 x"));

    m_entry->setText(QStringLiteral("abc,1"));
    QCOMPARE(m_entry->text(), QStringLiteral("abc,1"));
}

void TestEntry::severalCharactersAtOnceKeepOnlyTheDigits()
{
    // An input-method commit delivers several characters at once, and only 1 and 2 are kept.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("1a2"));
    QApplication::sendEvent(m_entry, &composed);
    QCOMPARE(m_entry->text(), QStringLiteral("12"));

    // A single key event with the text 3b4 is filtered character by character too, appending 34.
    QTest::sendKeyEvent(QTest::Click, m_entry, Qt::Key_unknown, QStringLiteral("3b4"), Qt::NoModifier);
    QCOMPARE(m_entry->text(), QStringLiteral("1234"));
}

void TestEntry::nothingCanBeDroppedOnTheField()
{
    // The field refuses drops, so dragged text cannot reach it at all.
    QVERIFY(!m_entry->acceptDrops());
}

void TestEntry::pastingMoreThanTheLimitKeepsTheFirstCharactersForTheGuess()
{
    // Leading zeros make the kept text an ordinary number, and what lies past the limit
    // would change it.
    const QString kept = QString(runtime::maxEntryLength - 2, u'0') + QStringLiteral("12");
    // The clipboard holds maxEntryLength + 3 characters; Shift+Insert must keep exactly the first
    // maxEntryLength of them and lose 345.
    QApplication::clipboard()->setText(kept + QStringLiteral("345"));
    QTest::keyClick(m_entry, Qt::Key_Insert, Qt::ShiftModifier);
    // On failure the message gives the length and the last five characters rather than the whole
    // long text.
    QVERIFY2(m_entry->text() == kept,
             qPrintable(QStringLiteral("the field holds %1 characters ending in \"%2\"")
                            .arg(m_entry->text().size()).arg(m_entry->text().right(5))));

    // Both draws return 0.5, and the kept text reads as 12 despite its zeros, so each draw records
    // 12.
    m_f->random.values = {0.5f, 0.5f};
    m_f->click(m_f->command1());
    QCOMPARE(m_f->random.arguments, (QList<double>{12.0, 12.0}));
    // 12 read as octal is 14, times the whole part of 0.5 * 5.
    QCOMPARE(m_f->label1()->text(), QStringLiteral("28"));
}

void TestEntry::theFieldStaysEditableAfterAGuess()
{
    QTest::keyClicks(m_entry, QStringLiteral("100"));
    // Two recorded arguments show that the guess ran.
    m_f->command1()->click();
    QCOMPARE(m_f->random.arguments.size(), 2);

    QVERIFY(m_entry->isEnabled());
    QVERIFY(!m_entry->isReadOnly());
    // Focus is set again in case the click moved it; the new digit is appended to 100, giving
    // 1007.
    m_entry->setFocus();
    QTest::keyClicks(m_entry, QStringLiteral("7"));
    QCOMPARE(m_entry->text(), QStringLiteral("1007"));
}

QTEST_MAIN(TestEntry)
#include "test_entry.moc"
