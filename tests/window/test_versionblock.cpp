// The Windows resource script, compiled with the MinGW resource compiler and read
// back from the .res it writes: the icon Explorer shows and the version block of
// the Properties dialog. Linux builds never compile vantiro.rc, so this is where a
// broken script or a changed icon file would show up before a Windows build does.

#include "bytes.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#ifndef VANTIRO_ASSETS_DIR
#error "tests/window/CMakeLists.txt passes the assets folder as VANTIRO_ASSETS_DIR"
#endif

namespace {

const QString assetsDir = QStringLiteral(VANTIRO_ASSETS_DIR);

enum : unsigned { RT_ICON = 3, RT_GROUP_ICON = 14, RT_VERSION = 16 };

using bytes::byteAt;
using bytes::le16;
using bytes::le32;

qsizetype align4(qsizetype at) { return (at + 3) & ~qsizetype(3); }

// A null-terminated UTF-16 string at `at`; `end` is set past its terminator.
QString utf16z(const QByteArray &b, qsizetype at, qsizetype *end)
{
    QString s;
    while (at + 1 < b.size() && le16(b, at) != 0) {
        s += QChar(char16_t(le16(b, at)));
        at += 2;
    }
    *end = at + 2;
    return s;
}

struct Resource
{
    unsigned type;
    unsigned id; // our script names every resource by number
    QByteArray data;
};

// A .res file is a run of RESOURCEHEADER + data records, each DWORD aligned.
QList<Resource> readRes(const QByteArray &b)
{
    QList<Resource> list;
    qsizetype at = 0;
    while (at + 8 <= b.size()) {
        const qsizetype dataSize = le32(b, at);
        const qsizetype headerSize = le32(b, at + 4);
        if (headerSize < 8)
            break;
        qsizetype p = at + 8;
        unsigned numbers[2] = {0, 0};
        for (unsigned &number : numbers) {
            if (le16(b, p) == 0xFFFF) {
                number = le16(b, p + 2);
                p += 4;
            } else {
                utf16z(b, p, &p); // a named type or resource: none of ours
            }
        }
        if (numbers[0] != 0) // the leading empty record marks a 32-bit .res
            list.append({numbers[0], numbers[1], b.mid(at + headerSize, dataSize)});
        at = align4(at + headerSize + dataSize);
    }
    return list;
}

QByteArray findResource(const QList<Resource> &list, unsigned type, unsigned id)
{
    for (const Resource &r : list) {
        if (r.type == type && r.id == id)
            return r.data;
    }
    return {};
}

// One node of the version resource: wLength, wValueLength, wType, key, value and
// children, each part DWORD aligned from the start of the resource.
struct VersionNode
{
    QString key;
    QByteArray value;
    bool text = false;
    QList<VersionNode> children;

    QString textValue() const
    {
        QString s = QString::fromUtf16(reinterpret_cast<const char16_t *>(value.constData()),
                                       value.size() / 2);
        while (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    }
    QStringList childKeys() const
    {
        QStringList keys;
        for (const VersionNode &c : children)
            keys << c.key;
        return keys;
    }
    const VersionNode *child(const QString &name) const
    {
        for (const VersionNode &c : children) {
            if (c.key == name)
                return &c;
        }
        return nullptr;
    }
};

VersionNode readVersionNode(const QByteArray &b, qsizetype at)
{
    VersionNode node;
    const qsizetype length = le16(b, at);
    const qsizetype valueLength = le16(b, at + 2);
    node.text = le16(b, at + 4) == 1;
    qsizetype p = 0;
    node.key = utf16z(b, at + 6, &p);
    p = align4(p);
    const qsizetype valueBytes = node.text ? 2 * valueLength : valueLength; // text counts WCHARs
    node.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p + 6 <= at + length && p < b.size()) {
        const qsizetype childLength = le16(b, p);
        if (childLength == 0)
            break;
        node.children.append(readVersionNode(b, p));
        p = align4(p + childLength);
    }
    return node;
}

} // namespace

class TestVersionBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupIconHoldsTheIconFile();
    void theFixedInfoSaysVersionOneOfAWindowsProgram();
    void theStringTableNamesProductAndVersionInOrder();
    void theVersionBlockIsInUsEnglishAndUtf16();

private:
    QList<Resource> m_resources;
    VersionNode m_version;
};

