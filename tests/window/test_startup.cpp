/*
 * Checks the state of Form1 from construction up to its first idle moments, using FormFixture to
 * build, show and query the form by object name. Data-driven cases cover which controls start
 * hidden, where each sits in twips (15 per pixel), captions, fonts and their installed
 * substitutes, colours and alignment. Other cases check the title, size, icon, centring, no reflow
 * on resize, stacking order for clicks, clipping at the client area, Tab order, Enter handling and
 * cursors. Most cases build a fresh fixture, and many need it shown, or shown and active, before
 * their checks.
 */
#include "formfixture.h"
#include "runtime/pictureimage.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

// Fifteen twips per pixel, so a twips value in the layout tables below must be a multiple of 15 to
// be met exactly.
constexpr int twipsPerPixel = 15;

// Scales every field by 15: the pixel rectangle 16, 328, 65, 17 becomes 240, 4920, 975, 255.
QRect inTwips(const QRect &pixels)
{
    return {pixels.x() * twipsPerPixel, pixels.y() * twipsPerPixel, pixels.width() * twipsPerPixel,
            pixels.height() * twipsPerPixel};
}

// Rectangles are compared as text so that a failure shows all four numbers of both sides.
QString describe(const QRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every widget of the window, the window's own inner ones included.
QList<QWidget *> allControls(Form1 &form)
{
    // findChildren searches recursively, so controls inside the panel's inner area are included
    // along with that area itself.
    return form.findChildren<QWidget *>();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void resultsAndPanelAreHiddenBeforeTheFirstFrame_data();
    void resultsAndPanelAreHiddenBeforeTheFirstFrame();
    void theEntryIsEmptyAndFocusedAndTheButtonsAndTimersAreLive();
    void aDigitTypedRightAfterStartUpLandsInTheEntry();
    void controlsSitWhereTheWindowPlacesThemInTwips_data();
    void controlsSitWhereTheWindowPlacesThemInTwips();
    void thePanelsInnerAreaStartsInsideItsSunkenFrame();
    void captionsAreAsTheWindowShowsThem_data();
    void captionsAreAsTheWindowShowsThem();
    void fontsAreAsStoredAndResolveToInstalledSubstitutes_data();
    void fontsAreAsStoredAndResolveToInstalledSubstitutes();
    void theResultCaptionIsDrawnInABoldFace();
    void coloursFollowTheWindowAndTheDesktopPalette();
    void labelsAreCentredAtTheTopAndWrapExceptTheHeading();
    void theWindowHasItsTitleSizeButtonsAndIcon();
    void theWindowOpensCentredOnItsScreen();
    void enlargingTheWindowMovesNoControl();
    void theControlInFrontCatchesTheClickWhereTwoOverlap_data();
    void theControlInFrontCatchesTheClickWhereTwoOverlap();
    void whatReachesPastTheClientAreaIsCutOff();
    void tabMovesThroughTheVisibleEnabledControlsInOrder_data();
    void tabMovesThroughTheVisibleEnabledControlsInOrder();
    void enterPressesTheFocusedButtonAndNothingElse_data();
    void enterPressesTheFocusedButtonAndNothingElse();
    void onlyTheBannerShowsThePointingHand();
};

void TestStartup::resultsAndPanelAreHiddenBeforeTheFirstFrame_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Label2", "Label3", "Label4", "Picture1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestStartup::resultsAndPanelAreHiddenBeforeTheFirstFrame()
{
    QFETCH(QString, name);
    FormFixture f;
    QWidget *widget = f.control(name);
    // isHidden reports an explicit hide, which stays meaningful before the window has ever been
    // shown.
    QVERIFY2(widget->isHidden(), "hidden once constructed, before the window is shown");
    QVERIFY(f.show());
    QVERIFY2(widget->isHidden(), "still hidden once the window is on screen");
}

void TestStartup::theEntryIsEmptyAndFocusedAndTheButtonsAndTimersAreLive()
{
    // The timers run here, unlike the default fixture, so their active state can be checked.
    FormFixture f(FormFixture::Timers::Running);
    auto *label1 = f.label1();
    auto *text1 = f.text1();
    // Label1 starts shown, but with empty text.
    QVERIFY2(!label1->isHidden(), "the main number's label starts in its shown blink phase");
    QVERIFY(label1->text().isEmpty());
    QVERIFY(text1->text().isEmpty());

    QVERIFY(f.show());
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    // Once the window is active, the entry holds the keyboard focus without any click.
    QCOMPARE(QApplication::focusWidget(), text1);
    QVERIFY(label1->isVisible());
    for (const QPushButton *button : {f.command1(), f.command2()})
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));

    // Timer1 belongs to the form and Timer2 to the panel, Picture1; both must run every 300 ms.
    const std::pair<QTimer *, QObject *> timers[] = {{f.timer1(), &f.form}, {f.timer2(), f.picture1()}};
    for (const auto &[timer, owner] : timers) {
        QVERIFY2(timer->parent() == owner, qPrintable(timer->objectName()));
        QVERIFY2(timer->isActive(), qPrintable(timer->objectName()));
        QCOMPARE(timer->interval(), 300);
    }
    // The fixture's random and start recorders must stay empty through start-up.
    QVERIFY2(f.random.arguments.isEmpty() && f.start.calls.isEmpty(), "start-up draws nothing and starts nothing");
}

