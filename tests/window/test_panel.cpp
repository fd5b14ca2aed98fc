#include "fakes.h"
#include "window/form1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cmath>

namespace {

// The window with fakes; the blink timers stay still so that no real tick lands in
// the nested event loop of a message box.
struct Window
{
    fakes::ScriptedRandom random;
    fakes::RecordingStart start;
    Form1 form{random, start};

    Window()
    {
        form.findChild<QTimer *>("Timer1")->stop();
        form.findChild<QTimer *>("Timer2")->stop();
    }
    template <typename T = QWidget>
    T *get(const char *name)
    {
        T *widget = form.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit *text1() { return get<QLineEdit>("Text1"); }
    QPushButton *command1() { return get<QPushButton>("Command1"); }
    QPushButton *command2() { return get<QPushButton>("Command2"); }
    QPushButton *command3() { return get<QPushButton>("Command3"); }
    QWidget *picture1() { return get("Picture1"); }
    QWidget *image6() { return get("Image6"); }

    // What a guess or the panel may change, written out so that a difference reads.
    QString state()
    {
        QStringList parts;
        for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Picture1"})
            parts << QStringLiteral("%1 %2").arg(name, get(name)->isHidden() ? "hidden" : "shown");
        for (const char *name : {"Label1", "Label3"})
            parts << QStringLiteral("%1 \"%2\"").arg(name, get<QLabel>(name)->text());
        parts << QStringLiteral("Text1 \"%1\"").arg(text1()->text());
        for (QPushButton *button : {command1(), command2()})
            parts << QStringLiteral("%1 %2").arg(button->objectName(), button->isEnabled() ? "enabled" : "disabled");
        return parts.join(u", ");
    }

    void openPanel()
    {
        text1()->setText(Form1::reservedCode);
        command1()->click();
    }
};

// Relative luminance of an sRGB colour, as the web's contrast guidelines define it.
double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class MailHandler : public QObject
{
    Q_OBJECT
public slots:
    void openMail(const QUrl &link) { links.append(link); }

public:
    QList<QUrl> links;
};

} // namespace

class PanelTest : public QObject
{
    Q_OBJECT

private slots:
    void theCodeOpensThePanelAndBackClosesItWithNothingElseChanged();
    void aGuessMadeBeneathThePanelShowsItsResultsAndBackKeepsTheNumber();
    void backWhileThePanelIsHiddenChangesNothing_data();
    void backWhileThePanelIsHiddenChangesNothing();
    void nearMissesOfTheCodeDoNotOpenThePanel_data();
    void nearMissesOfTheCodeDoNotOpenThePanel();
    void openingThePanelLeavesTheSloganInItsBlinkPhase_data();
    void openingThePanelLeavesTheSloganInItsBlinkPhase();
    void eachTextOnThePanelStandsOutFromThePictureBehindIt_data();
    void eachTextOnThePanelStandsOutFromThePictureBehindIt();
    void theMailLinkIsAStartOfAMailtoAddressAlone();
    void eachClickOnTheBannerStartsTheMailLinkOnce();
    void onlyAPressAndReleaseBothOverTheBannerStartTheMailLink_data();
    void onlyAPressAndReleaseBothOverTheBannerStartTheMailLink();
    void aClickWhereTheHiddenBannerWouldBeStartsNothing();
    void aMailLinkThatCannotStartWarnsAndLeavesThePanelOpen();
    void theRealProgramStartHandsTheLinkToTheMailHandler();
};

void PanelTest::theCodeOpensThePanelAndBackClosesItWithNothingElseChanged()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClicks(w.text1(), Form1::reservedCode);
    QCOMPARE(w.text1()->text(), Form1::reservedCode);
    const QString beforeWithPanelHidden = w.state();

    QTest::mouseClick(w.command1(), Qt::LeftButton);
    QVERIFY2(w.picture1()->isVisible(), "the code opens the panel");
    QVERIFY2(w.random.arguments.isEmpty(), "opening the panel draws nothing from the generator");
    QCOMPARE(w.state(), QString(beforeWithPanelHidden).replace("Picture1 hidden", "Picture1 shown"));

