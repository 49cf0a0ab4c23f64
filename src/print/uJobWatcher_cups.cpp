// The job watcher where the print system is CUPS.

#include "uJobWatcher.h"

#include <cups/cups.h>

#include <QByteArray>

namespace {

/// CUPS: the same library the print engine sends its jobs through keeps the
/// last request's status per thread, and the queue lists the jobs it took.
class TCupsJobWatcher : public TJobWatcher
{
public:
  void BeforeJob(const QString &queue) override
  {
    // Asking for the queue's jobs also leaves a fresh status behind, so
    // that what AfterJob reads is the job's own.
    FLastId = NewestJob(queue, FAnswered);
  }

  TJobFate AfterJob(const QString &queue) override
  {
    TJobFate fate;
    const ipp_status_t status = cupsLastError();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      fate.Known = true;
      fate.Reason = reason;
      return fate;
    }
    // No refusal: the queue took it. Its number is the newest job of ours
    // (none found when the server keeps no finished jobs and it was quick).
    bool answered = false;
    const int newest = NewestJob(queue, answered);
    fate.Known = true;
    fate.Accepted = true;
    fate.JobId = answered && FAnswered && newest > FLastId ? newest : 0;
    return fate;
  }

private:
  /// The highest id among this user's jobs on the queue, finished ones too.
  static int NewestJob(const QString &queue, bool &answered)
  {
    cups_job_t *jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
    answered = count >= 0;
    int newest = 0;
    for (int i = 0; i < count; ++i)
      newest = qMax(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
  }

  int FLastId = 0;
  bool FAnswered = false;
};

} // namespace

std::unique_ptr<TJobWatcher> SystemJobWatcher()
{
  return std::make_unique<TCupsJobWatcher>();
}
