/*
 * Composes the printed text of a form onto a QPainter in millimetre coordinates: the school block
 * both sides of the spread share, the pupil's spread (series, number, name, gendered endings,
 * subject tables, attestation and average) and the back side. TPlacer draws every text through the
 * millimetre primitives and, when a log is given, records each text's box, its line's span and its
 * ink rectangle. The subject tables move a TRowCursor down row by row. The left page returns the
 * index of the first subject it could not hold, and the right page prints from there on.
 * ComposePage chooses between the back side and the spread.
 */
#include "uCompose.h"

#include "render/uWording.h"

#include <QPainter>

namespace {

/// Places the texts of one composition through the millimetre primitives,
/// and writes each down when there is a log.
class TPlacer
{
public:
  // Keeps references only, so the canvas and device must outlive the placer; with a null log the
  // texts are drawn but nothing is noted.
  TPlacer(QPainter &canvas, const TMmDevice &device, TPlacementLog *log) : FCanvas(canvas), FDevice(device), FLog(log)
  {
  }

  // Each text drawn afterwards uses this font, so every block sets its font before its first text.
  void Font(const TDtkFont &font) { ApplyDtkFontMM(FCanvas, FDevice, font); }

  /// Left-aligned at x; the blank gives it spanLeft..spanRight.
  void Left(TPlacedKind kind, int index, int xMm, const QString &text, double yMm, double spanLeft = 1,
            double spanRight = 0)
  {
    TextOutMM(FCanvas, FDevice, xMm, text, yMm);
    Note(kind, index, text, xMm, yMm, spanLeft, spanRight);
  }

  /// Centred on the column centreX.
  void Centred(TPlacedKind kind, int centreXMm, const QString &text, double yMm, double spanLeft, double spanRight)
  {
    TextOutCentredMM(FCanvas, FDevice, centreXMm, text, yMm);
    // The noted left edge is the centre minus half the measured width: centre 105 mm and a 40 mm
    // wide text give 85..125 mm.
    Note(kind, -1, text, centreXMm - WidthMm(text) / 2, yMm, spanLeft, spanRight);
  }

  /// Centred in its line's span.
  void InSpan(TPlacedKind kind, TLinePos pos, const QString &text)
  {
    TextOutInSpanMM(FCanvas, FDevice, pos, text);
    // The text is centred on X + L/2 and the span noted is the line itself: X = 30, L = 20 and an
    // 8 mm wide text give a centre of 40 and a text from 36 to 44 mm.
    Note(kind, -1, text, pos.X + pos.L / 2.0 - WidthMm(text) / 2, pos.Y, pos.X, double(pos.X) + pos.L);
  }

private:
  double PixelsPerMmX() const
  {
    // On a printer the scale comes from its resolution at 25.4 mm per inch (600 dpi gives about
    // 23.6 pixels per mm); every other target uses the screen scale.
    return FDevice.Target == dtPrinter ? FDevice.PrinterDpiX / 25.4 : FDevice.ScreenScaleX;
  }
  double PixelsPerMmY() const
  {
    return FDevice.Target == dtPrinter ? FDevice.PrinterDpiY / 25.4 : FDevice.ScreenScaleY;
  }
  // The width is measured with the font currently set, so it must be taken before the font
  // changes.
  double WidthMm(const QString &text) const { return FCanvas.fontMetrics().horizontalAdvance(text) / PixelsPerMmX(); }

  void Note(TPlacedKind kind, int index, const QString &text, double leftMm, double yMm, double spanLeft,
            double spanRight)
  {
    // Without a log nothing is measured.
    if (!FLog)
      return;
    TPlacedText placed;
    placed.Kind = kind;
    // Texts that do not come from a list carry index -1.
    placed.Index = index;
    placed.Text = text;
    placed.Left = leftMm;
    placed.Right = leftMm + WidthMm(text);
    placed.Bottom = yMm;
    // Y grows downward, so the top lies one font height above the bottom.
    placed.Top = yMm - FCanvas.fontMetrics().height() / PixelsPerMmY();
    placed.SpanLeft = spanLeft;
    placed.SpanRight = spanRight;
    // Ink is the glyphs' tight box, narrower than the advance-based Left..Right.
    placed.Ink = TextInkMm(FCanvas, text, leftMm, yMm, PixelsPerMmX(), PixelsPerMmY());
    FLog->append(placed);
  }