    QTest::mouseClick(w.command3(), Qt::LeftButton);
    QCOMPARE(w.state(), beforeWithPanelHidden);

    QTest::mouseClick(w.command2(), Qt::LeftButton);
    QVERIFY2(w.picture1()->isVisible(), "the other button opens the panel as well");
    QVERIFY(w.random.arguments.isEmpty());
    QVERIFY(w.start.calls.isEmpty());
}

void PanelTest::aGuessMadeBeneathThePanelShowsItsResultsAndBackKeepsTheNumber()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.openPanel();
    QVERIFY(w.picture1()->isVisible());

    // A paste into the entry and a press of the button the panel covers.
    w.text1()->setText(QStringLiteral("100"));
    w.command1()->click();
    QCOMPARE(w.random.arguments.size(), 2);
    const QString number = w.get<QLabel>("Label1")->text();
    QVERIFY2(!number.isEmpty() && !w.get<QLabel>("Label3")->text().isEmpty(), "the guess wrote its results");
    for (const char *name : {"Label2", "Label3", "Label4"})
        QVERIFY2(!w.get(name)->isHidden(), name);
    QVERIFY(!w.command1()->isEnabled() && !w.command2()->isEnabled());
    QVERIFY2(w.picture1()->isVisible(), "the panel stays in front of the results");

    QTest::mouseClick(w.command3(), Qt::LeftButton);
    for (const char *name : {"Label2", "Label3", "Label4", "Picture1"})
        QVERIFY2(w.get(name)->isHidden(), name);
    QCOMPARE(w.get<QLabel>("Label1")->text(), number);
    QVERIFY2(!w.command1()->isEnabled() && !w.command2()->isEnabled(), "still one guess a run");
}

void PanelTest::backWhileThePanelIsHiddenChangesNothing_data()
{
    QTest::addColumn<bool>("panelWasOpened");
    QTest::newRow("at start-up") << false;
    QTest::newRow("after the panel was closed") << true;
}

void PanelTest::backWhileThePanelIsHiddenChangesNothing()
{
    QFETCH(bool, panelWasOpened);
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    if (panelWasOpened) {
        w.openPanel();
        w.command3()->click();
    }
    QVERIFY(w.picture1()->isHidden());
    const QString before = w.state();
    w.command3()->click();
    QCOMPARE(w.state(), before);
}

void PanelTest::nearMissesOfTheCodeDoNotOpenThePanel_data()
{
    QTest::addColumn<QString>("entry");
    for (const char *entry : {"05813", " 5813", "5813 ", "581", "58130"})
        QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(QLatin1String(entry)))) << QString::fromLatin1(entry);
}

void PanelTest::nearMissesOfTheCodeDoNotOpenThePanel()
{
    QFETCH(QString, entry);
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.text1()->setText(entry);
    fakes::ModalCloser closer;
    QTest::mouseClick(w.command1(), Qt::LeftButton);
    QVERIFY2(w.picture1()->isHidden(), "only the exact code opens the panel");
    const bool guessed = !w.random.arguments.isEmpty() && !w.get("Label3")->isHidden();
    const bool rejected = closer.boxes == 1 && w.random.arguments.isEmpty();
    QVERIFY2(guessed || rejected, qPrintable(w.state()));
}

void PanelTest::openingThePanelLeavesTheSloganInItsBlinkPhase_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("slogan in its shown phase") << 0;
    QTest::newRow("slogan in its hidden phase") << 1;
}