void TestStartup::aDigitTypedRightAfterStartUpLandsInTheEntry()
{
    FormFixture f;
    QVERIFY(f.showActive());
    // Through the window rather than to the field, as the keyboard delivers it.
    QTest::keyClick(f.form.windowHandle(), Qt::Key_7, Qt::NoModifier);
    // The digit reaches Text1 only if the entry already has the focus straight after start-up.
    QCOMPARE(f.text1()->text(), QStringLiteral("7"));
}

void TestStartup::controlsSitWhereTheWindowPlacesThemInTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    struct Row
    {
        const char *name, *container;
        int left, top, width, height;
    };
    // Positions and sizes as the window places them, in twips; each value is a multiple of 15, so
    // it converts to whole pixels.
    const Row rows[] = {
        {"Picture1", "Form1", 0, 0, 9495, 5415},     {"Command3", "Picture1", 240, 4920, 975, 255},
        {"Image6", "Picture1", 2760, 4080, 4095, 1215}, {"Image5", "Picture1", 2640, 2040, 4215, 1215},
        {"Image4", "Picture1", 2160, 120, 5220, 1770},  {"Label12", "Picture1", 4200, 4200, 2055, 255},
        {"Label11", "Picture1", 2520, 3480, 4815, 495}, {"Label8", "Picture1", 3720, 3120, 2175, 375},
        {"Label6", "Picture1", 3960, 1920, 1935, 255},  {"Image2", "Picture1", 6600, 2040, 2970, 3405},
        {"Image3", "Picture1", 0, 0, 9360, 5475},       {"Command1", "Form1", 5760, 1080, 1815, 495},
        {"Command2", "Form1", 7560, 1080, 1695, 495},   {"Text1", "Form1", 5760, 480, 3495, 495},
        {"Label10", "Form1", 5760, 120, 3375, 375},     {"Label4", "Form1", 6600, 3000, 1935, 255},
        {"Label3", "Form1", 6960, 2040, 1095, 855},     {"Label2", "Form1", 2640, 1680, 2535, 495},
        {"Label1", "Form1", 2520, 2040, 2895, 615},     {"Image1", "Form1", 0, 0, 9540, 5370},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.container)
                                << QRect(row.left, row.top, row.width, row.height);
}

void TestStartup::controlsSitWhereTheWindowPlacesThemInTwips()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    FormFixture f;
    QWidget *widget = f.control(name);
    // The panel's children live in its inner area, not on the frame itself.
    const QString parentName = container == u"Picture1" ? QStringLiteral("Picture1Inside") : container;
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    // The widget's pixel geometry times 15 must equal the table row exactly; the geometry is
    // relative to its direct parent.
    QCOMPARE(describe(inTwips(widget->geometry())), describe(twips));
}

