/*
 * Decides where the program's settings and shipped files live. ProgramFolder answers a test
 * override when one is set, or else resolves the system places, which may create the configuration
 * folder and move older settings into it on every call. ShippedFile looks beside the executable
 * first and then in the installed data folder.
 */
#include "uAppPaths.h"

#include "uFileBytes.h"
#include "uSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Process-wide state shared by ProgramFolder and ShippedFile; an empty value means no override.
QString FolderOverride;

QString ExecutableFolder()
{
  return QCoreApplication::applicationDirPath();
}

/// Moves one file: a whole copy first, then the original goes.
bool MoveFileWhole(const QString &source, const QString &target)
{
  const TFileBytes in = ReadFileBytes(source);
  if (!in.Read() || !WriteWholeFile(target, in.Bytes))
    return false;
  // Should the original refuse to go, the copy is what is read from now on.
  QFile::remove(source);
  return true;
}
} // namespace

QString ProgramFolder()
{
  if (!FolderOverride.isEmpty())
    return FolderOverride;
  // Nothing is cached: each call checks the marker again and may move files again.
  return ProgramFolderFor(SystemProgramPlaces(ExecutableFolder()));
}

QString ProgramFile(const QString &name)
{
  return QDir(ProgramFolder()).filePath(name);
}

QString ShippedFile(const QString &name)
{
  if (!FolderOverride.isEmpty())
    return QDir(FolderOverride).filePath(name);
  return ShippedFileIn(ExecutableFolder(), name);
}

void SetProgramFolderOverride(const QString &folder)
{
  FolderOverride = folder;
}

QString TemplateFileName()
{
  return QStringLiteral("Шаблон вiдомостi.xlt");
}

QString PortableMarkerName()
{
  return QStringLiteral("ornavel.portable");
}

QString InstalledDataFolder()
{
  return QStringLiteral("../share/ornavel");
}

QStringList SettingsFileNames()
{
  // The settings, the plain copy an older version could leave beside them
  // (see SettingsPlainFileName), and the update list.
  return {QStringLiteral("common.dat"), QStringLiteral("common.ini"), QStringLiteral("last_versions.ini")};
}

QString ProgramFolderFor(const TProgramPlaces &places)
{
  // The marker must be a regular file; a folder of that name does not count.
  if (QFileInfo(QDir(places.ExecutableFolder).filePath(PortableMarkerName())).isFile())
    return places.ExecutableFolder;
  QDir().mkpath(places.ConfigFolder);
  if (!places.OldDataFolder.isEmpty() && QFileInfo(places.OldDataFolder).isDir())
    MoveSettingsFiles(places.OldDataFolder, places.ConfigFolder);
  return places.ConfigFolder;
}

QStringList MoveSettingsFiles(const QString &from, const QString &to)
{
  QStringList moved;
  // When both paths name the same place, an empty list returns at once.
  if (QFileInfo(from) == QFileInfo(to))
    return moved;
  for (const QString &name : SettingsFileNames()) {
    const QString source = QDir(from).filePath(name);
    const QString target = QDir(to).filePath(name);
    // An existing target is never overwritten, so settings already in the configuration folder win
    // over older ones.
    if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
      continue;
    if (MoveFileWhole(source, target))
      moved << name;
  }
  return moved;
}

QString ShippedFileIn(const QString &executableFolder, const QString &name)
{
  const QDir folder(executableFolder);
  const QString beside = folder.filePath(name);
  if (QFileInfo::exists(beside))
    return beside;
  // For an executable in "/opt/app/bin" this resolves to "/opt/app/share/ornavel/" followed by the
  // name.
  const QString installed = QDir::cleanPath(folder.filePath(InstalledDataFolder() + QLatin1Char('/') + name));
  if (QFileInfo::exists(installed))
    return installed;
  return beside;
}
