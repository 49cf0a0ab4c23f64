#pragma once

#include <QByteArray>
#include <QString>

/// Why the bytes of a file were not had.
enum class TFileReadFailure {
  None,
  CannotOpen, ///< the system would not open it for reading
  TooLarge,   ///< larger than the caller's limit: nothing was read
  CannotRead, ///< it opened, but reading it failed
};

/// The bytes of a file, or why not.
struct TFileBytes
{
  QByteArray Bytes; ///< empty unless read
  TFileReadFailure Failure = TFileReadFailure::None;
  /// The system's own words for CannotOpen and CannotRead.
  QString SystemText;

  bool Read() const { return Failure == TFileReadFailure::None; }
};

/// The whole file at `path`. A file larger than `maxBytes` (when that is not
/// negative) is refused before anything is read.
TFileBytes ReadFileBytes(const QString &path, qint64 maxBytes = -1);

/// The first `count` bytes of the file at `path` (all of a shorter one).
TFileBytes ReadFileStart(const QString &path, qint64 count);
