#include "window/form1.h"
#include "ui_form1.h"

#include "runtime/cursorfile.h"
#include "runtime/fonts.h"
#include "runtime/numbers.h"
#include "runtime/programstart.h"
#include "runtime/random.h"
#include "window/slidedown.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

const QString Form1::reservedCode = QStringLiteral("5813");
const QString Form1::mailCommandLine = QStringLiteral("start mailto:h.wiratama@example.com");

namespace {

constexpr int blinkInterval = 300;
constexpr int minimizedWithFocus = 2;
constexpr float luckyMainFactor = 5.0f;
constexpr float luckyDigitFactor = 9.0f;
constexpr float badFactor = 7.0f;

// What a guess takes from the entry: its value and its octal figure (the value written
// in base 8, those digits read back as a decimal numeral), or why the entry is refused.
struct EntryReading
{
    double value = 0.0;
    double octalFigure = 0.0;
    QString problem;
};

EntryReading readEntry(const QString &entry)
{
    const std::optional<double> value = runtime::toNumber(entry);
    if (!value) {
        if (entry.isEmpty())
            return {.problem = Form1::tr("Please type the result of the previous period first.")};
        return {.problem = Form1::tr("\"%1\" is not a number.").arg(entry.left(40))};
    }
    // Only a value in the signed 32-bit range has an octal rendering. When toOctal gives
    // none, that is the refusal, and the sign tells which end of the range was passed.
    const std::optional<QString> octal = runtime::toOctal(*value);
    const std::optional<double> octalFigure = octal ? runtime::toNumber(*octal) : std::nullopt;
    if (!octalFigure) {
        if (*value > 0)
            return {.problem = Form1::tr("The number is too large. The largest number accepted is %1.")
                                   .arg(runtime::numberToText(runtime::largestWhole32))};
        return {.problem = Form1::tr("The number is too small. The smallest number accepted is %1.")
                               .arg(runtime::numberToText(runtime::smallestWhole32))};
    }
    return {.value = *value, .octalFigure = *octalFigure, .problem = {}};
}

void setPointSize(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

// A .ui font holds whole points only, so a control whose size has a fraction carries
// it in a pointSizeF property of its own instead.
void applyFractionalFonts(QWidget &form)
{
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        const QVariant points = widget->property("pointSizeF");
        if (points.isValid())
            setPointSize(widget, points.toReal());
    }
}

} // namespace

Form1::Form1(QWidget *parent)
    : Form1(runtime::runGenerator(), runtime::systemProgramStart(), parent)
{
}

Form1::Form1(runtime::RandomSource &random, runtime::ProgramStart &programStart, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Form1)
    , m_random(random)
    , m_programStart(programStart)
{
    runtime::registerFontSubstitutes();
    // Inherited by the labels and buttons that have no font of their own.
    QFont defaultFont(QStringLiteral("MS Sans Serif"));
    defaultFont.setPointSizeF(8.25);
    setFont(defaultFont);

    ui->setupUi(this);
    applyFractionalFonts(*this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // These two colours are the desktop's (window background, highlighted text), so
    // they come from the palette at run time rather than from the .ui.
    QPalette entryPalette = ui->Text1->palette();
    entryPalette.setColor(QPalette::Base, QColor(64, 64, 64));
    entryPalette.setColor(QPalette::Text, palette().color(QPalette::Base));
    ui->Text1->setPalette(entryPalette);
    QPalette headingPalette = ui->Label10->palette();
    headingPalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    ui->Label10->setPalette(headingPalette);

    ui->Image6->setCursor(runtime::loadCursor(QStringLiteral(":/pictures/hand.cur")));

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer2 = new QTimer(ui->Picture1);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    for (QTimer *timer : {m_timer1, m_timer2})
        timer->setInterval(blinkInterval);

    connect(ui->Text1, &runtime::EntryField::keyPress, this, &Form1::text1_keypress);
    connect(ui->Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Form1::command2Click);
    connect(ui->Command3, &QPushButton::clicked, this, &Form1::command3Click);
    connect(ui->Image6, &runtime::PictureImage::clicked, this, &Form1::image6Click);
    connect(m_timer1, &QTimer::timeout, this, &Form1::timer1Timer);
    connect(m_timer2, &QTimer::timeout, this, &Form1::timer2Timer);

    form1Load();

    m_timer1->start();
    m_timer2->start();
    ui->Text1->setFocus();
    centreOnScreen();
}

void Form1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The frame's size is known only once the window manager has framed the window,
    // which it reports as a move: centre the whole window then, once.
    if (!m_framed && frameGeometry() != geometry()) {
        m_framed = true;
        centreOnScreen();
    }
}

// Centres the window with whatever frame the window manager has put around it so far.
void Form1::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

Form1::~Form1()
{
    delete ui;
}

void Form1::form1Load()
{
    ResetScreen();
}

void Form1::ResetScreen()
{
    ui->Label2->setVisible(false);
    ui->Label3->setVisible(false);
    ui->Label4->setVisible(false);
    ui->Picture1->setVisible(false);
}

void Form1::text1_keypress(short &keyascii)
{
    if (keyascii < '0' || keyascii > '9')
        keyascii = 0;
}

void Form1::guess(float mainFactor, float digitFactor)
{
    const QString entry = ui->Text1->text();
    if (entry == reservedCode) {
        ui->Picture1->setVisible(true);
        return;
    }

    const EntryReading reading = readEntry(entry);
    if (!reading.problem.isEmpty()) {
        complain(reading.problem);
        return;
    }

    const float first = m_random.draw(reading.value);
    const double mainNumber = runtime::integerPart(double(first) * mainFactor) * reading.octalFigure;
    ui->Label1->setText(runtime::numberToText(mainNumber));

    const float second = m_random.draw(reading.value);
    const float digit = runtime::single(runtime::integerPart(double(second) * digitFactor));
    ui->Label3->setText(runtime::numberToText(digit));

    ui->Label2->setVisible(true);
    ui->Label4->setVisible(true);
    ui->Label3->setVisible(true);
    ui->Command1->setEnabled(false);
    ui->Command2->setEnabled(false);
}

void Form1::command1Click()
{
    guess(luckyMainFactor, luckyDigitFactor);
}

void Form1::command2Click()
{
    guess(badFactor, badFactor);
}

void Form1::command3Click()
{
    ResetScreen();
}

void Form1::image6Click()
{
    if (!m_programStart.start(mailCommandLine, minimizedWithFocus))
        complain(tr("No mail program could be opened."));
}

void Form1::timer1Timer()
{
    ui->Label1->setVisible(ui->Label1->isHidden());
}

void Form1::timer2Timer()
{
    ui->Label11->setVisible(ui->Label11->isHidden());
}

void Form1::complain(const QString &message)
{
    QMessageBox::warning(this, windowTitle(), message);
    ui->Text1->setFocus();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (m_unloading && watched == windowHandle() && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A second close asked for during the slide would end the program twice over.
    if (m_unloading) {
        event->ignore();
        return;
    }
    m_unloading = true;
    // Qt accepts a close from the window system while the widget is already closing,
    // without asking it, and destroys the native window: hold those back at the window.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
    WidgetSlideWindow window(*this);
    slideDown(window);
    m_timer1->stop();
    m_timer2->stop();
    event->accept();
}
