/*
 * Both public readers go through one helper that opens the file, refuses it when it is over a size
 * limit, then reads all of it or a prefix, and reports each failure in TFileBytes.
 */
#include "uFileBytes.h"

#include <QFile>

namespace {

/// Reads up to `count` bytes (all of them for a negative count).
TFileBytes ReadFile(const QString &path, qint64 count, qint64 maxBytes)
{
  TFileBytes result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.Failure = TFileReadFailure::CannotOpen;
    result.SystemText = file.errorString();
    return result;
  }
  // Checked before any read, so a too-large file gives no bytes and no system text.
  if (maxBytes >= 0 && file.size() > maxBytes) {
    result.Failure = TFileReadFailure::TooLarge;
    return result;
  }
  result.Bytes = count < 0 ? file.readAll() : file.read(count);
  // A read error drops any partial bytes, so Bytes stays empty unless reading succeeded.
  if (file.error() != QFileDevice::NoError) {
    result.Bytes.clear();
    result.Failure = TFileReadFailure::CannotRead;
    result.SystemText = file.errorString();
  }
  return result;
}

} // namespace

TFileBytes ReadFileBytes(const QString &path, qint64 maxBytes)
{
  return ReadFile(path, -1, maxBytes);
}

TFileBytes ReadFileStart(const QString &path, qint64 count)
{
  return ReadFile(path, count, -1);
}
