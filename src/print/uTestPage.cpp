#include "uTestPage.h"

#include "store/uPrinterOffsets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

/// How far in from the edges the paper's outline runs, and the crosshairs stand.
constexpr double OutlineInsetMm = 5.0;
constexpr double CrossInsetMm = 20.0;
/// Half the length of a crosshair's arms.
constexpr double CrossArmMm = 5.0;
/// A crosshair's label starts this far right of its centre, and this far
/// below it (above it for the centre's cross).
constexpr double CrossLabelGapMm = 1.0;
/// The rulers' ticks: every millimetre, longer every 5 and 10; their
/// numbers start just below (or right of) the longest ticks.
constexpr double TickMm = 3.0;
constexpr double FiveTickMm = 4.5;
constexpr double TenTickMm = 6.0;
constexpr double RulerNumberMm = 6.5;
/// The heading's top.
constexpr double HeadingTopMm = 10.0;
/// A line's name stands this far above the line and left of its end.
constexpr double NameGapMm = 0.3;
/// The short upright ticks at both ends of a line, reaching up into where its text sits.
constexpr double LineEndTickMm = 1.5;
/// The room kept free beside a crosshair's arms and around its label.
constexpr double CrossClearMm = 0.3;

const char *const ShortNames[LayoutItemCount] = {
    "Серія",
    "Номер",
    "Прізвище",
    "Ім'я, по батькові",
    "закінчи__",
    "у 20__ році",
    "здобу__",
    "в 20__ році",
    "Пройш__",
    "Заклад, рядок 1",
    "Заклад, рядок 2",
    "Предмети ліві, перший",
    "Оцінки ліві, перша",
    "Предмети праві, перший",
    "Оцінки праві, перша",
    "Предмети ліві, останній",
    "Предмети праві, останній",
    "ДПА, перший",
    "засвої__",
    "Факультативи, перший",
    "одержа__",
    "Одержав (документ)",
    "Нагорода",
    "нагороджен__",
    "Директор",
    "Реєстраційний номер",
    "За __ досягнення",
    "__ медаллю",
    "нагороджен__ (медаллю)",
    "вивченні __",
    "нагороджен__ (грамотою)",
    "Директор",
    "Реєстраційний номер",
    "День",
    "Місяць",
    "Рік",
    "Факультативи, останній",
};

