// What the Image control paints, whichever way it gets there: each stretched picture
// of the window against Qt's own smooth scaling of the whole decoded picture, a
// picture at its own size pixel for pixel, and the parent's colour wherever the
// picture is transparent.

#include "runtime/pictureimage.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor parentColour(200, 30, 160);

// The control on a parent painted in a colour that none of the pictures uses, so
// that a grab of the parent shows both.
struct Shown
{
    QWidget parent;
    runtime::PictureImage *image;

    Shown(const QString &picture, bool stretch, QSize size)
        : image(new runtime::PictureImage(&parent))
    {
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, parentColour);
        parent.setPalette(palette);
        image->setPicture(picture);
        image->setStretch(stretch);
        resize(size);
    }

    void resize(QSize size)
    {
        parent.resize(size);
        image->setGeometry(QRect(QPoint(), size));
    }

    QImage grab() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QImage onParent(const QImage &picture, QSize size)
{
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(parentColour);
    QPainter painter(&expected);
    painter.drawImage(QPoint(0, 0), picture);
    return expected;
}

QImage smoothlyStretched(const QString &picture, QSize size)
{
    return onParent(QImage(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), size);
}

struct Difference
{
    int largest = 0;
    double mean = 0;
    QPoint where;
};

Difference difference(const QImage &actual, const QImage &expected)
{
    Difference d;
    qint64 total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const int channel = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                          std::abs(qBlue(a[x]) - qBlue(e[x]))});
            total += channel;
            if (channel > d.largest) {
                d.largest = channel;
                d.where = QPoint(x, y);
            }
        }
    }
    d.mean = double(total) / (double(expected.width()) * expected.height());
    return d;
}

QByteArray describe(const Difference &d)
{
    return QStringLiteral("largest difference %1 at (%2, %3), mean %4")
        .arg(d.largest)
        .arg(d.where.x())
        .arg(d.where.y())
        .arg(d.mean, 0, 'f', 3)
        .toUtf8();
}

} // namespace

class TestPictureImage : public QObject
{
    Q_OBJECT

private slots:
    void aStretchedPictureLooksSmoothlyScaled_data();
    void aStretchedPictureLooksSmoothlyScaled();
    void aResizedPictureIsScaledAgain();
    void aPictureAtItsOwnSizeIsPaintedPixelForPixel();
    void aPhotoLosesNoShadeOfItsDecodedColours_data();
    void aPhotoLosesNoShadeOfItsDecodedColours();
};

void TestPictureImage::aStretchedPictureLooksSmoothlyScaled_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    // The JPEG decoder's own scaling rounds a little differently from scaling the
    // whole picture; no one could tell the two apart, but a wrong filter or a
    // shifted row shows in the mean.
    QTest::addColumn<int>("largest");
    QTest::addColumn<double>("mean");
    QTest::newRow("main screen, a JPEG at half its size")
        << ":/pictures/main.jpg" << QSize(636, 358) << 32 << 2.0;
    QTest::newRow("panel, a JPEG wider and lower") << ":/pictures/panel.jpg" << QSize(624, 365) << 2 << 0.1;
    QTest::newRow("title banner, a GIF with transparency") << ":/pictures/title.gif" << QSize(348, 118) << 2 << 0.25;
    QTest::newRow("persona banner") << ":/pictures/persona.gif" << QSize(281, 81) << 2 << 0.25;
    QTest::newRow("maker's banner") << ":/pictures/maker.gif" << QSize(273, 81) << 2 << 0.25;
    QTest::newRow("a GIF stretched past its own size") << ":/pictures/portrait.gif" << QSize(300, 250) << 0 << 0.0;
}

void TestPictureImage::aStretchedPictureLooksSmoothlyScaled()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(int, largest);
    QFETCH(double, mean);
    Shown shown(picture, true, size);
    const Difference d = difference(shown.grab(), smoothlyStretched(picture, size));
    QVERIFY2(d.largest <= largest && d.mean <= mean, describe(d));
}

void TestPictureImage::aResizedPictureIsScaledAgain()
{
    const QString title = QStringLiteral(":/pictures/title.gif");
    Shown shown(title, true, QSize(348, 118));
    shown.grab();
    shown.resize(QSize(200, 150));
    const Difference d = difference(shown.grab(), smoothlyStretched(title, QSize(200, 150)));
    QVERIFY2(d.largest <= 2 && d.mean <= 0.25, describe(d));
}

void TestPictureImage::aPictureAtItsOwnSizeIsPaintedPixelForPixel()
{
    const QString portrait = QStringLiteral(":/pictures/portrait.gif");
    // Larger than the picture, so that the parent shows to its right and below.
    const QSize size(240, 260);
    Shown shown(portrait, false, size);
    const QImage expected = onParent(QImage(portrait), size);
    const Difference d = difference(shown.grab(), expected);
    QVERIFY2(d.largest == 0, describe(d));
    QCOMPARE(expected.pixelColor(239, 259), parentColour);
}

void TestPictureImage::aPhotoLosesNoShadeOfItsDecodedColours_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main screen") << ":/pictures/main.jpg" << QSize(636, 358);
    QTest::newRow("panel") << ":/pictures/panel.jpg" << QSize(624, 365);
}

// A photo is kept in fewer bytes than Qt decodes it to; every pixel on screen must
// still be the decoder's own, not one shade off.
void TestPictureImage::aPhotoLosesNoShadeOfItsDecodedColours()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QImageReader reader(picture);
    reader.setQuality(100);
    reader.setScaledSize(size);
    QImage decoded = reader.read();
    if (decoded.size() != size)
        decoded = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Shown shown(picture, true, size);
    const Difference d = difference(shown.grab(), onParent(decoded, size));
    QVERIFY2(d.largest == 0, describe(d));
}

QTEST_MAIN(TestPictureImage)
#include "test_pictureimage.moc"
