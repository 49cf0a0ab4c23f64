#include "uSafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

qint64 SpaceForTests = -1;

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
  // Unbuffered: a write that does not fit fails there and then, instead of
  // in a final flush whose failure a commit may not report.
  if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    FFailed = true;
    FError = FFile.errorString();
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
    FError =
        written == allowed && allowed < bytes.size() ? QStringLiteral("No space left on device") : FFile.errorString();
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
    Cancel();
    return false;
  }
  if (!FFile.commit()) {
    FFailed = true;
    FError = ReplaceRefusedReason(FPath);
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
