// The job watcher on Windows: the spooler's queue of the printer is read
// before and after the job, and the job that appeared in it tells its fate.

#include "uJobWatcher.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace {

/// An open printer of the spooler, closed when leaving the scope.
class TSpoolerPrinter
{
public:
  // Opens the spooler's printer by queue name; when that fails the handle stays null, so IsOpen is
  // false, and each caller checks IsOpen before the reading methods.
  explicit TSpoolerPrinter(const QString &queue)
  {
    std::wstring name = queue.toStdWString();
    // OpenPrinterW takes a non-const name pointer, so the queue name is first copied into a local
    // wide string.
    if (!OpenPrinterW(name.data(), &FHandle, nullptr))
      FHandle = nullptr;
  }
  ~TSpoolerPrinter()
  {
    if (FHandle)
      ClosePrinter(FHandle);
  }
  TSpoolerPrinter(const TSpoolerPrinter &) = delete;
  TSpoolerPrinter &operator=(const TSpoolerPrinter &) = delete;

  bool IsOpen() const { return FHandle != nullptr; }

  /// The printer's status and attributes; false when the spooler did not say.
  bool ReadPrinter(TSpoolerState &state) const
  {
    DWORD needed = 0;
    // The first call passes no buffer only to learn the size needed; a size of 0 means the spooler
    // gave nothing, and the method returns false.
    GetPrinterW(FHandle, 2, nullptr, 0, &needed);
    if (needed == 0)
      return false;
    // The buffer holds the PRINTER_INFO_2W record and the data it refers to; only its two numeric
    // fields are copied out before the buffer is freed.
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(FHandle, 2, buffer.data(), needed, &needed))
      return false;
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    state.PrinterStatus = info->Status;
    state.PrinterAttributes = info->Attributes;
    return true;
  }

  /// The job numbered `jobId`, if the queue still holds it.
  bool Job(DWORD jobId, JOB_INFO_1W &job, std::vector<BYTE> &buffer) const
  {
    DWORD needed = 0;
    GetJobW(FHandle, jobId, 1, nullptr, 0, &needed);
    if (needed == 0)
      return false;
    buffer.assign(needed, 0);
    if (!GetJobW(FHandle, jobId, 1, buffer.data(), needed, &needed))
      return false;
    // The copied JOB_INFO_1W still points into `buffer` for its strings, which is why the caller
    // supplies the buffer: it must outlive `job`.
    job = *reinterpret_cast<const JOB_INFO_1W *>(buffer.data());
    return true;
  }

  /// This user's job with the highest number above `after`, if any.
  bool NewestJob(DWORD after, JOB_INFO_1W &job, std::vector<BYTE> &buffer) const
  {
    DWORD needed = 0;
    DWORD count = 0;
    // Enumerates up to 0xFFFF jobs from the first, using the same two-call sizing as ReadPrinter.
    EnumJobsW(FHandle, 0, 0xFFFF, 1, nullptr, 0, &needed, &count);
    if (needed == 0)
      return false;
    buffer.assign(needed, 0);
    if (!EnumJobsW(FHandle, 0, 0xFFFF, 1, buffer.data(), needed, &needed, &count))
      return false;
    wchar_t user[256];
    DWORD userLength = 256;
    // If the user name cannot be read, jobs of every user are candidates; a job with no user name
    // also passes the user check below.
    const bool knowUser = GetUserNameW(user, &userLength);
    const auto *jobs = reinterpret_cast<const JOB_INFO_1W *>(buffer.data());
    bool found = false;
    for (DWORD i = 0; i < count; ++i) {
      // Keeps the highest id above `after`: with after 5 and jobs 4, 7, 6, job 4 is skipped, 7 is
      // taken, and 6 is skipped as not above 7.
      if (jobs[i].JobId <= after || (found && jobs[i].JobId <= job.JobId))
        continue;
      if (knowUser && jobs[i].pUserName && _wcsicmp(jobs[i].pUserName, user) != 0)
        continue;
      job = jobs[i];
      found = true;
    }
    return found;
  }

private:
  HANDLE FHandle = nullptr;
};

class TWinJobWatcher : public TJobWatcher
{
public:
  void BeforeJob(const QString &queue) override
  {
    // Records the newest job already queued, so AfterJob only considers jobs that appear after it;
    // with none found the id stays 0 and any job of this user counts.
    FLastId = 0;
    TSpoolerPrinter printer(queue);
    JOB_INFO_1W job{};
    std::vector<BYTE> buffer;
    if (printer.IsOpen() && printer.NewestJob(0, job, buffer))
      FLastId = job.JobId;
  }

  TJobFate AfterJob(const QString &queue) override
  {
    TSpoolerState state;
    TSpoolerPrinter printer(queue);
    // An unopenable printer yields a default TJobFate.
    if (!printer.IsOpen())
      return {};
    state.PrinterKnown = printer.ReadPrinter(state);
    JOB_INFO_1W job{};
    std::vector<BYTE> buffer;
    // FLastId comes from the latest BeforeJob, so AfterJob relies on BeforeJob having run on the
    // same queue first.
    if (printer.NewestJob(FLastId, job, buffer)) {
      state.JobFound = true;
      state.JobId = int(job.JobId);
      state.JobStatus = job.Status;
    }
    return SpoolerJobFate(state);
  }

  TJobFate FateOf(const QString &queue, int jobId) override
  {
    TSpoolerState state;
    TSpoolerPrinter printer(queue);
    // A printer that cannot be opened, or a job id of 0 or less, yields a default TJobFate.
    if (!printer.IsOpen() || jobId <= 0)
      return {};
    state.PrinterKnown = printer.ReadPrinter(state);
    JOB_INFO_1W job{};
    std::vector<BYTE> buffer;
    if (printer.Job(DWORD(jobId), job, buffer)) {
      state.JobFound = true;
      state.JobId = jobId;
      state.JobStatus = job.Status;
    }
    return SpoolerJobFate(state);
  }

  TQueueState QueueState(const QString &queue) override { return QueueStateOf(queue); }

private:
  DWORD FLastId = 0;
};

} // namespace

std::unique_ptr<TJobWatcher> SystemJobWatcher()
{
  // Each call returns a new watcher with its own FLastId.
  return std::make_unique<TWinJobWatcher>();
}

TQueueState QueueStateOf(const QString &queue)
{
  TSpoolerState state;
  TSpoolerPrinter printer(queue);
  if (printer.IsOpen())
    state.PrinterKnown = printer.ReadPrinter(state);
  return SpoolerQueueState(state);
}
