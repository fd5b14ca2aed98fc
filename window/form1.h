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

class Form1 : public QWidget
{
    Q_OBJECT
public:
    // The generator and the program start are the run's own unless a test brings fakes.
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
    void centreOnScreen();
    void formLoad();
    void ResetScreen();
    void text1_keypress(short &keyascii);
    void guess(float mainFactor, float digitFactor);
    void command1Click();
    void command2Click();
    void command3Click();
    void image6Click();
    void timer1Timer();
    void timer2Timer();
    void complain(const QString &message);

    Ui::Form1 *ui;
    runtime::RandomSource &m_random;
    runtime::ProgramStart &m_programStart;
    QTimer *m_timer1;
    QTimer *m_timer2;
    bool m_unloading = false;
    bool m_framed = false;
};
