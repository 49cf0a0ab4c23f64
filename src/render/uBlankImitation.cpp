#include "uBlankImitation.h"

#include "layout/uLayout.h"
#include "render/uMeasuringDevice.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

using enum TLayoutItem;

/// Spread font size in points, zoomed on the screen.
constexpr double SpreadFontPoints = 11;
/// Back side character height in pixels ("font height -13"), zoomed.
constexpr int BackCharHeight = 13;

/// The two forms' grades as CurrentGrade holds them.
constexpr int Grade9 = 1;
constexpr int Grade11 = 2;

TLinePos Pos(const TLayout &layout, TLayoutItem item)
{
  return layout.Line(item)->Pos();
}

/// Notes a word of the blank where it stands, in millimetres.
void NoteWord(const QPainter &canvas, const TMmDevice &device, TPlacementLog *words, double leftMm, double yMm,
              const QString &text)
{
  if (!words)
    return;
  const QFontMetricsF metrics = canvas.fontMetrics();
  TPlacedText word;
  word.Kind = TPlacedKind::BlankWord;
  word.Text = text;
  word.Left = leftMm;
  word.Right = leftMm + metrics.horizontalAdvance(text) / device.ScreenScaleX;
  word.Bottom = yMm;
  word.Top = yMm - metrics.height() / device.ScreenScaleY;
  word.Ink = TextInkMm(canvas, text, leftMm, yMm, device.ScreenScaleX, device.ScreenScaleY);
  words->append(word);
}

/// Left-aligned grey text, cell bottom on y.
void Text(QPainter &canvas, const TMmDevice &device, TPlacementLog *words, int xMm, double yMm, const QString &text)
{
  TextOutMM(canvas, device, xMm, text, yMm);
  NoteWord(canvas, device, words, xMm, yMm, text);
}

/// Grey text centred on a column, cell bottom on y.
void Centred(QPainter &canvas, const TMmDevice &device, TPlacementLog *words, int centreXMm, double yMm,
             const QString &text)
{
  TextOutCentredMM(canvas, device, centreXMm, text, yMm);
  NoteWord(canvas, device, words, centreXMm - canvas.fontMetrics().horizontalAdvance(text) / device.ScreenScaleX / 2,
           yMm, text);
}

/// A field's top-left corner in preview pixels, rounded half to even.
QPoint FieldAt(const TMmDevice &device, double xMm, double yMm)
{
  return QPoint(MmToScreenX(device, xMm), MmToScreenY(device, yMm));
}

/// A field whose top edge lies 5 mm above the line.
QPoint FieldAbove(const TMmDevice &device, double xMm, double lineYMm)
{
  return FieldAt(device, xMm, lineYMm - 5);
}

/// A table of 12 rows between its first row (the layout's first subject
/// and mark lines) and its last row (a layout line on the subject side):
/// the ten rows between get both lines, the last row its mark line only.
void DrawTwelveRows(QPainter &canvas, const TMmDevice &device, TLinePos subject, TLinePos mark, double lastY)
{
  const double pitch = (lastY - subject.Y) / 11;
  DrawTableRows(canvas, device, subject, mark, pitch, 10);
  mark.Y += pitch;
  DrawLineMM(canvas, device, mark);
}

} // namespace

QSize BlankImageSize(const TLayout &layout, const TMmDevice &device)
{
  return QSize(MmToScreenX(device, layout.PageWidth()), MmToScreenY(device, layout.PageHeight()));
}

void PrepareBlankCanvas(QPainter &canvas)
{
  // QPainter draws text with its pen, so one colour serves lines and text.
  // A line is one pixel of the device wide, whatever its pixel ratio: on a
  // screen scaled to 125 % a wider pen would round to one or two pixels.
  QPen pen(BlankImitationColour, 1);
  pen.setCosmetic(true);
  canvas.setPen(pen);
  QFont font(QStringLiteral("Times New Roman"));
  font.setBold(true);
  canvas.setFont(font);
}

void DrawTableRows(QPainter &canvas, const TMmDevice &device, TLinePos &subject, TLinePos &mark, double pitch, int n)
{
  for (int i = 0; i < n; ++i) {
    subject.Y += pitch;
    mark.Y += pitch;
    DrawLineMM(canvas, device, subject);
    DrawLineMM(canvas, device, mark);
  }
}

