#pragma once

// A small file system of its own, for the tests of a full disk and of a
// folder that may not be written: a tmpfs, which only root can mount and
// only on Linux. Elsewhere nothing is mounted and those cases are skipped.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TTestMount
{
public:
  TTestMount() = default;
  ~TTestMount() { Unmount(); }
  TTestMount(const TTestMount &) = delete;
  TTestMount &operator=(const TTestMount &) = delete;

  /// Mounts a file system of `kilobytes`, read-only when asked; false when it
  /// cannot be done here.
  bool Mount(int kilobytes, bool readOnly = false)
  {
#ifdef Q_OS_UNIX
    if (geteuid() != 0 || !FPoint.isValid())
      return false;
    QString options = QStringLiteral("size=%1k").arg(kilobytes);
    if (readOnly)
      options += QStringLiteral(",ro");
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    options, QStringLiteral("tmpfs"), FPoint.path()}) != 0)
      return false;
    FPath = FPoint.path();
    return true;
#else
    Q_UNUSED(kilobytes);
    Q_UNUSED(readOnly);
    return false;
#endif
  }

  void Unmount()
  {
    if (!FPath.isEmpty())
      QProcess::execute(QStringLiteral("umount"), {FPath});
    FPath.clear();
  }

  /// Where it is mounted; empty when it is not.
  QString Path() const
  {
    return FPath;
  }

  /// Fills what room is left with a file named "filler", to the last byte.
  bool FillUp() const
  {
    QFile filler(QDir(FPath).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      return false;
    const QByteArray block(512, '\0');
    while (filler.write(block) == block.size()) {
    }
    // What is left is less than one block: fill it byte by byte.
    while (filler.write("\0", 1) == 1) {
    }
    return true;
  }

private:
  QTemporaryDir FPoint;
  QString FPath;
};
