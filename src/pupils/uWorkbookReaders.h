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

/// How each reader starts: an empty sheet, no error.
inline void StartWorkbookRead(TSheetData &sheet, TWorkbookError &error)
{
  sheet.clear();
  error = TWorkbookError::None;
}

/// How each reader ends: after a failure the sheet is left empty and the
/// error named (Corrupt when the reader named none); after a success there is
/// no error.
inline bool EndWorkbookRead(bool ok, TSheetData &sheet, TWorkbookError &error)
{
  if (ok) {
    error = TWorkbookError::None;
    return true;
  }
  sheet.clear();
  if (error == TWorkbookError::None)
    error = TWorkbookError::Corrupt;
  return false;
}
