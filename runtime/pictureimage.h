#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace runtime {

// Reads a picture at the size it is shown, or at its own size for an invalid size.
// A read on a preparing thread is asked through the token to give up early.
using PictureReader = std::function<QImage(const QString &path, QSize size, std::stop_token stop)>;

// The default reader; tests replace it through PictureImage::setReader.
QImage readPicture(const QString &path, QSize size);

// The form run time's Image control: shows a picture, stretched to fill its rectangle
// or at its own size, and paints nothing where the picture is transparent.
//
// Only the picture at its shown size is kept, scaled once. A control visible in the
// window's first frame starts reading as soon as it knows the picture and its size,
// while the rest of the window is built. A control hidden at that point gets its
// picture ready on the window's reader thread after the frame, so that showing it
// later does not stall.
class PictureImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit PictureImage(QWidget *parent = nullptr);
    ~PictureImage() override;

    QString picture() const { return m_picture; }
    void setPicture(const QString &path);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // The reader of every picture and window made afterwards; tests bring their own.
    static void setReader(PictureReader reader);

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class PicturePreparer;

    QSize shownSize() const;
    bool preparedFor(QSize target) const { return m_prepared && m_preparedFor == target; }
    void prepare();
    void adopt(QSize target, QImage image);
    void forget();
    void prepareOnceOnScreen();
    void readAheadOfWindow();
    void startReadingEarly();

    QString m_picture;
    bool m_stretch = false;
    bool m_pressed = false;
    bool m_prepared = false;
    // The device pixels the pixmap was made for; empty for a picture at its own size.
    QSize m_preparedFor;
    QPixmap m_pixmap;
    // Watched for the first appearance: the top-level widget until its native window
    // exists, then that window.
    QPointer<QObject> m_watched;
    // A read started before the first frame, and the size it reads at.
    std::future<QImage> m_early;
    QSize m_earlyFor;
};

// Reads a window's pictures on one thread of its own. Before the first frame it reads
// the pictures that frame shows, while the GUI thread builds the rest of the window.
// After the frame it reads the hidden ones, largest first, and hands each to the GUI
// thread. A picture painted before its turn is read by the GUI thread instead, and the
// thread's copy is dropped. The thread is stopped and joined when the window goes.
class PicturePreparer : public QObject
{
    Q_OBJECT
public:
    // The window's preparer, made on first use.
    static PicturePreparer *of(QWidget *window);
    ~PicturePreparer() override;

    // True once every picture handed in has been prepared, by either thread.
    bool done() const { return m_pending.isEmpty() && m_waiting.isEmpty(); }

signals:
    // A picture read by the thread has reached the GUI thread (and is shown from now
    // on, unless the GUI thread read it first).
    void pictureHandedOver();

private:
    struct Job
    {
        quint64 id;
        QString path;
        QSize size;
        // Set for a picture of the first frame, which its control awaits itself.
        std::shared_ptr<std::promise<QImage>> early;
    };

    explicit PicturePreparer(QWidget *window);
    friend class PictureImage;
    std::future<QImage> readEarly(const QString &path, QSize size);
    void afterFirstFrame(PictureImage *picture);
    void startThread();
    void startWaiting();
    void withdraw(PictureImage *picture);
    void deliver(quint64 id, QSize size, QImage image);
    void run(std::stop_token stop);

    PictureReader m_reader;
    QList<QPointer<PictureImage>> m_waiting;
    // The GUI thread's side: the picture each job is for.
    QHash<quint64, QPointer<PictureImage>> m_pending;
    quint64 m_nextId = 0;

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    // Last, so that it is stopped and joined before the queue goes.
    std::jthread m_thread;
};

} // namespace runtime
