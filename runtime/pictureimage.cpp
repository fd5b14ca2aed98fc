#include "runtime/pictureimage.h"

#include "runtime/gifscaling.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <malloc.h>

namespace runtime {

// Scales while decoding if the format allows it, which is far cheaper than decoding
// at full size and scaling afterwards.
QImage readPicture(const QString &path, QSize size)
{
    if (size.isValid()) {
        QImage scaled = readGifScaledDown(path, size);
        if (!scaled.isNull())
            return scaled;
    }
    QImageReader reader(path);
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The JPEG decoder skips to 1/2, 1/4 or 1/8 of the size as it decodes, far
        // cheaper than decoding every pixel; below quality 50 it would finish the
        // scaling without smoothing.
        reader.setQuality(100);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (size.isValid() && !image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A photo has no transparency, so three bytes a pixel hold it exactly: a quarter
    // less memory for as long as the window lives, and the same pixels on screen.
    if (!image.isNull() && !image.hasAlphaChannel() && image.depth() == 32)
        image.convertTo(QImage::Format_RGB888);
    return image;
}

namespace {

PictureReader &currentReader()
{
    static PictureReader reader = [](const QString &path, QSize size, std::stop_token) {
        return readPicture(path, size);
    };
    return reader;
}

} // namespace

void PictureImage::setReader(PictureReader reader)
{
    currentReader() = std::move(reader);
}

PictureImage::PictureImage(QWidget *parent)
    : QWidget(parent)
{
}

PictureImage::~PictureImage() = default;

void PictureImage::setPicture(const QString &path)
{
    m_picture = path;
    forget();
    readAheadOfWindow();
    if (testAttribute(Qt::WA_WState_Polished))
        prepareOnceOnScreen();
    update();
}

void PictureImage::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    forget();
    readAheadOfWindow();
    update();
}

QSize PictureImage::shownSize() const
{
    if (!m_stretch)
        return {};
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void PictureImage::forget()
{
    m_early = {};
    m_prepared = false;
    m_preparedFor = QSize();
    m_pixmap = QPixmap();
}

void PictureImage::prepare()
{
    const QSize target = shownSize();
    if (preparedFor(target))
        return;
    if (auto *preparer = window()->findChild<PicturePreparer *>(QString(), Qt::FindDirectChildrenOnly))
        preparer->withdraw(this);
    QImage image;
    if (m_early.valid() && m_earlyFor == target) {
        // Started before the window was set up, and most likely done by now.
        try {
            image = m_early.get();
        } catch (const std::future_error &) {
            // The early read was abandoned; read it below instead.
        }
    }
    if (image.isNull() && !m_picture.isEmpty() && !(m_stretch && target.isEmpty()))
        image = currentReader()(m_picture, target, {});
    adopt(target, std::move(image));
}

void PictureImage::adopt(QSize target, QImage image)
{
    forget();
    m_prepared = true;
    m_preparedFor = target;
    // Left to itself the pixmap would widen a three-byte photo back to four.
    const Qt::ImageConversionFlags flags =
        image.format() == QImage::Format_RGB888 ? Qt::NoFormatConversion : Qt::AutoColor;
    m_pixmap = QPixmap::fromImage(std::move(image), flags);
    if (m_stretch)
        m_pixmap.setDevicePixelRatio(devicePixelRatioF());
}

void PictureImage::startReadingEarly()
{
    const QSize target = shownSize();
    if ((m_early.valid() && m_earlyFor == target) || preparedFor(target) || m_picture.isEmpty() || !m_stretch || target.isEmpty()
        || !isVisibleTo(window()))
        return;
    m_earlyFor = target;
    m_early = PicturePreparer::of(window())->readEarly(m_picture, target);
}

void PictureImage::readAheadOfWindow()
{
    // Before its window first shows, a picture lying on the window itself is read at
    // once, while the rest of the window is built; one inside a container waits for
    // the window to show, since the container may be hidden by then.
    const QWidget *parent = parentWidget();
    if (parent && parent->isWindow() && !parent->testAttribute(Qt::WA_WState_Polished))
        startReadingEarly();
}

void PictureImage::prepareOnceOnScreen()
{
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    if (m_picture.isEmpty())
        return;
    QWidget *top = window();
    QWindow *handle = top->windowHandle();
    if (!handle) {
        m_watched = top;
    } else if (!handle->isExposed()) {
        // Nothing may delay the first frame: that is what the user waits for.
        m_watched = handle;
    } else {
        PicturePreparer::of(top)->afterFirstFrame(this);
        return;
    }
    m_watched->installEventFilter(this);
}

bool PictureImage::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // The window is about to show: a picture in its first frame is read meanwhile.
        startReadingEarly();
        prepareOnceOnScreen();
    } else if (event->type() == QEvent::ParentChange && testAttribute(Qt::WA_WState_Polished)) {
        prepareOnceOnScreen();
    }
    return QWidget::event(event);
}

