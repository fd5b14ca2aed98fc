#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace runtime {

// The form run time's Image control: shows a picture, stretched to fill its rectangle
// or at its own size, and paints nothing where the picture is transparent.
class PictureImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit PictureImage(QWidget *parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString &path);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_picture;
    bool m_stretch = false;
    bool m_pressed = false;
    QImage m_image;
};

} // namespace runtime
