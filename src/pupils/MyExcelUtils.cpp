/*
 * Keeps one module-wide spreadsheet session. StartExcel creates it, OpenWorkbook reads a file's
 * sheet into it, the getters read from it, and QuitExcel drops it. Without an open workbook the
 * getters return 0 instead of failing. The reason for the last open failure stays in LastError.
 */
#include "MyExcelUtils.h"

#include <memory>

namespace {

struct TExcelSession
{
  bool Open = false;
  TSheetData Sheet;
};

std::unique_ptr<TExcelSession> Session;
TWorkbookError LastError = TWorkbookError::None;

} // namespace

bool StartExcel()
{
  Session = std::make_unique<TExcelSession>();
  LastError = TWorkbookError::None;
  return true;
}

bool OpenWorkbook(const QString &FileName)
{
  if (!Session) {
    LastError = TWorkbookError::NotSpreadsheet;
    return false;
  }
  // Cleared first so that a failed read leaves the getters returning 0 rather than serving the
  // previous sheet.
  Session->Open = false;
  if (!ReadWorkbookFile(FileName, Session->Sheet, LastError))
    return false;
  Session->Open = true;
  return true;
}

QVariant GetCell(int Column, int Row)
{
  if (!Session || !Session->Open)
    return QVariant(0);
  // The sheet takes the row first, so the arguments swap here.
  return QVariant(Session->Sheet.cell(Row, Column));
}

QString GetCellText(int Column, int Row)
{
  if (!Session || !Session->Open)
    return QStringLiteral("0");
  return Session->Sheet.cell(Row, Column);
}

bool QuitExcel()
{
  const bool hadSession = bool(Session);
  Session.reset();
  return hadSession;
}

TWorkbookError ExcelLastError()
{
  return LastError;
}

int GetLastColumn()
{
  if (!Session || !Session->Open)
    return 0;
  return Session->Sheet.lastColumn();
}
