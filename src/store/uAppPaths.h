#pragma once

#include <QString>
#include <QStringList>

/**
 * Where the program keeps its files.
 *
 * The program's folder holds the settings (common.dat) and the remembered
 * update list. An installed program keeps them in the user's configuration
 * folder (~/.config/ornavel; on Windows %APPDATA%\ornavel, which follows the
 * user from one school computer to another). A portable copy, one with the marker file
 * PortableMarkerName() beside its executable (the build tree has one), keeps
 * them in the executable's folder. Settings that an older version left in the
 * per-user data folder (~/.local/share/ornavel) are moved into the
 * configuration folder the first time it is asked for. Tests point the
 * program's folder at a temporary directory with SetProgramFolderOverride.
 */
QString ProgramFolder();

/// The full path of a file in the program's folder.
QString ProgramFile(const QString &name);

/// A file shipped with the program (the template): with a folder override the
/// file in that folder; otherwise as ShippedFileIn finds it beside the running
/// executable.
QString ShippedFile(const QString &name);

/// Makes ProgramFolder answer `folder` (an empty string restores the normal
/// answer). Used by tests.
void SetProgramFolderOverride(const QString &folder);

/// The workbook template's file name (both letters "i" are the Latin i).
QString TemplateFileName();

/// The file whose presence beside the executable makes a copy portable.
QString PortableMarkerName();

/// The folder, relative to the executable's, where an installed program's
/// shipped data lies ("../share/ornavel").
QString InstalledDataFolder();

/// The files of the program's folder that travel with the settings.
QStringList SettingsFileNames();

/// The folders the choice of the program's folder looks at.
struct TProgramPlaces
{
  /// The executable's folder: a portable marker here makes it the program's folder.
  QString ExecutableFolder;
  /// The user's configuration folder for the program: an installed program's folder.
  QString ConfigFolder;
  /// The per-user data folder where older versions put the settings when the
  /// executable's folder was not writable.
  QString OldDataFolder;
};

/// This system's places for an executable in `executableFolder`
/// (uAppPaths_posix.cpp, uAppPaths_win.cpp).
TProgramPlaces SystemProgramPlaces(const QString &executableFolder);

/// The program's folder for these places: the executable's folder when the
/// portable marker is there; otherwise the configuration folder (made when
/// missing), into which each of SettingsFileNames() found in the old data
/// folder and not yet in the configuration folder is moved first.
QString ProgramFolderFor(const TProgramPlaces &places);

/// Moves each of SettingsFileNames() from `from` into `to` where `to` has no
/// file of that name yet. The copy is written whole (TSafeFile) before the
/// original goes, so a move cut short leaves the settings in at least one of
/// the two places, whole. Returns the names moved.
QStringList MoveSettingsFiles(const QString &from, const QString &to);

/// A shipped file for an executable in `executableFolder`: the file beside
/// the executable (the build tree, a portable copy) when it is there,
/// otherwise the one in InstalledDataFolder() when that is there, otherwise
/// the path beside the executable (which does not exist).
QString ShippedFileIn(const QString &executableFolder, const QString &name);
