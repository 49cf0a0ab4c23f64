#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

/// What a file given on the command line or dropped onto the window is.
enum class TOpenedFileKind {
  Unreadable, ///< missing, a folder, or it cannot be read
  Workbook,   ///< a class workbook for the import
  Layout,     ///< a blank layout (.blf)
  BackData,   ///< back-side data (.bdf)
  Unknown,    ///< none of these
};

/**
 * The kind of a file, decided by its content: a workbook container as the
 * import takes it (whatever the name), a layout file by its first section
 * [SeriaLine], back-side data by [mmFacults] or [Fields]. A file of none of
 * these kinds named as a workbook (.xls, .xlsx, .ods, .xlt) counts as one, so
 * that the import says why it cannot be read.
 */
TOpenedFileKind OpenedFileKind(const QString &path);

/// The files named on a command line (the arguments after the program's
/// name): paths as they are, file: addresses as local paths.
QStringList CommandLineFiles(const QStringList &arguments);

/// The local files among addresses dropped onto a window.
QStringList DroppedFiles(const QMimeData *data);