/// A number of millimetres as the page writes it: "20", "105,5".
QString MmText(double mm)
{
  QString text = QString::number(std::round(mm * 10) / 10, 'f', 1);
  if (text.endsWith(QLatin1String(".0")))
    text.chop(2);
  return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

/// A pen `mm` wide in the device's pixels.
QPen ThinPen(const TMmDevice &device, double mm)
{
  QPen pen(Qt::black, mm / 25.4 * device.PrinterDpiX);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

/// The sans-serif face of the page's labels at `points`.
QFont LabelFont(double points)
{
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  return font;
}

void DrawRulers(QPainter &canvas, const TMmDevice &device, int width, int height)
{
  canvas.setPen(ThinPen(device, 0.1));
  const auto tick = [](int mm) { return mm % 10 == 0 ? TenTickMm : mm % 5 == 0 ? FiveTickMm : TickMm; };
  for (int x = 1; x < width; ++x)
    DrawPrintedLineMM(canvas, device, x, 0, x, tick(x));
  for (int y = 1; y < height; ++y)
    DrawPrintedLineMM(canvas, device, 0, y, tick(y), y);
  ApplyFontMM(canvas, device, LabelFont(6));
  for (int x = 10; x <= width - 10; x += 10)
    TextOutPrintedMM(canvas, device, x, RulerNumberMm, QString::number(x), Qt::AlignHCenter | Qt::AlignTop);
  for (int y = 10; y <= height - 10; y += 10)
    TextOutPrintedMM(canvas, device, RulerNumberMm, y, QString::number(y), Qt::AlignLeft | Qt::AlignVCenter);
}

/// Where a text placed as TextOutPrintedMM places it would stand, in
/// millimetres, with the canvas's current font.
QRectF PrintedTextBox(const QPainter &canvas, const TMmDevice &device, double xMm, double yMm, const QString &text,
                      Qt::Alignment alignment)
{
  const QFontMetricsF metrics = canvas.fontMetrics();
  const double width = metrics.horizontalAdvance(text) / device.PrinterDpiX * 25.4;
  const double height = (metrics.ascent() + metrics.descent()) / device.PrinterDpiY * 25.4;
  const double left = alignment & Qt::AlignHCenter ? xMm - width / 2 : alignment & Qt::AlignRight ? xMm - width : xMm;
  const double top = alignment & Qt::AlignVCenter ? yMm - height / 2 : alignment & Qt::AlignBottom ? yMm - height : yMm;
  return QRectF(left, top, width, height);
}

bool ClearOf(const QRectF &box, const QList<QRectF> &taken)
{
  return std::none_of(taken.cbegin(), taken.cend(), [&box](const QRectF &mark) { return box.intersects(mark); });
}

/// Draws the outline and the crosshairs; returns what the crosshairs and
/// their labels cover, with a little room around, for the lines' names to
/// keep clear of.
QList<QRectF> DrawOutlineAndCrosses(QPainter &canvas, const TMmDevice &device, double width, double height)
{
  canvas.setPen(ThinPen(device, 0.15));
  const double left = OutlineInsetMm;
  const double top = OutlineInsetMm;
  const double right = width - OutlineInsetMm;
  const double bottom = height - OutlineInsetMm;
  DrawPrintedLineMM(canvas, device, left, top, right, top);
  DrawPrintedLineMM(canvas, device, right, top, right, bottom);
  DrawPrintedLineMM(canvas, device, right, bottom, left, bottom);
  DrawPrintedLineMM(canvas, device, left, bottom, left, top);

  ApplyFontMM(canvas, device, LabelFont(7));
  QList<QRectF> taken;
  const QList<QPointF> crosses = TestPageCrosses(width, height);
  for (qsizetype i = 0; i < crosses.size(); ++i) {
    const QPointF &cross = crosses.at(i);
    DrawPrintedLineMM(canvas, device, cross.x() - CrossArmMm, cross.y(), cross.x() + CrossArmMm, cross.y());
    DrawPrintedLineMM(canvas, device, cross.x(), cross.y() - CrossArmMm, cross.x(), cross.y() + CrossArmMm);
    // Below right of a corner's cross; above right of the centre's, clear
    // of the lines that pass below the middle of a spread.
    const bool centre = i == crosses.size() - 1;
    const QPointF at(cross.x() + CrossLabelGapMm, centre ? cross.y() - CrossLabelGapMm : cross.y() + CrossLabelGapMm);
    const Qt::Alignment alignment = Qt::AlignLeft | (centre ? Qt::AlignBottom : Qt::AlignTop);
    const QString label = TestPageCrossLabel(cross);
    TextOutPrintedMM(canvas, device, at.x(), at.y(), label, alignment);
    const QMarginsF room(CrossClearMm, CrossClearMm, CrossClearMm, CrossClearMm);
    taken << QRectF(cross.x() - CrossArmMm, cross.y(), 2 * CrossArmMm, 0).marginsAdded(room)
          << QRectF(cross.x(), cross.y() - CrossArmMm, 0, 2 * CrossArmMm).marginsAdded(room)
          << PrintedTextBox(canvas, device, at.x(), at.y(), label, alignment).marginsAdded(room);
  }
  return taken;
}

/// Where a line's name goes: above its end, as a rule; where that runs into
/// a crosshair or its label, above its start, then below its end or start,
/// and last above its end again but lifted clear of the crosshair's arm.
QPointF NamePlace(const QPainter &canvas, const TMmDevice &device, double x1, double x2, double y, const QString &name,
                  const QList<QRectF> &taken, Qt::Alignment &alignment)
{
  const struct
  {
    double X;
    double Y;
    Qt::Alignment Alignment;
  } places[] = {
      {x2 - NameGapMm, y - NameGapMm, Qt::AlignRight | Qt::AlignBottom},
      {x1 + NameGapMm, y - NameGapMm, Qt::AlignLeft | Qt::AlignBottom},
      {x2 - NameGapMm, y + NameGapMm, Qt::AlignRight | Qt::AlignTop},
      {x1 + NameGapMm, y + NameGapMm, Qt::AlignLeft | Qt::AlignTop},
  };
  for (const auto &place : places) {
    if (ClearOf(PrintedTextBox(canvas, device, place.X, place.Y, name, place.Alignment), taken)) {
      alignment = place.Alignment;
      return QPointF(place.X, place.Y);
    }
  }
  alignment = places[0].Alignment;
  QRectF box = PrintedTextBox(canvas, device, places[0].X, places[0].Y, name, alignment);
  for (bool moved = true; moved;) {
    moved = false;
    for (const QRectF &mark : taken) {
      if (box.intersects(mark)) {
        box.moveBottom(mark.top());
        moved = true;
      }
    }
  }
  return QPointF(places[0].X, box.bottom());
}

void DrawLayoutLines(QPainter &canvas, const TMmDevice &device, const TLayout &layout, int grade, bool backSide,
                     const QList<QRectF> &taken)
{
  const QList<TLayoutLine *> &lines = backSide ? layout.BackLines() : layout.FrontLines();
  ApplyFontMM(canvas, device, LabelFont(6));
  canvas.setPen(ThinPen(device, 0.1));
  for (const TLayoutLine *line : lines) {
    if (line->Grades() != 3 && line->Grades() != grade)
      continue;
    const double x1 = line->X();
    const double x2 = x1 + line->L();
    const double y = line->Y();
    DrawPrintedLineMM(canvas, device, x1, y, x2, y);
    DrawPrintedLineMM(canvas, device, x1, y - LineEndTickMm, x1, y);
    DrawPrintedLineMM(canvas, device, x2, y - LineEndTickMm, x2, y);
    // The name ends where the line does: lines start near the left ruler's
    // numbers more often than they end there.
    const QString name = LayoutLineShortName(TLayoutItem(layout.Lines().indexOf(line)));
    Qt::Alignment alignment;
    const QPointF at = NamePlace(canvas, device, x1, x2, y, name, taken, alignment);
    TextOutPrintedMM(canvas, device, at.x(), at.y(), name, alignment);
  }
}

} // namespace

TTestPage::TTestPage(const TLayout &layout, int grade, bool backSide)
    : FLayout(layout), FGrade(grade), FBackSide(backSide)
{
}

QString TTestPage::Title() const
{
  return JobTitle(QString(), QStringLiteral("тестова сторінка, ") + (FBackSide ? BackSideName : SpreadSideName));
}

TSpreadOutcome TTestPage::DrawPage(int, QPainter &canvas, const TMmDevice &device) const
{
  const int width = FLayout.PageWidth();
  const int height = FLayout.PageHeight();
  canvas.save();
  DrawRulers(canvas, device, width, height);
  const QList<QRectF> crosses = DrawOutlineAndCrosses(canvas, device, width, height);
  DrawLayoutLines(canvas, device, FLayout, FGrade, FBackSide, crosses);

  const QString directions = OffsetDirectionsText(QPointF(device.ShiftXMm, device.ShiftYMm));
  const QString heading = QStringLiteral("Тестова сторінка: %1, %2; %3")
                              .arg(FBackSide ? BackSideName : SpreadSideName,
                                   FGrade == 2 ? QStringLiteral("11 клас") : QStringLiteral("9 клас"),
                                   directions.isEmpty() ? QStringLiteral("без зсуву принтера")
                                                        : QStringLiteral("зсув принтера %1").arg(directions));
  ApplyFontMM(canvas, device, LabelFont(7));
  TextOutPrintedMM(canvas, device, width / 2.0, HeadingTopMm, heading, Qt::AlignHCenter | Qt::AlignTop);
  canvas.restore();
  return {};
}

QList<QPointF> TestPageCrosses(double width, double height)
{
  return {QPointF(CrossInsetMm, CrossInsetMm), QPointF(width - CrossInsetMm, CrossInsetMm),
          QPointF(CrossInsetMm, height - CrossInsetMm), QPointF(width - CrossInsetMm, height - CrossInsetMm),
          QPointF(width / 2, height / 2)};
}

QString TestPageCrossLabel(const QPointF &point)
{
  return MmText(point.x()) + QStringLiteral("; ") + MmText(point.y());
}

QString LayoutLineShortName(TLayoutItem item)
{
  const int index = int(item);
  return index >= 0 && index < LayoutItemCount ? QString::fromUtf8(ShortNames[index]) : QString();
}
