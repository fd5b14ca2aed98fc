#include "runtime/entryfield.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace runtime {

namespace {
constexpr int backspaceCode = 8;
constexpr int enterCode = 13;
constexpr int escapeCode = 27;
} // namespace

EntryField::EntryField(QWidget *parent)
    : QLineEdit(parent)
{
    // No guess needs more than a few hundred characters, and Qt lays the whole text out
    // on every repaint: a pasted flood would freeze the window. Pasting more keeps the
    // first characters, as a plain one-line field does.
    setMaxLength(maxEntryLength);
    setAcceptDrops(false);
}

std::optional<int> EntryField::typedCode(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace:
        return backspaceCode;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterCode;
    case Qt::Key_Escape:
        return escapeCode;
    case Qt::Key_Delete: // X11 gives it the text "\x7f", yet it types nothing
        return std::nullopt;
    default:
        break;
    }
    // X11 gives Ctrl+letter its control code as text but QTest gives the plain letter,
    // so the code comes from the key instead.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return text.at(0).unicode();
}

QString EntryField::passKeyPresses(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        short keyascii = static_cast<short>(c.unicode());
        emit keyPress(keyascii);
        if (keyascii != 0)
            kept += c;
    }
    return kept;
}

void EntryField::keyPressEvent(QKeyEvent *event)
{
    const std::optional<int> code = typedCode(*event);
    if (!code) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (text.size() > 1) {
        // A composed key can type several characters at once; each is filtered on its own.
        const QString kept = passKeyPresses(text);
        if (!kept.isEmpty())
            insert(kept);
        event->accept();
        return;
    }
    short keyascii = static_cast<short>(*code);
    emit keyPress(keyascii);
    if (keyascii == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryField::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const QString kept = passKeyPresses(commit);
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

} // namespace runtime