bool PictureImage::eventFilter(QObject *watched, QEvent *event)
{
    // The expose event reaches this filter before the window paints its first frame,
    // and the preparer's queued start runs after it.
    if (watched == m_watched) {
        const QEvent::Type awaited = watched->isWidgetType() ? QEvent::Show : QEvent::Expose;
        if (event->type() == awaited)
            prepareOnceOnScreen();
    }
    return QWidget::eventFilter(watched, event);
}

void PictureImage::paintEvent(QPaintEvent *)
{
    prepare();
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_pixmap);
}

void PictureImage::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

PicturePreparer *PicturePreparer::of(QWidget *window)
{
    if (auto *preparer = window->findChild<PicturePreparer *>(QString(), Qt::FindDirectChildrenOnly))
        return preparer;
    return new PicturePreparer(window);
}

PicturePreparer::PicturePreparer(QWidget *window)
    : QObject(window)
    , m_reader(currentReader())
{
    // Reading a picture passes through buffers of about a megabyte that live only
    // until it is scaled. glibc gives such a block pages of its own and returns them
    // when it is freed, but after the first such free it raises that threshold to the
    // block's size, and every later buffer comes from the heap, whose freed pages stay
    // with the process. Fixing the threshold (at glibc's default) keeps them returned.
    static const bool thresholdFixed = [] {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        return true;
    }();
    Q_UNUSED(thresholdFixed);
}

PicturePreparer::~PicturePreparer()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void PicturePreparer::afterFirstFrame(PictureImage *picture)
{
    if (m_waiting.isEmpty())
        QTimer::singleShot(0, this, &PicturePreparer::startWaiting);
    m_waiting.append(picture);
}

void PicturePreparer::startWaiting()
{
    // The largest first: its decoded copy and its scaled copy are both held for a
    // moment, and the less that is held beside them the lower the peak of memory.
    std::stable_sort(m_waiting.begin(), m_waiting.end(), [](const auto &a, const auto &b) {
        const auto area = [](const PictureImage *picture) {
            return picture ? qint64(picture->width()) * picture->height() : 0;
        };
        return area(a) > area(b);
    });
    std::deque<Job> jobs;
    for (const QPointer<PictureImage> &picture : std::as_const(m_waiting)) {
        if (!picture || picture->m_picture.isEmpty())
            continue;
        const QSize target = picture->shownSize();
        if (picture->preparedFor(target) || (picture->m_stretch && target.isEmpty()))
            continue;
        const quint64 id = m_nextId++;
        m_pending.insert(id, picture);
        jobs.push_back({id, picture->m_picture, target, nullptr});
    }
    m_waiting.clear();
    if (jobs.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.insert(m_jobs.end(), jobs.begin(), jobs.end());
    }
    startThread();
}

std::future<QImage> PicturePreparer::readEarly(const QString &path, QSize size)
{
    auto promise = std::make_shared<std::promise<QImage>>();
    std::future<QImage> image = promise->get_future();
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back({m_nextId++, path, size, std::move(promise)});
    }
    startThread();
    return image;
}

void PicturePreparer::startThread()
{
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    m_wake.notify_one();
}

void PicturePreparer::withdraw(PictureImage *picture)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it.value() != picture) {
            ++it;
            continue;
        }
        const quint64 id = it.key();
        it = m_pending.erase(it);
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_jobs, [id](const Job &job) { return job.id == id; });
    }
}

void PicturePreparer::deliver(quint64 id, QSize size, QImage image)
{
    const QPointer<PictureImage> picture = m_pending.take(id);
    // Dropped if the control is gone, has read its picture itself meanwhile, or has
    // been resized since; a resized one reads its picture as it paints.
    if (picture && !picture->preparedFor(picture->shownSize()) && picture->shownSize() == size)
        picture->adopt(size, std::move(image));
    emit pictureHandedOver();
}

void PicturePreparer::run(std::stop_token stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        QImage image = m_reader(job.path, job.size, stop);
        if (stop.stop_requested())
            return;
        if (job.early) {
            job.early->set_value(std::move(image));
            continue;
        }
        QMetaObject::invokeMethod(
            this, [this, id = job.id, size = job.size, image = std::move(image)]() mutable {
                deliver(id, size, std::move(image));
            },
            Qt::QueuedConnection);
    }
}

} // namespace runtime
