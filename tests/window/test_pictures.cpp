// The embedded pictures, read back from the resources byte by byte. Old Windows
// viewers and the window's own picture boxes depend on details a careless re-run of
// make_pictures.py (or a newer Pillow) could silently change: a shrunken colour
// table, another transparent index, an interlaced GIF, a different JPEG process or
// subsampling, an icon Windows cannot pick a 16-colour image from.

#include "bytes.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QtTest>

namespace {

QByteArray picture(const QString &name)
{
    QFile file(QStringLiteral(":/pictures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using bytes::byteAt;
using bytes::le16;
using bytes::le32;

unsigned be16(const QByteArray &b, qsizetype at) { return byteAt(b, at) << 8 | byteAt(b, at + 1); }

// What the GIF's block structure says, walked from the header to the trailer.
struct GifLayout
{
    int images = 0;
    bool interlaced = false;
    bool localTable = false;
    QSize frame;
    bool transparentFlag = false;
    unsigned transparentIndex = 0;
    bool trailer = false;
};

qsizetype skipSubBlocks(const QByteArray &b, qsizetype at)
{
    while (at < b.size() && byteAt(b, at) != 0)
        at += 1 + byteAt(b, at);
    return at + 1;
}

GifLayout walkGif(const QByteArray &b)
{
    GifLayout g;
    const unsigned packed = byteAt(b, 10);
    qsizetype at = 13 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0);
    while (at < b.size()) {
        const unsigned introducer = byteAt(b, at);
        if (introducer == 0x3B) {
            g.trailer = true;
            break;
        }
        if (introducer == 0x21) {
            if (byteAt(b, at + 1) == 0xF9) {
                g.transparentFlag = byteAt(b, at + 3) & 1;
                g.transparentIndex = byteAt(b, at + 6);
            }
            at = skipSubBlocks(b, at + 2);
        } else if (introducer == 0x2C) {
            ++g.images;
            g.frame = QSize(int(le16(b, at + 5)), int(le16(b, at + 7)));
            const unsigned flags = byteAt(b, at + 9);
            g.interlaced = flags & 0x40;
            g.localTable = flags & 0x80;
            at += 10;
            if (g.localTable)
                at += 3 * (2 << (flags & 7));
            at = skipSubBlocks(b, at + 1); // past the LZW code size and the data
        } else {
            break; // not a GIF block: leave trailer false
        }
    }
    return g;
}

// The frame header (SOFn) and whether an APP0 JFIF segment leads the file.
struct JpegLayout
{
    bool jfif = false;
    unsigned frameMarker = 0;
    QSize size;
    QList<unsigned> sampling; // H << 4 | V for each component
};

JpegLayout walkJpeg(const QByteArray &b)
{
    JpegLayout j;
    if (be16(b, 0) != 0xFFD8)
        return j;
    qsizetype at = 2;
    bool first = true;
    while (at + 4 <= b.size() && byteAt(b, at) == 0xFF) {
        const unsigned marker = byteAt(b, at + 1);
        const qsizetype length = be16(b, at + 2);
        if (marker == 0xE0 && first)
            j.jfif = b.mid(at + 4, 5) == QByteArray("JFIF", 5);
        first = false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4
                           && marker != 0xC8 && marker != 0xCC;
        if (frame && !j.frameMarker) {
            j.frameMarker = marker;
            j.size = QSize(int(be16(b, at + 7)), int(be16(b, at + 5)));
            const unsigned count = byteAt(b, at + 9);
            for (unsigned c = 0; c < count; ++c)
                j.sampling << byteAt(b, at + 11 + 3 * c);
        }
        if (marker == 0xDA) // entropy-coded data follows: every header is behind us
            break;
        at += 2 + length;
    }
    return j;
}

// One image of an .ico or .cur: its directory entry and the DIB it points to.
struct IconImage
{
    unsigned width, height, colourCount, planesOrHotX, bitCountOrHotY;
    qsizetype bytes, offset;
};

QList<IconImage> iconDirectory(const QByteArray &b)
{
    QList<IconImage> images;
    for (unsigned i = 0; i < le16(b, 4); ++i) {
        const qsizetype e = 6 + 16 * i;
        images.append({byteAt(b, e), byteAt(b, e + 1), byteAt(b, e + 2), le16(b, e + 4),
                       le16(b, e + 6), qsizetype(le32(b, e + 8)), qsizetype(le32(b, e + 12))});
    }
    return images;
}

// A 16-colour DIB of an n x n icon: its header, and a size that matches a 16-entry
// palette, 4-bit rows and a 1-bit mask, each row padded to four bytes.
void verifyDib(const QByteArray &b, const IconImage &image, unsigned n)
{
    QVERIFY(image.offset + image.bytes <= b.size());
    const qsizetype h = image.offset;
    QCOMPARE(le32(b, h), 40u);
    QCOMPARE(le32(b, h + 4), n);
    QCOMPARE(le32(b, h + 8), 2 * n); // colour rows and mask rows together
    QCOMPARE(le16(b, h + 12), 1u);
    QCOMPARE(le16(b, h + 14), 4u);
    QCOMPARE(le32(b, h + 16), 0u); // uncompressed
    const unsigned used = le32(b, h + 32);
    QCOMPARE(used ? used : 1u << le16(b, h + 14), 16u);
    const qsizetype colourRow = (n * 4 + 31) / 32 * 4;
    const qsizetype maskRow = (n + 31) / 32 * 4;
    QCOMPARE(image.bytes, 40 + 16 * 4 + qsizetype(n) * (colourRow + maskRow));
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void gifsKeepAFullColourTableAndTransparentWhite_data();
    void gifsKeepAFullColourTableAndTransparentWhite();
    void jpegsKeepTheirProcessAndSubsampling_data();
    void jpegsKeepTheirProcessAndSubsampling();
    void theIconHoldsTwoSixteenColourSizes();
    void theHandCursorKeepsItsHotSpotInItsDirectory();
    void qtDecodesEveryPictureAtItsSize_data();
    void qtDecodesEveryPictureAtItsSize();
};

void TestPictures::gifsKeepAFullColourTableAndTransparentWhite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("maker") << "maker.gif" << QSize(2100, 1230);
    QTest::newRow("persona") << "persona.gif" << QSize(2100, 1230);
    QTest::newRow("title") << "title.gif" << QSize(2100, 1230);
    QTest::newRow("portrait") << "portrait.gif" << QSize(198, 227);
}

void TestPictures::gifsKeepAFullColourTableAndTransparentWhite()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray b = picture(name);
    QVERIFY2(b.startsWith("GIF89a"), qPrintable(name));
    QCOMPARE(QSize(int(le16(b, 6)), int(le16(b, 8))), size);

    const unsigned packed = byteAt(b, 10);
    QVERIFY(packed & 0x80);       // a global colour table...
    QCOMPARE(packed & 7, 7u);     // ...of 2^(7+1) = 256 entries
    const qsizetype white = 13 + 255 * 3;
    QCOMPARE(b.mid(white, 3), QByteArray("\xff\xff\xff", 3));

    const GifLayout g = walkGif(b);
    QVERIFY(g.trailer);
    QCOMPARE(g.images, 1);
    QCOMPARE(g.frame, size);
    QVERIFY(!g.interlaced);
    QVERIFY(!g.localTable);
    QVERIFY(g.transparentFlag);
    QCOMPARE(g.transparentIndex, 255u);
}

void TestPictures::jpegsKeepTheirProcessAndSubsampling_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("frameMarker");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<unsigned>>("sampling");
    // The panel is progressive with 2x2 subsampled colour; the main picture baseline
    // with colour at full resolution.
    QTest::newRow("panel") << "panel.jpg" << 0xC2u << QSize(600, 397)
                           << QList<unsigned>{0x22, 0x11, 0x11};
    QTest::newRow("main") << "main.jpg" << 0xC0u << QSize(1276, 838)
                          << QList<unsigned>{0x11, 0x11, 0x11};
}