void TestStartup::thePanelsInnerAreaStartsInsideItsSunkenFrame()
{
    FormFixture f;
    auto *picture1 = f.picture1();
    auto *inside = f.control(QStringLiteral("Picture1Inside"));
    QCOMPARE(inside->parentWidget(), picture1);
    QCOMPARE(picture1->frameShadow(), QFrame::Sunken);
    QCOMPARE(picture1->frameWidth(), 2);
    // The inner area fills the panel's contents rectangle, which lies inside the 2-pixel sunken
    // frame.
    QCOMPARE(inside->geometry(), picture1->contentsRect());
}

void TestStartup::captionsAreAsTheWindowShowsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const std::pair<const char *, const char *> rows[] = {
        {"Command3", "BACK"},
        {"Label12", "Programmed by"},
        {"Label11", "Creates your dreams come true"},
        {"Label6", "VERSION 1.0  - 2005"},
        {"Command1", "I'M FEELING LUCKY !"},
        {"Command2", "I'M FEELING BAD !"},
        {"Label10", "PERIODE  LALU :"},
        {"Label4", "Vantiro"},
        {"Label2", "Angka Main"},
        {"Label1", ""},
        {"Label3", ""},
        {"Text1", ""},
    };
    for (const auto &[name, caption] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
}

void TestStartup::captionsAreAsTheWindowShowsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    FormFixture f;
    QWidget *widget = f.control(name);
    // QLabel, QPushButton and QLineEdit all expose a text property, so an invalid property means
    // the control has the wrong type.
    QVERIFY2(widget->property("text").isValid(), "the control has a caption or text");
    QCOMPARE(widget->property("text").toString(), caption);
}

void TestStartup::fontsAreAsStoredAndResolveToInstalledSubstitutes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("installed");
    struct Row
    {
        const char *name, *family;
        double points;
        bool bold, italic;
        const char *installed;
    };
    const Row rows[] = {
        {"Label12", "MS Sans Serif", 8.25, true, false, "Liberation Sans"},
        {"Label6", "MS Sans Serif", 8.25, true, false, "Liberation Sans"},
        {"Label11", "Monotype Corsiva", 15.75, false, true, "Z003"},
        {"Text1", "MS Sans Serif", 13.5, true, false, "Liberation Sans"},
        {"Label10", "MS Sans Serif", 13.5, true, false, "Liberation Sans"},
        {"Label4", "Fixedsys", 9, true, false, "Liberation Mono"},
        {"Label3", "Roman", 36, true, false, "Nimbus Roman"},
        {"Label2", "MS Sans Serif", 18, true, false, "Liberation Sans"},
        {"Label1", "MS Sans Serif", 24, true, false, "Liberation Sans"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.family)
                                << row.points << row.bold << row.italic << QString::fromLatin1(row.installed);
}

void TestStartup::fontsAreAsStoredAndResolveToInstalledSubstitutes()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, installed);
    FormFixture f;
    QWidget *widget = f.control(name);
    const QFont font = widget->font();
    // The font keeps the family, size and style as stored, even where that family is not
    // installed.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // Qt names the foundry where two of them ship the same family, as "Z003 [urw]".
    const QString resolved = QFontInfo(font).family();
    // Matches a trailing space plus a bracketed foundry tag, so "Z003 [urw]" compares as "Z003".
    static const QRegularExpression foundry(QStringLiteral(" \\[[^]]*\\]$"));
    QVERIFY2(QString(resolved).remove(foundry) == installed,
             qPrintable(QStringLiteral("%1 resolves to %2").arg(family, resolved)));
}

