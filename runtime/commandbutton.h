#pragma once

#include <QPushButton>

namespace runtime {

// The form run time's command button. On the original desktop Enter presses the
// button that has the focus, as Space does; Qt's push button leaves Enter to a
// dialog's default button, and this window has none.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace runtime
