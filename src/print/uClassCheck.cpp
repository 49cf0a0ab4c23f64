/*
 * Checks a class before printing by running one TChecker through the class-wide data, the back
 * side, each pupil and then duplicate document numbers, collecting problems in a list. Layout
 * checks compose each page on a measuring device at the printer's resolution, with a placement log
 * that records every placed text. Each text is then compared with its line's span, with the other
 * texts of the same side, with the blank's own printed words and with the printable rectangle.
 * Class-wide texts recur on every pupil's spread, so they go through Once, which keeps a set of
 * cell-and-text keys so that each is reported only once. CheckClass then stably sorts the problems
 * by pupil.
 */
#include "uClassCheck.h"

#include "layout/uLayout.h"
#include "render/uBlankImitation.h"
#include "render/uMeasuringDevice.h"
#include "render/uWording.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace {

/// How far a text may go past its place before it counts (millimetres).
constexpr double Slack = 0.05;

// Formats millimetres with one decimal in the current locale, so 0.27 becomes "0.3", or "0,3"
// where the locale uses a comma.
QString Mm(double value)
{
  return QLocale().toString(value, 'f', 1);
}

/// The problems of one check, with the texts already reported for the class.
class TChecker
{
public:
  // Builds what stays fixed for the whole class: a device at the printer's dpi on both axes, the
  // blank's own words for both sides at that dpi and grade, and the printable rectangle. An empty
  // PrintableMm falls back to the whole page from the layout, so texts off the paper are still
  // caught.
  TChecker(const TClassPrint &print, const TClassColumns &columns, const TCheckPrinter &printer)
      : FPrint(print), FColumns(columns), FMeasure(printer.Dpi)
  {
    FDevice = PrinterDevice(printer.Dpi, printer.Dpi);
    FSpreadWords = BlankWords(print.Layout, print.CurrentGrade, false, printer.Dpi);
    FBackWords = BlankWords(print.Layout, print.CurrentGrade, true, printer.Dpi);
    FPrintable = printer.PrintableMm.isEmpty() ? QRectF(0, 0, print.Layout.PageWidth(), print.Layout.PageHeight())
                                               : printer.PrintableMm;
  }

  // Problems in the order they were found; CheckClass sorts a copy.
  QList<TClassProblem> Problems;

  // Appends without any deduplication; problems of class texts that could recur go through Once
  // instead.
  void Add(TProblemLevel level, int pupil, const QString &cell, bool back, const QString &text,
           TProblemMend mend = TProblemMend::Workbook)
  {
    Problems.append({level, pupil, cell, back, text, mend});
  }

  void CheckCommonData()
  {
    // CurrentGrade 1 picks the ninth-grade school lines; any other value picks the eleventh-grade
    // ones.
    const bool ninth = FPrint.CurrentGrade == 1;
    const TCommonData &c = FPrint.Common;
    const QString &line1 = ninth ? c.School1 : c.School1_11;
    const QString &line2 = ninth ? c.School2 : c.School2_11;
    // Both lines empty is an error; exactly one empty line is only a warning.
    if (line1.isEmpty() && line2.isEmpty())
      Add(TProblemLevel::Error, -1, {}, false,
          NoSchoolNameProblem + QStringLiteral(" для %1 класу (панель «Спільні дані...»).").arg(ninth ? 9 : 11),
          TProblemMend::CommonData);
    else if (line1.isEmpty() || line2.isEmpty())
      // A short name may stand on one line on purpose.
      Add(TProblemLevel::Warning, -1, {}, false,
          QStringLiteral("%1 рядок назви навчального закладу для %2 класу порожній: на бланку він лишиться "
                         "незаповненим (панель «Спільні дані...»).")
              .arg(line1.isEmpty() ? QStringLiteral("Перший") : QStringLiteral("Другий"))
              .arg(ninth ? 9 : 11),
          TProblemMend::CommonData);
    if (c.GraduationYear.isEmpty())
      Add(TProblemLevel::Error, -1, {}, false, QStringLiteral("Не вказано рік випуску (панель «Спільні дані...»)."),
          TProblemMend::CommonData);
  }