void PanelTest::openingThePanelLeavesTheSloganInItsBlinkPhase()
{
    QFETCH(int, ticks);
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QWidget *label11 = w.get("Label11");
    QVERIFY(!label11->isHidden());
    for (int i = 0; i < ticks; ++i)
        QVERIFY(QMetaObject::invokeMethod(w.form.findChild<QTimer *>("Timer2"), "timeout"));
    const bool hidden = ticks % 2 == 1;
    QVERIFY2(label11->isHidden() == hidden, "a tick of Timer2 flips the slogan");

    QTest::mouseClick(w.text1(), Qt::LeftButton);
    QTest::keyClicks(w.text1(), Form1::reservedCode);
    QTest::mouseClick(w.command1(), Qt::LeftButton);
    QVERIFY(w.picture1()->isVisible());
    QCOMPARE(label11->isHidden(), hidden);
}

void PanelTest::eachTextOnThePanelStandsOutFromThePictureBehindIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("least");
    // Small text needs 4.5 : 1; the slogan is large enough for 3 : 1.
    QTest::newRow("version line") << "Label6" << 4.5;
    QTest::newRow("place name") << "Label8" << 4.5;
    QTest::newRow("Programmed by") << "Label12" << 4.5;
    QTest::newRow("slogan") << "Label11" << 3.0;
}

void PanelTest::eachTextOnThePanelStandsOutFromThePictureBehindIt()
{
    QFETCH(QString, name);
    QFETCH(double, least);
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.openPanel();
    QWidget *panel = w.picture1();
    QVERIFY(panel->isVisible());

    const char *texts[] = {"Label6", "Label8", "Label11", "Label12"};
    for (const char *text : texts)
        w.get(text)->hide();
    const QImage behind = render(panel);

    // Drawn once in black and once in white, the text changes exactly the pixels where
    // it is seen (the banners lie in front of parts of some), each by how much its ink
    // covers the pixel.
    auto *label = w.get<QLabel>(qPrintable(name));
    label->show();
    const QColor colour = label->palette().color(QPalette::WindowText);
    auto renderIn = [&](QColor ink) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
        return render(panel);
    };
    const QImage inBlack = renderIn(Qt::black);
    const QImage inWhite = renderIn(Qt::white);

    double ink = 0;
    double underInk = 0;
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            const double cover = (qGreen(inWhite.pixel(x, y)) - qGreen(inBlack.pixel(x, y))) / 255.0;
            ink += cover;
            underInk += cover * luminance(behind.pixel(x, y));
        }
    }
    QVERIFY2(ink > 20, "the text shows on the panel");
    const double ratio = contrast(luminance(colour.rgb()), underInk / ink);
    qInfo("%s: %.2f : 1 against a mean luminance of %.3f", qPrintable(name), ratio, underInk / ink);
    QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 stands out only %2 : 1 from the picture behind it")
                                            .arg(name).arg(ratio, 0, 'f', 2)));
}

void PanelTest::theMailLinkIsAStartOfAMailtoAddressAlone()
{
    static const QRegularExpression shape(QStringLiteral("^start mailto:[^\\s?@]+@[^\\s?@]+\\.[^\\s?@]+$"));
    QVERIFY2(shape.match(Form1::mailCommandLine).hasMatch(), qPrintable(Form1::mailCommandLine));
}

void PanelTest::eachClickOnTheBannerStartsTheMailLinkOnce()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.openPanel();
    QVERIFY(w.picture1()->isVisible());

    const std::pair<QString, int> mailStart{Form1::mailCommandLine, 2};
    QTest::mouseClick(w.image6(), Qt::LeftButton);
    QCOMPARE(w.start.calls, (QList<std::pair<QString, int>>{mailStart}));
    QTest::mouseClick(w.image6(), Qt::LeftButton);
    QCOMPARE(w.start.calls, (QList<std::pair<QString, int>>{mailStart, mailStart}));
    QVERIFY2(w.picture1()->isVisible(), "the panel stays open after the mail link");

    QTest::mouseClick(w.command3(), Qt::LeftButton);
    QVERIFY2(w.picture1()->isHidden(), "BACK still closes the panel");
    QCOMPARE(w.start.calls.size(), 2);
}

