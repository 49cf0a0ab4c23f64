// Where the program was built without a print system that can tell a job's
// fate, nothing is known of it, nor of a queue.

#include "uJobWatcher.h"

std::unique_ptr<TJobWatcher> SystemJobWatcher()
{
  return nullptr;
}

TQueueState QueueStateOf(const QString &)
{
  return {};
}