  void CheckPupil(int index)
  {
    const TPupil &pupil = FPrint.Pupils.at(index);
    const int row = pupil.Row;
    // A column of 0 or below means the problem has no single cell, so its Cell stays empty.
    auto error = [&](int column, const QString &text) {
      Add(TProblemLevel::Error, index, column > 0 ? CellAddress(column, row) : QString(), false, text);
    };
    auto warning = [&](int column, const QString &text) {
      Add(TProblemLevel::Warning, index, column > 0 ? CellAddress(column, row) : QString(), false, text);
    };

    // Only the first letter counts, lowercased in the current locale, so "Ж" and "жін." both pass.
    // An empty gender gets a different message from an unknown one.
    const QString letter = QLocale().toLower(pupil.Gender.left(1));
    if (letter.isEmpty())
      error(3, QStringLiteral("Не вказано стать: закінчення слів на бланку будуть як для юнака."));
    else if (letter != QStringLiteral("ч") && letter != QStringLiteral("ж"))
      error(3, QStringLiteral("Невідома стать «%1»: допускаються «ч» або «ж».").arg(pupil.Gender));
    // Series and number are checked after trimming, so a cell holding only spaces counts as empty.
    if (pupil.Seria.trimmed().isEmpty())
      error(4, QStringLiteral("Не вказано серію документа."));
    if (pupil.Number.trimmed().isEmpty())
      error(5, QStringLiteral("Не вказано номер документа."));

    // Marks are paired with subject names by index, and only up to the shorter of the two lists;
    // anything past that is not checked.
    const bool female = IsFemale(pupil.Gender);
    for (int i = 0; i < FPrint.SubjectNames.size() && i < pupil.Marks.size(); ++i)
      CheckMark(index, FColumns.SubjectColumn + i, FPrint.SubjectNames.at(i), pupil.Marks.at(i), female, false);
    // dpaPrinted is set when some DPA subject has a name and a mark that converts to words.
    // freeLines is set when any DPA entry is non-empty, whatever its subject. The empty-DPA error
    // comes only when both are false.
    bool dpaPrinted = false;
    for (int i = 0; i < FPrint.DpaSubjectNames.size() && i < pupil.DpaMarks.size(); ++i) {
      CheckMark(index, FColumns.DpaColumn + i, FPrint.DpaSubjectNames.at(i), pupil.DpaMarks.at(i), female, true);
      dpaPrinted |= !FPrint.DpaSubjectNames.at(i).isEmpty() && !MarkToWords(pupil.DpaMarks.at(i), female).isEmpty();
    }
    bool freeLines = false;
    for (const QString &line : pupil.DpaMarks)
      freeLines |= !line.isEmpty();
    if (!dpaPrinted && !freeLines)
      error(FColumns.DpaColumn, QStringLiteral("Немає оцінок ДПА: рядки ДПА на розвороті будуть порожні."));

    CheckRows(index, female);

    // An empty average is an error. A present one is compared with the mean of the marks, and for
    // grade 2 the 200-point score is also expected in the next column.
    if (pupil.AvgMark.trimmed().isEmpty()) {
      error(FColumns.AvgColumn, QStringLiteral("Не вказано середній бал."));
    } else {
      CheckAverage(index, FColumns.AvgColumn);
      if (FPrint.CurrentGrade == 2 && pupil.AvgPoints.trimmed().isEmpty())
        warning(FColumns.AvgColumn + 1, QStringLiteral("Не вказано бал за 200-бальною шкалою."));
    }

    // Splits on single spaces and drops empty parts, so two words with a double space between them
    // still count as 2; tabs are not separators.
    const int words = int(pupil.FIO.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    if (words != 2 && words != 3)
      warning(2, QStringLiteral("Ім'я «%1» складається з %2 слів: очікуються прізвище, ім'я та по батькові.")
                     .arg(pupil.FIO.simplified())
                     .arg(words));

    // Placement runs after the data checks and measures the pupil's actual spread.
    CheckPlacement(index);
  }

  // Keys are the trimmed series and number joined by a space. The first pupil with a key is
  // remembered, and every later one is warned with the first one's name and row, so three equal
  // pupils give two warnings, both pointing at the first. Pupils missing either part are skipped
  // here.
  void CheckDuplicates()
  {
    QHash<QString, int> first;
    for (int i = 0; i < FPrint.Pupils.size(); ++i) {
      const TPupil &pupil = FPrint.Pupils.at(i);
      if (pupil.Seria.trimmed().isEmpty() || pupil.Number.trimmed().isEmpty())
        continue;
      const QString key = pupil.Seria.trimmed() + QLatin1Char(' ') + pupil.Number.trimmed();
      const auto found = first.constFind(key);
      if (found == first.constEnd()) {
        first.insert(key, i);
        continue;
      }
      const TPupil &other = FPrint.Pupils.at(*found);
      Add(TProblemLevel::Warning, i, CellAddress(5, pupil.Row), false,
          QStringLiteral("Серія та номер «%1» такі самі, як у «%2» (рядок %3).")
              .arg(key, other.FIO.simplified())
              .arg(other.Row));
    }
  }

  /// The back side, once for the class: what it prints does not depend on
  /// the pupil but for the endings, which are short.
  void CheckBackSide()
  {
    // Composed with no pupil, and checked with pupil -1, so Once reports each text a single time.
    const TPlacementLog placed = Placed(BackSideOf(FPrint, nullptr));
    for (const TPlacedText &text : placed)
      CheckFit(-1, text, placed, {}, true);
  }

private:
  void CheckMark(int pupil, int column, const QString &subject, const QString &mark, bool female, bool dpa)
  {
    // Reports only a non-blank mark under a named subject that still converts to no words. An
    // empty subject or a blank mark is skipped, and asterisks in the subject name are shown as
    // spaces.
    if (subject.isEmpty() || mark.trimmed().isEmpty() || !MarkToWords(mark, female).isEmpty())
      return;
    Add(TProblemLevel::Error, pupil, CellAddress(column, FPrint.Pupils.at(pupil).Row), false,
        QStringLiteral("%1 «%2» з предмета «%3» не друкується: допускаються бали 1–12, «зв», «зар», «на».")
            .arg(dpa ? QStringLiteral("Оцінка ДПА") : QStringLiteral("Оцінка"), mark,
                 QString(subject).replace(QLatin1Char('*'), QLatin1Char(' '))));
  }

  /// The subjects' rows against the rows of the spread's two pages.
  void CheckRows(int pupil, bool female)
  {
    const TPupil &p = FPrint.Pupils.at(pupil);
    // Counts the spread rows that printed subjects take: one each, or two when SplitSubjectName
    // says the name takes two rows. Subjects with no name or a non-printing mark take none.
    // Example: 20 one-row and 3 two-row subjects need 26 rows. The error points at the last
    // counted subject's cell.
    int needed = 0;
    int lastColumn = 0;
    for (int i = 0; i < FPrint.SubjectNames.size() && i < p.Marks.size(); ++i) {
      if (FPrint.SubjectNames.at(i).isEmpty() || MarkToWords(p.Marks.at(i), female).isEmpty())
        continue;
      needed += SplitSubjectName(FPrint.SubjectNames.at(i)).TwoRows ? 2 : 1;
      lastColumn = FColumns.SubjectColumn + i;
    }
    // 24 base rows, plus one for each extra row allowed, so 24, 25 or 26.
    const int rows = 24 + (FPrint.AllowDopBottomRow ? 1 : 0) + (FPrint.AllowDopTopRow ? 1 : 0);
    if (needed > rows)
      Add(TProblemLevel::Error, pupil, CellAddress(lastColumn, p.Row), false,
          QStringLiteral("Предметів більше, ніж рядків на розвороті: потрібно %1, є %2. Дозвольте додаткові рядки "
                         "(меню правої кнопки миші на розвороті) або зменште кількість предметів.")
              .arg(needed)
              .arg(rows));
  }

  void CheckAverage(int pupil, int column)
  {
    const TPupil &p = FPrint.Pupils.at(pupil);
    QString text = p.AvgMark.trimmed();
    // A comma is accepted as the decimal point; an average that still does not parse gets no
    // warning here.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double average = text.toDouble(&ok);
    if (!ok)
      return;
    double sum = 0;
    int count = 0;
    // Only whole marks from 1 to 12 enter the mean; words and out-of-range numbers are ignored,
    // and with none left there is nothing to compare.
    for (const QString &mark : p.Marks) {
      bool whole = false;
      const int value = mark.trimmed().toInt(&whole);
      if (whole && value >= 1 && value <= 12) {
        sum += value;
        ++count;
      }
    }
    if (count == 0)
      return;
    const double mean = sum / count;
    // The 1e-9 keeps a difference of 0.05 from tripping on floating-point rounding. Marks 10, 11
    // and 11 give 10.667, so an average of 10.7 passes and 10.6 (0.067 off) warns.
    if (std::abs(mean - average) > 0.05 + 1e-9)
      Add(TProblemLevel::Warning, pupil, CellAddress(column, p.Row), false,
          QStringLiteral("Середній бал %1 відрізняється від середнього з оцінок учня (%2).")
              .arg(p.AvgMark.trimmed(), QLocale().toString(mean, 'f', 2)));
  }

  /// Composes the pupil's spread on the measuring device and checks every text.
  void CheckPlacement(int pupil)
  {
    const TPupil &p = FPrint.Pupils.at(pupil);
    // Each pupil's spread is composed anew, and CellOf maps each placed text back to its workbook
    // cell.
    const TPlacementLog placed = Placed(SpreadOf(FPrint, p));
    for (const TPlacedText &text : placed)
      CheckFit(pupil, text, placed, CellOf(p, text), false);
  }

  /// Every text of a side composed on the measuring device.
  template <class TInput> TPlacementLog Placed(TInput input)
  {
    // The input is taken by value, so pointing its Log at this local log leaves the caller's copy
    // alone. ComposePage paints on the measuring device rather than on paper, and the log is what
    // comes back.
    TPlacementLog log;
    input.Log = &log;
    QPainter canvas(&FMeasure);
    ComposePage(canvas, FDevice, PageOf(input));
    return log;
  }
  // The overloads pick which half of TPageContent is filled: the spread or the back side.
  static TPageContent PageOf(const TSpreadInput &input) { return {&input, nullptr}; }
  static TPageContent PageOf(const TBackSideInput &input) { return {nullptr, &input}; }

  QString CellOf(const TPupil &pupil, const TPlacedText &placed) const
  {
    // Subject and DPA subject names point at row 2 of their column, and other kinds at the pupil's
    // row. A FreeDpa index below zero falls back to the first DPA column, and kinds not listed get
    // no cell.
    switch (placed.Kind) {
    case TPlacedKind::Seria:
      return CellAddress(4, pupil.Row);
    case TPlacedKind::Number:
      return CellAddress(5, pupil.Row);
    case TPlacedKind::Name:
      return CellAddress(2, pupil.Row);
    case TPlacedKind::Subject:
      return CellAddress(FColumns.SubjectColumn + placed.Index, 2);
    case TPlacedKind::Mark:
      return CellAddress(FColumns.SubjectColumn + placed.Index, pupil.Row);
    case TPlacedKind::DpaSubject:
      return CellAddress(FColumns.DpaColumn + placed.Index, 2);
    case TPlacedKind::DpaMark:
    case TPlacedKind::FreeDpa:
      return CellAddress(FColumns.DpaColumn + qMax(0, placed.Index), pupil.Row);
    case TPlacedKind::Average:
      return CellAddress(FColumns.AvgColumn, pupil.Row);
    default:
      return {};
    }
  }

  /// The texts of the class itself (school, year, subject names, the back
  /// side) are reported once, not for every pupil.
  static bool OfTheClass(const TPlacedText &placed)
  {
    switch (placed.Kind) {
    case TPlacedKind::Year:
    case TPlacedKind::School:
    case TPlacedKind::ExtraSchool:
    case TPlacedKind::Subject:
    case TPlacedKind::DpaSubject:
    case TPlacedKind::AvgCaption:
    case TPlacedKind::Back:
      return true;
    default:
      return false;
    }
  }

  /// What mends a text too wide for its line: the panel, the back side or
  /// the workbook the text comes from; a caption of the blank's own only
  /// moves with the layout.
  static TProblemMend WidthMend(const TPlacedText &placed)
  {
    switch (placed.Kind) {
    case TPlacedKind::Year:
    case TPlacedKind::School:
    case TPlacedKind::ExtraSchool:
      return TProblemMend::CommonData;
    case TPlacedKind::Back:
      return TProblemMend::BackSide;
    case TPlacedKind::AvgCaption:
      return TProblemMend::Layout;
    default:
      return TProblemMend::Workbook;
    }
  }

  /// A text wider than its line spoils the blank only where it runs into
  /// another text; with free room beside the line it only looks wrong. Off
  /// the printable area (or the paper) it is lost.
  void CheckFit(int pupil, const TPlacedText &placed, const TPlacementLog &side, const QString &cell, bool back)
  {
    // A text counts as the class's when its kind is class-wide or the side was checked without a
    // pupil; its owner then becomes -1, so Once keeps only the first report.
    const bool classText = OfTheClass(placed) || pupil < 0;
    const int owner = classText ? -1 : pupil;
    // An ending follows a word of the blank, which leaves it room: its line
    // only says where it starts.
    const bool hasSpan = placed.SpanLeft <= placed.SpanRight && placed.Kind != TPlacedKind::Ending;
    // over is the larger overshoot past either end of the span. A text from 30.0 to 82.4 mm on a
    // span from 31.0 to 80.0 is 2.4 over on the right and 1.0 on the left, giving 2.4. An empty or
    // reversed span, or an ending, gives 0.
    const double over = hasSpan ? qMax(placed.Right - placed.SpanRight, placed.SpanLeft - placed.Left) : 0;
    if (over > Slack) {
      // Another printed text, or a word the blank carries itself.
      const TPlacedText *hit = RunsInto(placed, side);
      // Printed texts are searched first, so when the overhang hits both kinds, the message names
      // the printed text.
      if (!hit)
        hit = RunsOnto(placed, back ? FBackWords : FSpreadWords);
      if (hit)
        Once(TProblemLevel::Error, owner, cell, back,
             QStringLiteral("«%1» не вміщується у свій рядок на бланку: ширше на %2 мм і заходить на %3«%4».")
                 .arg(placed.Text, Mm(over),
                      hit->Kind == TPlacedKind::BlankWord ? QStringLiteral("надпис бланка ") : QString(), hit->Text),
             WidthMend(placed));
      else
        Once(TProblemLevel::Warning, owner, cell, back,
             QStringLiteral("«%1» ширше за свій рядок на бланку на %2 мм: поруч вільно, але текст вийде за лінію.")
                 .arg(placed.Text, Mm(over)),
             WidthMend(placed));
    }
    // off is the largest distance past any edge of the printable rectangle; it is negative when
    // the text lies inside on every side.
    const double off = qMax(qMax(FPrintable.left() - placed.Left, placed.Right - FPrintable.right()),
                            qMax(FPrintable.top() - placed.Top, placed.Bottom - FPrintable.bottom()));
    if (off > Slack)
      Once(TProblemLevel::Error, owner, cell, back,
           QStringLiteral("«%1» виходить за межі області друку принтера на %2 мм.").arg(placed.Text, Mm(off)),
           TProblemMend::Layout);
  }

  /// The first other text of the side that the part of `placed` beyond its
  /// line covers; null when that room is free.
  static const TPlacedText *RunsInto(const TPlacedText &placed, const TPlacementLog &side)
  {
    // overlap(0, 5, 3, 9) is 2, and overlap(0, 2, 3, 9) is -1. The loop skips the text itself and
    // any text that shares no more than Slack vertically. It then tests only the overhanging
    // parts, SpanRight to Right and Left to SpanLeft, so a neighbour beside the span itself never
    // counts.
    const auto overlap = [](double a1, double a2, double b1, double b2) { return qMin(a2, b2) - qMax(a1, b1); };
    for (const TPlacedText &other : side) {
      if (&other == &placed || overlap(placed.Top, placed.Bottom, other.Top, other.Bottom) <= Slack)
        continue;
      if (overlap(placed.SpanRight, placed.Right, other.Left, other.Right) > Slack ||
          overlap(placed.Left, placed.SpanLeft, other.Left, other.Right) > Slack)
        return &other;
    }
    return nullptr;
  }

  /// The first word of the blank that the part of `placed` beyond its line
  /// would print over, ink on ink (cells reach past the letters and would
  /// see words on the line above); null when none.
  static const TPlacedText *RunsOnto(const TPlacedText &placed, const TPlacementLog &words)
  {
    // Uses the same test as RunsInto, but on the ink rectangles of both texts instead of their
    // cells, and against the blank's own words.
    const auto overlap = [](double a1, double a2, double b1, double b2) { return qMin(a2, b2) - qMax(a1, b1); };
    const QRectF &ink = placed.Ink;
    for (const TPlacedText &word : words) {
      if (overlap(ink.top(), ink.bottom(), word.Ink.top(), word.Ink.bottom()) <= Slack)
        continue;
      if (overlap(placed.SpanRight, ink.right(), word.Ink.left(), word.Ink.right()) > Slack ||
          overlap(ink.left(), placed.SpanLeft, word.Ink.left(), word.Ink.right()) > Slack)
        return &word;
    }
    return nullptr;
  }

  /// A problem of a pupil, or of the class once.
  void Once(TProblemLevel level, int pupil, const QString &cell, bool back, const QString &text, TProblemMend mend)
  {
    // Pupil problems are always added. Class problems are keyed by cell and text, so the same
    // overflow found on every spread gives one entry, while a different overshoot in millimetres
    // makes a different text and a new entry.
    if (pupil < 0) {
      const QString key = cell + QLatin1Char('|') + text;
      if (FReported.contains(key))
        return;
      FReported.insert(key);
    }
    Add(level, pupil, cell, back, text, mend);
  }

  const TClassPrint &FPrint;
  const TClassColumns &FColumns;
  // The paint device that texts are measured on, made at the printer's dpi.
  TMeasuringDevice FMeasure;
  TMmDevice FDevice;
  // The blank's own words for each side, composed once and searched by RunsOnto.
  TPlacementLog FSpreadWords;
  TPlacementLog FBackWords;
  QRectF FPrintable;
  // The keys of class problems already reported, filled by Once.
  QSet<QString> FReported;
};

} // namespace