void TestStartup::theResultCaptionIsDrawnInABoldFace()
{
    FormFixture f;
    QVERIFY(f.show());
    // Any number pasted and guessed shows the result labels, including the caption Label4.
    f.paste(QStringLiteral("100"));
    f.command1()->click();
    auto *caption = f.label4();
    QVERIFY2(caption->isVisible(), "a guess shows the caption beneath the result digit");

    // The ink is what the caption changes on the picture behind it.
    const QRect place = caption->geometry();
    // The area is grabbed once with the caption hidden, giving the picture behind it to measure
    // ink against.
    caption->hide();
    const QImage behind = f.form.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    caption->show();
    // Ink is the sum over all pixels of the largest channel difference from the background, scaled
    // to 0..1, so a pixel turned fully from black to white counts 1.
    const auto ink = [&] {
        const QImage image = f.form.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = behind.pixel(x, y);
                sum += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))}) / 255.0;
            }
        }
        return sum;
    };
    // The bold measurement must be taken before the font is changed below.
    const double bold = ink();
    QFont regular = caption->font();
    regular.setBold(false);
    caption->setFont(regular);
    const double unbolded = ink();
    // More than 20 pixels' worth of ink shows the caption really draws text, which keeps the ratio
    // below meaningful.
    QVERIFY2(unbolded > 20, "the caption draws its text");
    // Bold must lay down more than 1.25 times the ink of the same text in the regular weight.
    QVERIFY2(bold > 1.25 * unbolded, qPrintable(QStringLiteral("the caption's ink is %1 px in bold and %2 px without")
                                                    .arg(bold, 0, 'f', 1).arg(unbolded, 0, 'f', 1)));
}

void TestStartup::coloursFollowTheWindowAndTheDesktopPalette()
{
    FormFixture f;
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const std::pair<const char *, QColor> labels[] = {
        {"Label11", red}, {"Label4", red}, {"Label3", red}, {"Label1", red}, {"Label2", green}};
    for (const auto &[name, colour] : labels) {
        const QPalette palette = f.control<QLabel>(QString::fromLatin1(name))->palette();
        // Both the active and inactive groups are checked, so the colours hold when the window
        // loses focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            QVERIFY2(palette.color(group, QPalette::WindowText) == colour, name);
    }

    const QPalette desktop = QApplication::palette();
    const QPalette entry = f.text1()->palette();
    // The entry has a fixed dark grey background, while its text takes the desktop's base colour.
    QCOMPARE(entry.color(QPalette::Base), QColor(64, 64, 64));
    QCOMPARE(entry.color(QPalette::Text), desktop.color(QPalette::Base));
    // Label10's text takes the desktop's highlighted-text colour rather than a fixed one.
    QCOMPARE(f.control<QLabel>(QStringLiteral("Label10"))->palette().color(QPalette::WindowText),
             desktop.color(QPalette::HighlightedText));
}

void TestStartup::labelsAreCentredAtTheTopAndWrapExceptTheHeading()
{
    FormFixture f;
    const QList<QLabel *> labels = f.form.findChildren<QLabel *>();
    QVERIFY(!labels.isEmpty());
    for (const QLabel *label : labels) {
        // Only Label10 is left-aligned, and every label, Label10 included, must wrap its words.
        const Qt::Alignment expected = label->objectName() == u"Label10" ? (Qt::AlignLeft | Qt::AlignTop)
                                                                        : (Qt::AlignHCenter | Qt::AlignTop);
        QVERIFY2(label->alignment() == expected, qPrintable(label->objectName()));
        QVERIFY2(label->wordWrap(), qPrintable(label->objectName()));
    }
}

void TestStartup::theWindowHasItsTitleSizeButtonsAndIcon()
{
    FormFixture f;
    QVERIFY(f.show());
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Vantiro -  Version 1.0"));
    // 624 × 358 pixels is 9360 × 5370 twips.
    QCOMPARE(f.form.size(), QSize(624, 358));
    const Qt::WindowFlags flags = f.form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // Minimize and close are offered, but maximize is not.
    QVERIFY2(!flags.testFlag(Qt::WindowMaximizeButtonHint), "the window cannot be maximized");
    const QIcon icon = f.form.windowIcon();
    QVERIFY2(!icon.isNull(), "the window icon is embedded in the program");
    const QList<QSize> sizes = icon.availableSizes();
    // Both 16 and 32 pixel images must be present in the one icon.
    QVERIFY2(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)), "both icon sizes of the title bar");
}

