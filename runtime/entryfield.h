#pragma once

#include <QLineEdit>
#include <optional>

namespace runtime {

inline constexpr int maxEntryLength = 32767;

// A one-line text box that raises a KeyPress for each typed character before it
// enters the field, with the character's code; a handler that sets the code to 0
// discards the character. Keys that type no character are not raised.
class EntryField : public QLineEdit
{
    Q_OBJECT
public:
    explicit EntryField(QWidget *parent = nullptr);

    // The code of the character that a key event types, or nothing for a key that
    // types none (Delete, arrows, Shift+Insert and the like).
    static std::optional<int> typedCode(const QKeyEvent &event);

signals:
    void keyPress(short &keyascii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Raises a KeyPress for each character and returns those the handler let in.
    QString passKeyPresses(const QString &text);
};

} // namespace runtime