QList<TClassProblem> CheckClass(const TClassPrint &print, const TClassColumns &columns, const TCheckPrinter &printer)
{
  TChecker checker(print, columns, printer);
  // The class data and back side go first, then each pupil and then duplicates across the class.
  checker.CheckCommonData();
  checker.CheckBackSide();
  for (int i = 0; i < print.Pupils.size(); ++i)
    checker.CheckPupil(i);
  checker.CheckDuplicates();

  // The class's own first, then by pupil; within a pupil as found.
  QList<TClassProblem> problems = checker.Problems;
  // The stable sort by Pupil puts -1 first and keeps each pupil's problems in the order found;
  // problems for pupils 2, -1 and 0 come out as -1, 0, 2.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const TClassProblem &a, const TClassProblem &b) { return a.Pupil < b.Pupil; });
  return problems;
}

QList<int> PupilsWithProblems(const QList<TClassProblem> &problems, TProblemLevel level)
{
  QList<int> pupils;
  // With level Error only errors count; with Warning every problem does. Class problems (-1) are
  // left out, and each pupil is listed once, in order of first appearance.
  for (const TClassProblem &problem : problems)
    if (problem.Pupil >= 0 && (problem.Level == TProblemLevel::Error || level == TProblemLevel::Warning) &&
        !pupils.contains(problem.Pupil))
      pupils.append(problem.Pupil);
  return pupils;
}