void TestStartup::theWindowOpensCentredOnItsScreen()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.form.screen());
    // Offscreen there is no frame, so the whole window is the client area.
    const QPoint offset = f.form.frameGeometry().center() - f.form.screen()->availableGeometry().center();
    // One pixel of slack in each direction allows for an odd difference between window and screen
    // sizes.
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

void TestStartup::enlargingTheWindowMovesNoControl()
{
    FormFixture f;
    QVERIFY(f.show());
    QHash<QWidget *, QRect> before;
    for (QWidget *widget : allControls(f.form))
        before.insert(widget, widget->geometry());
    f.form.resize(800, 600);
    // Processing events lets any resize handling run before the geometries are compared again.
    QCoreApplication::processEvents();
    QCOMPARE(f.form.size(), QSize(800, 600));
    // Every control, nested ones included, must keep the exact geometry it had before the resize.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
}

void TestStartup::theControlInFrontCatchesTheClickWhereTwoOverlap_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<bool>("panelShown");
    // Controls of the main screen lie under the panel when it is shown, and in front of the
    // background Image1.
    const char *mainScreen[] = {"Label1", "Label2", "Label3", "Label4", "Label10", "Text1", "Command1", "Command2"};
    for (const char *name : mainScreen)
        QTest::addRow("Picture1 over %s", name) << QStringLiteral("Picture1") << QString::fromLatin1(name) << true;
    QTest::addRow("Picture1 over Image1") << QStringLiteral("Picture1") << QStringLiteral("Image1") << true;
    for (const char *name : mainScreen)
        QTest::addRow("%s over Image1", name) << QString::fromLatin1(name) << QStringLiteral("Image1") << false;
    const char *panel[] = {"Command3", "Image6", "Image5", "Image4", "Label12",
                           "Label11",  "Label8", "Label6", "Image2"};
    for (const char *name : panel)
        QTest::addRow("%s over Image3", name) << QString::fromLatin1(name) << QStringLiteral("Image3") << true;
    // Pairs inside the panel, each front control coming later among the inner area's children.
    const std::pair<const char *, const char *> pairs[] = {
        {"Image6", "Label12"}, {"Image5", "Label6"}, {"Image5", "Label8"},
        {"Image5", "Image2"},  {"Label11", "Image2"}, {"Image6", "Image2"},
    };
    for (const auto &[front, back] : pairs)
        QTest::addRow("%s over %s", front, back) << QString::fromLatin1(front) << QString::fromLatin1(back) << true;
    QTest::addRow("Text1 over Label10") << QStringLiteral("Text1") << QStringLiteral("Label10") << false;
    QTest::addRow("Label2 over Label1") << QStringLiteral("Label2") << QStringLiteral("Label1") << false;
}

void TestStartup::theControlInFrontCatchesTheClickWhereTwoOverlap()
{
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(bool, panelShown);
    FormFixture f;
    QVERIFY(f.show());
    // Rows with the panel hidden keep it hidden, so the main-screen controls can be reached.
    if (panelShown)
        QVERIFY(f.openPanel());
    // A guess shows every result label; it is made beneath the panel where there is one.
    f.paste(QStringLiteral("100"));
    f.command1()->click();
    QCOMPARE(f.picture1()->isVisible(), panelShown);
    QVERIFY2(f.label2()->isVisible(), "the guess showed the result labels");

    QWidget *frontWidget = f.control(front);
    QWidget *backWidget = f.control(back);
    QWidget *container = backWidget->parentWidget();
    QCOMPARE(frontWidget->parentWidget(), container);
    // Siblings later in the children list are painted over earlier ones and take the click first.
    const QObjectList siblings = container->children();
    QVERIFY2(siblings.indexOf(frontWidget) > siblings.indexOf(backWidget), "later siblings lie in front");

    const auto onForm = [&f](const QWidget *widget) {
        return QRect(widget->mapTo(&f.form, QPoint(0, 0)), widget->size());
    };
    // Where a third control lies over both, that control takes the click: leave it out.
    QRegion open = QRegion(onForm(frontWidget) & onForm(backWidget) & f.form.rect());
    QVERIFY2(!open.isEmpty(), "the two controls overlap inside the window");
    // Any later visible sibling lies in front of both controls, so its area is removed from the
    // candidate points.
    for (qsizetype i = siblings.indexOf(frontWidget) + 1; i < siblings.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
        if (sibling && sibling->isVisible())
            open -= onForm(sibling);
    }
    // If later controls cover the whole overlap, there is no point to click and the row passes
    // without a hit test.
    if (open.isEmpty())
        return;
    // The centre of the region's first rectangle is a point that only the two controls cover.
    const QPoint point = open.begin()->center();
    QWidget *hit = f.form.childAt(point);
    // A hit on a descendant also counts, because the panel's click lands on its inner area or one
    // of that area's children.
    QVERIFY2(hit && (hit == frontWidget || frontWidget->isAncestorOf(hit)),
             qPrintable(QStringLiteral("a click at %1,%2 hits %3")
                            .arg(point.x())
                            .arg(point.y())
                            .arg(hit ? hit->objectName() : QStringLiteral("nothing"))));
}

