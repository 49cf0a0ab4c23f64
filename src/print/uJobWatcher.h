#pragma once

#include <QString>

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
/// built with it); null where none can answer.
std::unique_ptr<TJobWatcher> SystemJobWatcher();
