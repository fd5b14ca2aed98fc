/*
 * Tests runtime::cursorHotSpot, which reads a hot spot from the raw bytes of a cursor file, and
 * runtime::loadCursor, which makes a bitmap cursor from a file. The data rows build file
 * directories byte by byte with the bytes.h helpers. Only a file of type 2 with a zero reserved
 * word, at least one entry and a complete first entry is expected to yield the first entry's hot
 * spot; every other row expects none. Two more tests load a real file: one written by Qt and
 * patched, and one embedded picture.
 */
#include "bytes.h"
#include "runtime/cursorfile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only the two hot spot words of an entry vary between rows; directory() fills the rest of each
// entry with fixed bytes.
struct Entry
{
    quint16 hotX;
    quint16 hotY;
};

// The directory of a cursor or icon file: a header, then one 16-byte entry per image.
QByteArray directory(quint16 type, const QList<Entry> &entries, quint16 reserved = 0)
{
    // The header is three little-endian words (reserved, type, count), 6 bytes in all, so the
    // first entry's hot spot x lies at offset 10 and y at offset 12. These are the offsets patched
    // in loadedCursorKeepsTheFilesHotSpot.
    QByteArray file;
    bytes::appendLe16(file, reserved);
    bytes::appendLe16(file, type);
    // The count is written from the list's size, so a row can only claim as many entries as it
    // supplies.
    bytes::appendLe16(file, quint16(entries.size()));
    for (const Entry &entry : entries) {
        // Each entry is 4 fixed bytes, the two hot spot words, then 8 zero bytes: 16 bytes per
        // entry.
        file.append("\x20\x20\x00\x00", 4);
        bytes::appendLe16(file, entry.hotX);
        bytes::appendLe16(file, entry.hotY);
        file.append(8, '\0');
    }
    return file;
}

} // namespace

namespace QTest {
// Lets QCOMPARE print an optional point on a mismatch, with "no hot spot" for an empty one.
template<>
char *toString(const std::optional<QPoint> &value)
{
    return value ? toString(*value) : qstrdup("no hot spot");
}
} // namespace QTest

class TestCursorFile : public QObject
{
    Q_OBJECT
private slots:
    void hotSpotComesFromTheFirstEntryOfACursorFile_data();
    void hotSpotComesFromTheFirstEntryOfACursorFile();
    void loadedCursorKeepsTheFilesHotSpot();
    void handCursorResourcePointsWithTheFingerTip();
};

void TestCursorFile::hotSpotComesFromTheFirstEntryOfACursorFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QPoint>>("expected");

    const std::optional<QPoint> none;
    QTest::newRow("cursor") << directory(2, {{12, 1}}) << std::optional(QPoint(12, 1));
    // The high bytes 0x01 and 0x03 differ from the low bytes, so reading either word in the wrong
    // byte order, or only one of its bytes, gives a different point.
    QTest::newRow("both bytes of each word, little endian")
        << directory(2, {{0x0102, 0x0300}}) << std::optional(QPoint(0x0102, 0x0300));
    QTest::newRow("first of two entries") << directory(2, {{3, 4}, {30, 40}}) << std::optional(QPoint(3, 4));
    QTest::newRow("image data after the directory")
        << directory(2, {{7, 9}}) + QByteArray(200, '\xff') << std::optional(QPoint(7, 9));
    QTest::newRow("icon file") << directory(1, {{12, 1}}) << none;
    QTest::newRow("unknown type") << directory(3, {{12, 1}}) << none;
    QTest::newRow("reserved word set") << directory(2, {{12, 1}}, 1) << none;
    // The count is zero while 16 bytes follow the header, so a point may only come from the count
    // and not from the file's length.
    QTest::newRow("no entries") << directory(2, {}) + QByteArray(16, '\0') << none;
    // One byte short of the 22 bytes a single-entry file needs, so the hot spot's y word is
    // incomplete.
    QTest::newRow("entry cut short") << directory(2, {{12, 1}}).chopped(1) << none;
    QTest::newRow("header only") << directory(2, {}) << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestCursorFile::hotSpotComesFromTheFirstEntryOfACursorFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QPoint>, expected);
    QCOMPARE(runtime::cursorHotSpot(bytes), expected);
}

// Qt writes only icon files, so the test writes one and patches its type and hot spot
// words to make it a cursor.
void TestCursorFile::loadedCursorKeepsTheFilesHotSpot()
{
    // A 16x16 picture, so the cursor's pixmap size can be compared exactly below.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
    QByteArray contents = buffer.data();
    // Offset 2 is the type word of the header.
    bytes::setLe16(contents, 2, 2);   // a cursor file, not an icon file
    bytes::setLe16(contents, 10, 5);  // the hot spot's x
    bytes::setLe16(contents, 12, 11); // and y

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("test.cur"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    const QCursor cursor = runtime::loadCursor(path);
    // A bitmap shape shows the cursor was built from the file's picture and not from a standard
    // shape.
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(16, 16));
    QCOMPARE(cursor.hotSpot(), QPoint(5, 11));
}

void TestCursorFile::handCursorResourcePointsWithTheFingerTip()
{
    const QString path = QStringLiteral(":/pictures/hand.cur");
    // Skipped rather than failed while the resource is absent from the embedded pictures.
    if (!QFile::exists(path))
        QSKIP("the hand cursor is not among the embedded pictures yet");
    const QCursor cursor = runtime::loadCursor(path);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QVERIFY2(!cursor.pixmap().isNull(), "the cursor's picture was not read");
    // The same point as the first data row's cursor.
    QCOMPARE(cursor.hotSpot(), QPoint(12, 1));
}

QTEST_MAIN(TestCursorFile)
#include "test_cursorfile.moc"