  QPainter &FCanvas;
  const TMmDevice &FDevice;
  TPlacementLog *FLog;
};

/// The span of a layout line: X .. X + L.
std::pair<double, double> Span(const TLayoutLine *line)
{
  // X is an integer and L is added in double, so a fractional length is kept.
  return {double(line->X()), double(line->X()) + line->L()};
}

/// The rows of one table: which entries print and where.
class TTablePrinter
{
public:
  // The cursor is held by reference, so the caller sees the Y below the last printed row.
  TTablePrinter(TPlacer &placer, TRowCursor &cursor, double markRight, bool dpa)
      : FPlacer(placer), FCursor(cursor), FMarkRight(markRight), FDpa(dpa)
  {
  }

  /// Whether the entry takes a row at all: a name and a mark in words.
  static bool TakesRow(const QString &name, const QString &words) { return !name.isEmpty() && !words.isEmpty(); }

  /// Prints one entry on one row, or on two when its name holds "*".
  void PrintEntry(int index, const QString &name, const QString &words)
  {
    // An attestation table notes its texts under their own kinds; the drawing is the same.
    const TPlacedKind subject = FDpa ? TPlacedKind::DpaSubject : TPlacedKind::Subject;
    const TPlacedKind mark = FDpa ? TPlacedKind::DpaMark : TPlacedKind::Mark;
    const TSubjectRows rows = SplitSubjectName(name);
    // A two-row name prints its first part alone and moves one pitch down, so the mark always
    // stands on the entry's last row.
    if (rows.TwoRows) {
      FPlacer.Left(subject, index, FCursor.SubjectX + 1, rows.First, FCursor.Y, FCursor.SubjectX, FCursor.MarkX);
      FCursor.Y += FCursor.Pitch;
    }
    FPlacer.Left(subject, index, FCursor.SubjectX + 1, rows.TwoRows ? rows.Second : rows.First, FCursor.Y,
                 FCursor.SubjectX, FCursor.MarkX);
    // The mark starts 1 mm inside its column, and its span runs from the mark column to markRight.
    FPlacer.Left(mark, index, FCursor.MarkX + 1, words, FCursor.Y, FCursor.MarkX, FMarkRight);
    FCursor.Y += FCursor.Pitch;
  }

private:
  TPlacer &FPlacer;
  TRowCursor &FCursor;
  double FMarkRight;
  bool FDpa;
};

/// Prints entries first..last of names/marks; returns whether a row was printed.
bool PrintSubjectRows(TPlacer &placer, TRowCursor &cursor, double markRight, bool dpa, const TArrayOfString &names,
                      const TArrayOfString &marks, int first, int last, bool female)
{
  TTablePrinter table(placer, cursor, markRight, dpa);
  bool printed = false;
  // The loop stops at last or at the end of the shorter list, whichever comes first; with empty
  // lists it prints nothing and returns false.
  for (int i = first; i <= last && i < names.size() && i < marks.size(); ++i) {
    const QString words = MarkToWords(marks.at(i), female);
    // An entry with no name, or whose mark gives no words, takes no row and moves no cursor.
    if (!TTablePrinter::TakesRow(names.at(i), words))
      continue;
    table.PrintEntry(i, names.at(i), words);
    printed = true;
  }
  return printed;
}

/// The left page: prints the subjects first..last that fit into `rows` rows
/// and returns the index of the first subject that did not fit (last + 1
/// when all did).
int PrintLeftPage(TPlacer &placer, TRowCursor &cursor, double markRight, const TArrayOfString &names,
                  const TArrayOfString &marks, int last, int rows, bool female)
{
  TTablePrinter table(placer, cursor, markRight, false);
  int used = 0;
  // Same bounds and skipping as PrintSubjectRows, but the rows used are counted against the page's
  // limit.
  for (int i = 0; i <= last && i < names.size() && i < marks.size(); ++i) {
    const QString words = MarkToWords(marks.at(i), female);
    if (!TTablePrinter::TakesRow(names.at(i), words))
      continue;
    const int needed = SplitSubjectName(names.at(i)).TwoRows ? 2 : 1;
    // The page stops at the first entry that does not fit, even if a later one-row entry would:
    // with 12 rows, 11 used and a two-row name next, that name's index is returned.
    if (used + needed > rows)
      return i;
    table.PrintEntry(i, names.at(i), words);
    used += needed;
  }
  // Also returned when the lists end before last, so the right page's first pass then prints
  // nothing.
  return last + 1;
}

/// The pupil's non-empty attestation entries as plain lines.
bool PrintFreeDpaLines(TPlacer &placer, TRowCursor &cursor, double rowRight, const TPupil &pupil)
{
  // Each non-empty line takes one row at the cursor and keeps its position in DpaMarks as its
  // index; empty lines take none.
  bool printed = false;
  for (int i = 0; i < pupil.DpaMarks.size(); ++i) {
    const QString &line = pupil.DpaMarks.at(i);
    if (line.isEmpty())
      continue;
    placer.Left(TPlacedKind::FreeDpa, i, cursor.SubjectX + 1, line, cursor.Y, cursor.SubjectX, rowRight);
    cursor.Y += cursor.Pitch;
    printed = true;
  }
  return printed;
}

double LineY(const TLayout &layout, TLayoutItem item)
{
  return layout.Line(item)->Y();
}

int LineX(const TLayout &layout, TLayoutItem item)
{
  return layout.Line(item)->X();
}

void ComposeCommonBlock(TPlacer &placer, const TLayout &layout, const TFontSet &fonts, const TCommonData &common,
                        int currentGrade)
{
  // Only grades 1 and 2 have a school block; any other grade prints nothing here.
  if (currentGrade != 1 && currentGrade != 2)
    return;
  placer.Font(fonts.School);
  const bool ninth = currentGrade == 1;
  const TLayoutLine *god = layout.Line(ninth ? TLayoutItem::GraduationYearLine9 : TLayoutItem::GraduationYearLine11);
  const double school1Y = LineY(layout, TLayoutItem::School1Line);
  const double school2Y = LineY(layout, TLayoutItem::School2Line);
  // The extra bottom line lies one school-line pitch below the second line.
  const double belowY = 2 * school2Y - school1Y;
  const std::pair<double, double> nameSpan = Span(layout.Line(TLayoutItem::Fio1Line));
  const auto [godLeft, godRight] = Span(god);
  // Extra school texts are noted with the default span.
  auto extra = [&](int x, const QString &text, double y) {
    if (!text.isEmpty())
      placer.Left(TPlacedKind::ExtraSchool, -1, x, text, y);
  };
  auto centre = [&](const QString &text, double y) {
    if (!text.isEmpty())
      placer.Centred(TPlacedKind::School, layout.FioCentreX(), text, y, nameSpan.first, nameSpan.second);
  };
  // The year starts 1 mm inside the year line and is noted with that line's span.
  if (!common.GraduationYear.isEmpty())
    placer.Left(TPlacedKind::Year, -1, god->X() + 1, common.GraduationYear, god->Y(), godLeft, godRight);
  if (ninth) {
    centre(common.School1, school1Y);
    centre(common.School2, school2Y);
    // The extra texts are placed at fixed offsets from the year line's X, which differ by grade.
    extra(god->X() + 17, common.DopSchTop, god->Y());
    extra(god->X() + 10, common.DopSchDown, belowY);
  } else {
    centre(common.School1_11, school1Y);
    centre(common.School2_11, school2Y);
    extra(god->X() + 20, common.DopSchTop_11, god->Y());
    extra(god->X() + 30, common.DopSchDown_11, belowY);
  }
}

} // namespace

