/*
 * Paints the ribbon images and the pupil-state marks at run time with QPainter onto transparent
 * pixmaps. RibbonImage picks one of several sources for each image: a grade badge, a lined sheet
 * with a mark drawn over it, a printer, or the application style's standard icon. The helpers
 * share one 32-pixel square canvas, and every coordinate below is a pixel on that canvas.
 * PupilStateIcon instead combines an error or warning sign and a printed tick on a 32×16 strip.
 */
#include "uIcons.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

constexpr int Size = 32;

QPixmap Blank()
{
  // The pixmap is filled transparent so only the painted shapes show.
  QPixmap pm(Size, Size);
  pm.fill(Qt::transparent);
  return pm;
}

/// A digit badge: the grade pictures "9" and "11".
QIcon GradeIcon(const QString &digits)
{
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x15, 0x42, 0x8B), 2));
  p.setBrush(QColor(0xFF, 0xF3, 0xC4));
  // The rectangle is inset 2 px on each side, so the 2-px pen stays inside the canvas.
  p.drawRoundedRect(QRectF(2, 2, Size - 4, Size - 4), 6, 6);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setBold(true);
  // Two digits get a smaller size to fit the badge: "11" is 18 px and "9" is 22 px.
  f.setPixelSize(digits.size() > 1 ? 18 : 22);
  p.setFont(f);
  p.setPen(QColor(0xB0, 0x20, 0x20));
  p.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, digits);
  return QIcon(pm);
}

/// A sheet of paper with an optional mark drawn over it.
QIcon SheetIcon(const std::function<void(QPainter &)> &mark, bool landscape = false)
{
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x60, 0x70, 0x90), 1));
  p.setBrush(Qt::white);
  // The half-pixel origins put 1-px lines on pixel centres, so they stay sharp with antialiasing.
  // Portrait is 19×27 and landscape is 27×19, each centred on the canvas.
  const QRectF sheet = landscape ? QRectF(2.5, 7.5, 27, 19) : QRectF(6.5, 2.5, 19, 27);
  p.drawRect(sheet);
  p.setPen(QPen(QColor(0xA0, 0xB0, 0xC8), 1));
  // Rules run every 4 px from 5 px below the top while above bottom−3. Portrait (top 2.5, bottom
  // 29.5) gets y = 7.5, 11.5, 15.5, 19.5 and 23.5; landscape (top 7.5, bottom 26.5) gets 12.5,
  // 16.5 and 20.5.
  for (qreal y = sheet.top() + 5; y < sheet.bottom() - 3; y += 4)
    p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
  // The mark is drawn after the rules, over them. An empty function leaves a plain sheet, as for
  // BlankAppearance.
  if (mark)
    mark(p);
  return QIcon(pm);
}

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
  return QApplication::style()->standardIcon(pixmap);
}

QIcon PrinterIcon(bool withDialog)
{
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x50), 1.5));
  p.setBrush(Qt::white);
  // The paper top, the body and the output sheet are drawn in that order, each overlapping the one
  // before it.
  p.drawRect(QRectF(9, 3, 14, 10));
  p.setBrush(QColor(0x9D, 0xB3, 0xD6));
  p.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 20, 14, 9));
  // The orange disc at the lower right sets SelectPrinter apart from Print.
  if (withDialog) {
    p.setBrush(QColor(0xFF, 0xD9, 0x8A));
    p.drawEllipse(QRectF(20, 18, 11, 11));
  }
  return QIcon(pm);
}

} // namespace

