#pragma once

#include <QPushButton>

namespace runtime {

// A push button that Enter presses as well as Space, as buttons did on the original
// desktop. Qt leaves Enter to a dialog's default button, and this window has none, so
// Enter on a focused button would otherwise do nothing.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace runtime
