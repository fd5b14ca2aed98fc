#include "runtime/pictureimage.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace runtime {

PictureImage::PictureImage(QWidget *parent)
    : QWidget(parent)
{
}

void PictureImage::setPicture(const QString &path)
{
    m_picture = path;
    m_image = QImage();
    update();
}

void PictureImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() && !m_picture.isEmpty()) {
        QImageReader reader(m_picture);
        m_image = reader.read();
    }
    if (m_image.isNull())
        return;
    QPainter painter(this);
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_image);
    } else {
        painter.drawImage(QPoint(0, 0), m_image);
    }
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
