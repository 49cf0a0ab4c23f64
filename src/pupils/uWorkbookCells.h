#pragma once

#include "uSheetData.h"
#include "uWorkbookError.h"

#include <QString>

/**
 * The cell texts of a workbook's active sheet, read whole from its file
 * (.xls, .xlsx, .ods) when it is opened; no spreadsheet program is needed.
 * Until a workbook is open every cell reads "0", as a spreadsheet session
 * without a workbook answered.
 */
class TWorkbookCells
{
public:
  /// Reads the workbook; false on any failure, the reason kept for Error().
  /// Whatever was open before is let go first.
  bool Open(const QString &fileName);
  bool IsOpen() const { return FOpen; }
  /// Why the last Open failed (None after a success).
  TWorkbookError Error() const { return FError; }

  /// The text of the cell at `column`, `row` (both from 1); an empty cell
  /// gives "".
  QString Text(int column, int row) const;
  /// The last column of the sheet that holds a cell (0 when none).
  int LastColumn() const;

private:
  TSheetData FSheet;
  TWorkbookError FError = TWorkbookError::None;
  bool FOpen = false;
};
