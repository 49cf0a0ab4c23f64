#pragma once

#include "print/uPrintJob.h"
#include "store/uBackData.h"
#include "store/uPrintRecord.h"

#include <QDate>
#include <QList>

#include <functional>

/// Which sides of each pupil's supplement a print holds.
enum class TClassSides { Spread, Back, Both };

/**
 * Everything the supplements of a class are composed from: what the window
 * holds for the selected pupil, for any number of pupils. The back side's
 * gender endings follow each pupil's own gender; BackGenderIndex serves a
 * pupil whose gender is not known.
 */
struct TClassPrint
{
  const TLayout &Layout;
  const TFontSet &Fonts;
  const TCommonData &Common;
  /// 1 = the 9th grade, 2 = the 11th.
  int CurrentGrade;
  const TPupils &Pupils;
  const TArrayOfString &SubjectNames;
  const TArrayOfString &DpaSubjectNames;
  bool AllowDopBottomRow = false;
  bool AllowDopTopRow = false;
  TBackData Back{};
  QDate IssueDate{};
  /// 0 = "чоловіча", 1 = "жіноча", -1 = none.
  int BackGenderIndex = 0;
};

/// How the print record knows a pupil: by name, series and number, with a
/// digest of all their data.
TRecordedPupil RecordedPupilOf(const TPupil &pupil);

/// The spread of one pupil of the class.
TSpreadInput SpreadOf(const TClassPrint &print, const TPupil &pupil);
/// What the pupil's spread would print in its attestation rows (see
/// TSpreadOutcome::DpaState): composed without drawing.
int DpaStateOf(const TClassPrint &print, const TPupil &pupil);

/// The back side for one pupil (their gender's endings); `pupil` may be null.
TBackSideInput BackSideOf(const TClassPrint &print, const TPupil *pupil);

/**
 * The pages of a class, in the order of `pupils` (indices into the class):
 * each pupil's spread, back side or both, with the grey imitation of the
 * blank drawn in when `drawBlank` (a proof to read) or without it (exactly
 * what goes onto the blank).
 */
class TClassPages : public TPageSource
{
public:
  TClassPages(const TClassPrint &print, const QList<int> &pupils, TClassSides sides, bool drawBlank);
  int PageCount() const override;
  TSpreadOutcome DrawPage(int index, QPainter &canvas, const TMmDevice &device) const override;
  /// One pupil's pages name the pupil and the sides; several pupils' pages
  /// are titled by the program alone.
  QString Title() const override;

private:
  const TClassPrint &FPrint;
  QList<int> FPupils;
  TClassSides FSides;
  bool FDrawBlank;
};

/// What printing pupils one by one did.
struct TPupilRunResult
{
  /// The pupils whose jobs the queue took and holds nothing back
  /// (indices into the class), in order, with their job numbers and whether
  /// the print system already said each one printed.
  QList<int> Printed;
  QList<int> JobIds;
  QList<bool> Completed;
  /// The pupil whose job the queue took but holds (its printer stopped), and
  /// the job's number; -1 when none. The run ended there.
  int Held = -1;
  int HeldJobId = 0;
  /// Stopped by the user between two pupils.
  bool Stopped = false;
  /// The job that failed, was not sent or was held (Failure none when none);
  /// the run ended there.
  TPrintResult Failure;

  /// How many of Printed the print system already said printed.
  int CompletedCount() const { return int(Completed.count(true)); }
  /// The pupils the queue took, printed or not yet: Printed, then Held.
  QList<int> Taken() const { return Held >= 0 ? Printed + QList<int>{Held} : Printed; }
};

/// What a run of `total` pupils did, as the status bar and the run's message
/// both count it: "Надруковано 2 із 11, надіслано на друк ще 1" (taken by the
/// queue, not yet said printed, the held job included).
QString RunTally(const TPupilRunResult &run, qsizetype total);

/**
 * Prints one side for each pupil, each as its own one-page job (one blank
 * per job, as the blanks are numbered). `beforeEach(done)` is asked before
 * each pupil and stops the run when it returns false; a job that fails, is
 * not sent because the queue is not ready (PrintDocument), or is held ends
 * the run.
 */
TPupilRunResult PrintPupils(TPrintDevice &device, const TClassPrint &print, const QList<int> &pupils, bool backSide,
                            const std::function<bool(int done)> &beforeEach = {});

/**
 * Asks the print system again about every job the record holds as sent and
 * marks those it now says printed. Returns how many jobs were marked; the
 * caller saves the record when any was.
 */
int ConfirmSentJobs(TPrintRecord &record, TJobWatcher &watcher);
