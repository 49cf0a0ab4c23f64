#pragma once

// A workbook file, whichever reader takes it.

#include "uSheetData.h"
#include "uWorkbookError.h"

#include <QByteArray>
#include <QString>

/// Reads the active sheet of an Excel 97-2003 workbook (.xls/.xlt, BIFF8 in OLE2).
bool ReadXlsWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error);
/// Reads the active sheet of an Office Open XML workbook (.xlsx/.xlsm/.xltx).
bool ReadXlsxWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error);
/// Reads the active sheet of an OpenDocument spreadsheet (.ods/.ots).
bool ReadOdsWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error);

/// Whether a file's first bytes (at least 8) are those of a container the
/// workbook readers take: an OLE2 compound file (.xls) or a zip package
/// (.xlsx, .ods). The import decides by this, not by the file's name.
bool IsWorkbookHead(const QByteArray &head);

/// Reads any supported workbook, choosing the reader by the file's content
/// (not its extension). On failure the sheet is left empty.
bool ReadWorkbookFile(const QString &fileName, TSheetData &sheet, TWorkbookError &error);
