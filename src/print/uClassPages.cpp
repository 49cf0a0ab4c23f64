/*
 * Builds a class's printable pages from a TClassPrint: per-pupil spread and back-side inputs, and
 * a page source that maps each page index to a pupil and a side. PrintPupils sends one
 * single-pupil TClassPages per pupil through PrintDocument and gathers the result. RunTally counts
 * that result for the user, and ConfirmSentJobs later checks the record's sent jobs against the
 * job watcher. TClassPages keeps a reference to the TClassPrint (itself made of references), so
 * that print and what it refers to must outlive the pages.
 */
#include "uClassPages.h"

#include "layout/uLayout.h"
#include "render/uBlankImitation.h"
#include "render/uMeasuringDevice.h"

#include <QCryptographicHash>
#include <QPainter>

TRecordedPupil RecordedPupilOf(const TPupil &pupil)
{
  TRecordedPupil recorded;
  // The key uses the simplified name and trimmed series and number, so spacing alone gives no new
  // key, while the digest below hashes the raw fields, so any change, whitespace included, changes
  // DataHash.
  recorded.Key =
      pupil.FIO.simplified() + QLatin1Char('|') + pupil.Seria.trimmed() + QLatin1Char('|') + pupil.Number.trimmed();
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // The "*" between Marks and DpaMarks makes a value moving from one list to the other change the
  // digest.
  const QStringList fields =
      QStringList{pupil.FIO, pupil.Gender, pupil.Seria, pupil.Number, pupil.AvgMark, pupil.AvgPoints} + pupil.Marks +
      QStringList{QStringLiteral("*")} + pupil.DpaMarks;
  for (const QString &field : fields) {
    hash.addData(field.toUtf8());
    // A one-byte separator after each field keeps ("ab","c") and ("a","bc") from hashing alike.
    hash.addData(QByteArrayView("\x1f", 1));
  }
  recorded.DataHash = hash.result().toHex();
  return recorded;
}

TSpreadInput SpreadOf(const TClassPrint &print, const TPupil &pupil)
{
  return TSpreadInput{print.Layout,
                      print.Fonts,
                      print.Common,
                      print.CurrentGrade,
                      &pupil,
                      print.SubjectNames,
                      print.DpaSubjectNames,
                      print.AllowDopBottomRow,
                      print.AllowDopTopRow};
}

int DpaStateOf(const TClassPrint &print, const TPupil &pupil)
{
  // The spread is composed onto a device that only measures, so nothing lands on paper; only
  // DpaState of the outcome is kept.
  TMeasuringDevice nowhere(300);
  QPainter canvas(&nowhere);
  return ComposeSpread(canvas, PrinterDevice(300, 300), SpreadOf(print, pupil)).DpaState;
}

TBackSideInput BackSideOf(const TClassPrint &print, const TPupil *pupil)
{
  TBackSideInput input{print.Layout, print.Fonts, print.CurrentGrade};
  input.Facults = print.Back.Facults;
  input.Get = print.Back.Get;
  input.Award = print.Back.Award;
  input.Medal = print.Back.Medal;
  input.Director = print.Back.Director;
  input.RegNum = print.Back.RegNum;
  input.IssueDate = print.IssueDate;
  input.GenderIndex = print.BackGenderIndex;
  // The pupil's own gender overrides the document's index when its first letter, lower-cased, is
  // "ж" (1) or "ч" (0): "Жіноча" gives 1. Any other value, or no pupil, keeps BackGenderIndex.
  if (pupil) {
    const QString letter = pupil->Gender.left(1).toLower();
    if (letter == QStringLiteral("ж"))
      input.GenderIndex = 1;
    else if (letter == QStringLiteral("ч"))
      input.GenderIndex = 0;
  }
  return input;
}

TClassPages::TClassPages(const TClassPrint &print, const QList<int> &pupils, TClassSides sides, bool drawBlank)
    : FPrint(print), FPupils(pupils), FSides(sides), FDrawBlank(drawBlank)
{
}

int TClassPages::PageCount() const
{
  // With Both each pupil takes two pages: 3 pupils give 6.
  return int(FPupils.size()) * (FSides == TClassSides::Both ? 2 : 1);
}

