/*
 * Checks that the system program start hands a command line of the form "start <link>" to the
 * link's handler, and that no part of a command line reaches a shell. init gives each row a new
 * MailReceiver that collects the links handed over, and a new temporary directory. Rows put a
 * marker path in place of %1, and a check fails if a shell would have created that file. Every
 * call passes 2 as its second argument.
 */
#include "mailreceiver.h"
#include "runtime/programstart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {
QString withMarker(QString commandLine, const QString &marker)
{
    // QString::replace changes the copy taken by value and replaces every %1 it finds.
    return commandLine.replace(QStringLiteral("%1"), marker);
}
} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startHandsTheLinkToItsHandler_data();
    void startHandsTheLinkToItsHandler();
    void shellCharactersInALinkStayInert_data();
    void shellCharactersInALinkStayInert();
    void commandLinesThatNameNoProgramStartNothing_data();
    void commandLinesThatNameNoProgramStartNothing();

private:
    // Every link of these tests ends here: none may reach the desktop's mail program.
    std::unique_ptr<MailReceiver> m_receiver;
    // A fresh one for each row, so that no row sees a marker another row left behind.
    std::unique_ptr<QTemporaryDir> m_directory;
};

void TestProgramStart::init()
{
    m_receiver = std::make_unique<MailReceiver>();
    m_directory = std::make_unique<QTemporaryDir>();
    // A directory that cannot be created fails the row before the command line runs.
    QVERIFY(m_directory->isValid());
}

void TestProgramStart::cleanup()
{
    // Both are released after each row so the next init starts with no recorded links and no
    // marker.
    m_receiver.reset();
    m_directory.reset();
}

void TestProgramStart::startHandsTheLinkToItsHandler_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("link");

    QTest::newRow("mail address") << "start mailto:someone@example.com" << "mailto:someone@example.com";
    QTest::newRow("blanks around") << "  start   mailto:someone@example.com " << "mailto:someone@example.com";
    QTest::newRow("with a subject")
        << "start mailto:someone@example.com?subject=Vantiro" << "mailto:someone@example.com?subject=Vantiro";
}

void TestProgramStart::startHandsTheLinkToItsHandler()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, link);

    // The start must report success, and exactly one link must reach the receiver.
    QVERIFY2(runtime::systemProgramStart().start(commandLine, 2), "the start was reported as failed");
    QCOMPARE(m_receiver->links.size(), 1);
    QCOMPARE(m_receiver->links.first(), QUrl(link));
    // The link is compared both as a URL and as text, so it must arrive exactly as written.
    QCOMPARE(m_receiver->links.first().toString(), link);
}

void TestProgramStart::shellCharactersInALinkStayInert_data()
{
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("semicolon") << "start mailto:a@example.com;touch %1";
    QTest::newRow("and") << "start mailto:a@example.com&&touch %1";
    QTest::newRow("pipe") << "start mailto:a@example.com|touch %1";
    QTest::newRow("substitution") << "start mailto:a@example.com$(touch %1)";
    QTest::newRow("back quotes") << "start mailto:a@example.com`touch %1`";
    QTest::newRow("one word") << "start mailto:a@example.com;touch${IFS}%1";
    QTest::newRow("new line") << "start mailto:a@example.com\ntouch %1";
}

// Run through system(), touch would be done before start returns.
void TestProgramStart::shellCharactersInALinkStayInert()
{
    QFETCH(QString, commandLine);
    const QString marker = m_directory->filePath(QStringLiteral("started"));

    // Whether the start reports success or failure does not matter here; only the absence of the
    // marker and the scheme of any link do.
    runtime::systemProgramStart().start(withMarker(commandLine, marker), 2);
    QVERIFY2(!QFile::exists(marker), "a shell ran the rest of the command line");
    // Anything that did reach the receiver must still be a mail link, not the text after the shell
    // character.
    for (const QUrl &link : std::as_const(m_receiver->links))
        QCOMPARE(link.scheme(), QStringLiteral("mailto"));
}

void TestProgramStart::commandLinesThatNameNoProgramStartNothing_data()
{
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("start without a link") << "start";
    QTest::newRow("unknown program") << "vantiro-no-such-program --help";
    QTest::newRow("shell separator in the program name") << "true;touch %1";
    QTest::newRow("shell field separator in the program name") << "touch${IFS}%1";
    QTest::newRow("shell substitution as the program name") << "$(touch${IFS}%1)";
}

// A program started through a shell would come back as started.
void TestProgramStart::commandLinesThatNameNoProgramStartNothing()
{
    QFETCH(QString, commandLine);
    const QString marker = m_directory->filePath(QStringLiteral("started"));

    // Each of these must report failure, hand over no link and leave no marker behind.
    QVERIFY2(!runtime::systemProgramStart().start(withMarker(commandLine, marker), 2),
             "the command line was reported as started");
    QVERIFY(m_receiver->links.isEmpty());
    QVERIFY(!QFile::exists(marker));
}

QTEST_MAIN(TestProgramStart)
#include "test_programstart.moc"
