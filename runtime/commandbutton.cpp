/*
 * Return and Enter click the button and consume the key, while other keys, Space included, go to
 * QPushButton's handling.
 */
#include "runtime/commandbutton.h"

#include <QKeyEvent>

namespace runtime {

CommandButton::CommandButton(QWidget *parent)
    : QPushButton(parent)
{
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace runtime
