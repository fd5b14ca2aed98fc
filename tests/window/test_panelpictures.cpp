// The credits panel's pictures are read on a thread of their own after the first frame.
// Whenever the panel opens, before that thread is done or after, it shows every
// picture; and the window can go at any moment without waiting on, or crashing with,
// a picture still being read.

#include "formfixture.h"
#include "runtime/pictureimage.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <mutex>

namespace {

// Reads as the program does, notes which thread read which picture, and on request
// holds the preparing thread in its first read until it is told to stop.
struct Reader
{
    std::mutex mutex;
    QStringList onGuiThread;
    QStringList elsewhere;
    bool hold = false;
    QSemaphore holding;

    Reader()
    {
        runtime::PictureImage::setReader([this](const QString &path, QSize size, std::stop_token stop) {
            // The main photo is read by the same thread, but before the first frame.
            if (path.endsWith(u"main.jpg"))
                return runtime::readPicture(path, size);
            const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
            bool holdThis = false;
            {
                const std::lock_guard lock(mutex);
                (gui ? onGuiThread : elsewhere).append(path);
                holdThis = !gui && hold && elsewhere.size() == 1;
            }
            if (holdThis) {
                QSemaphore stopped;
                const std::stop_callback release(stop, [&stopped] { stopped.release(); });
                holding.release();
                stopped.acquire();
            }
            return runtime::readPicture(path, size);
        });
    }
    ~Reader()
    {
        runtime::PictureImage::setReader(
            [](const QString &path, QSize size, std::stop_token) { return runtime::readPicture(path, size); });
    }
    // The preparation starts on the first pass of the event loop after the first frame.
    bool waitUntilHeld()
    {
        QCoreApplication::processEvents();
        return holding.tryAcquire(1, 10000);
    }
    QStringList readOnGuiThread()
    {
        const std::lock_guard lock(mutex);
        return onGuiThread;
    }
    QStringList readElsewhere()
    {
        const std::lock_guard lock(mutex);
        return elsewhere;
    }
};

// The window with what these tests ask of its panel's pictures.
struct Window : FormFixture
{
    QList<QWidget *> pictures() const
    {
        return picture1()->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^Image\\d+$")));
    }
    runtime::PicturePreparer *preparer() const { return form.findChild<runtime::PicturePreparer *>(); }

    bool waitUntilPrepared() const
    {
        runtime::PicturePreparer *p = preparer();
        if (!p)
            return false;
        QSignalSpy handedOver(p, &runtime::PicturePreparer::pictureHandedOver);
        while (!p->done()) {
            if (!handedOver.wait(10000))
                return false;
        }
        return true;
    }
    QImage grab() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The share of pixels in the rectangle that differ between the two pictures.
double changedShare(const QImage &a, const QImage &b, QRect rect)
{
    rect &= a.rect();
    qint64 changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return double(changed) / double(rect.width() * rect.height());
}

} // namespace

class TestPanelPictures : public QObject
{
    Q_OBJECT

private slots:
    void thePanelShowsTheSamePicturesOpenedBeforeOrAfterTheyAreReady();
    void theWindowGoesCleanlyWhileAPictureIsBeingRead_data();
    void theWindowGoesCleanlyWhileAPictureIsBeingRead();
};

void TestPanelPictures::thePanelShowsTheSamePicturesOpenedBeforeOrAfterTheyAreReady()
{
    // Opened after: the thread has read every picture, the GUI thread none.
    QImage after;
    {
        Reader reader;
        Window w;
        QVERIFY(w.show());
        QVERIFY2(w.waitUntilPrepared(), "every hidden picture is handed over");
        QCOMPARE(reader.readElsewhere().size(), w.pictures().size());
        QVERIFY(w.openPanel());
        after = w.grab();
        QVERIFY2(reader.readOnGuiThread().isEmpty(), qPrintable(reader.readOnGuiThread().join(u", ")));

        // Each picture is there, not a blank where it should be.
        for (QWidget *picture : w.pictures()) {
            picture->hide();
            const double share = changedShare(after, w.grab(), picture->geometry());
            picture->show();
            QVERIFY2(share > 0.05, qPrintable(QStringLiteral("%1 changes %2 of its rectangle")
                                                 .arg(picture->objectName())
                                                 .arg(share)));
        }
    }

    // Opened before: the thread is held in its first picture, so the GUI thread reads
    // them all as the panel paints; what the thread brings later changes nothing.
    Reader reader;
    reader.hold = true;
    Window w;
    QVERIFY(w.show());
    QVERIFY2(reader.waitUntilHeld(), "the thread starts on the panel's pictures");
    QVERIFY(w.openPanel());
    const QImage before = w.grab();
    QCOMPARE(reader.readOnGuiThread().size(), w.pictures().size());
    QVERIFY2(changedShare(before, after, w.form.rect()) == 0, "the same panel either way");
}

void TestPanelPictures::theWindowGoesCleanlyWhileAPictureIsBeingRead_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("window destroyed") << false;
    QTest::newRow("window closed, sliding down, then destroyed") << true;
}

void TestPanelPictures::theWindowGoesCleanlyWhileAPictureIsBeingRead()
{
    QFETCH(bool, closeFirst);
    Reader reader;
    reader.hold = true;
    auto w = std::make_unique<Window>();
    QVERIFY(w->show());
    QVERIFY2(reader.waitUntilHeld(), "the thread starts on the panel's pictures");
    if (closeFirst)
        QVERIFY(w->form.close());
    // Ends only if the held read is told to stop and the thread is joined.
    w.reset();
    QCoreApplication::processEvents();
    QCOMPARE(reader.readElsewhere().size(), 1);
}

QTEST_MAIN(TestPanelPictures)
#include "test_panelpictures.moc"