QString TClassPages::Title() const
{
  // An empty list or several pupils get the program's own job title.
  if (FPupils.size() != 1)
    return PrintJobTitle;
  const QString sides = FSides == TClassSides::Spread ? SpreadSideName
                        : FSides == TClassSides::Back ? BackSideName
                                                      : SpreadSideName + QStringLiteral(" і ") + BackSideName;
  return JobTitle(FPrint.Pupils.value(FPupils.constFirst()).FIO, sides);
}

TSpreadOutcome TClassPages::DrawPage(int index, QPainter &canvas, const TMmDevice &device) const
{
  // With Both, page 5 is pupil entry 5/2 = 2 and, being odd, its back side; otherwise the page
  // index is the pupil's position.
  const int perPupil = FSides == TClassSides::Both ? 2 : 1;
  const int pupilIndex = FPupils.value(index / perPupil, -1);
  // A position past the list gives -1, and a row outside the class gives null as well.
  const TPupil *pupil = pupilIndex >= 0 && pupilIndex < FPrint.Pupils.size() ? &FPrint.Pupils.at(pupilIndex) : nullptr;
  const bool back = FSides == TClassSides::Back || (FSides == TClassSides::Both && index % 2 == 1);
  // The blank imitation is drawn first so the composed content lies over it.
  if (FDrawBlank)
    DrawBlankOnPaper(canvas, device, FPrint.Layout, FPrint.CurrentGrade, back);
  // The back side is composed even without a pupil, using the document's gender index; the spread
  // needs a pupil, so none gives an empty outcome.
  if (back) {
    const TBackSideInput input = BackSideOf(FPrint, pupil);
    return ComposePage(canvas, device, TPageContent{nullptr, &input});
  }
  if (!pupil)
    return {};
  const TSpreadInput input = SpreadOf(FPrint, *pupil);
  return ComposePage(canvas, device, TPageContent{&input, nullptr});
}

TPupilRunResult PrintPupils(TPrintDevice &device, const TClassPrint &print, const QList<int> &pupils, bool backSide,
                            const std::function<bool(int done)> &beforeEach)
{
  TPupilRunResult run;
  for (int i = 0; i < pupils.size(); ++i) {
    // Asked with the number of pupils handled so far; false stops before anything more is sent.
    if (beforeEach && !beforeEach(i)) {
      run.Stopped = true;
      return run;
    }
    // One pupil, one side, no blank imitation: each pupil becomes its own job.
    const TClassPages page(print, {pupils.at(i)}, backSide ? TClassSides::Back : TClassSides::Spread, false);
    const TPrintResult result = PrintDocument(device, print.Layout, page);
    // Held is noted before the Printed() check, so the held pupil and job number are kept even
    // when that check ends the run.
    if (result.Failure == TPrintFailure::Held) {
      run.Held = pupils.at(i);
      run.HeldJobId = result.JobId;
    }
    if (!result.Printed()) {
      run.Failure = result;
      return run;
    }
    // Printed, JobIds and Completed grow together, one entry per pupil.
    run.Printed << pupils.at(i);
    run.JobIds << result.JobId;
    run.Completed << result.Completed;
  }
  return run;
}

QString RunTally(const TPupilRunResult &run, qsizetype total)
{
  // Taken counts the held job too: 3 printed with 2 completed plus one held gives 4 - 2 = 2 still
  // sent.
  const qsizetype sent = run.Taken().size() - run.CompletedCount();
  QString tally = QStringLiteral("Надруковано %1 із %2").arg(run.CompletedCount()).arg(total);
  if (sent > 0)
    tally += QStringLiteral(", надіслано на друк ще %1").arg(sent);
  return tally;
}

int ConfirmSentJobs(TPrintRecord &record, TJobWatcher &watcher)
{
  int marked = 0;
  // A job counts only when the watcher says it completed and the record's MarkPrinted returns
  // true.
  for (const auto &[printer, jobId] : record.SentJobs())
    if (watcher.FateOf(printer, jobId).Completed && record.MarkPrinted(printer, jobId))
      ++marked;
  return marked;
}
