#pragma once

// The workbook readers, each over a whole file already in memory (at most
// SheetLimits::MaxFileBytes): each reads the active sheet of its kind of
// workbook. On failure the sheet is left empty.

#include "uSheetData.h"
#include "uWorkbookError.h"

#include <QByteArray>

/// An Excel 97-2003 workbook (.xls/.xlt, BIFF8 in OLE2).
bool ReadXlsWorkbookBytes(const QByteArray &bytes, TSheetData &sheet, TWorkbookError &error);
/// An Office Open XML workbook (.xlsx/.xlsm/.xltx).
bool ReadXlsxWorkbookBytes(const QByteArray &bytes, TSheetData &sheet, TWorkbookError &error);
/// An OpenDocument spreadsheet (.ods/.ots).
bool ReadOdsWorkbookBytes(const QByteArray &bytes, TSheetData &sheet, TWorkbookError &error);
