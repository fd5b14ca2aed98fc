// The floor window: the cheapest honest program that shows the same first frame as
// Vantiro. The same title, flags, icon, size and centring, the main photo decoded at
// its shown size and painted stretched, the heading, the dark entry with the focus,
// both buttons, the empty main-number label and two 300 ms timers; nothing hidden.

#include "probe.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// A widget that builds its whole first frame in the constructor and paints nothing itself but the
// decoded photo. The labels, the entry and the buttons are child widgets that draw themselves over
// that photo.
class FloorWindow : public QWidget
{
public:
    FloorWindow()
    {
        // The substitution is registered before any font naming this family is created, so every
        // font below resolves to the substitute.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont defaultFont(QStringLiteral("MS Sans Serif"));
        defaultFont.setPointSizeF(8.25);
        setFont(defaultFont);
        setWindowTitle(QStringLiteral("Vantiro -  Version 1.0"));
        setWindowIcon(QIcon(QStringLiteral(":/pictures/vantiro.ico")));
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        resize(624, 358);

        QImageReader reader(QStringLiteral(":/pictures/main.jpg"));
        // Setting the scaled size before read() makes the reader decode straight to 636x358
        // instead of decoding full size and scaling afterwards. The photo is 12 px wider than the
        // 624 px window, so its right edge falls outside the widget and is clipped.
        reader.setScaledSize(m_photoSize);
        m_photo = reader.read();

        QFont large(QStringLiteral("MS Sans Serif"));
        large.setPointSizeF(13.5);
        large.setBold(true);

        // The label starts with no text and keeps none here, so blinking it changes nothing on
        // screen until text is set.
        auto *number = new QLabel(this);
        number->setGeometry(168, 136, 193, 41);
        QFont numberFont(QStringLiteral("MS Sans Serif"), 24, QFont::Bold);
        number->setFont(numberFont);
        number->setAlignment(Qt::AlignCenter);
        // A palette is copied, changed and set back, so only WindowText differs from the inherited
        // colours.
        QPalette red = number->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        number->setPalette(red);

        auto *heading = new QLabel(QStringLiteral("PERIODE  LALU :"), this);
        heading->setGeometry(384, 8, 225, 25);
        heading->setFont(large);
        QPalette white = heading->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        heading->setPalette(white);

        auto *entry = new QLineEdit(this);
        entry->setGeometry(384, 32, 233, 33);
        entry->setFont(large);
        QPalette dark = entry->palette();
        dark.setColor(QPalette::Base, QColor(64, 64, 64));
        dark.setColor(QPalette::Text, Qt::white);
        entry->setPalette(dark);

        auto *lucky = new QPushButton(QStringLiteral("I'M FEELING LUCKY !"), this);
        lucky->setGeometry(384, 72, 121, 33);
        auto *bad = new QPushButton(QStringLiteral("I'M FEELING BAD !"), this);
        bad->setGeometry(504, 72, 113, 33);

        auto *blink = new QTimer(this);
        // Each timeout flips visibility: a shown label hides and a hidden one shows, so one full
        // blink takes 600 ms. Passing the label as context drops the connection if the label is
        // destroyed.
        connect(blink, &QTimer::timeout, number, [number] { number->setVisible(number->isHidden()); });
        auto *second = new QTimer(this);
        connect(second, &QTimer::timeout, this, [this] { m_phase = !m_phase; });
        // Both timers start only after their connections exist, so the first timeout of each comes
        // about 300 ms after this point.
        for (QTimer *timer : {blink, second})
            timer->start(300);

        // The focus is set before the window is shown, so the entry becomes the focus widget once
        // the window activates.
        entry->setFocus();
        // screen() can be null, and then the window stays where it is. rect() excludes the frame.
        // With a 1280x1024 available area at the origin, the centre is (639, 511), and the 624x358
        // rectangle moves so that its top-left is (328, 333).
        if (const QScreen *screen = this->screen()) {
            QRect frame = rect();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The target rectangle equals the size the image was decoded at, so no resampling happens
        // while painting.
        painter.drawImage(QRect(QPoint(), m_photoSize), m_photo);
    }

private:
    // This is initialised in-class before the constructor body runs, which reads it when it sets
    // the reader's scaled size.
    const QSize m_photoSize{636, 358};
    QImage m_photo;
    bool m_phase = false;
};

} // namespace

// The application must exist before the probe, whose constructor reaches it. The probe must also
// come before the window, so that its filter catches the first expose.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupProbe probe;
    FloorWindow window;
    window.show();
    // exec() returns once the probe ends the loop after its second of watching.
    return app.exec();
}
