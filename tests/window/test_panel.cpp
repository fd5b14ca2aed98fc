/*
 * Tests the panel that the reserved code opens in place of a guess: either guessing button opens
 * it with the code in the entry, Command3 closes it, and a guess pasted beneath it still shows its
 * results. Each panel text is measured for contrast against the picture behind it. Clicks on the
 * Image6 banner must hand Form1::mailCommandLine with 2 to the fixture's start fake once each,
 * warn when that start fails, and through the real program start reach a MailReceiver.
 */
#include "formfixture.h"
#include "mailreceiver.h"
#include "runtime/programstart.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

namespace {

// Relative luminance of an sRGB colour, as the web's contrast guidelines define it.
double luminance(QRgb colour)
{
    // The sRGB transfer curve: channel values up to 0.04045 are linear, the rest follow the 2.4
    // power, before the channels are weighted.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(double a, double b)
{
    // Lighter luminance over darker, each plus 0.05, so it runs from 1 for equal colours to 21 for
    // black on white: (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage render(QWidget *widget)
{
    // One format for every render, so pixel() gives comparable RGB values across the three renders
    // of the contrast test.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void eitherButtonOpensThePanelWithTheCodeAndBackClosesItWithNothingElseChanged_data();
    void eitherButtonOpensThePanelWithTheCodeAndBackClosesItWithNothingElseChanged();
    void aGuessMadeBeneathThePanelShowsItsResultsAndBackKeepsTheNumber();
    void backWhileThePanelIsHiddenChangesNothing_data();
    void backWhileThePanelIsHiddenChangesNothing();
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

void TestPanel::eitherButtonOpensThePanelWithTheCodeAndBackClosesItWithNothingElseChanged_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("lucky, then bad") << QStringLiteral("Command1") << QStringLiteral("Command2");
    QTest::newRow("bad, then lucky") << QStringLiteral("Command2") << QStringLiteral("Command1");
}

void TestPanel::eitherButtonOpensThePanelWithTheCodeAndBackClosesItWithNothingElseChanged()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    FormFixture f;
    QVERIFY(f.showActive());
    // Typed rather than pasted, so the typed-character filter must also let the code through.
    f.type(Form1::reservedCode);
    QCOMPARE(f.text1()->text(), Form1::reservedCode);
    const FormState withPanelHidden = f.state();

    f.click(f.control(first));
    QVERIFY2(f.picture1()->isVisible(), "the code opens the panel");
    // The recorded arguments stay empty when nothing is drawn, unlike a guess, which asks the
    // generator twice.
    QVERIFY2(f.random.arguments.isEmpty(), "opening the panel draws nothing from the generator");
    // The expected state differs from the starting one in the panel flag alone.
    FormState withPanelShown = withPanelHidden;
    withPanelShown.picture1Hidden = false;
    QCOMPARE(f.state(), withPanelShown);

    f.click(f.command3());
    // Back must restore the exact state before the panel, entry included, so the second button can
    // be tried on the same code.
    QCOMPARE(f.state(), withPanelHidden);

    f.click(f.control(second));
    QVERIFY2(f.picture1()->isVisible(), "the other button opens the panel as well");
    QCOMPARE(f.state(), withPanelShown);
    QVERIFY(f.random.arguments.isEmpty());
    QVERIFY(f.start.calls.isEmpty());
}

void TestPanel::aGuessMadeBeneathThePanelShowsItsResultsAndBackKeepsTheNumber()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());

    // A paste into the entry and a press of the button the panel covers.
    f.random.values = {0.65f, 0.8f};
    f.paste(QStringLiteral("100"));
    f.command1()->click();
    QCOMPARE(f.random.arguments, (QList<double>{100, 100}));
    // 100 is octal 144, and 3 * 144 = 432, the rule the hostile-entry oracle also uses.
    QCOMPARE(f.label1()->text(), QStringLiteral("432"));
    QCOMPARE(f.label3()->text(), QStringLiteral("7"));
    for (const QLabel *label : {f.label2(), f.label3(), f.label4()})
        QVERIFY2(!label->isHidden(), qPrintable(label->objectName()));
    QVERIFY(!f.command1()->isEnabled() && !f.command2()->isEnabled());
    QVERIFY2(f.picture1()->isVisible(), "the panel stays in front of the results");

