#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>

/// Why a file could not be written, as far as the program can tell.
enum class TWriteFailure {
  None,
  NoPermission, ///< the folder or the file may not be written
  IsFolder,     ///< a folder stands where the file should
  NoFolder,     ///< the folder the file should be in does not exist
  DiskFull,     ///< the disk has no room for the file
  HeldOpen,     ///< another program holds the file (Windows)
  Other,        ///< none of these: only the system's words say why
};

/**
 * A file written whole or not at all. The bytes go to a temporary sibling
 * (the target's name and six random letters or digits), written unbuffered
 * so that a full disk fails the write itself; the sibling replaces the target
 * only after every byte is on the disk and its size is checked. Until then,
 * and after any failure, the old target stays byte for byte.
 *
 * Siblings of that shape left by a save that was killed are removed when the
 * next write of the same target begins (a suffix of lower-case letters only,
 * such as ".backup", is taken for a name somebody chose and is kept).
 */
class TSafeFile
{
public:
  explicit TSafeFile(const QString &path);
  /// Cancels what was not committed.
  ~TSafeFile();
  TSafeFile(const TSafeFile &) = delete;
  TSafeFile &operator=(const TSafeFile &) = delete;

  /// Starts the write (after removing stale siblings).
  bool Open();
  /// Appends bytes; false when not all of them were written.
  bool Write(const QByteArray &bytes);
  /// Checks that every byte written is on the disk and puts the file in the
  /// target's place. False on any failure; the target is then untouched.
  bool Commit();
  /// Gives up: the temporary file goes, the target stays.
  void Cancel();
  /// A device that writes through Write, for writers that want one (a PDF
  /// writer); open while the file is.
  QIODevice *Device();

  qint64 Written() const { return FWritten; }
  /// Why the last step failed, in the system's words.
  QString ErrorString() const;
  /// Why the last step failed, as the program tells it.
  TWriteFailure Failure() const { return FFailure; }
  /// Why the last step failed, in Ukrainian for the user: the reason when it
  /// is known, otherwise a sentence with the system's words after it.
  QString FailureText() const;

private:
  class TDevice;
  QString FPath;
  QSaveFile FFile;
  std::unique_ptr<TDevice> FDevice;
  qint64 FWritten = 0;
  bool FFailed = false;
  QString FError;
  TWriteFailure FFailure = TWriteFailure::None;
};

/// Writes `bytes` as the whole file through TSafeFile; false on any failure
/// (the old file then stays as it was), `error` saying why.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

/// Removes the temporary siblings that an interrupted save of `path` left
/// behind: `path` + "." + six letters or digits, regular files, not all
/// lower-case letters.
void RemoveStaleSaveSiblings(const QString &path);

/// Why this system would not let a new file take the place of `path`, where
/// it can tell (uSafeFile_posix.cpp, uSafeFile_win.cpp): Windows refuses to
/// replace a file that another program holds open. Empty when nothing is known.
QString ReplaceRefusedReason(const QString &path);

/// Tests only: every TSafeFile write fails once this many bytes are written
/// in total to one file, as on a full disk (a negative value: no limit).
void SetSafeFileSpaceForTests(qint64 bytes);