QRectF TextInkMm(const QPainter &canvas, const QString &text, double leftMm, double bottomMm, double pixelsPerMmX,
                 double pixelsPerMmY)
{
  const QFontMetrics metrics = canvas.fontMetrics();
  // tightBoundingRect is given relative to the baseline, its top negative above it.
  const QRect ink = metrics.tightBoundingRect(text);
  // The baseline lies one descent above the cell bottom: a descent of 4 px at 4 px per mm puts it
  // 1 mm up.
  const double baseline = bottomMm - metrics.descent() / pixelsPerMmY;
  return QRectF(QPointF(leftMm + ink.left() / pixelsPerMmX, baseline + ink.top() / pixelsPerMmY),
                QPointF(leftMm + (ink.right() + 1) / pixelsPerMmX, baseline + (ink.bottom() + 1) / pixelsPerMmY));
}

void ComposeCommonBlock(QPainter &canvas, const TMmDevice &device, const TLayout &layout, const TFontSet &fonts,
                        const TCommonData &common, int currentGrade)
{
  // This overload draws the school block without noting anything.
  TPlacer placer(canvas, device, nullptr);
  ComposeCommonBlock(placer, layout, fonts, common, currentGrade);
}

TSpreadOutcome ComposeSpread(QPainter &canvas, const TMmDevice &device, const TSpreadInput &input)
{
  TSpreadOutcome outcome;
  TPlacer placer(canvas, device, input.Log);
  const TLayout &layout = input.Layout;
  const int grade = input.CurrentGrade;
  // The school block is drawn even without a pupil; only then does the outcome stay with
  // PupilComposed false.
  ComposeCommonBlock(placer, layout, input.Fonts, input.Common, grade);
  if (!input.Pupil)
    return outcome;
  const TPupil &pupil = *input.Pupil;
  const bool female = IsFemale(pupil.Gender);
  // Endings and the average need a known grade; the other texts print for any grade.
  const bool knownGrade = grade == 1 || grade == 2;
  outcome.PupilComposed = true;

  placer.Font(input.Fonts.SeriaNumb);
  const TLayoutLine *seria = layout.Line(TLayoutItem::SeriaLine);
  const TLayoutLine *number = layout.Line(TLayoutItem::NumberLine);
  placer.Left(TPlacedKind::Seria, -1, seria->X() + 1, pupil.Seria, seria->Y(), Span(seria).first, Span(seria).second);
  // The number starts 3 mm inside its line, the series 1 mm.
  placer.Left(TPlacedKind::Number, -1, number->X() + 3, pupil.Number, number->Y(), Span(number).first,
              Span(number).second);

  placer.Font(input.Fonts.FIO);
  const auto [nameLeft, nameRight] = Span(layout.Line(TLayoutItem::Fio1Line));
  // The name is split into two lines, both centred on the same column and both noted with the
  // first name line's span.
  placer.Centred(TPlacedKind::Name, layout.FioCentreX(), FioLine1(pupil.FIO), LineY(layout, TLayoutItem::Fio1Line),
                 nameLeft, nameRight);
  placer.Centred(TPlacedKind::Name, layout.FioCentreX(), FioLine2(pupil.FIO), LineY(layout, TLayoutItem::Fio2Line),
                 nameLeft, nameRight);

  if (knownGrade) {
    placer.Font(FioEndingFont(input.Fonts.FIO));
    const TLayoutLine *ending = layout.Line(grade == 1 ? TLayoutItem::LeftGenderLine9 : TLayoutItem::LeftGenderLine11);
    placer.Left(TPlacedKind::Ending, -1, ending->X() + 1,
                GenderEnding(grade == 1 ? TGenderPlace::LeftGender9 : TGenderPlace::LeftGender11, female), ending->Y(),
                Span(ending).first, Span(ending).second);
  }

  placer.Font(input.Fonts.SubjMark);
  const double leftLastY = LineY(layout, TLayoutItem::LeftLastLine);
  const double dpaFirstY = LineY(layout, TLayoutItem::DpaFirstLine);
  const double rightLastY = LineY(layout, TLayoutItem::RightLastLine);
  const int rightSubjectX = LineX(layout, TLayoutItem::RightFirstSubjLine);
  const int rightMarkX = LineX(layout, TLayoutItem::RightFirstMarkLine);
  const double leftMarkRight = Span(layout.Line(TLayoutItem::LeftFirstMarkLine)).second;
  const double rightMarkRight = Span(layout.Line(TLayoutItem::RightFirstMarkLine)).second;

  // Left page: 12 rows, 13 with the extra bottom row.
  TRowCursor left;
  left.SubjectX = LineX(layout, TLayoutItem::LeftFirstSubjLine);
  left.MarkX = LineX(layout, TLayoutItem::LeftFirstMarkLine);
  left.Y = LineY(layout, TLayoutItem::LeftFirstSubjLine);
  // Twelve rows from the first line to LeftLastLine inclusive make eleven pitches: lines at 80 and
  // 135 mm give a 5 mm pitch.
  left.Pitch = (leftLastY - left.Y) / 11;
  const int leftLast = input.AllowDopBottomRow ? 12 : 11;
  // Indexes 0..11 on 12 rows, or 0..12 on 13 rows with the extra bottom row, which falls one pitch
  // below LeftLastLine.
  const int carried =
      PrintLeftPage(placer, left, leftMarkRight, input.SubjectNames, pupil.Marks, leftLast, leftLast + 1, female);

  // The state final attestation block, whose last row is the average's.
  TRowCursor dpa;
  dpa.SubjectX = rightSubjectX;
  dpa.MarkX = rightMarkX;
  dpa.Pitch = (leftLastY - dpaFirstY) / 5;
  // Six rows from DpaFirstLine down to LeftLastLine; this start equals dpaFirstY, and the sixth
  // row, at leftLastY, is the average's.
  dpa.Y = leftLastY - 5 * dpa.Pitch;
  if (PrintSubjectRows(placer, dpa, rightMarkRight, true, input.DpaSubjectNames, pupil.DpaMarks, 0,
                       int(pupil.DpaMarks.size()) - 1, female)) {
    if (knownGrade) {
      const TLayoutLine *ending = layout.Line(TLayoutItem::RightGenderLine);
      placer.Left(TPlacedKind::Ending, -1, ending->X() + 1, GenderEnding(TGenderPlace::RightGender, female),
                  ending->Y(), Span(ending).first, Span(ending).second);
    }
    // DpaState is 0 when table rows printed, 2 when only free lines printed and 1 when nothing
    // printed; the free lines start at the first row because the cursor did not move.
    outcome.DpaState = 0;
  } else {
    outcome.DpaState = PrintFreeDpaLines(placer, dpa, rightMarkRight, pupil) ? 2 : 1;
  }

  // Right page: what the left page could not hold, then the rest; no row limit.
  TRowCursor right;
  right.SubjectX = rightSubjectX;
  right.MarkX = rightMarkX;
  right.Pitch = (rightLastY - LineY(layout, TLayoutItem::RightFirstSubjLine)) / 11;
  // The extra top row starts one pitch above the first right-hand line.
  right.Y = LineY(layout, TLayoutItem::RightFirstSubjLine) - (input.AllowDopTopRow ? right.Pitch : 0.0);
  // First the subjects the left page refused (none when carried is leftLast + 1), then those past
  // the left page's range.
  PrintSubjectRows(placer, right, rightMarkRight, false, input.SubjectNames, pupil.Marks, carried, leftLast, female);
  PrintSubjectRows(placer, right, rightMarkRight, false, input.SubjectNames, pupil.Marks, leftLast + 1,
                   int(pupil.Marks.size()) - 1, female);

  if (knownGrade) {
    // The caption stands on the right side at the height of the left table's last row; a blank
    // average leaves the caption alone.
    placer.Left(TPlacedKind::AvgCaption, -1, rightSubjectX, AvgCaption(grade), leftLastY, rightSubjectX, rightMarkX);
    const QString average = AvgValue(grade, pupil.AvgMark, pupil.AvgPoints);
    if (!average.isEmpty())
      placer.Left(TPlacedKind::Average, -1, rightMarkX + 1, average, leftLastY, rightMarkX, rightMarkRight);
  }
  return outcome;
}

