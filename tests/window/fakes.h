#pragma once

// Stand-ins for what the window takes from outside, shared by the window tests.

#include "runtime/programstart.h"
#include "runtime/random.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <deque>
#include <utility>

namespace fakes {

// Hands out the scripted draws, then 0.5 once the script runs out, and records the
// argument of every draw.
class ScriptedRandom : public runtime::RandomSource
{
public:
    std::deque<float> values;
    QList<double> arguments;

    float draw(double argument) override
    {
        arguments.append(argument);
        if (values.empty())
            return 0.5f;
        const float value = values.front();
        values.pop_front();
        return value;
    }
};

// Records every program start instead of starting anything, and reports it as
// started or failed as the test asks.
class RecordingStart : public runtime::ProgramStart
{
public:
    explicit RecordingStart(bool succeeds = true) : succeeds(succeeds) {}

    bool start(const QString &commandLine, int windowStyle) override
    {
        calls.append({commandLine, windowStyle});
        return succeeds;
    }

    bool succeeds;
    QList<std::pair<QString, int>> calls;
};

// Closes every modal window that comes up while it lives, and keeps what the last
// message box said. It goes on looking after the first: a second box would otherwise
// hang the test in its event loop instead of failing it.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &ModalCloser::closeModal);
        m_timer.start();
    }

    int boxes = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;

private:
    void closeModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ++boxes;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            icon = box->icon();
            text = box->text();
            box->done(QMessageBox::Ok);
        } else {
            modal->close();
        }
    }

    QTimer m_timer;
};

} // namespace fakes
