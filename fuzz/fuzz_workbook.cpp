// One workbook reader over arbitrary bytes: it must end, stay inside the
// sheet's bounds and caps, and leave an empty sheet whenever it fails.
#include "FuzzSupport.h"

#include "pupils/uWorkbookReaders.h"

#include <cstddef>
#include <cstdint>

#ifndef FUZZ_READER
#error "FUZZ_READER names the reader under test"
#endif

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  Fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray bytes = Fuzz::Bytes(data, size);
  TSheetData sheet;
  TWorkbookError error = TWorkbookError::None;
  const bool ok = FUZZ_READER(bytes, sheet, error);
  if (!ok) {
    FUZZ_CHECK(error != TWorkbookError::None);
    FUZZ_CHECK(sheet.cellCount() == 0);
    FUZZ_CHECK(sheet.lastRow() == 0 && sheet.lastColumn() == 0);
    return 0;
  }
  FUZZ_CHECK(error == TWorkbookError::None);
  FUZZ_CHECK(sheet.cellCount() <= SheetLimits::MaxCells);
  FUZZ_CHECK(sheet.lastRow() >= 0 && sheet.lastRow() <= sheet.maxRows());
  FUZZ_CHECK(sheet.lastColumn() >= 0 && sheet.lastColumn() <= sheet.maxColumns());
  FUZZ_CHECK((sheet.cellCount() == 0) == (sheet.lastRow() == 0));
  // The cells the import looks at are found, and no more of them than
  // the sheet counts; outside the sheet nothing is.
  qint64 seen = 0;
  for (int row = 1; row <= qMin(sheet.lastRow(), 40); ++row)
    for (int column = 1; column <= qMin(sheet.lastColumn(), 40); ++column)
      seen += sheet.cell(row, column).isEmpty() ? 0 : 1;
  FUZZ_CHECK(seen <= sheet.cellCount());
  FUZZ_CHECK(sheet.cell(sheet.lastRow() + 1, 1).isEmpty());
  FUZZ_CHECK(sheet.cell(1, sheet.lastColumn() + 1).isEmpty());
  return 0;
}