void TestPictures::jpegsKeepTheirProcessAndSubsampling()
{
    QFETCH(QString, name);
    QFETCH(unsigned, frameMarker);
    QFETCH(QSize, size);
    QFETCH(QList<unsigned>, sampling);
    const JpegLayout j = walkJpeg(picture(name));
    QVERIFY(j.jfif);
    QCOMPARE(j.frameMarker, frameMarker);
    QCOMPARE(j.size, size);
    QCOMPARE(j.sampling, sampling);
}

void TestPictures::theIconHoldsTwoSixteenColourSizes()
{
    const QByteArray b = picture(QStringLiteral("vantiro.ico"));
    QCOMPARE(le16(b, 0), 0u);
    QCOMPARE(le16(b, 2), 1u); // icon
    const QList<IconImage> images = iconDirectory(b);
    QCOMPARE(images.size(), 2);
    const unsigned sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const IconImage &image = images[i];
        QCOMPARE(image.width, sizes[i]);
        QCOMPARE(image.height, sizes[i]);
        QCOMPARE(image.colourCount, 16u);
        QCOMPARE(image.planesOrHotX, 1u);
        QCOMPARE(image.bitCountOrHotY, 4u);
        verifyDib(b, image, sizes[i]);
    }

    // Qt finds both sizes too, which is what the window icon offers the desktop.
    QImageReader reader(QStringLiteral(":/pictures/vantiro.ico"));
    QCOMPARE(reader.imageCount(), 2);
    QList<QSize> decoded;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(reader.jumpToImage(i));
        decoded << reader.read().size();
    }
    QCOMPARE(decoded, (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

void TestPictures::theHandCursorKeepsItsHotSpotInItsDirectory()
{
    const QByteArray b = picture(QStringLiteral("hand.cur"));
    QCOMPARE(le16(b, 0), 0u);
    QCOMPARE(le16(b, 2), 2u); // cursor
    const QList<IconImage> images = iconDirectory(b);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width, 32u);
    QCOMPARE(images[0].height, 32u);
    // Where an icon keeps planes and bit count, a cursor keeps its hot spot: the tip
    // of the index finger.
    QCOMPARE(images[0].planesOrHotX, 12u);
    QCOMPARE(images[0].bitCountOrHotY, 1u);
    verifyDib(b, images[0], 32);
}

void TestPictures::qtDecodesEveryPictureAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("clearCorner");
    QTest::newRow("icon") << "vantiro.ico" << QSize(32, 32) << true;
    QTest::newRow("cursor") << "hand.cur" << QSize(32, 32) << true;
    QTest::newRow("maker") << "maker.gif" << QSize(2100, 1230) << true;
    QTest::newRow("persona") << "persona.gif" << QSize(2100, 1230) << true;
    QTest::newRow("title") << "title.gif" << QSize(2100, 1230) << true;
    QTest::newRow("portrait") << "portrait.gif" << QSize(198, 227) << false;
    QTest::newRow("panel") << "panel.jpg" << QSize(600, 397) << false;
    QTest::newRow("main") << "main.jpg" << QSize(1276, 838) << false;
}

void TestPictures::qtDecodesEveryPictureAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, clearCorner);
    const QImage image(QStringLiteral(":/pictures/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    // Banners, icon and cursor are drawn on nothing; the photographs fill their frame.
    QCOMPARE(qAlpha(image.pixel(0, 0)) == 0, clearCorner);
    bool solidOnMiddleRow = false;
    for (int x = 0; x < size.width() && !solidOnMiddleRow; ++x)
        solidOnMiddleRow = qAlpha(image.pixel(x, size.height() / 2)) == 255;
    QVERIFY(solidOnMiddleRow);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
