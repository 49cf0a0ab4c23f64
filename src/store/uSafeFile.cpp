#include "uSafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

qint64 SpaceForTests = -1;

/// What the file system says about a write of `path` that failed.
TWriteFailure FailureAt(const QString &path)
{
  const QFileInfo target(path);
  if (target.isDir())
    return TWriteFailure::IsFolder;
  const QFileInfo folder(target.absolutePath());
  if (!folder.isDir())
    return TWriteFailure::NoFolder;
  if (!folder.isWritable() || (target.exists() && !target.isWritable()))
    return TWriteFailure::NoPermission;
  return TWriteFailure::Other;
}

/// A write or a flush that failed: Qt tells a full disk by a resource error.
TWriteFailure WriteFailure(const QFileDevice &file, const QString &path)
{
  return file.error() == QFileDevice::ResourceError ? TWriteFailure::DiskFull : FailureAt(path);
}

} // namespace

void SetSafeFileSpaceForTests(qint64 bytes)
{
  SpaceForTests = bytes;
}

void RemoveStaleSaveSiblings(const QString &path)
{
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  static const QRegularExpression suffix(QStringLiteral("^[A-Za-z0-9]{6}$"));
  static const QRegularExpression chosenWord(QStringLiteral("^[a-z]{6}$"));
  const QString prefix = target.fileName() + QLatin1Char('.');
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &name : names) {
    if (!name.startsWith(prefix))
      continue;
    const QString tail = name.mid(prefix.size());
    if (!suffix.match(tail).hasMatch() || chosenWord.match(tail).hasMatch())
      continue;
    const QFileInfo sibling(folder.filePath(name));
    if (sibling.isFile() && !sibling.isSymLink())
      QFile::remove(sibling.absoluteFilePath());
  }
}

/// Writes through the owner's Write, so that every byte is counted and
/// checked as the owner's own are.
class TSafeFile::TDevice : public QIODevice
{
public:
  explicit TDevice(TSafeFile &owner) : FOwner(owner) {}

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 length) override
  {
    return FOwner.Write(QByteArray::fromRawData(data, qsizetype(length))) ? length : -1;
  }

private:
  TSafeFile &FOwner;
};

TSafeFile::TSafeFile(const QString &path) : FPath(path), FFile(path)
{
}

QIODevice *TSafeFile::Device()
{
  if (!FDevice) {
    FDevice = std::make_unique<TDevice>(*this);
    FDevice->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  return FDevice.get();
}

TSafeFile::~TSafeFile()
{
  Cancel();
}

bool TSafeFile::Open()
{
  RemoveStaleSaveSiblings(FPath);
  FWritten = 0;
  FFailed = false;
  FFailure = TWriteFailure::None;
  // Unbuffered: a write that does not fit fails there and then, instead of
  // in a final flush whose failure a commit may not report.
  if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    FFailed = true;
    FError = FFile.errorString();
    FFailure = FailureAt(FPath);
    return false;
  }
  return true;
}

bool TSafeFile::Write(const QByteArray &bytes)
{
  if (FFailed || !FFile.isOpen())
    return false;
  qint64 allowed = bytes.size();
  if (SpaceForTests >= 0)
    allowed = qBound<qint64>(0, SpaceForTests - FWritten, bytes.size());
  const qint64 written = allowed > 0 ? FFile.write(bytes.constData(), allowed) : 0;
  if (written > 0)
    FWritten += written;
  if (written != bytes.size()) {
    FFailed = true;
    const bool outOfTestSpace = written == allowed && allowed < bytes.size();
    FError = outOfTestSpace ? QStringLiteral("No space left on device") : FFile.errorString();
    FFailure = outOfTestSpace ? TWriteFailure::DiskFull : WriteFailure(FFile, FPath);
    Cancel();
    return false;
  }
  return true;
}

bool TSafeFile::Commit()
{
  if (FFailed || !FFile.isOpen())
    return false;
  // Every byte must be in the file before it takes the target's place.
  if (!FFile.flush() || FFile.size() != FWritten) {
    FFailed = true;
    FError = FFile.error() != QFileDevice::NoError ? FFile.errorString() : QStringLiteral("Short write");
    FFailure = FFile.error() != QFileDevice::NoError ? WriteFailure(FFile, FPath) : TWriteFailure::Other;
    Cancel();
    return false;
  }
  if (!FFile.commit()) {
    FFailed = true;
    FError = ReplaceRefusedReason(FPath);
    FFailure = FError.isEmpty() ? FailureAt(FPath) : TWriteFailure::HeldOpen;
    if (FError.isEmpty())
      FError = FFile.errorString();
    return false;
  }
  return true;
}

void TSafeFile::Cancel()
{
  if (FFile.isOpen()) {
    // A cancelled QSaveFile removes its temporary file on commit and leaves
    // the target alone.
    FFile.cancelWriting();
    FFile.commit();
  }
  FFailed = true;
}

QString TSafeFile::ErrorString() const
{
  return FError;
}

QString TSafeFile::FailureText() const
{
  switch (FFailure) {
  case TWriteFailure::None:
    return QString();
  case TWriteFailure::NoPermission:
    return QStringLiteral("немає дозволу на запис");
  case TWriteFailure::IsFolder:
    return QStringLiteral("це тека, а не файл");
  case TWriteFailure::NoFolder:
    return QStringLiteral("теки «%1» немає").arg(QDir::toNativeSeparators(QFileInfo(FPath).absolutePath()));
  case TWriteFailure::DiskFull:
    return QStringLiteral("на диску не вистачає місця");
  case TWriteFailure::HeldOpen:
    // The reason of this system's own, in Ukrainian already.
    return FError;
  case TWriteFailure::Other:
    break;
  }
  return QStringLiteral("причина невідома, система повідомляє: «%1»").arg(FError);
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
  TSafeFile file(path);
  const bool done = file.Open() && file.Write(bytes) && file.Commit();
  if (!done) {
    file.Cancel();
    if (error)
      *error = file.ErrorString();
  }
  return done;
}