void TestStartup::whatReachesPastTheClientAreaIsCutOff()
{
    FormFixture f;
    QVERIFY(f.show());
    QVERIFY(f.openPanel());
    QWidget *picture1 = f.picture1();
    // Both reach wider than the 624-pixel client area.
    QVERIFY2(picture1->width() > f.form.width() && f.control(QStringLiteral("Image1"))->width() > f.form.width(),
             "the panel and the background reach past the client area");
    // Grabbing the window yields only the client area, so everything past it is cut off.
    QCOMPARE(f.form.grab().size(), QSize(624, 358));

    QWidget *inside = f.control(QStringLiteral("Picture1Inside"));
    QWidget *image2 = f.control(QStringLiteral("Image2"));
    // The portrait's visible part, moved into the inner area's coordinates, must lie wholly within
    // that area.
    const QRect shown = image2->visibleRegion().boundingRect().translated(image2->pos());
    QVERIFY2(!shown.isEmpty(), "part of the portrait is on screen");
    QVERIFY2(inside->rect().contains(shown), qPrintable(describe(shown)));
}

void TestStartup::tabMovesThroughTheVisibleEnabledControlsInOrder_data()
{
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<bool>("guessMade");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("panel hidden") << false << false
                                  << QStringList{"Text1", "Command1", "Command2", "Text1"};
    QTest::newRow("panel shown") << true << false
                                 << QStringList{"Text1", "Command1", "Picture1", "Command2", "Command3", "Text1"};
    // After a guess both buttons are disabled, so Tab only cycles back to the entry.
    QTest::newRow("panel hidden, buttons disabled") << false << true << QStringList{"Text1", "Text1"};
    QTest::newRow("panel shown, buttons disabled")
        << true << true << QStringList{"Text1", "Picture1", "Command3", "Text1"};
}

void TestStartup::tabMovesThroughTheVisibleEnabledControlsInOrder()
{
    QFETCH(bool, panelShown);
    QFETCH(bool, guessMade);
    QFETCH(QStringList, order);
    FormFixture f;
    QVERIFY(f.showActive());
    auto *text1 = f.text1();
    auto *command1 = f.command1();
    if (panelShown)
        QVERIFY(f.openPanel());
    // Clicking Command1 with an entry of 100 must disable it, which is what removes the buttons
    // from the Tab chain.
    if (guessMade) {
        text1->setText(QStringLiteral("100"));
        command1->click();
        QVERIFY(!command1->isEnabled());
    }
    QCOMPARE(f.picture1()->isVisible(), panelShown);
    // A Tab-reason focus starts the walk from the entry, as a user's Tab would.
    text1->setFocus(Qt::TabFocusReason);

    // The first entry is where the focus starts, and each Tab adds the next holder; order ends
    // where the cycle wraps.
    QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(visited, order);
    // The entry keeps what was put there beforehand: 100 after a guess, Form1::reservedCode once
    // the panel was opened without a guess, and nothing otherwise.
    QVERIFY2(text1->text() == (guessMade ? QStringLiteral("100") : panelShown ? Form1::reservedCode : QString()),
             "Tab types nothing into the entry");
}