TFieldPlaces DrawBlankSpread(QPainter &canvas, const TMmDevice &device, const TLayout &layout, int currentGrade,
                             TPlacementLog *words)
{
  PrepareBlankCanvas(canvas);
  QFont font = canvas.font();
  font.setPointSizeF(SpreadFontPoints);
  ApplyFontMM(canvas, device, font);

  const TLinePos fio1 = Pos(layout, Fio1Line);
  const TLinePos seria = Pos(layout, SeriaLine);
  const TLinePos leftSubj = Pos(layout, LeftFirstSubjLine);
  const TLinePos leftMark = Pos(layout, LeftFirstMarkLine);
  const TLinePos rightSubj = Pos(layout, RightFirstSubjLine);
  const TLinePos rightMark = Pos(layout, RightFirstMarkLine);
  const TLinePos rightGender = Pos(layout, RightGenderLine);
  const double leftLastY = layout.Line(LeftLastLine)->Y();
  const double rightLastY = layout.Line(RightLastLine)->Y();
  const double dpaFirstY = layout.Line(DpaFirstLine)->Y();

  if (currentGrade == Grade9) {
    const TLinePos gender = Pos(layout, LeftGenderLine9);
    const TLinePos god = Pos(layout, GraduationYearLine9);
    Centred(canvas, device, words, layout.FioCentreX(), 13, QStringLiteral("ДОДАТОК ДО СВІДОЦТВА"));
    Centred(canvas, device, words, layout.FioCentreX(), 18, QStringLiteral("про базову загальну середню освіту"));
    Text(canvas, device, words, fio1.X, gender.Y, QStringLiteral("закінчи"));
    Text(canvas, device, words, god.X - 7, god.Y, QStringLiteral("у 20"));
    Text(canvas, device, words, god.X + 8, god.Y, QStringLiteral("році"));
  } else if (currentGrade == Grade11) {
    const TLinePos gender = Pos(layout, LeftGenderLine11);
    const TLinePos god = Pos(layout, GraduationYearLine11);
    Centred(canvas, device, words, layout.FioCentreX(), 13, QStringLiteral("ДОДАТОК ДО АТЕСТАТА"));
    Centred(canvas, device, words, layout.FioCentreX(), 18, QStringLiteral("про повну загальну середню освіту"));
    Text(canvas, device, words, fio1.X, gender.Y, QStringLiteral("здобу"));
    Text(canvas, device, words, gender.X + 6, gender.Y, QStringLiteral("повну загальну середню освіту"));
    Text(canvas, device, words, god.X - 7, god.Y, QStringLiteral("в 20"));
    Text(canvas, device, words, god.X + 8, god.Y, QStringLiteral("році у"));
  }

  Text(canvas, device, words, seria.X + seria.L + 1, seria.Y, QStringLiteral("№"));
  Text(canvas, device, words, fio1.X, 67, QStringLiteral("з такими балами:"));
  Text(canvas, device, words, leftSubj.X + 18, 72, QStringLiteral("назва предмета"));
  Text(canvas, device, words, leftMark.X + 12, 72, QStringLiteral("бал"));
  Text(canvas, device, words, rightSubj.X, rightGender.Y, QStringLiteral("Пройш"));
  Text(canvas, device, words, rightGender.X + 8, rightGender.Y, QStringLiteral("державну підсумкову атестацію"));
  Text(canvas, device, words, rightSubj.X, rightGender.Y + 4, QStringLiteral("з таких предметів:"));
  Text(canvas, device, words, rightSubj.X + 18, rightGender.Y + 18, QStringLiteral("назва предмета"));
  Text(canvas, device, words, rightMark.X + 12, rightGender.Y + 18, QStringLiteral("бал"));

  DrawTwelveRows(canvas, device, leftSubj, leftMark, leftLastY);
  DrawTwelveRows(canvas, device, rightSubj, rightMark, rightLastY);

  // The ДПА rows: six from DpaFirstY down to LeftLastY, where the average
  // mark prints; the first row's subject line is DpaFirstLine itself.
  TFieldPlaces places;
  const double pitch = (leftLastY - dpaFirstY) / 5;
  TLinePos dpaSubj = rightSubj;
  TLinePos dpaMark = rightMark;
  dpaSubj.Y = dpaMark.Y = leftLastY - 5 * pitch;
  DrawLineMM(canvas, device, dpaMark);
  places.mmDPA = FieldAbove(device, rightSubj.X, dpaSubj.Y);
  DrawTableRows(canvas, device, dpaSubj, dpaMark, pitch, 5);
  return places;
}

