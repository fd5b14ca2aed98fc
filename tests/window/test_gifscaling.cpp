/*
 * Tests runtime::readGifScaledDown, which reads the GIF at a path scaled to a target size, or
 * returns a null image when it does not read the file. initTestCase loads the embedded maker
 * banner once. write stores each byte array as a numbered file in a temporary directory, so data
 * rows can hand over damaged copies of that banner by path. Sound pictures must come out at the
 * asked size and within a small tolerance of Qt's smooth scaling.
 */
#include "runtime/gifscaling.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

// The banners are read by our own decoder; damaged or unusual files must come back
// as "not read" so that Qt's decoder takes over, never as a crash or a wrong picture.
class TestGifScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSoundBannerIsReadAtTheAskedSize();
    void theScaledPixelsMatchQtsSmoothScaling_data();
    void theScaledPixelsMatchQtsSmoothScaling();
    void filesItDoesNotReadComeBackEmpty_data();
    void filesItDoesNotReadComeBackEmpty();

private:
    QString write(const QByteArray &bytes);

    // Holds every written file; it is removed together with the test object.
    QTemporaryDir m_dir;
    QByteArray m_banner;
    // Numbers the written files 1.gif, 2.gif and so on, so no row overwrites another row's file.
    int m_files = 0;
};

void TestGifScaling::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(QStringLiteral(":/pictures/maker.gif"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_banner = file.readAll();
    // More than 800 bytes also ensures that every offset the data rows patch, up to descriptor +
    // 10 = 799, exists in the copies.
    QVERIFY2(m_banner.size() > 800, "the banner picture is embedded");
}

QString TestGifScaling::write(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("%1.gif").arg(++m_files));
    QFile file(path);
    // Returns an empty path when opening fails or the write is short; callers check for it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestGifScaling::aSoundBannerIsReadAtTheAskedSize()
{
    const QImage image = runtime::readGifScaledDown(write(m_banner), QSize(273, 81));
    QCOMPARE(image.size(), QSize(273, 81));
    QVERIFY2(image.hasAlphaChannel(), "the transparent colour stays transparent");
}

void TestGifScaling::theScaledPixelsMatchQtsSmoothScaling_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("target");
    QTest::newRow("title banner as the panel shows it") << ":/pictures/title.gif" << QSize(348, 118);
    QTest::newRow("persona banner as the panel shows it") << ":/pictures/persona.gif" << QSize(281, 81);
    QTest::newRow("maker's banner as the panel shows it") << ":/pictures/maker.gif" << QSize(273, 81);
    QTest::newRow("maker's banner, uneven and much smaller") << ":/pictures/maker.gif" << QSize(97, 23);
    QTest::newRow("portrait at its own size") << ":/pictures/portrait.gif" << QSize(198, 227);
}

void TestGifScaling::theScaledPixelsMatchQtsSmoothScaling()
{
    QFETCH(QString, picture);
    QFETCH(QSize, target);
    // Converting to the premultiplied format of Qt's result lets the scanlines below be compared
    // as QRgb words.
    const QImage ours = runtime::readGifScaledDown(picture, target).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!ours.isNull(), "read by our decoder, not left to Qt's");
    // Qt's reference: decode with QImage, premultiply, then smooth-scale while ignoring the aspect
    // ratio.
    const QImage qts = QImage(picture)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(ours.size(), qts.size());

    // Alpha and the premultiplied colours, so that a wrong colour behind a
    // transparent pixel shows as well as a shifted row or a wrong filter.
    int largest = 0;
    qint64 total = 0;
    QPoint where;
    for (int y = 0; y < target.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(ours.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(qts.constScanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            // d is the pixel's largest difference over its four channels; the worst pixel and its
            // position are kept for the failure message.
            const int d = std::max({std::abs(qAlpha(a[x]) - qAlpha(e[x])), std::abs(qRed(a[x]) - qRed(e[x])),
                                    std::abs(qGreen(a[x]) - qGreen(e[x])), std::abs(qBlue(a[x]) - qBlue(e[x]))});
            total += d;
            if (d > largest) {
                largest = d;
                where = QPoint(x, y);
            }
        }
    }
    // Averaged over all pixels: at 273 by 81 there are 22113 pixels, so a mean of 0.25 allows a
    // total of about 5528.
    const double mean = double(total) / (double(target.width()) * target.height());
    QVERIFY2(largest <= 2 && mean <= 0.25, qPrintable(QStringLiteral("largest difference %1 at (%2, %3), mean %4")
                                                           .arg(largest)
                                                           .arg(where.x())
                                                           .arg(where.y())
                                                           .arg(mean, 0, 'f', 3)));
}

void TestGifScaling::filesItDoesNotReadComeBackEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("target");

    const QSize shown(273, 81);
    // Offsets: the 13-byte header, the 768-byte colour table, the 8-byte graphic
    // control extension, then the image descriptor at 789 and its data.
    const qsizetype descriptor = 13 + 768 + 8;
    QTest::newRow("empty file") << QByteArray() << shown;
    // Starts with a PNG signature padded with zeros, so the file is readable but is not a GIF.
    QTest::newRow("not a GIF") << QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, '\0') << shown;
    QTest::newRow("cut in the header") << m_banner.left(10) << shown;
    QTest::newRow("cut in the colour table") << m_banner.left(400) << shown;
    QTest::newRow("cut before the image") << m_banner.left(descriptor) << shown;
    QTest::newRow("cut in the image descriptor") << m_banner.left(descriptor + 5) << shown;
    // Half the banner cuts the file past the descriptor, inside the compressed picture data.
    QTest::newRow("cut in the picture data") << m_banner.left(m_banner.size() / 2) << shown;

    QByteArray interlaced = m_banner;
    // Byte 9 of the 10-byte GIF image descriptor holds its packed flags, and 0x40 is the interlace
    // flag.
    interlaced[descriptor + 9] = char(interlaced[descriptor + 9] | 0x40);
    QTest::newRow("interlaced") << interlaced << shown;

    QByteArray smallFrame = m_banner;
    // Descriptor bytes 5 and 6 hold the frame width, low byte first.
    smallFrame[descriptor + 5] = 0x10; // width 16, less than the screen
    smallFrame[descriptor + 6] = 0;
    QTest::newRow("first picture smaller than the screen") << smallFrame << shown;

    QByteArray badCodeSize = m_banner;
    // Byte 10, right after the descriptor, is the LZW minimum code size.
    badCodeSize[descriptor + 10] = 12;
    QTest::newRow("impossible code size") << badCodeSize << shown;

    QByteArray garbled = m_banner;
    // Every seventh byte from descriptor + 12, past the code size and the first sub-block's length
    // byte, becomes 0xff.
    for (qsizetype i = descriptor + 12; i < garbled.size(); i += 7)
        garbled[i] = char(0xff);
    QTest::newRow("garbled picture data") << garbled << shown;

    // A target wider than the banner would need scaling up, and the file must then come back
    // unread.
    QTest::newRow("larger than the picture") << m_banner << QSize(4000, 100);
}

void TestGifScaling::filesItDoesNotReadComeBackEmpty()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, target);
    const QString path = write(bytes);
    // A failed write gives an empty path, which must not pass for a file the decoder refused.
    QVERIFY(!path.isEmpty());
    QVERIFY2(runtime::readGifScaledDown(path, target).isNull(), "left to Qt's decoder");
}

QTEST_GUILESS_MAIN(TestGifScaling)
#include "test_gifscaling.moc"
