#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

/// What the print system said of a job the print engine sent to a queue.
struct TJobFate
{
  /// The print system answered at all; when false nothing is known.
  bool Known = false;
  /// The queue took the job.
  bool Accepted = false;
  /// The print system says the job has printed (finished). A job taken and
  /// not finished is only sent: it waits in the queue or is printing.
  bool Completed = false;
  /// The queue took the job but holds it: its printer is paused, stopped or
  /// otherwise not ready. It may print once the printer is ready.
  bool Held = false;
  /// The queue's number for the job (0 when none is known).
  int JobId = 0;
  /// Why the queue did not take the job, or holds it: in Ukrainian, with the
  /// print system's own words as a detail.
  QString Reason;
};

/// What the print system says of a queue before jobs are sent to it.
struct TQueueState
{
  /// The print system answered; when false nothing is known (and nothing
  /// stands in the way).
  bool Known = false;
  /// The queue holds its jobs: the printer is paused or stopped.
  bool Stopped = false;
  /// The queue takes new jobs.
  bool Accepting = true;
  /// What keeps the printer from printing (out of paper, offline...), in
  /// Ukrainian, each once.
  QStringList Reasons;
  /// The print system's own words on the queue (may be empty).
  QString Message;

  /// Jobs sent now would print: nothing known stands in their way.
  bool Ready() const { return !Known || (!Stopped && Accepting && Reasons.isEmpty()); }
  /// The queue would take a job and hold it: it may print later, onto
  /// whatever blank is in the printer then.
  bool Holds() const { return Known && Accepting && (Stopped || !Reasons.isEmpty()); }
  /// What the user is told of queue `queue`; empty when it is ready.
  QString Text(const QString &queue) const;
};

/**
 * Learns from the print system whether a queue took the job that the print
 * engine just sent: Qt draws and sends the job, but does not tell whether
 * the queue refused it. BeforeJob notes what the queue holds; AfterJob,
 * called on the same thread right after the document was ended, tells the
 * job's fate. FateOf asks again later whether a job sent has printed;
 * QueueState asks how the queue is before (or between) jobs.
 */
class TJobWatcher
{
public:
  virtual ~TJobWatcher() = default;
  virtual void BeforeJob(const QString &queue) = 0;
  virtual TJobFate AfterJob(const QString &queue) = 0;
  /// The fate of job `jobId` of the queue now. A job the print system no
  /// longer knows is not Known, except where it keeps no finished jobs (the
  /// Windows spooler): there a job gone from the queue has printed.
  virtual TJobFate FateOf(const QString &queue, int jobId) = 0;
  virtual TQueueState QueueState(const QString &queue) = 0;
};

/// The print system's reason for refusing a job, for the user: a reason it
/// knows in Ukrainian with the print system's words after it in brackets
/// ("Принтер не приймає завдань. (Destination … is not accepting jobs.)");
/// words already Ukrainian as they are; empty for none.
QString PrintSystemReasonText(const QString &reason);

/// A CUPS queue's state by its attributes: printer-state (3 idle,
/// 4 processing, 5 stopped), printer-is-accepting-jobs,
/// printer-state-reasons (keywords; "-report" and "-warning" ones only
/// inform) and printer-state-message.
TQueueState CupsQueueState(int printerState, bool accepting, const QStringList &reasons, const QString &message);

/// The state of the queue as this system's print system tells it (not Known
/// where it cannot tell).
TQueueState QueueStateOf(const QString &queue);

/// The watcher of this system's print system (CUPS where the program was
/// built with it, the spooler on Windows); null where none can answer.
std::unique_ptr<TJobWatcher> SystemJobWatcher();

/// What the Windows spooler says of a printer and of the job just sent to
/// it: the status and attribute bits of its printer and job records.
struct TSpoolerState
{
  /// The spooler answered about the printer.
  bool PrinterKnown = false;
  quint32 PrinterStatus = 0;
  quint32 PrinterAttributes = 0;
  /// The job is still in the printer's queue.
  bool JobFound = false;
  int JobId = 0;
  quint32 JobStatus = 0;
};

/**
 * The fate of a job by what the spooler says. A job the spooler deleted, or
 * one in error, was not taken. A job waiting at a printer that is paused,
 * offline, out of paper or otherwise stopped is taken but held: it may print
 * once the printer is ready, so the reason says so, naming the job. A job
 * printing or waiting is taken; a job gone from the queue is taken and
 * completed (the spooler keeps no finished jobs).
 */
TJobFate SpoolerJobFate(const TSpoolerState &state);

/// The state of a printer's queue by what the spooler says of the printer
/// (PrinterKnown, PrinterStatus, PrinterAttributes): paused is stopped;
/// offline, out of paper and the like keep it from printing.
TQueueState SpoolerQueueState(const TSpoolerState &state);