TFieldPlaces DrawBlankBack(QPainter &canvas, const TMmDevice &device, const TLayout &layout, int currentGrade,
                           TPlacementLog *words)
{
  // The back side always starts from a white page.
  const QPaintDevice *paper = canvas.device();
  canvas.fillRect(QRect(0, 0, paper->width(), paper->height()), Qt::white);
  PrepareBlankCanvas(canvas);
  const QFont bold = canvas.font();
  ApplyCharHeightFont(canvas, device, bold, BackCharHeight);
  QFont boldItalic = bold;
  boldItalic.setItalic(true);

  TFieldPlaces places;
  const TLinePos facult = Pos(layout, FacultFirstLine);
  const TLinePos topGender = Pos(layout, BackTopGenderLine);
  const TLinePos month = Pos(layout, MonthLine);
  const TLinePos year = Pos(layout, YearLine);

  // The electives: five lines, of which the first and last are layout lines.
  const double pitch = (layout.Line(FacultLastYLine)->Y() - facult.Y) / 4;
  TLinePos elective = facult;
  for (int i = 0; i < 3; ++i) {
    elective.Y += pitch;
    DrawLineMM(canvas, device, elective);
  }

  Text(canvas, device, words, facult.X, topGender.Y, QStringLiteral("Успішно засвої"));
  Text(canvas, device, words, topGender.X + topGender.L + 1, topGender.Y, QStringLiteral("програму факультативних"));
  Text(canvas, device, words, facult.X, topGender.Y + 4, QStringLiteral("курсів:"));
  places.mmFacults = FieldAbove(device, facult.X, facult.Y);

  // "Директор" alone is italic as well.
  const auto director = [&](int xMm, double yMm) {
    ApplyCharHeightFont(canvas, device, boldItalic, BackCharHeight);
    Text(canvas, device, words, xMm, yMm, QStringLiteral("Директор"));
    ApplyCharHeightFont(canvas, device, bold, BackCharHeight);
  };

  if (currentGrade == Grade9) {
    const TLinePos get1 = Pos(layout, Get1Line);
    const TLinePos award = Pos(layout, AwardLine);
    const TLinePos directorLine = Pos(layout, Director9Line);
    const TLinePos regNum = Pos(layout, RegNum9Line);
    Text(canvas, device, words, facult.X, get1.Y, QStringLiteral("За високі досягнення у навчанні одержа"));
    places.edGet = FieldAt(device, facult.X, get1.Y);
    Text(canvas, device, words, award.X, award.Y - 5, QStringLiteral("За особливі досягнення у вивченні"));
    Text(canvas, device, words, award.X + award.L + 1, award.Y, QStringLiteral("нагороджен"));
    places.edAward = FieldAbove(device, facult.X, award.Y);
    director(award.X, directorLine.Y);
    places.edDirector = FieldAbove(device, directorLine.X, directorLine.Y);
    Text(canvas, device, words, 21, regNum.Y, QStringLiteral("Реєстраційний номер"));
    places.edRegNum = FieldAbove(device, regNum.X, regNum.Y);
  } else if (currentGrade == Grade11) {
    const TLinePos za = Pos(layout, ZaLine);
    const TLinePos medallu = Pos(layout, MedalluLine);
    const TLinePos medalluGender = Pos(layout, MedalluGenderLine);
    const TLinePos award = Pos(layout, Award11Line);
    const TLinePos lowerGender = Pos(layout, Back11LowerGenderLine);
    const TLinePos directorLine = Pos(layout, Director11Line);
    const TLinePos regNum = Pos(layout, RegNum11Line);
    Text(canvas, device, words, facult.X, za.Y, QStringLiteral("За"));
    Text(canvas, device, words, za.X + za.L + 1, za.Y, QStringLiteral("досягнення у"));
    places.edGet = FieldAbove(device, za.X, za.Y);
    Text(canvas, device, words, facult.X, medalluGender.Y, QStringLiteral("навчанні нагороджен"));
    Text(canvas, device, words, medallu.X + medallu.L + 1, medallu.Y, QStringLiteral("медаллю"));
    places.edMedal = FieldAbove(device, medallu.X, medallu.Y);
    Text(canvas, device, words, facult.X, award.Y - 6, QStringLiteral("За особливі досягнення у"));
    Text(canvas, device, words, facult.X, award.Y, QStringLiteral("вивченні"));
    places.edAward = FieldAbove(device, award.X + 3, award.Y);
    Text(canvas, device, words, facult.X, lowerGender.Y, QStringLiteral("нагороджен"));
    director(medallu.X, directorLine.Y);
    places.edDirector = FieldAbove(device, directorLine.X, directorLine.Y);
    Text(canvas, device, words, 21, regNum.Y, QStringLiteral("Реєстраційний номер"));
    places.edRegNum = FieldAbove(device, regNum.X, regNum.Y);
  }

  Text(canvas, device, words, month.X + month.L + 1, month.Y, QStringLiteral("20"));
  Text(canvas, device, words, year.X + year.L + 1, year.Y, QStringLiteral("р."));
  return places;
}

