/*
 * Finds what a file handed to the program is, and collects paths from the command line and from
 * drops. OpenedFileKind reads only the first 4096 bytes. A workbook container wins, then the first
 * section name (SeriaLine: layout; mmFacults or Fields: back data), then a workbook suffix.
 */
#include "uOpenedFile.h"

#include "pupils/uWorkbookFile.h"
#include "store/uIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

/// Enough of a file to see its container or its first section.
constexpr qint64 HeadBytes = 4096;

bool SameName(const QString &a, const QLatin1String b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TOpenedFileKind OpenedFileKind(const QString &path)
{
  const QFileInfo info(path);
  // Missing files, folders, files that fail to open and read errors are all Unreadable.
  if (!info.isFile())
    return TOpenedFileKind::Unreadable;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return TOpenedFileKind::Unreadable;
  // A shorter file yields all its bytes.
  const QByteArray head = file.read(HeadBytes);
  if (file.error() != QFileDevice::NoError)
    return TOpenedFileKind::Unreadable;

  if (IsWorkbookHead(head))
    return TOpenedFileKind::Workbook;
  // Sections are found regardless of case, as the program reads them.
  const QString first = TIniFile::FromBytes(head).FirstSection();
  if (SameName(first, QLatin1String("SeriaLine")))
    return TOpenedFileKind::Layout;
  if (SameName(first, QLatin1String("mmFacults")) || SameName(first, QLatin1String("Fields")))
    return TOpenedFileKind::BackData;
  // The suffix is checked after the content, so a layout file named .xls is still a layout;
  // lowercasing lets "XLSX" match.
  const QString suffix = info.suffix().toLower();
  if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods") ||
      suffix == QLatin1String("xlt"))
    return TOpenedFileKind::Workbook;
  return TOpenedFileKind::Unknown;
}

QStringList CommandLineFiles(const QStringList &arguments)
{
  QStringList files;
  // The first argument is the program; empty arguments are skipped.
  for (const QString &argument : arguments.mid(1)) {
    if (argument.isEmpty())
      continue;
    // The prefix is matched in any case.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
      files << QUrl(argument).toLocalFile();
    else
      files << argument;
  }
  return files;
}

QStringList DroppedFiles(const QMimeData *data)
{
  QStringList files;
  // Null data or no URLs gives an empty list; non-local URLs are left out.
  if (data && data->hasUrls())
    for (const QUrl &url : data->urls())
      if (url.isLocalFile())
        files << url.toLocalFile();
  return files;
}