QIcon RibbonImage(TRibbonImage image)
{
  switch (image) {
  case TRibbonImage::Grade9:
    return GradeIcon(QStringLiteral("9"));
  case TRibbonImage::Grade11:
    return GradeIcon(QStringLiteral("11"));
  case TRibbonImage::SharedData:
    return SheetIcon([](QPainter &p) {
      p.setPen(QPen(QColor(0x2A, 0x5C, 0xAA), 2));
      p.drawLine(QPointF(9, 9), QPointF(23, 9));
    });
  case TRibbonImage::OpenTemplate:
    return SheetIcon([](QPainter &p) {
      p.setPen(QPen(QColor(0x1E, 0x7B, 0x34), 1));
      p.setBrush(QColor(0x1E, 0x7B, 0x34));
      p.drawRect(QRectF(15, 15, 14, 14));
      p.setPen(Qt::white);
      p.drawLine(QPointF(18, 18), QPointF(26, 26));
      p.drawLine(QPointF(26, 18), QPointF(18, 26));
    });
  case TRibbonImage::ImportFromExcel:
    return SheetIcon([](QPainter &p) {
      p.setPen(QPen(QColor(0x1E, 0x7B, 0x34), 3));
      p.drawLine(QPointF(12, 22), QPointF(26, 22));
      p.drawLine(QPointF(20, 16), QPointF(26, 22));
      p.drawLine(QPointF(20, 28), QPointF(26, 22));
    });
  case TRibbonImage::OpenBackData:
    return StandardIcon(QStyle::SP_DialogOpenButton);
  case TRibbonImage::SaveBackData:
    return StandardIcon(QStyle::SP_DialogSaveButton);
  case TRibbonImage::BlankAppearance:
    return SheetIcon({}, true);
  case TRibbonImage::SideSwitch:
    return SheetIcon(
        [](QPainter &p) {
          p.setPen(QPen(QColor(0x2A, 0x5C, 0xAA), 2));
          // Angles are in sixteenths of a degree: the arc starts at 30° and spans 300°, leaving a
          // 60° gap.
          p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 300 * 16);
        },
        true);
  case TRibbonImage::BlankSettings:
    return SheetIcon(
        [](QPainter &p) {
          p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 2));
          p.drawLine(QPointF(4, 16), QPointF(28, 16));
          p.drawLine(QPointF(16, 9), QPointF(16, 23));
        },
        true);
  case TRibbonImage::Fonts:
    return SheetIcon([](QPainter &p) {
      QFont f(QStringLiteral("Liberation Serif"));
      f.setPixelSize(20);
      f.setBold(true);
      f.setItalic(true);
      p.setFont(f);
      p.setPen(QColor(0x15, 0x42, 0x8B));
      p.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, QStringLiteral("Аа"));
    });
  case TRibbonImage::Undo:
    return StandardIcon(QStyle::SP_ArrowBack);
  case TRibbonImage::SaveBlankSettings:
    return StandardIcon(QStyle::SP_DialogSaveButton);
  case TRibbonImage::Print:
    return PrinterIcon(false);
  case TRibbonImage::SelectPrinter:
    return PrinterIcon(true);
  case TRibbonImage::Help:
    return StandardIcon(QStyle::SP_DialogHelpButton);
  case TRibbonImage::CheckUpdate:
    return StandardIcon(QStyle::SP_BrowserReload);
  case TRibbonImage::About:
    return StandardIcon(QStyle::SP_MessageBoxInformation);
  case TRibbonImage::TestPage:
    return SheetIcon(
        [](QPainter &p) {
          p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1.5));
          // Four crosses with 3-px arms near the sheet's corners.
          for (const QPointF &c : {QPointF(8, 12), QPointF(24, 12), QPointF(8, 22), QPointF(24, 22)}) {
            p.drawLine(c - QPointF(3, 0), c + QPointF(3, 0));
            p.drawLine(c - QPointF(0, 3), c + QPointF(0, 3));
          }
        },
        true);
  case TRibbonImage::CheckClass:
    return SheetIcon([](QPainter &p) {
      p.setPen(QPen(QColor(0x1E, 0x8A, 0x3C), 2.5));
      p.drawLine(QPointF(9, 17), QPointF(14, 22));
      p.drawLine(QPointF(14, 22), QPointF(23, 10));
    });
  case TRibbonImage::ClassPdf:
    return SheetIcon([](QPainter &p) {
      QFont f(QStringLiteral("Liberation Sans"));
      f.setBold(true);
      f.setPixelSize(9);
      p.setFont(f);
      p.setPen(QColor(0xB0, 0x20, 0x20));
      p.drawText(QRect(6, 11, 20, 12), Qt::AlignCenter, QStringLiteral("PDF"));
    });
  case TRibbonImage::PrinterOffset:
    return SheetIcon(
        [](QPainter &p) {
          p.setPen(QPen(QColor(0x2A, 0x5C, 0xAA), 2));
          p.drawLine(QPointF(8, 17), QPointF(24, 17));
          p.drawLine(QPointF(19, 12), QPointF(24, 17));
          p.drawLine(QPointF(19, 22), QPointF(24, 17));
        },
        true);
  }
  // Any enum value the switch does not handle yields a null icon.
  return QIcon();
}

QIcon PupilStateIcon(bool error, bool warning, bool spreadPrinted, bool backPrinted)
{
  // Nothing to show is a clear picture of the same size, so that every name
  // in the list starts at the same place.
  QPixmap pm(32, 16);
  // The left 16 px hold the error or warning sign and the right part holds the printed tick.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // An error takes precedence: with both flags set, only the red circle is drawn.
  if (error) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(8, 4), QPointF(8, 9.5));
    p.drawPoint(QPointF(8, 12.5));
  } else if (warning) {
    QPainterPath triangle;
    triangle.moveTo(8, 1);
    triangle.lineTo(15, 15);
    triangle.lineTo(1, 15);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(0xF2, 0xA9, 0x00));
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(8, 6), QPointF(8, 10.5));
    p.drawPoint(QPointF(8, 13));
  }
  // The tick is dark green once the spread is printed, and pale green when only the back is
  // printed.
  if (spreadPrinted || backPrinted) {
    p.setPen(QPen(spreadPrinted ? QColor(0x1E, 0x8A, 0x3C) : QColor(0x8F, 0xBF, 0x9C), 2.6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawLine(QPointF(19, 8), QPointF(23, 12.5));
    p.drawLine(QPointF(23, 12.5), QPointF(30, 3));
  }
  // Painting is finished before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}