TFieldPlaces RedrawBlankImitation(QImage &imgBlank, const TMmDevice &device, const TLayout &layout, int currentGrade,
                                  bool backSide)
{
  const QSize size = BlankImageSize(layout, device);
  if (imgBlank.deviceIndependentSize().toSize() != size) {
    // A picture with more pixels than points (a screen above 100 %) keeps
    // that ratio.
    const QImage::Format format = imgBlank.isNull() ? QImage::Format_RGB32 : imgBlank.format();
    const qreal ratio = imgBlank.devicePixelRatio();
    imgBlank = size.isEmpty() ? QImage() : QImage((QSizeF(size) * ratio).toSize(), format);
    imgBlank.setDevicePixelRatio(ratio);
  }
  // A page of no size still places the fields; it draws on a scratch pixel.
  QImage scratch;
  if (imgBlank.isNull())
    scratch = QImage(1, 1, QImage::Format_RGB32);
  QImage &target = imgBlank.isNull() ? scratch : imgBlank;
  target.fill(Qt::white);
  QPainter canvas(&target);
  return backSide ? DrawBlankBack(canvas, device, layout, currentGrade)
                  : DrawBlankSpread(canvas, device, layout, currentGrade);
}

void DrawBlankOnPaper(QPainter &canvas, const TMmDevice &printer, const TLayout &layout, int currentGrade,
                      bool backSide)
{
  // The imitation is drawn for a 96-pixel-per-inch screen; zoomed to the
  // printer's resolution it lands where it would on the paper. The
  // printer's pixel 0 lies at its offset from the paper's corner.
  const TMmDevice paper = ScreenDevice(double(printer.PrinterDpiY) / 96.0, 96.0);
  canvas.save();
  canvas.translate(ShiftToPrinterX(printer) - printer.PrinterOffsetLeft * printer.PrinterDpiX,
                   ShiftToPrinterY(printer) - printer.PrinterOffsetTop * printer.PrinterDpiY);
  if (backSide)
    DrawBlankBack(canvas, paper, layout, currentGrade);
  else
    DrawBlankSpread(canvas, paper, layout, currentGrade);
  canvas.restore();
}

TPlacementLog BlankWords(const TLayout &layout, int currentGrade, bool backSide, int dpi)
{
  // Drawn as onto paper at the printer's resolution (see DrawBlankOnPaper),
  // on a device that keeps nothing but the measures.
  TMeasuringDevice paper(dpi);
  const TMmDevice device = ScreenDevice(dpi / 96.0, 96.0);
  TPlacementLog words;
  QPainter canvas(&paper);
  if (backSide)
    DrawBlankBack(canvas, device, layout, currentGrade, &words);
  else
    DrawBlankSpread(canvas, device, layout, currentGrade, &words);
  return words;
}
