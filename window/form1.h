#pragma once

#include <QWidget>

namespace Ui {
class Form1;
}
namespace runtime {
class ProgramStart;
class RandomSource;
} // namespace runtime
class QTimer;

// The one window. Its controls keep their original names, a kind and a number:
//
//   on the window
//     Image1    the background photo of the main screen, behind everything else; the
//               .ui marks its picture untranslatable so that uic sets it as soon as the
//               control exists rather than after the whole window, and the photo is
//               read while the rest of the window is built
//     Label10   the caption "PERIODE  LALU :" above the entry
//     Text1     the entry for the previous period's result; typed characters other
//               than digits are dropped (text1_keypress)
//     Command1  "I'M FEELING LUCKY !": a guess with the factors 5 and 9
//     Command2  "I'M FEELING BAD !": a guess with 7 for both
//     Label2    the heading "Angka Main" above the main number
//     Label1    the main number; it blinks, and is empty until a guess
//     Label3    the result digit
//     Label4    the caption "Vantiro" beneath the result digit
//     Timer1    blinks Label1 every 300 ms from the start
//     Picture1  the credits panel, hidden at the start; it lies in front of all the
//               above and, at the opening size, covers them. Its controls sit in
//               Picture1Inside, the area within its sunken border.
//
//   on the credits panel
//     Image3    the panel's background photo
//     Image4    the title artwork
//     Label6    the version line "VERSION 1.0  - 2005"
//     Image5    the persona banner
//     Image2    the portrait, at its own size
//     Label8    the place name beneath the persona banner
//     Label11   the slogan "Creates your dreams come true"; it blinks
//     Label12   the caption "Programmed by", seen through the maker's banner
//     Image6    the maker's banner; a click opens a new mail to the maker
//     Command3  "BACK": closes the panel
//     Timer2    blinks Label11 every 300 ms from the start
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // Tests pass fake generators and program starts; the program uses the real ones.
    explicit Form1(runtime::RandomSource &random, runtime::ProgramStart &programStart,
                   QWidget *parent = nullptr);
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    static const QString reservedCode;
    static const QString mailCommandLine;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Handlers are named control + event in camelCase (command1Click: Command1's Click);
    // ResetScreen and text1_keypress keep the names they have always had.
    void form1Load();
    void ResetScreen();
    void text1_keypress(short &keyascii);
    void command1Click();
    void command2Click();
    void command3Click();
    void image6Click();
    void timer1Timer();
    void timer2Timer();

    void guess(float mainFactor, float digitFactor);
    void complain(const QString &message);
    void centreOnScreen();

    Ui::Form1 *ui;
    runtime::RandomSource &m_random;
    runtime::ProgramStart &m_programStart;
    QTimer *m_timer1;
    QTimer *m_timer2;
    bool m_unloading = false;
    bool m_framed = false;
};
