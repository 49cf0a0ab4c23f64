/*
 * Loads either the first bytes or the whole of a workbook file and maps file-reading failures onto
 * TWorkbookError. Both entry points first require an existing regular file, so a missing path or a
 * folder gives NotFound before any open is attempted.
 */
#include "uWorkbookBytes.h"

#include "store/uFileBytes.h"

#include <QFileInfo>

namespace {

/// NotFound for no regular file there (which is then not even opened).
bool IsRegularFile(const QString &fileName, TWorkbookError &error)
{
  error = TWorkbookError::None;
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile()) {
    error = TWorkbookError::NotFound;
    return false;
  }
  return true;
}

} // namespace

bool ReadFileHead(const QString &fileName, int count, QByteArray &head, TWorkbookError &error)
{
  if (!IsRegularFile(fileName, error))
    return false;
  const TFileBytes start = ReadFileStart(fileName, count);
  if (start.Failure == TFileReadFailure::CannotOpen) {
    error = TWorkbookError::NoAccess;
    return false;
  }
  // A read that fails leaves no head, which no reader takes.
  head = start.Bytes;
  return true;
}

bool ReadWholeFile(const QString &fileName, QByteArray &data, TWorkbookError &error, qint64 maxBytes)
{
  // Cleared first, so every failure leaves data empty.
  data.clear();
  if (!IsRegularFile(fileName, error))
    return false;
  TFileBytes file = ReadFileBytes(fileName, maxBytes);
  switch (file.Failure) {
  case TFileReadFailure::None:
    data = std::move(file.Bytes);
    return true;
  case TFileReadFailure::TooLarge:
    error = TWorkbookError::TooLarge;
    return false;
  case TFileReadFailure::CannotOpen:
  case TFileReadFailure::CannotRead:
    // Both cases fall through to NoAccess below.
    break;
  }
  error = TWorkbookError::NoAccess;
  return false;
}
