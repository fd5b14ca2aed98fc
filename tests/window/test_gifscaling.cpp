#include "runtime/gifscaling.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The banners are read by our own decoder; damaged or unusual files must come back
// as "not read" so that Qt's decoder takes over, never as a crash or a wrong picture.
class GifScalingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSoundBannerIsReadAtTheAskedSize();
    void filesItDoesNotReadComeBackEmpty_data();
    void filesItDoesNotReadComeBackEmpty();

private:
    QString write(const QByteArray &bytes);

    QTemporaryDir m_dir;
    QByteArray m_banner;
    int m_files = 0;
};

void GifScalingTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(QStringLiteral(":/pictures/maker.gif"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_banner = file.readAll();
    QVERIFY2(m_banner.size() > 800, "the banner picture is embedded");
}

QString GifScalingTest::write(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("%1.gif").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void GifScalingTest::aSoundBannerIsReadAtTheAskedSize()
{
    const QImage image = runtime::readGifScaledDown(write(m_banner), QSize(273, 81));
    QCOMPARE(image.size(), QSize(273, 81));
    QVERIFY2(image.hasAlphaChannel(), "the transparent colour stays transparent");
}

void GifScalingTest::filesItDoesNotReadComeBackEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("target");

    const QSize shown(273, 81);
    // Offsets: the 13-byte header, the 768-byte colour table, the 8-byte graphic
    // control extension, then the image descriptor at 789 and its data.
    const qsizetype descriptor = 13 + 768 + 8;
    QTest::newRow("empty file") << QByteArray() << shown;
    QTest::newRow("not a GIF") << QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, '\0') << shown;
    QTest::newRow("cut in the header") << m_banner.left(10) << shown;
    QTest::newRow("cut in the colour table") << m_banner.left(400) << shown;
    QTest::newRow("cut before the image") << m_banner.left(descriptor) << shown;
    QTest::newRow("cut in the image descriptor") << m_banner.left(descriptor + 5) << shown;
    QTest::newRow("cut in the picture data") << m_banner.left(m_banner.size() / 2) << shown;

    QByteArray interlaced = m_banner;
    interlaced[descriptor + 9] = char(interlaced[descriptor + 9] | 0x40);
    QTest::newRow("interlaced") << interlaced << shown;

    QByteArray smallFrame = m_banner;
    smallFrame[descriptor + 5] = 0x10; // width 16, less than the screen
    smallFrame[descriptor + 6] = 0;
    QTest::newRow("first picture smaller than the screen") << smallFrame << shown;

    QByteArray badCodeSize = m_banner;
    badCodeSize[descriptor + 10] = 12;
    QTest::newRow("impossible code size") << badCodeSize << shown;

    QByteArray garbled = m_banner;
    for (qsizetype i = descriptor + 12; i < garbled.size(); i += 7)
        garbled[i] = char(0xff);
    QTest::newRow("garbled picture data") << garbled << shown;

    QTest::newRow("larger than the picture") << m_banner << QSize(4000, 100);
}

void GifScalingTest::filesItDoesNotReadComeBackEmpty()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, target);
    const QString path = write(bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY2(runtime::readGifScaledDown(path, target).isNull(), "left to Qt's decoder");
}

QTEST_GUILESS_MAIN(GifScalingTest)
#include "test_gifscaling.moc"
