#pragma once

#include <QLineEdit>
#include <optional>

namespace runtime {

inline constexpr int maxEntryLength = 32767;

// A one-line text box that emits keyPress with the code of each typed character before
// the character enters the field; a handler that sets the code to 0 discards it. Keys
// that type no character, such as Delete or the arrows, emit nothing.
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
    // Returns the characters of text that the keyPress handler lets through.
    QString passKeyPresses(const QString &text);
};

} // namespace runtime