void ComposeBackSide(QPainter &canvas, const TMmDevice &device, const TBackSideInput &input)
{
  TPlacer placer(canvas, device, input.Log);
  const TLayout &layout = input.Layout;
  // Endings are printed only for index 0 or 1, and 1 selects the feminine form.
  const bool gendered = input.GenderIndex == 0 || input.GenderIndex == 1;
  const bool female = input.GenderIndex == 1;
  auto ending = [&](TLayoutItem item, TGenderPlace place) {
    if (!gendered)
      return;
    const TLayoutLine *line = layout.Line(item);
    placer.Left(TPlacedKind::Ending, -1, line->X() + 1, GenderEnding(place, female), line->Y(), Span(line).first,
                Span(line).second);
  };
  auto put = [&](TLayoutItem item, const QString &text) {
    if (text.isEmpty())
      return;
    const TLayoutLine *line = layout.Line(item);
    placer.Left(TPlacedKind::Back, -1, line->X() + 1, text, line->Y(), Span(line).first, Span(line).second);
  };

  placer.Font(input.Fonts.BackSide);

  // Electives: five rows from the first electives line to the last.
  const TLayoutLine *facult = layout.Line(TLayoutItem::FacultFirstLine);
  // Five rows make four pitches from the first electives line to the last.
  const double pitch = (LineY(layout, TLayoutItem::FacultLastYLine) - facult->Y()) / 4;
  double y = facult->Y();
  for (int i = 0; i < input.Facults.size() && i < 5; ++i) {
    if (!input.Facults.at(i).isEmpty())
      placer.Left(TPlacedKind::Back, i, facult->X() + 1, input.Facults.at(i), y, Span(facult).first,
                  Span(facult).second);
    // Y moves on for empty entries too, so each elective keeps its own row; at most five are
    // printed.
    y += pitch;
  }
  // The ending is printed whenever the list has entries, even if they are all empty.
  if (!input.Facults.isEmpty())
    ending(TLayoutItem::BackTopGenderLine, TGenderPlace::BackTop);

  // The issue date; the blank has the "20" and the "р.".
  if (input.IssueDate.isValid()) {
    placer.InSpan(TPlacedKind::Back, layout.Line(TLayoutItem::DayLine)->Pos(), DateDayText(input.IssueDate));
    placer.InSpan(TPlacedKind::Back, layout.Line(TLayoutItem::MonthLine)->Pos(), DateMonthText(input.IssueDate));
    put(TLayoutItem::YearLine, DateYearText(input.IssueDate));
  }

  if (input.CurrentGrade == 1) {
    if (!input.Get.isEmpty())
      ending(TLayoutItem::Get1Line, TGenderPlace::Get1);
    put(TLayoutItem::Get2Line, input.Get);
    put(TLayoutItem::AwardLine, input.Award);
    if (!input.Award.isEmpty())
      ending(TLayoutItem::Back9LowerGenderLine, TGenderPlace::Back9Lower);
    put(TLayoutItem::Director9Line, input.Director);
    // The registration number uses its own font and is drawn last, so no later text inherits it.
    placer.Font(RegNumFont(input.Fonts.BackSide));
    put(TLayoutItem::RegNum9Line, input.RegNum);
  } else if (input.CurrentGrade == 2) {
    put(TLayoutItem::ZaLine, input.Get);
    if (!input.Medal.isEmpty()) {
      ending(TLayoutItem::MedalluGenderLine, TGenderPlace::Medallu);
      // The medal is centred in its line, and its ending is printed only when there is a medal.
      placer.InSpan(TPlacedKind::Back, layout.Line(TLayoutItem::MedalluLine)->Pos(), input.Medal);
    }
    put(TLayoutItem::Award11Line, input.Award);
    if (!input.Award.isEmpty())
      ending(TLayoutItem::Back11LowerGenderLine, TGenderPlace::Back11Lower);
    put(TLayoutItem::Director11Line, input.Director);
    placer.Font(RegNumFont(input.Fonts.BackSide));
    put(TLayoutItem::RegNum11Line, input.RegNum);
  }
}

TSpreadOutcome ComposePage(QPainter &canvas, const TMmDevice &device, const TPageContent &page)
{
  // A back side takes precedence over a spread, and it, like an empty page, returns a default
  // outcome.
  if (page.Back) {
    ComposeBackSide(canvas, device, *page.Back);
    return {};
  }
  if (page.Spread)
    return ComposeSpread(canvas, device, *page.Spread);
  return {};
}

QStringList MemoLines(const QString &text)
{
  if (text.isEmpty())
    return {};
  // Lines split on '\n'; a trailing newline gives no empty last line, so "a\nb\n" yields "a" and
  // "b", while empty lines in the middle are kept.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n')))
    lines.removeLast();
  return lines;
}
