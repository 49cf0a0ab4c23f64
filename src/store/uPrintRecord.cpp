/*
 * Keeps a JSON record of the spreads and back sides sent to or printed on each printer, per pupil
 * and grouped by class file. Load reads it and sets a damaged file aside; SetClass picks the
 * current class that EntriesOf, LastOf, Add, ClearClass and ClassEntryCount act on, while
 * MarkPrinted and SentJobs span every class. FCurrent is the current class's index, and -2 marks a
 * damaged file that could not be moved, which blocks class selection and saving.
 */
#include "uPrintRecord.h"

#include "uAppPaths.h"
#include "uFileBytes.h"
#include "uSafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// FromBytes rejects any other version; a missing "version" reads as 0 and is rejected too.
constexpr int FormatVersion = 1;

QString CanonicalPath(const QString &path)
{
  const QFileInfo info(path);
  // canonicalFilePath resolves links but is empty for a file that does not exist, and the absolute
  // path is used then.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QByteArray FileContentHash(const QString &path)
{
  // Hex SHA-256 of the content; empty when the file cannot be opened or read, and SetClass never
  // matches an empty hash.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file))
    return {};
  return hash.result().toHex();
}

QString PrintRecordFileName()
{
  return ProgramFile(QStringLiteral("print_record.json"));
}

TPrintRecord TPrintRecord::FromBytes(const QByteArray &bytes, QString *reason)
{
  TPrintRecord record;
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
  QString wrong;
  // The checks run in order and the first failure becomes the reason; the record is then returned
  // empty.
  if (parse.error != QJsonParseError::NoError)
    wrong = QStringLiteral("не JSON (%1, байт %2)").arg(parse.errorString()).arg(parse.offset);
  else if (!document.isObject())
    wrong = QStringLiteral("не об'єкт JSON");
  else if (document.object().value(QStringLiteral("version")).toInt() != FormatVersion)
    wrong = QStringLiteral("невідома версія");
  else if (!document.object().value(QStringLiteral("classes")).isArray())
    wrong = QStringLiteral("немає списку класів");
  if (!wrong.isEmpty()) {
    if (reason)
      *reason = wrong;
    return record;
  }
  for (const QJsonValue &classValue : document.object().value(QStringLiteral("classes")).toArray()) {
    const QJsonObject c = classValue.toObject();
    TClassRecord cls;
    cls.Path = c.value(QStringLiteral("path")).toString();
    cls.Hash = c.value(QStringLiteral("hash")).toString().toLatin1();
    for (const QJsonValue &entryValue : c.value(QStringLiteral("entries")).toArray()) {
      const QJsonObject e = entryValue.toObject();
      TRecordedEntry entry;
      entry.Pupil = e.value(QStringLiteral("pupil")).toString();
      // Any side other than "back" reads as a spread.
      entry.Entry.BackSide = e.value(QStringLiteral("side")).toString() == QLatin1String("back");
      entry.Entry.When = QDateTime::fromString(e.value(QStringLiteral("when")).toString(), Qt::ISODate);
      entry.Entry.Printer = e.value(QStringLiteral("printer")).toString();
      entry.Entry.JobId = e.value(QStringLiteral("job")).toInt();
      entry.Entry.DataHash = e.value(QStringLiteral("data")).toString().toLatin1();
      // A record written before jobs were told apart knew printed ones only.
      const QJsonValue state = e.value(QStringLiteral("state"));
      entry.Entry.Printed = state.isUndefined() || state.toString() == QLatin1String("printed");
      // Entries with no pupil key or with a time that is not valid ISO text are dropped.
      if (!entry.Pupil.isEmpty() && entry.Entry.When.isValid())
        cls.Entries.append(entry);
    }
    record.FClasses.append(cls);
  }
  return record;
}

TPrintRecord TPrintRecord::Load(const QString &fileName, QString *problem)
{
  // No file means a fresh, empty record with no problem reported.
  if (!QFileInfo::exists(fileName))
    return {};
  const TFileBytes file = ReadFileBytes(fileName);
  // Both an unreadable file and one that FromBytes rejects fall through to being set aside; the
  // rejection's reason is not passed on.
  if (file.Read()) {
    QString reason;
    TPrintRecord record = FromBytes(file.Bytes, &reason);
    if (reason.isEmpty())
      return record;
  }

  // Set aside, never overwritten: it may still tell somebody what was printed.
  TPrintRecord record;
  const QString aside =
      fileName + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // QFile::rename does not overwrite an existing file, so a name clash counts as not moved.
  const bool moved = QFile::rename(fileName, aside);
  if (problem)
    *problem = moved ? QStringLiteral("Файл записів друку пошкоджений і відкладений убік як \"%1\". Записи друку "
                                      "починаються заново.")
                           .arg(QDir::toNativeSeparators(aside))
                     : QStringLiteral("Файл записів друку \"%1\" пошкоджений і не читається. Записи друку цього "
                                      "сеансу не будуть збережені, доки його не прибрати.")
                           .arg(QDir::toNativeSeparators(fileName));
  // With -2, SetClass and Save refuse, and EntriesOf, Add and ClearClass find no current class.
  if (!moved)
    record.FCurrent = -2; // nothing may be written over the damaged file
  return record;
}

QByteArray TPrintRecord::Bytes() const
{
  QJsonArray classes;
  for (const TClassRecord &cls : FClasses) {
    QJsonArray entries;
    for (const TRecordedEntry &e : cls.Entries)
      entries.append(QJsonObject{
          {QStringLiteral("pupil"), e.Pupil},
          {QStringLiteral("side"), e.Entry.BackSide ? QStringLiteral("back") : QStringLiteral("spread")},
          {QStringLiteral("when"), e.Entry.When.toString(Qt::ISODate)},
          {QStringLiteral("printer"), e.Entry.Printer},
          {QStringLiteral("job"), e.Entry.JobId},
          {QStringLiteral("data"), QString::fromLatin1(e.Entry.DataHash)},
          {QStringLiteral("state"), e.Entry.Printed ? QStringLiteral("printed") : QStringLiteral("sent")},
      });
    classes.append(QJsonObject{{QStringLiteral("path"), cls.Path},
                               {QStringLiteral("hash"), QString::fromLatin1(cls.Hash)},
                               {QStringLiteral("entries"), entries}});
  }
  const QJsonObject root{{QStringLiteral("version"), FormatVersion}, {QStringLiteral("classes"), classes}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TPrintRecord::Save(const QString &fileName, QString *error) const
{
  if (FCurrent == -2) {
    if (error)
      *error = QStringLiteral("the damaged record is still in the way");
    return false;
  }
  return WriteWholeFile(fileName, Bytes(), error);
}

void TPrintRecord::SetClass(const QString &path, const QByteArray &contentHash)
{
  if (FCurrent == -2)
    return;
  const QString canonical = CanonicalPath(path);
  // Reset on every call; only a path match on a class that already has entries sets it.
  FClassChanged = false;
  // A hash match comes first: the same content under another path keeps its entries and takes the
  // new path.
  for (int i = 0; i < FClasses.size(); ++i)
    if (!contentHash.isEmpty() && FClasses.at(i).Hash == contentHash) {
      FCurrent = i;
      FClasses[i].Path = canonical;
      return;
    }
  for (int i = 0; i < FClasses.size(); ++i)
    if (FClasses.at(i).Path == canonical) {
      FCurrent = i;
      FClassChanged = !FClasses.at(i).Entries.isEmpty();
      FClasses[i].Hash = contentHash;
      return;
    }
  // Neither matched, so a new class with no entries becomes current.
  FClasses.append({canonical, contentHash, {}});
  FCurrent = int(FClasses.size()) - 1;
}

QList<TPrintEntry> TPrintRecord::EntriesOf(const TRecordedPupil &pupil) const
{
  QList<TPrintEntry> entries;
  if (FCurrent < 0)
    return entries;
  for (const TRecordedEntry &e : FClasses.at(FCurrent).Entries)
    if (e.Pupil == pupil.Key)
      entries.append(e.Entry);
  return entries;
}

bool TPrintRecord::LastOf(const TRecordedPupil &pupil, bool backSide, TPrintEntry &entry) const
{
  bool found = false;
  // The loop runs to the end so that the latest entry of that side wins; for spread, back, spread
  // with backSide false, the third entry is returned.
  for (const TPrintEntry &e : EntriesOf(pupil))
    if (e.BackSide == backSide) {
      entry = e;
      found = true;
    }
  return found;
}

void TPrintRecord::Add(const TRecordedPupil &pupil, const TPrintEntry &entry)
{
  if (FCurrent < 0)
    return;
  FClasses[FCurrent].Entries.append({pupil.Key, entry});
}

bool TPrintRecord::MarkPrinted(const QString &printer, int jobId)
{
  // A job id of zero or below matches nothing.
  if (jobId <= 0)
    return false;
  bool marked = false;
  // Every class is searched, and every unprinted entry with that printer and job is marked.
  for (TClassRecord &cls : FClasses)
    for (TRecordedEntry &e : cls.Entries)
      if (!e.Entry.Printed && e.Entry.JobId == jobId && e.Entry.Printer == printer) {
        e.Entry.Printed = true;
        marked = true;
      }
  return marked;
}

QList<std::pair<QString, int>> TPrintRecord::SentJobs() const
{
  QList<std::pair<QString, int>> jobs;
  for (const TClassRecord &cls : FClasses)
    for (const TRecordedEntry &e : cls.Entries) {
      const std::pair<QString, int> job{e.Entry.Printer, e.Entry.JobId};
      // Each printer and job pair appears once, in the order first met; entries without a positive
      // job id are left out.
      if (!e.Entry.Printed && e.Entry.JobId > 0 && !jobs.contains(job))
        jobs << job;
    }
  return jobs;
}

void TPrintRecord::ClearClass()
{
  // Only the entries go; the class keeps its path and hash.
  if (FCurrent >= 0)
    FClasses[FCurrent].Entries.clear();
}

int TPrintRecord::ClassEntryCount() const
{
  return FCurrent >= 0 ? int(FClasses.at(FCurrent).Entries.size()) : 0;
}
