/*
 * Checks that an exception thrown from an event handler brings up a critical message box naming
 * the error and ends the program with a failing exit code. The test runs this same executable as a
 * child, selecting the child mode through an environment variable. The child throws from a timer,
 * records what the box shows on standard output, closes the box and reports whether its event loop
 * returned. The parent reads that output and the exit status.
 */
#include "runtime/errors.h"

#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

// Set when this executable runs itself as a child: what the handler throws.
constexpr char childVariable[] = "VANTIRO_TEST_ERRORS_THROW";
constexpr char thrownMessage[] = "the disk is on fire";

// Reports the message box that the error opens on standard output, then closes it,
// as a user would; the process must end by itself after that.
int runThrowingChild(int argc, char **argv, const QByteArray &what)
{
    // The error handling under test is expected to come with this application object.
    runtime::Application app(argc, argv);

    QTimer boxCloser;
    boxCloser.setInterval(0);
    // An interval of zero makes the timer run on every pass of the event loop, so a modal box is
    // found and closed as soon as it opens.
    QObject::connect(&boxCloser, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            std::printf("icon=%d\ntext=%s\n", int(box->icon()), qPrintable(box->text()));
        std::fflush(stdout);
        modal->close();
    });
    boxCloser.start();

    QTimer thrower;
    thrower.setSingleShot(true);
    thrower.setInterval(0);
    QObject::connect(&thrower, &QTimer::timeout, [what] {
        if (what == "standard")
            throw std::runtime_error(thrownMessage);
        // Any value other than "standard" throws a non-standard exception, here an int.
        throw 42;
    });
    thrower.start();

    app.exec();
    // Printed only if exec returns normally, which the parent treats as a failure.
    std::printf("the event loop went on\n");
    return 0;
}

} // namespace

class TestErrors : public QObject
{
    Q_OBJECT
private slots:
    void exceptionFromAHandlerIsReportedAndEndsTheProgram_data();
    void exceptionFromAHandlerIsReportedAndEndsTheProgram();
};

void TestErrors::exceptionFromAHandlerIsReportedAndEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("thrown");
    QTest::addColumn<QByteArray>("reported");

    QTest::newRow("standard exception") << QByteArray("standard") << QByteArray(thrownMessage);
    // A thrown value that is not a std::exception has no message of its own, so the box is
    // expected to show "Unknown error".
    QTest::newRow("anything else") << QByteArray("int") << QByteArray("Unknown error");
}

void TestErrors::exceptionFromAHandlerIsReportedAndEndsTheProgram()
{
    QFETCH(QByteArray, thrown);
    QFETCH(QByteArray, reported);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QString::fromLatin1(thrown));
    child.setProcessEnvironment(environment);
    // Standard error is kept out of the output that is searched for the box's icon and text.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // A bound only against a hang: a box that nobody closes.
    if (!child.waitForFinished(120'000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the program did not end after the error");
    }
    const QByteArray output = child.readAllStandardOutput();
    const QByteArray errors = child.readAllStandardError();

    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable("the program crashed instead of reporting the error:\n" + errors));
    // A normal exit with code zero would mean the error went unnoticed.
    QVERIFY2(child.exitCode() != 0, "the program ended as if it had succeeded");
    QVERIFY2(output.contains("icon=" + QByteArray::number(QMessageBox::Critical)),
             qPrintable("no critical message box came up:\n" + output));
    const qsizetype text = output.indexOf("text=");
    // The reported text must come after "text=", so a match elsewhere in the output does not
    // count.
    QVERIFY2(text >= 0 && output.indexOf(reported, text) > text,
             qPrintable("the message box did not name the error:\n" + output));
    QVERIFY2(!output.contains("the event loop went on"), "the program went on after the error");
}

int main(int argc, char **argv)
{
    const QByteArray thrown = qgetenv(childVariable);
    // A non-empty variable means this process is the child.
    if (!thrown.isEmpty())
        return runThrowingChild(argc, argv, thrown);

    QCoreApplication app(argc, argv);
    TestErrors test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_errors.moc"
