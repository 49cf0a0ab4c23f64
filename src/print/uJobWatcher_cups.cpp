// The job watcher where the print system is CUPS.

#include "uJobWatcher.h"

#include <cups/cups.h>

#include <QByteArray>

#include <iterator>

namespace {

/// A job of this user on the queue, as CUPS lists it.
struct TCupsJob
{
  bool Found = false;
  ipp_jstate_t State = IPP_JSTATE_PENDING;
};

/// The queue's state by asking CUPS for the printer's attributes.
TQueueState AskQueue(const QString &queue)
{
  const QByteArray name = queue.toUtf8();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name.constData());
  ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char *const wanted[] = {"printer-state", "printer-is-accepting-jobs", "printer-state-reasons",
                                       "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                wanted);
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t status = cupsLastError();
  TQueueState state;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    state.Known = true;
    state.Accepting = false;
    state.Reasons << QStringLiteral("система друку не знає такого принтера");
  } else if (response && status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    int printerState = IPP_PSTATE_IDLE;
    bool accepting = true;
    QStringList reasons;
    QString message;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      printerState = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      accepting = ippGetBoolean(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
      for (int i = 0; i < ippGetCount(a); ++i)
        reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
      message = QString::fromUtf8(ippGetString(a, 0, nullptr));
    state = CupsQueueState(printerState, accepting, reasons, message);
  }
  ippDelete(response);
  return state;
}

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
      fate.Reason = PrintSystemReasonText(reason);
      return fate;
    }
    // No refusal: the queue took it. Its number is the newest job of ours
    // (none found when the server keeps no finished jobs and it was quick).
    bool answered = false;
    const int newest = NewestJob(queue, answered);
    const int id = answered && FAnswered && newest > FLastId ? newest : 0;
    if (id > 0) {
      const TJobFate now = FateOf(queue, id);
      if (now.Known)
        return now;
    }
    fate.Known = true;
    fate.Accepted = true;
    fate.JobId = id;
    return fate;
  }

  TJobFate FateOf(const QString &queue, int jobId) override
  {
    TJobFate fate;
    const TCupsJob job = FindJob(queue, jobId);
    if (!job.Found)
      return fate;
    fate.Known = true;
    fate.JobId = jobId;
    switch (job.State) {
    case IPP_JSTATE_COMPLETED:
      fate.Accepted = true;
      fate.Completed = true;
      return fate;
    case IPP_JSTATE_CANCELED:
      fate.Reason = QStringLiteral("Завдання № %1 скасовано в черзі.").arg(jobId);
      return fate;
    case IPP_JSTATE_ABORTED:
      fate.Reason = QStringLiteral("Завдання № %1 перервано системою друку.").arg(jobId);
      return fate;
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
      fate.Accepted = true;
      fate.Held = true;
      fate.Reason = QStringLiteral("Завдання № %1 затримано в черзі.").arg(jobId);
      return fate;
    default:
      break;
    }
    // Waiting or printing: held when the queue itself stands still.
    fate.Accepted = true;
    const TQueueState state = AskQueue(queue);
    if (!state.Ready()) {
      fate.Held = true;
      fate.Reason = state.Text(queue);
    }
    return fate;
  }

  TQueueState QueueState(const QString &queue) override { return AskQueue(queue); }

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

  static TCupsJob FindJob(const QString &queue, int jobId)
  {
    cups_job_t *jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
    TCupsJob found;
    for (int i = 0; i < count; ++i)
      if (jobs[i].id == jobId) {
        found.Found = true;
        found.State = jobs[i].state;
      }
    cupsFreeJobs(count, jobs);
    return found;
  }

  int FLastId = 0;
  bool FAnswered = false;
};

} // namespace

std::unique_ptr<TJobWatcher> SystemJobWatcher()
{
  return std::make_unique<TCupsJobWatcher>();
}

TQueueState QueueStateOf(const QString &queue)
{
  return AskQueue(queue);
}
