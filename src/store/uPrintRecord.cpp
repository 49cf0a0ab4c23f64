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

constexpr int FormatVersion = 1;

QString CanonicalPath(const QString &path)
{
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QByteArray FileContentHash(const QString &path)
{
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

TPrintRecord TPrintRecord::Load(const QString &fileName, QString *problem)
{
  TPrintRecord record;
  if (!QFileInfo::exists(fileName))
    return record;
  const TFileBytes file = ReadFileBytes(fileName);
  QJsonParseError parse{};
  const QJsonDocument document = file.Read() ? QJsonDocument::fromJson(file.Bytes, &parse) : QJsonDocument();
  const bool sound = file.Read() && parse.error == QJsonParseError::NoError && document.isObject() &&
                     document.object().value(QStringLiteral("version")).toInt() == FormatVersion &&
                     document.object().value(QStringLiteral("classes")).isArray();
  if (sound) {
    for (const QJsonValue &classValue : document.object().value(QStringLiteral("classes")).toArray()) {
      const QJsonObject c = classValue.toObject();
      TClassRecord cls;
      cls.Path = c.value(QStringLiteral("path")).toString();
      cls.Hash = c.value(QStringLiteral("hash")).toString().toLatin1();
      for (const QJsonValue &entryValue : c.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = entryValue.toObject();
        TRecordedEntry entry;
        entry.Pupil = e.value(QStringLiteral("pupil")).toString();
        entry.Entry.BackSide = e.value(QStringLiteral("side")).toString() == QLatin1String("back");
        entry.Entry.When = QDateTime::fromString(e.value(QStringLiteral("when")).toString(), Qt::ISODate);
        entry.Entry.Printer = e.value(QStringLiteral("printer")).toString();
        entry.Entry.JobId = e.value(QStringLiteral("job")).toInt();
        entry.Entry.DataHash = e.value(QStringLiteral("data")).toString().toLatin1();
        if (!entry.Pupil.isEmpty() && entry.Entry.When.isValid())
          cls.Entries.append(entry);
      }
      record.FClasses.append(cls);
    }
    return record;
  }

  // Set aside, never overwritten: it may still tell somebody what was printed.
  const QString aside =
      fileName + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const bool moved = QFile::rename(fileName, aside);
  if (problem)
    *problem = moved ? QStringLiteral("Файл записів друку пошкоджений і відкладений убік як \"%1\". Записи друку "
                                      "починаються заново.")
                           .arg(QDir::toNativeSeparators(aside))
                     : QStringLiteral("Файл записів друку \"%1\" пошкоджений і не читається. Записи друку цього "
                                      "сеансу не будуть збережені, доки його не прибрати.")
                           .arg(QDir::toNativeSeparators(fileName));
  if (!moved)
    record.FCurrent = -2; // nothing may be written over the damaged file
  return record;
}

bool TPrintRecord::Save(const QString &fileName, QString *error) const
{
  if (FCurrent == -2) {
    if (error)
      *error = QStringLiteral("the damaged record is still in the way");
    return false;
  }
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
      });
    classes.append(QJsonObject{{QStringLiteral("path"), cls.Path},
                               {QStringLiteral("hash"), QString::fromLatin1(cls.Hash)},
                               {QStringLiteral("entries"), entries}});
  }
  const QJsonObject root{{QStringLiteral("version"), FormatVersion}, {QStringLiteral("classes"), classes}};
  return WriteWholeFile(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented), error);
}

void TPrintRecord::SetClass(const QString &path, const QByteArray &contentHash)
{
  if (FCurrent == -2)
    return;
  const QString canonical = CanonicalPath(path);
  FClassChanged = false;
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

void TPrintRecord::ClearClass()
{
  if (FCurrent >= 0)
    FClasses[FCurrent].Entries.clear();
}

int TPrintRecord::ClassEntryCount() const
{
  return FCurrent >= 0 ? int(FClasses.at(FCurrent).Entries.size()) : 0;
}
