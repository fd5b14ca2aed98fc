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

namespace runtime {

namespace {

// Pictures to get ready once their window is on the screen, one a turn of the event
// loop so that keys and clicks are not held up behind all of them.
QList<QPointer<PictureImage>> &waiting()
{
    static QList<QPointer<PictureImage>> pictures;
    return pictures;
}

// The picture, at the given size already where it can be scaled as it is decoded.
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
    return reader.read();
}

} // namespace

PictureImage::PictureImage(QWidget *parent)
    : QWidget(parent)
{
}

void PictureImage::setPicture(const QString &path)
{
    m_picture = path;
    forget();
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
    m_prepared = false;
    m_preparedFor = QSize();
    m_pixmap = QPixmap();
}

void PictureImage::prepare()
{
    const QSize target = shownSize();
    if (m_prepared && m_preparedFor == target)
        return;
    forget();
    m_prepared = true;
    m_preparedFor = target;
    if (m_picture.isEmpty() || (m_stretch && target.isEmpty()))
        return;

    QImage image = readPicture(m_picture, target);
    if (m_stretch && !image.isNull() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pixmap = QPixmap::fromImage(std::move(image));
    if (m_stretch)
        m_pixmap.setDevicePixelRatio(devicePixelRatioF());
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
        // Not before: the first frame is what the user waits for.
        m_watched = handle;
    } else {
        QList<QPointer<PictureImage>> &pictures = waiting();
        if (pictures.isEmpty())
            QTimer::singleShot(0, QCoreApplication::instance(), &PictureImage::prepareNextWaiting);
        pictures.append(this);
        return;
    }
    m_watched->installEventFilter(this);
}

void PictureImage::prepareNextWaiting()
{
    QList<QPointer<PictureImage>> &pictures = waiting();
    while (!pictures.isEmpty()) {
        const QPointer<PictureImage> picture = pictures.takeFirst();
        if (picture) {
            picture->prepare();
            break;
        }
    }
    if (!pictures.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &PictureImage::prepareNextWaiting);
}

bool PictureImage::event(QEvent *event)
{
    if (event->type() == QEvent::Polish || (event->type() == QEvent::ParentChange && testAttribute(Qt::WA_WState_Polished)))
        prepareOnceOnScreen();
    return QWidget::event(event);
}

bool PictureImage::eventFilter(QObject *watched, QEvent *event)
{
    // The expose event reaches this filter before the window paints its first frame,
    // and the queued call runs after it.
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

} // namespace runtime
