#pragma once

// The window as every window test builds it: with stand-ins for the generator and the
// program start, the blink timers held still unless the test wants them running, the
// controls by name, and what a person can see of the window in one snapshot.

#include "fakes.h"
#include "runtime/entryfield.h"
#include "window/form1.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What a guess, a refused entry, the panel or BACK can change on the window.
struct FormState
{
    QString label1Text; // the main number
    QString label2Text;
    QString label3Text; // the result digit
    QString label4Text;
    QString text1Text;
    bool label1Hidden = false;
    bool label2Hidden = false;
    bool label3Hidden = false;
    bool label4Hidden = false;
    bool picture1Hidden = false; // the credits panel
    bool label11Hidden = false;  // the slogan on the panel
    bool command1Enabled = false;
    bool command2Enabled = false;
    bool text1Enabled = false;
    QString title;
    bool windowVisible = false;

    bool operator==(const FormState &) const = default;

    QString describe() const
    {
        const auto hidden = [](bool isHidden) { return isHidden ? QStringLiteral("hidden") : QStringLiteral("shown"); };
        const auto enabled = [](bool isEnabled) {
            return isEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
        };
        return QStringList{
            QStringLiteral("Label1 \"%1\" %2").arg(label1Text, hidden(label1Hidden)),
            QStringLiteral("Label2 \"%1\" %2").arg(label2Text, hidden(label2Hidden)),
            QStringLiteral("Label3 \"%1\" %2").arg(label3Text, hidden(label3Hidden)),
            QStringLiteral("Label4 \"%1\" %2").arg(label4Text, hidden(label4Hidden)),
            QStringLiteral("Text1 \"%1\" %2").arg(text1Text, enabled(text1Enabled)),
            QStringLiteral("Picture1 %1").arg(hidden(picture1Hidden)),
            QStringLiteral("Label11 %1").arg(hidden(label11Hidden)),
            QStringLiteral("Command1 %1").arg(enabled(command1Enabled)),
            QStringLiteral("Command2 %1").arg(enabled(command2Enabled)),
            QStringLiteral("title \"%1\"").arg(title),
            QStringLiteral("window %1").arg(windowVisible ? QStringLiteral("on screen") : QStringLiteral("off screen")),
        }.join(QStringLiteral(", "));
    }
};

// QCOMPARE finds this through the argument's namespace and prints both states on a mismatch.
inline char *toString(const FormState &state)
{
    return qstrdup(qPrintable(state.describe()));
}

class FormFixture
{
public:
    enum class Timers { Stopped, Running };

    // With the stopped timers only the test's own ticks blink anything, and no real
    // tick lands in the event loop of a message box and looks like a change.
    explicit FormFixture(Timers timers = Timers::Stopped) : FormFixture(random, start, timers) {}

    // For a test that brings a real generator or the real program start.
    FormFixture(runtime::RandomSource &randomSource, runtime::ProgramStart &programStart,
                Timers timers = Timers::Stopped)
        : form(randomSource, programStart)
    {
        if (timers == Timers::Stopped) {
            timer1()->stop();
            timer2()->stop();
        }
    }

    fakes::ScriptedRandom random;
    fakes::RecordingStart start;
    Form1 form;

    // A control by its name; a missing one ends the test run, as nothing after it could pass.
    template <typename T = QWidget>
    T *control(const QString &name) const
    {
        T *found = form.findChild<T *>(name);
        if (!found)
            qFatal("Form1 has no %s called %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

    runtime::EntryField *text1() const { return control<runtime::EntryField>(QStringLiteral("Text1")); }
    QPushButton *command1() const { return control<QPushButton>(QStringLiteral("Command1")); }
    QPushButton *command2() const { return control<QPushButton>(QStringLiteral("Command2")); }
    QPushButton *command3() const { return control<QPushButton>(QStringLiteral("Command3")); }
    QLabel *label1() const { return control<QLabel>(QStringLiteral("Label1")); }
    QLabel *label2() const { return control<QLabel>(QStringLiteral("Label2")); }
    QLabel *label3() const { return control<QLabel>(QStringLiteral("Label3")); }
    QLabel *label4() const { return control<QLabel>(QStringLiteral("Label4")); }
    QLabel *label11() const { return control<QLabel>(QStringLiteral("Label11")); }
    QFrame *picture1() const { return control<QFrame>(QStringLiteral("Picture1")); }
    QWidget *image6() const { return control(QStringLiteral("Image6")); }
    QTimer *timer1() const { return control<QTimer>(QStringLiteral("Timer1")); }
    QTimer *timer2() const { return control<QTimer>(QStringLiteral("Timer2")); }

    [[nodiscard]] bool show()
    {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }

    // For tests that type through the keyboard or check where the focus is.
    [[nodiscard]] bool showActive()
    {
        form.show();
        return QTest::qWaitForWindowActive(&form);
    }

    // Real key presses, so the digits-only filter sees each character.
    void type(const QString &keys) const { QTest::keyClicks(text1(), keys); }

    // Puts the text into the entry past the typing filter, as a paste does.
    void paste(const QString &text) const { text1()->setText(text); }

    static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types the reserved code into an empty entry and clicks I'M FEELING LUCKY !.
    [[nodiscard]] bool openPanel() const
    {
        text1()->clear();
        type(Form1::reservedCode);
        click(command1());
        return picture1()->isVisible();
    }

    // Delivers the timer's timeout as the event loop would; false if it reached nothing.
    static bool tick(QTimer *timer, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            if (!QMetaObject::invokeMethod(timer, "timeout"))
                return false;
        }
        return true;
    }

    FormState state() const
    {
        FormState s;
        s.label1Text = label1()->text();
        s.label2Text = label2()->text();
        s.label3Text = label3()->text();
        s.label4Text = label4()->text();
        s.text1Text = text1()->text();
        s.label1Hidden = label1()->isHidden();
        s.label2Hidden = label2()->isHidden();
        s.label3Hidden = label3()->isHidden();
        s.label4Hidden = label4()->isHidden();
        s.picture1Hidden = picture1()->isHidden();
        s.label11Hidden = label11()->isHidden();
        s.command1Enabled = command1()->isEnabled();
        s.command2Enabled = command2()->isEnabled();
        s.text1Enabled = text1()->isEnabled();
        s.title = form.windowTitle();
        s.windowVisible = form.isVisible();
        return s;
    }
};
