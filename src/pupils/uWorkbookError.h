#pragma once

#include <QString>

/// Why a workbook file could not be read.
enum class TWorkbookError {
  None,
  NotFound,       ///< the file does not exist
  NoAccess,       ///< the file exists but cannot be opened for reading
  NotSpreadsheet, ///< the file is not a workbook of a supported kind
  Corrupt,        ///< the container or the sheet data is damaged
  Encrypted,      ///< the workbook is protected by a password
  Unsupported,    ///< a workbook of an older or unknown version (e.g. Excel 95)
  TooLarge,       ///< the sheet exceeds the caps on size, rows, columns or cells
};

/// A short Ukrainian explanation of a workbook error, for the user.
QString WorkbookErrorText(TWorkbookError error);