void PanelTest::onlyAPressAndReleaseBothOverTheBannerStartTheMailLink_data()
{
    QTest::addColumn<bool>("awayAndBack");
    QTest::addColumn<bool>("releasedOnBanner");
    QTest::addColumn<int>("starts");
    QTest::newRow("released over the banner") << false << true << 1;
    QTest::newRow("released beside the banner") << false << false << 0;
    QTest::newRow("dragged off and back onto the banner") << true << true << 1;
}

void PanelTest::onlyAPressAndReleaseBothOverTheBannerStartTheMailLink()
{
    QFETCH(bool, awayAndBack);
    QFETCH(bool, releasedOnBanner);
    QFETCH(int, starts);
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.openPanel();
    QVERIFY(w.picture1()->isVisible());

    // Through the window, as the mouse delivers them: the banner keeps the mouse
    // from the press to the release wherever the pointer goes.
    QWindow *window = w.form.windowHandle();
    const QRect banner(w.image6()->mapTo(&w.form, QPoint(0, 0)), w.image6()->size());
    const QPoint onBanner = banner.center();
    const QPoint beside(banner.left() - 40, banner.center().y());
    QVERIFY2(!banner.contains(beside) && w.form.rect().contains(beside), "a point of the panel beside the banner");
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onBanner);
    if (awayAndBack)
        QTest::mouseMove(window, beside);
    const QPoint release = releasedOnBanner ? onBanner : beside;
    QTest::mouseMove(window, release);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(w.start.calls.size(), starts);
    QVERIFY2(w.picture1()->isVisible(), "the panel stays open");
}

void PanelTest::aClickWhereTheHiddenBannerWouldBeStartsNothing()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QVERIFY(w.picture1()->isHidden());
    const QPoint bannerCentre = w.image6()->mapTo(&w.form, w.image6()->rect().center());
    // Through the window, so that the click goes to whatever lies at that point.
    QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, Qt::NoModifier, bannerCentre);
    QVERIFY(w.start.calls.isEmpty());
    QVERIFY(w.picture1()->isHidden());
}

void PanelTest::aMailLinkThatCannotStartWarnsAndLeavesThePanelOpen()
{
    Window w;
    w.start.succeeds = false;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.openPanel();

    fakes::ModalCloser closer;
    QTest::mouseClick(w.image6(), Qt::LeftButton);
    QCOMPARE(w.start.calls.size(), 1);
    QCOMPARE(closer.boxes, 1);
    QCOMPARE(closer.icon, QMessageBox::Warning);
    QVERIFY2(!closer.text.isEmpty(), "the warning says what went wrong");
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(w.picture1()->isVisible(), "the panel is still open");

    QVERIFY2(w.form.focusWidget(), "a control of the window takes the focus back");
    // The offscreen platform hands activation back to no window when the box closes;
    // a desktop's window manager does.
    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && w.form.isAncestorOf(focus), "the focus is back in the window");
    QTest::mouseClick(w.command3(), Qt::LeftButton);
    QVERIFY2(w.picture1()->isHidden(), "the window goes on working");
}

void PanelTest::theRealProgramStartHandsTheLinkToTheMailHandler()
{
    MailHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "openMail");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); });

    fakes::ScriptedRandom random;
    Form1 form(random, runtime::systemProgramStart());
    form.findChild<QTimer *>("Timer1")->stop();
    form.findChild<QTimer *>("Timer2")->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QLineEdit *>("Text1")->setText(Form1::reservedCode);
    form.findChild<QPushButton *>("Command1")->click();

    fakes::ModalCloser closer;
    QTest::mouseClick(form.findChild<QWidget *>("Image6"), Qt::LeftButton);
    QCOMPARE(closer.boxes, 0);
    QCOMPARE(handler.links.size(), 1);
    QCOMPARE(handler.links.first().toString(), Form1::mailCommandLine.mid(6));
}

QTEST_MAIN(PanelTest)
#include "test_panel.moc"