    f.click(f.command3());
    // Back hides the result labels with the panel but leaves Label1's number.
    for (const QWidget *widget : QList<QWidget *>{f.label2(), f.label3(), f.label4(), f.picture1()})
        QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
    QCOMPARE(f.label1()->text(), QStringLiteral("432"));
    QVERIFY2(!f.command1()->isEnabled() && !f.command2()->isEnabled(), "still one guess a run");
}

void TestPanel::backWhileThePanelIsHiddenChangesNothing_data()
{
    QTest::addColumn<bool>("panelWasOpened");
    QTest::newRow("at start-up") << false;
    QTest::newRow("after the panel was closed") << true;
}

void TestPanel::backWhileThePanelIsHiddenChangesNothing()
{
    QFETCH(bool, panelWasOpened);
    FormFixture f;
    QVERIFY(f.show());
    if (panelWasOpened) {
        QVERIFY(f.openPanel());
        f.command3()->click();
    }
    QVERIFY(f.picture1()->isHidden());
    const FormState before = f.state();
    // With no panel to close, Back must not touch any part of the state.
    f.command3()->click();
    QCOMPARE(f.state(), before);
}

void TestPanel::eachTextOnThePanelStandsOutFromThePictureBehindIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("least");
    // Small text needs 4.5 : 1; the slogan is large enough for 3 : 1.
    QTest::newRow("version line") << "Label6" << 4.5;
    QTest::newRow("place name") << "Label8" << 4.5;
    QTest::newRow("Programmed by") << "Label12" << 4.5;
    QTest::newRow("slogan") << "Label11" << 3.0;
}

void TestPanel::eachTextOnThePanelStandsOutFromThePictureBehindIt()
{
    QFETCH(QString, name);
    QFETCH(double, least);
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());
    QWidget *panel = f.picture1();

    // All four panel texts are hidden first, so the reference render is the picture alone.
    for (const char *text : {"Label6", "Label8", "Label11", "Label12"})
        f.control(QString::fromLatin1(text))->hide();
    const QImage behind = render(panel);

    // Drawn once in black and once in white, the text changes exactly the pixels where
    // it is seen (the banners lie in front of parts of some), each by how much its ink
    // covers the pixel.
    auto *label = f.control<QLabel>(name);
    label->show();
    // Read before renderIn replaces the palette; this is the colour the label really uses.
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
            // Between black and white ink a pixel's green channel moves by the share of it the
            // text covers: 0 where the text does not reach or a banner lies in front, 1 under
            // solid ink. Example: 128 in white against 0 in black gives a cover of about 0.5.
            const double cover = (qGreen(inWhite.pixel(x, y)) - qGreen(inBlack.pixel(x, y))) / 255.0;
            ink += cover;
            // Each background pixel's luminance counts by its cover, so underInk / ink is the mean
            // luminance the text actually sits on.
            underInk += cover * luminance(behind.pixel(x, y));
        }
    }
    // At least twenty fully covered pixels' worth, so a label almost hidden cannot pass on a
    // handful of pixels.
    QVERIFY2(ink > 20, "the text shows on the panel");
    const double ratio = contrast(luminance(colour.rgb()), underInk / ink);
    qInfo("%s: %.2f : 1 against a mean luminance of %.3f", qPrintable(name), ratio, underInk / ink);
    QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 stands out only %2 : 1 from the picture behind it")
                                            .arg(name).arg(ratio, 0, 'f', 2)));
}

void TestPanel::theMailLinkIsAStartOfAMailtoAddressAlone()
{
    // One address after "start mailto:", with no blanks, no query and no second @.
    static const QRegularExpression shape(QStringLiteral("^start mailto:[^\\s?@]+@[^\\s?@]+\\.[^\\s?@]+$"));
    QVERIFY2(shape.match(Form1::mailCommandLine).hasMatch(), qPrintable(Form1::mailCommandLine));
}

void TestPanel::eachClickOnTheBannerStartsTheMailLinkOnce()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());

    // The pair the fake start must record for each banner click.
    const std::pair<QString, int> mailStart{Form1::mailCommandLine, 2};
    f.click(f.image6());
    QCOMPARE(f.start.calls, (QList<std::pair<QString, int>>{mailStart}));
    f.click(f.image6());
    QCOMPARE(f.start.calls, (QList<std::pair<QString, int>>{mailStart, mailStart}));
    QVERIFY2(f.picture1()->isVisible(), "the panel stays open after the mail link");

    f.click(f.command3());
    QVERIFY2(f.picture1()->isHidden(), "BACK still closes the panel");
    QCOMPARE(f.start.calls.size(), 2);
}

