#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

/// One side of one pupil's supplement that went to a printer.
struct TPrintEntry
{
  /// The back side (otherwise the spread with the marks).
  bool BackSide = false;
  QDateTime When;
  /// The printer queue's name.
  QString Printer;
  /// The queue's number for the job; 0 when not known.
  int JobId = 0;
  /// The pupil's data when it was printed, as PupilDataHash gave it.
  QByteArray DataHash;
  /// The print system said the job printed (or it was a file). False: the
  /// queue took the job but has not said it printed; a stopped printer may
  /// still hold it.
  bool Printed = true;
};

/// What the record knows of a pupil: who they are and what their data was.
struct TRecordedPupil
{
  /// The name, series and number, which stay when a mark is mended.
  QString Key;
  /// A digest of every field of the pupil, to tell that the data changed
  /// since the blank was printed.
  QByteArray DataHash;
};

/**
 * The print record: per class workbook (known by its path and a digest of its
 * content), which pupils' spreads and back sides went to which printer and
 * when, with the queue's job number. It lives in a small file in the settings
 * folder, written whole or not at all; a damaged file is set aside, never
 * read as empty in its place.
 *
 * A class is found again by the digest of its workbook (also when the file
 * was moved), or else by its path (the workbook was edited after printing:
 * the entries still stand, each pupil found by name, series and number).
 */
class TPrintRecord
{
public:
  /// Reads the record. A file that cannot be read as a record is renamed
  /// aside ("<name>.damaged-<date and time>") and the record starts empty;
  /// `problem` then says so in Ukrainian. A missing file is an empty record.
  static TPrintRecord Load(const QString &fileName, QString *problem = nullptr);
  /// Reads a record from the bytes of its file. Bytes that are no record give
  /// an empty record, and `reason` says what is wrong with them.
  static TPrintRecord FromBytes(const QByteArray &bytes, QString *reason = nullptr);
  /// The bytes of the record's file.
  QByteArray Bytes() const;

  /// Writes the whole record; false (the old file untouched) on failure,
  /// `error` saying why.
  bool Save(const QString &fileName, QString *error = nullptr) const;

  /// Makes the workbook at `path` with content digest `contentHash` the
  /// current class (created when the record does not know it yet).
  void SetClass(const QString &path, const QByteArray &contentHash);
  /// The workbook's content changed since the current class was recorded.
  bool ClassChanged() const { return FClassChanged; }

  /// The current class's entries of a pupil, oldest first.
  QList<TPrintEntry> EntriesOf(const TRecordedPupil &pupil) const;
  /// The last entry of that side, if any.
  bool LastOf(const TRecordedPupil &pupil, bool backSide, TPrintEntry &entry) const;
  void Add(const TRecordedPupil &pupil, const TPrintEntry &entry);
  /// The print system said that job `jobId` of queue `printer` printed: its
  /// entries, in any class, are marked printed. False when none was waiting.
  bool MarkPrinted(const QString &printer, int jobId);
  /// The jobs (printer, job number) of entries only sent, each once, in any
  /// class; entries without a job number are not asked about.
  QList<std::pair<QString, int>> SentJobs() const;
  /// Forgets the current class's entries.
  void ClearClass();
  /// How many entries the current class has.
  int ClassEntryCount() const;

private:
  struct TRecordedEntry
  {
    QString Pupil;
    TPrintEntry Entry;
  };
  struct TClassRecord
  {
    QString Path;
    QByteArray Hash;
    QList<TRecordedEntry> Entries;
  };
  QList<TClassRecord> FClasses;
  int FCurrent = -1;
  bool FClassChanged = false;
};

/// A digest of a file's whole content (SHA-256); empty when it cannot be read.
QByteArray FileContentHash(const QString &path);

/// The record's file in the settings folder.
QString PrintRecordFileName();
