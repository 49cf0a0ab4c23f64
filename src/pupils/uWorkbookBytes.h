#pragma once

#include "uSheetData.h"
#include "uWorkbookError.h"

#include <QByteArray>
#include <QString>

/// The first `count` bytes of a file that exists and can be read; NotFound
/// or NoAccess otherwise.
bool ReadFileHead(const QString &fileName, int count, QByteArray &head, TWorkbookError &error);

/// The whole of a workbook file, read through Qt so that every path Qt can
/// open (Cyrillic folders on Windows included) reaches the container
/// libraries as bytes. NotFound, NoAccess, or TooLarge past maxBytes.
bool ReadWholeFile(const QString &fileName, QByteArray &data, TWorkbookError &error,
                   qint64 maxBytes = SheetLimits::MaxFileBytes);
