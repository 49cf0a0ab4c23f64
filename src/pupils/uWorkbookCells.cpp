/*
 * Wraps a TSheetData filled by ReadWorkbookFile, turning column-first Text calls into the sheet's
 * row-first lookups.
 */
#include "uWorkbookCells.h"

#include "uWorkbookFile.h"

bool TWorkbookCells::Open(const QString &fileName)
{
  FOpen = ReadWorkbookFile(fileName, FSheet, FError);
  return FOpen;
}

QString TWorkbookCells::Text(int column, int row) const
{
  if (!FOpen)
    return QStringLiteral("0");
  return FSheet.cell(row, column);
}

int TWorkbookCells::LastColumn() const
{
  return FOpen ? FSheet.lastColumn() : 0;
}
