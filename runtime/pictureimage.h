#pragma once

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace runtime {

// The form run time's Image control: shows a picture, stretched to fill its rectangle
// or at its own size, and paints nothing where the picture is transparent.
//
// Only the picture as it is shown is kept, scaled once; a control that is hidden when
// its window first appears gets its picture ready soon after, so that showing it later
// does not stall on decoding.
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
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QSize shownSize() const;
    void prepare();
    void forget();
    void prepareOnceOnScreen();
    static void prepareNextWaiting();

    QString m_picture;
    bool m_stretch = false;
    bool m_pressed = false;
    bool m_prepared = false;
    // The device pixels the pixmap was made for; empty for a picture at its own size.
    QSize m_preparedFor;
    QPixmap m_pixmap;
    // The window, or its widget until the window exists, whose first appearance is awaited.
    QPointer<QObject> m_watched;
};

} // namespace runtime