void TestVersionBlock::initTestCase()
{
    const QString windres = QStandardPaths::findExecutable(QStringLiteral("i686-w64-mingw32-windres"));
    if (windres.isEmpty())
        QSKIP("i686-w64-mingw32-windres is missing; the set-up installs it with "
              "binutils-mingw-w64-i686");

    // windres preprocesses with the MinGW C compiler when there is one; binutils
    // alone brings none, and the host's C preprocessor does the same job here.
    QStringList args;
    if (QStandardPaths::findExecutable(QStringLiteral("i686-w64-mingw32-gcc")).isEmpty()) {
        const QString cpp = QStandardPaths::findExecutable(QStringLiteral("cpp"));
        if (cpp.isEmpty())
            QSKIP("windres needs a C preprocessor: neither i686-w64-mingw32-gcc nor cpp "
                  "is installed (the set-up installs g++, which brings cpp)");
        args << QStringLiteral("--preprocessor=") + cpp;
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString res = dir.filePath(QStringLiteral("out.res"));
    args << QStringLiteral("--include-dir=") + assetsDir
         << QStringLiteral("-i") << assetsDir + QStringLiteral("/vantiro.rc")
         << QStringLiteral("-O") << QStringLiteral("res")
         << QStringLiteral("-o") << res;
    QProcess compile;
    compile.setWorkingDirectory(dir.path()); // as from a build tree, away from the script
    compile.start(windres, args);
    QVERIFY(compile.waitForFinished(60000));
    QVERIFY2(compile.exitStatus() == QProcess::NormalExit && compile.exitCode() == 0,
             compile.readAllStandardError().constData());

    QFile file(res);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_resources = readRes(file.readAll());
    const QByteArray version = findResource(m_resources, RT_VERSION, 1);
    QVERIFY(!version.isEmpty());
    m_version = readVersionNode(version, 0);
}

void TestVersionBlock::groupIconHoldsTheIconFile()
{
    QFile icoFile(assetsDir + QStringLiteral("/vantiro.ico"));
    QVERIFY(icoFile.open(QIODevice::ReadOnly));
    const QByteArray ico = icoFile.readAll();
    QCOMPARE(le16(ico, 4), 2u);

    const QByteArray group = findResource(m_resources, RT_GROUP_ICON, 1);
    QCOMPARE(le16(group, 0), 0u);
    QCOMPARE(le16(group, 2), 1u);
    QCOMPARE(le16(group, 4), 2u);
    const unsigned sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const qsizetype e = 6 + 14 * i; // GRPICONDIRENTRY: an ICONDIRENTRY with an id
        QCOMPARE(byteAt(group, e), sizes[i]);
        QCOMPARE(byteAt(group, e + 1), sizes[i]);
        QCOMPARE(le16(group, e + 4), 1u);
        QCOMPARE(le16(group, e + 6), 4u);
        const QByteArray image = findResource(m_resources, RT_ICON, le16(group, e + 12));
        QCOMPARE(qsizetype(le32(group, e + 8)), image.size());
        // The same image bytes as in the .ico the window uses on Linux.
        const qsizetype fileEntry = 6 + 16 * i;
        QCOMPARE(image, ico.mid(le32(ico, fileEntry + 12), le32(ico, fileEntry + 8)));
    }
}

void TestVersionBlock::theFixedInfoSaysVersionOneOfAWindowsProgram()
{
    QCOMPARE(m_version.key, QStringLiteral("VS_VERSION_INFO"));
    const QByteArray f = m_version.value;
    QCOMPARE(f.size(), 52);
    QCOMPARE(le32(f, 0), 0xFEEF04BDu);
    QCOMPARE(le32(f, 8), 0x00010000u);  // file version 1.0 ...
    QCOMPARE(le32(f, 12), 0u);          // ... .0.0
    QCOMPARE(le32(f, 16), 0x00010000u); // product version 1.0 ...
    QCOMPARE(le32(f, 20), 0u);          // ... .0.0
    QCOMPARE(le32(f, 24), 0x3Fu);       // flags mask
    QCOMPARE(le32(f, 28), 0u);          // no debug, pre-release or patched flags
    QCOMPARE(le32(f, 32), 4u);          // VOS__WINDOWS32
    QCOMPARE(le32(f, 36), 1u);          // VFT_APP
    QCOMPARE(le32(f, 40), 0u);
}

void TestVersionBlock::theStringTableNamesProductAndVersionInOrder()
{
    const VersionNode *info = m_version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(info);
    QCOMPARE(info->childKeys(), QStringList{QStringLiteral("040904B0")});
    const VersionNode &table = info->children.first();
    const QStringList order = {"Comments",       "CompanyName",  "LegalCopyright",
                               "ProductName",    "FileVersion",  "ProductVersion",
                               "InternalName",   "OriginalFilename"};
    QCOMPARE(table.childKeys(), order);
    for (const VersionNode &entry : table.children) {
        QVERIFY2(entry.text, qPrintable(entry.key));
        QVERIFY2(!entry.textValue().trimmed().isEmpty(), qPrintable(entry.key));
    }
    QCOMPARE(table.child(QStringLiteral("FileVersion"))->textValue(), QStringLiteral("1.00"));
    QCOMPARE(table.child(QStringLiteral("ProductVersion"))->textValue(), QStringLiteral("1.00"));
    QCOMPARE(table.child(QStringLiteral("ProductName"))->textValue(), QStringLiteral("Vantiro"));
}

void TestVersionBlock::theVersionBlockIsInUsEnglishAndUtf16()
{
    const VersionNode *info = m_version.child(QStringLiteral("VarFileInfo"));
    QVERIFY(info);
    const VersionNode *translation = info->child(QStringLiteral("Translation"));
    QVERIFY(translation);
    QCOMPARE(translation->value.size(), 4);
    QCOMPARE(le16(translation->value, 0), 0x0409u); // U.S. English
    QCOMPARE(le16(translation->value, 2), 0x04B0u); // code page 1200, UTF-16
}

QTEST_GUILESS_MAIN(TestVersionBlock)
#include "test_versionblock.moc"
