#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

/// What the print system said of a job the print engine sent to a queue.
struct TJobFate
{
  /// The print system answered at all; when false nothing is known.
  bool Known = false;
  /// The queue took the job.
  bool Accepted = false;
  /// The queue's number for the job (0 when none is known).
  int JobId = 0;
  /// Why the queue did not take it, as the print system says.
  QString Reason;
};

/**
 * Learns from the print system whether a queue took the job that the print
 * engine just sent: Qt draws and sends the job, but does not tell whether
 * the queue refused it. BeforeJob notes what the queue holds; AfterJob,
 * called on the same thread right after the document was ended, tells the
 * job's fate.
 */
class TJobWatcher
{
public:
  virtual ~TJobWatcher() = default;
  virtual void BeforeJob(const QString &queue) = 0;
  virtual TJobFate AfterJob(const QString &queue) = 0;
};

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
 * offline, out of paper or otherwise stopped is not printed now either: it
 * may print once the printer is ready, so the reason says so, naming the job.
 * A job gone from the queue or printing is taken.
 */
TJobFate SpoolerJobFate(const TSpoolerState &state);