void TestPanel::onlyAPressAndReleaseBothOverTheBannerStartTheMailLink_data()
{
    QTest::addColumn<bool>("awayAndBack");
    QTest::addColumn<bool>("releasedOnBanner");
    QTest::addColumn<int>("starts");
    QTest::newRow("released over the banner") << false << true << 1;
    QTest::newRow("released beside the banner") << false << false << 0;
    QTest::newRow("dragged off and back onto the banner") << true << true << 1;
}

void TestPanel::onlyAPressAndReleaseBothOverTheBannerStartTheMailLink()
{
    QFETCH(bool, awayAndBack);
    QFETCH(bool, releasedOnBanner);
    QFETCH(int, starts);
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());

    // Through the window, as the mouse delivers them: the banner keeps the mouse
    // from the press to the release wherever the pointer goes.
    QWindow *window = f.form.windowHandle();
    // The banner's rectangle in the form's coordinates, the ones the window events below use.
    const QRect banner(f.image6()->mapTo(&f.form, QPoint(0, 0)), f.image6()->size());
    const QPoint onBanner = banner.center();
    // 40 pixels left of the banner on its middle row; the next check makes sure that point is
    // outside the banner yet still on the form.
    const QPoint beside(banner.left() - 40, banner.center().y());
    QVERIFY2(!banner.contains(beside) && f.form.rect().contains(beside), "a point of the panel beside the banner");
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onBanner);
    if (awayAndBack)
        QTest::mouseMove(window, beside);
    const QPoint release = releasedOnBanner ? onBanner : beside;
    // A move to the release point precedes the release, as a real pointer would.
    QTest::mouseMove(window, release);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(f.start.calls.size(), starts);
    QVERIFY2(f.picture1()->isVisible(), "the panel stays open");
}

void TestPanel::aClickWhereTheHiddenBannerWouldBeStartsNothing()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.picture1()->isHidden());
    // Taken while the panel is hidden, so the click lands on whatever is shown there instead.
    const QPoint bannerCentre = f.image6()->mapTo(&f.form, f.image6()->rect().center());
    // Through the window, so that the click goes to whatever lies at that point.
    QTest::mouseClick(f.form.windowHandle(), Qt::LeftButton, Qt::NoModifier, bannerCentre);
    QVERIFY(f.start.calls.isEmpty());
    QVERIFY(f.picture1()->isHidden());
}

void TestPanel::aMailLinkThatCannotStartWarnsAndLeavesThePanelOpen()
{
    FormFixture f;
    // The fake start reports failure, so the banner click must take the warning path.
    f.start.succeeds = false;
    QVERIFY(f.showActive());
    QVERIFY(f.openPanel());

    fakes::ModalCloser closer;
    f.click(f.image6());
    QCOMPARE(f.start.calls.size(), 1);
    QCOMPARE(closer.boxes, 1);
    QCOMPARE(closer.icon, QMessageBox::Warning);
    QVERIFY2(!closer.text.isEmpty(), "the warning says what went wrong");
    // Once the warning has closed, no modal widget may remain to block the window.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(f.picture1()->isVisible(), "the panel is still open");

    QVERIFY2(f.form.focusWidget(), "a control of the window takes the focus back");
    // The offscreen platform hands activation back to no window when the box closes;
    // a desktop's window manager does.
    f.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && f.form.isAncestorOf(focus), "the focus is back in the window");
    f.click(f.command3());
    QVERIFY2(f.picture1()->isHidden(), "the window goes on working");
}

void TestPanel::theRealProgramStartHandsTheLinkToTheMailHandler()
{
    MailReceiver mail;
    fakes::ScriptedRandom random;
    // The real system program start instead of the fake; the MailReceiver created above is where
    // the link must arrive.
    FormFixture f(random, runtime::systemProgramStart());
    QVERIFY(f.show());
    QVERIFY(f.openPanel());

    fakes::ModalCloser closer;
    f.click(f.image6());
    QCOMPARE(closer.boxes, 0);
    QCOMPARE(mail.links.size(), 1);
    // mid(6) drops the six characters of "start ", leaving the mailto link the handler must
    // receive.
    QCOMPARE(mail.links.first().toString(), Form1::mailCommandLine.mid(6));
}

// Builds main; the moc include supplies the Q_OBJECT code of TestPanel, declared in this file.
QTEST_MAIN(TestPanel)
#include "test_panel.moc"
