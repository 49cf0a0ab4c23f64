#include "uPreviewImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

TPreviewImage::TPreviewImage(QWidget *parent) : QWidget(parent)
{
}

bool TPreviewImage::pictureFits() const
{
  return FPicture.deviceIndependentSize().toSize() == size().expandedTo(QSize(1, 1)) &&
         FPicture.devicePixelRatio() == devicePixelRatioF();
}

void TPreviewImage::resetPicture()
{
  // The redraw path clears the same picture again and again: keep its memory.
  // On a screen scaled above 100 % the picture has the screen's pixels, so
  // that its text is as sharp as the rest of the window.
  if (!pictureFits()) {
    const qreal ratio = devicePixelRatioF();
    const QSize logical = size().expandedTo(QSize(1, 1));
    FPicture = QImage(QSize(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
    FPicture.setDevicePixelRatio(ratio);
  }
  FPicture.fill(FTransparent ? Qt::transparent : Qt::white);
  update();
}

void TPreviewImage::setTransparent(bool transparent)
{
  if (FTransparent == transparent)
    return;
  FTransparent = transparent;
  update();
}

void TPreviewImage::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  if (!FTransparent)
    p.fillRect(rect(), Qt::white);
  if (!FPicture.isNull())
    p.drawImage(QPointF(0, 0), FPicture);
}

void TPreviewImage::mousePressEvent(QMouseEvent *event)
{
  FPressed = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TPreviewImage::mouseReleaseEvent(QMouseEvent *event)
{
  if (FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  FPressed = false;
  QWidget::mouseReleaseEvent(event);
}
