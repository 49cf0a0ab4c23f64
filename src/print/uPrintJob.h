#pragma once

#include "print/uJobWatcher.h"
#include "render/uCompose.h"

#include <QPointF>
#include <QString>

class QPagedPaintDevice;
class TLayout;

/// The program's part of every print job's title, as the printer queue
/// shows it; a job of one pupil's side adds the pupil and the side.
inline const QString PrintJobTitle = QStringLiteral("Орнавел 2012");

/// What the sides of a supplement are called in a job's title.
inline const QString SpreadSideName = QStringLiteral("розворот");
inline const QString BackSideName = QStringLiteral("задня сторона");

/// A job's title: "Орнавел 2012 — Коваленко О. П., розворот" for a pupil's
/// full name and what is printed; without a name "Орнавел 2012 — задня
/// сторона"; PrintJobTitle alone when both are empty.
QString JobTitle(const QString &fio, const QString &what);

/**
 * What a print job prints on, as the job sees it: a paged device with a
 * name. The windows hand over their printer through it; a PDF file is one
 * as well (TPdfFileDevice).
 */
class TPrintDevice
{
public:
  virtual ~TPrintDevice() = default;
  /// The device the page is drawn on.
  virtual QPagedPaintDevice &Paged() = 0;
  /// Whether the device can take a job at all: an installed printer, or a
  /// file to write.
  virtual bool Usable() const = 0;
  /// What messages call the device: the printer's name or the file's path.
  virtual QString DisplayName() const = 0;
  /// The printer queue's name; empty for a file.
  virtual QString QueueName() const = 0;
  /// Sets the title of the next job.
  virtual void SetJobTitle(const QString &title) = 0;
  /// Who tells whether the queue took a job; null when nobody can (a file).
  virtual TJobWatcher *JobWatcher() { return nullptr; }
  /// The whole print moved by this much on this device (millimetres; a
  /// positive X to the right, a positive Y down).
  virtual QPointF Shift() const { return {}; }
  /// After the pages: the job is complete (a file is put in its place).
  /// False, with the reason in `error`, when that failed.
  virtual bool Finish(QString &error)
  {
    Q_UNUSED(error);
    return true;
  }
};

/// Why a print job printed nothing.
enum class TPrintFailure {
  None,
  NoPrinter,    ///< no usable printer: nothing started
  CannotStart,  ///< the printer refused to start the document
  CannotFinish, ///< the document could not be finished
  Refused,      ///< the printer queue did not take the job
  Held,         ///< the queue took the job but holds it: its printer is stopped or not ready
  NotReady,     ///< the queue would hold the job (a stopped printer): it was not sent
};

/// What a print job did.
struct TPrintResult
{
  TPrintFailure Failure = TPrintFailure::None;
  /// The Ukrainian text for the user; empty when the page went out.
  QString Message;
  /// What the spread composition left behind (nothing for the back side).
  TSpreadOutcome Outcome;
  /// The queue's number for the job; 0 when not known (or a file).
  int JobId = 0;
  /// The print system says the job has printed (a file: it is written). A
  /// job the queue took that is still waiting or printing is only sent.
  bool Completed = false;

  /// The job went out and nothing holds it.
  bool Printed() const { return Failure == TPrintFailure::None; }
  /// The job is in the queue or done, held or not.
  bool Sent() const { return Failure == TPrintFailure::None || Failure == TPrintFailure::Held; }
};

/// The message for a job the queue refused, with the print system's reason.
QString RefusedText(const QString &queue, const QString &reason);
/// The message for a job the queue took but holds, with the reason.
QString HeldText(const QString &queue, const QString &reason, int jobId);

/**
 * The pages of one print job. DrawPage draws page `index` onto a canvas of
 * the printer through the one composition; the device carries the
 * printer's measurements.
 */
class TPageSource
{
public:
  virtual ~TPageSource() = default;
  virtual int PageCount() const = 0;
  /// Returns what a spread composition left behind (nothing for other pages).
  virtual TSpreadOutcome DrawPage(int index, QPainter &canvas, const TMmDevice &device) const = 0;
  /// The job's title (JobTitle).
  virtual QString Title() const { return PrintJobTitle; }
};

/// One side of one supplement, as one page: only the variable text.
class TSinglePage : public TPageSource
{
public:
  explicit TSinglePage(const TPageContent &page) : FPage(page) {}
  int PageCount() const override { return 1; }
  TSpreadOutcome DrawPage(int index, QPainter &canvas, const TMmDevice &device) const override;
  QString Title() const override;

private:
  TPageContent FPage;
};

/**
 * Prints the pages as one job: the paper is set to the layout's page size
 * standing upright and turned to landscape, the device's resolution and
 * printing offsets are read (with the shift calibrated for it), the job gets
 * the source's title, and each page is drawn by the source. Where the
 * device's job watcher can tell, nothing is sent to a queue that would
 * hold the job (NotReady, with the queue's state: a job held at a stopped
 * printer could print later onto whatever blank is in it then); a job the
 * queue refused is a failure with the queue's reason, a job it holds all the
 * same is Held, and a job the print system already finished is Completed. A
 * file is complete once written; a job sent to a queue nobody can watch is
 * only sent.
 */
TPrintResult PrintDocument(TPrintDevice &device, const TLayout &layout, const TPageSource &pages);

/// One side of one supplement as a job of one page (PrintDocument).
TPrintResult PrintPage(TPrintDevice &device, const TLayout &layout, const TPageContent &page);