void TestStartup::enterPressesTheFocusedButtonAndNothingElse_data()
{
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    // The focus is moved from the entry with Tab, as a user moves it.
    const QList<std::pair<const char *, int>> keys{{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto &[keyName, key] : keys) {
        // Each key gets its own row names, so Return and keypad Enter are checked with the same
        // five cases.
        const auto row = [keyName](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(keyName), QLatin1String(what))));
        };
        row("on I'M FEELING LUCKY !") << false << QStringList{"Command1"} << key << "Command1";
        row("on I'M FEELING BAD !") << false << QStringList{"Command1", "Command2"} << key << "Command2";
        row("on BACK") << true << QStringList{"Command1", "Picture1", "Command2", "Command3"} << key << "Command3";
        row("in the entry after the buttons had the focus")
            << false << QStringList{"Command1", "Command2", "Text1"} << key << "";
        // The panel takes the focus, but it is no button, so Enter there presses nothing.
        row("on the panel") << true << QStringList{"Command1", "Picture1"} << key << "";
    }
}

void TestStartup::enterPressesTheFocusedButtonAndNothingElse()
{
    QFETCH(bool, panelShown);
    QFETCH(QStringList, tabs);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    FormFixture f;
    QVERIFY(f.showActive());
    auto *picture1 = f.picture1();
    auto *label3 = f.label3();
    // Pasted and pressed without the mouse, so that the focus stays in the entry.
    if (panelShown) {
        f.paste(Form1::reservedCode);
        f.command1()->click();
        QVERIFY(picture1->isVisible());
    } else {
        f.paste(QStringLiteral("100"));
    }
    // Tab is sent through the native window, and each stop is checked so that a wrong chain fails
    // here, not at the key press.
    for (const QString &next : tabs) {
        QTest::keyClick(f.form.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

    // Counters are connected only after the set-up clicks, so they count only what the key press
    // does.
    QMap<QString, int> clicks;
    for (auto *button : f.form.findChildren<QPushButton *>())
        connect(button, &QPushButton::clicked, &f.form, [&clicks, button] { ++clicks[button->objectName()]; });
    // The keypad Enter key arrives with the keypad modifier, as a real keypad sends it.
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(f.form.windowHandle(), Qt::Key(key), keypad);

    // Exactly one click of the named button, or no click at all.
    const QMap<QString, int> expected = pressed.isEmpty() ? QMap<QString, int>{} : QMap<QString, int>{{pressed, 1}};
    QCOMPARE(clicks, expected);
    // Each outcome leaves a different trace: BACK hides the panel, a guess shows Label3, and
    // otherwise nothing changes.
    if (pressed == u"Command3")
        QVERIFY2(picture1->isHidden(), "BACK closed the panel");
    else if (!pressed.isEmpty())
        QVERIFY2(!label3->isHidden(), "the guess shows its result digit");
    else
        QVERIFY2(label3->isHidden() && picture1->isVisible() == panelShown, "nothing changed on the screen");
}

void TestStartup::onlyTheBannerShowsThePointingHand()
{
    FormFixture f;
    auto *image6 = f.control<runtime::PictureImage>(QStringLiteral("Image6"));
    QVERIFY2(image6->testAttribute(Qt::WA_SetCursor), "the banner sets its own cursor");
    const QCursor cursor = image6->cursor();
    // The banner uses its own bitmap cursor, whose hot spot is at 12, 1.
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(12, 1));
    QVERIFY2(!f.form.testAttribute(Qt::WA_SetCursor), "Form1");
    // A text box keeps the I-beam that every text box shows.
    auto *text1 = f.text1();
    QCOMPARE(text1->cursor().shape(), Qt::IBeamCursor);
    // Every other widget, inner areas included, must leave the cursor unset so that it inherits
    // the default.
    for (const QWidget *widget : allControls(f.form)) {
        if (widget != image6 && widget != text1)
            QVERIFY2(!widget->testAttribute(Qt::WA_SetCursor), qPrintable(widget->objectName()));
    }
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
