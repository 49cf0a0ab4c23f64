#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Limits that keep a hostile or broken file from exhausting memory.
namespace SheetLimits {
/// Largest inflated size of one zip entry or OLE2 stream that is read.
constexpr qint64 MaxPartBytes = 128LL * 1024 * 1024;
/// Largest workbook file that is read (it is held in memory while read).
constexpr qint64 MaxFileBytes = 2 * MaxPartBytes;
/// Largest number of non-empty cells kept for one sheet.
constexpr qint64 MaxCells = 4'000'000;
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;
constexpr int XlsxMaxRows = 1048576;
constexpr int XlsxMaxColumns = 16384;
} // namespace SheetLimits

/**
 * The cell texts of one worksheet (the active sheet of a workbook).
 *
 * Rows and columns count from 1 (A = 1). Only non-empty cells are stored;
 * every other cell reads as the empty string.
 *
 * Readers write cells row by row, left to right; the store keeps them so,
 * as a list of rows each holding its cells in column order, and looks a cell
 * up directly where rows and columns have no gaps (binary search otherwise).
 * Memory grows with the cells, not with the extent of the sheet. Cells
 * written out of that order are appended and put in order (the last text
 * written to a cell wins) before the next look-up; until then each such
 * write counts towards the cell cap.
 */
class TSheetData
{
public:
  /// Stores a cell; an empty text removes it. Returns false (and stores
  /// nothing) when the cell lies outside 1..maxRows / 1..maxColumns or the
  /// cell cap is reached.
  bool setCell(int row, int column, const QString &text);
  QString cell(int row, int column) const;
  /// The largest row / column that holds a stored cell (0 when none).
  int lastRow() const;
  int lastColumn() const;
  qint64 cellCount() const;
  void clear();

  /// The sheet size of the format that filled this sheet.
  void setBounds(int maxRows, int maxColumns);
  int maxRows() const { return FMaxRows; }
  int maxColumns() const { return FMaxColumns; }

private:
  struct TCell
  {
    int column;
    QString text; ///< empty only for a removal not yet applied
  };
  struct TRow
  {
    int row;
    bool ordered; ///< cells in strictly increasing columns, none empty
    std::vector<TCell> cells;
  };

  bool roomForCell();
  const TRow *findRow(int row) const;
  /// Puts rows and cells in order after writes out of order.
  void tidy() const;

  // Mutable: a look-up first puts out-of-order writes in order.
  mutable std::vector<TRow> FRows;
  mutable qint64 FCellCount = 0; ///< exact when FTidy
  mutable bool FTidy = true;
  mutable bool FRowsOrdered = true; ///< FRows in strictly increasing rows
  qint64 FUntidyWrites = 0;
  mutable int FLastRow = 0;
  mutable int FLastColumn = 0;
  /// A cell was removed: the last row and column are found again.
  mutable bool FBoundsStale = false;
  int FMaxRows = SheetLimits::XlsxMaxRows;
  int FMaxColumns = SheetLimits::XlsxMaxColumns;
};

/// A numeric cell value as text: a whole value as its digits, otherwise up
/// to 15 significant digits with the current default locale's decimal
/// separator and no group separators ("10,5" under a Ukrainian locale).
QString CellNumberText(double value);

/**
 * Cell texts of numbers written in the C locale, as in the XML of workbooks
 * ("10.5", "1E-3"): CellNumberText of their values. A class repeats the same
 * marks and averages many times, so a reader keeps one of these for a read
 * and each distinct number is converted once (up to a bound).
 */
class TCellNumbers
{
public:
  /// False, with text left alone, for anything that is not such a number.
  bool text(std::string_view value, QString &text);

private:
  struct THash
  {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, QString, THash, std::equal_to<>> FTexts;
};

/// The texts that a cached boolean formula result or boolean cell gives.
QString CellBoolText(bool value);
/// The text of a boolean written in a workbook's XML ("1" or "true", "0" or
/// "false", letters in any case, white space around); false, with text left
/// alone, for anything else.
bool CellBoolText(std::string_view value, QString &text);
