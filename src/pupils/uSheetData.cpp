#include "uSheetData.h"

#include "uXmlText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

template <typename T> auto findColumn(T &cells, int column)
{
  // Columns without gaps sit at their index.
  if (size_t(column - 1) < cells.size() && cells[size_t(column - 1)].column == column)
    return cells.begin() + (column - 1);
  return std::lower_bound(cells.begin(), cells.end(), column, [](const auto &cell, int c) { return cell.column < c; });
}

} // namespace

bool TSheetData::roomForCell()
{
  if (FCellCount < SheetLimits::MaxCells)
    return true;
  // Writes out of order may have been counted twice: count again, but only
  // after enough of them that doing so cannot take over the reading.
  if (!FTidy && FUntidyWrites >= SheetLimits::MaxCells / 4) {
    tidy();
    FUntidyWrites = 0;
  }
  return FCellCount < SheetLimits::MaxCells;
}

bool TSheetData::setCell(int row, int column, const QString &text)
{
  if (row < 1 || column < 1 || row > FMaxRows || column > FMaxColumns)
    return false;
  const bool remove = text.isEmpty();
  TRow *target = nullptr;
  if (!FRows.empty() && FRows.back().row == row) {
    target = &FRows.back();
  } else if ((FRows.empty() || FRows.back().row < row) && FRowsOrdered) {
    if (remove)
      return true;
    if (!roomForCell())
      return false;
    // A class's rows have about as many cells as the row before.
    TRow fresh{row, true, {}};
    fresh.cells.reserve(FRows.empty() ? 8 : FRows.back().cells.size());
    fresh.cells.push_back({column, text});
    FRows.push_back(std::move(fresh));
    ++FCellCount;
  } else {
    const auto it =
        FRowsOrdered ? std::lower_bound(FRows.begin(), FRows.end(), row, [](const TRow &r, int n) { return r.row < n; })
                     : FRows.end();
    if (it != FRows.end() && it->row == row) {
      target = &*it;
    } else {
      // A row before the last one (or rows already out of order): a piece
      // of the row goes at the end, joined with the rest by tidy().
      if (!remove && !roomForCell())
        return false;
      FRows.push_back(TRow{row, false, {{column, text}}});
      FRowsOrdered = false;
      FTidy = false;
      ++FUntidyWrites;
      if (!remove)
        ++FCellCount;
    }
  }

  if (target) {
    std::vector<TCell> &cells = target->cells;
    if (target->ordered && (cells.empty() || cells.back().column < column)) {
      if (remove)
        return true;
      if (!roomForCell())
        return false;
      cells.push_back({column, text});
      ++FCellCount;
    } else if (target->ordered) {
      const auto it = findColumn(cells, column);
      if (it != cells.end() && it->column == column) {
        if (remove) {
          cells.erase(it);
          --FCellCount;
          FBoundsStale = true;
        } else {
          it->text = text;
        }
        return true;
      }
      if (remove)
        return true;
      if (!roomForCell())
        return false;
      cells.push_back({column, text});
      ++FCellCount;
      target->ordered = false;
      FTidy = false;
      ++FUntidyWrites;
    } else {
      // Out of order already: appended and put in order by tidy().
      if (!remove && !roomForCell())
        return false;
      cells.push_back({column, text});
      target->ordered = false;
      FTidy = false;
      ++FUntidyWrites;
      if (!remove)
        ++FCellCount;
    }
  }
  if (remove) {
    // Taken out when the rows are put in order.
    FBoundsStale = true;
  } else {
    if (row > FLastRow)
      FLastRow = row;
    if (column > FLastColumn)
      FLastColumn = column;
  }
  return true;
}

int TSheetData::lastRow() const
{
  if (FBoundsStale) {
    // In order, a row's last cell is its last column; a removal in place
    // may have left a row without cells.
    tidy();
    FLastRow = 0;
    FLastColumn = 0;
    for (const TRow &r : FRows)
      if (!r.cells.empty()) {
        FLastRow = r.row;
        FLastColumn = std::max(FLastColumn, r.cells.back().column);
      }
    FBoundsStale = false;
  }
  return FLastRow;
}

int TSheetData::lastColumn() const
{
  lastRow();
  return FLastColumn;
}

void TSheetData::tidy() const
{
  if (FTidy)
    return;
  if (!FRowsOrdered) {
    // Fragments of one row join in the order they were written.
    std::stable_sort(FRows.begin(), FRows.end(), [](const TRow &a, const TRow &b) { return a.row < b.row; });
    std::vector<TRow> joined;
    for (TRow &r : FRows) {
      if (!joined.empty() && joined.back().row == r.row) {
        TRow &into = joined.back();
        into.ordered = false;
        for (TCell &c : r.cells)
          into.cells.push_back(std::move(c));
      } else {
        joined.push_back(std::move(r));
      }
    }
    FRows = std::move(joined);
    FRowsOrdered = true;
  }
  FCellCount = 0;
  for (TRow &r : FRows) {
    if (!r.ordered) {
      // The last text written to a cell wins; an empty one removes it.
      std::stable_sort(r.cells.begin(), r.cells.end(),
                       [](const TCell &a, const TCell &b) { return a.column < b.column; });
      std::vector<TCell> kept;
      kept.reserve(r.cells.size());
      for (TCell &c : r.cells) {
        if (!kept.empty() && kept.back().column == c.column)
          kept.back() = std::move(c);
        else
          kept.push_back(std::move(c));
      }
      kept.erase(std::remove_if(kept.begin(), kept.end(), [](const TCell &c) { return c.text.isEmpty(); }), kept.end());
      r.cells = std::move(kept);
      r.ordered = true;
    }
    FCellCount += qint64(r.cells.size());
  }
  FRows.erase(std::remove_if(FRows.begin(), FRows.end(), [](const TRow &r) { return r.cells.empty(); }), FRows.end());
  FTidy = true;
}

const TSheetData::TRow *TSheetData::findRow(int row) const
{
  tidy();
  // Rows without gaps sit at their index.
  if (size_t(row - 1) < FRows.size() && FRows[size_t(row - 1)].row == row)
    return &FRows[size_t(row - 1)];
  const auto it = std::lower_bound(FRows.begin(), FRows.end(), row, [](const TRow &r, int n) { return r.row < n; });
  return it != FRows.end() && it->row == row ? &*it : nullptr;
}

QString TSheetData::cell(int row, int column) const
{
  const TRow *r = findRow(row);
  if (!r)
    return QString();
  const auto it = findColumn(r->cells, column);
  return it != r->cells.end() && it->column == column ? it->text : QString();
}

qint64 TSheetData::cellCount() const
{
  tidy();
  return FCellCount;
}

void TSheetData::clear()
{
  FRows.clear();
  FCellCount = 0;
  FTidy = true;
  FRowsOrdered = true;
  FUntidyWrites = 0;
  FLastRow = 0;
  FLastColumn = 0;
  FBoundsStale = false;
}

void TSheetData::setBounds(int maxRows, int maxColumns)
{
  FMaxRows = maxRows;
  FMaxColumns = maxColumns;
}

namespace {

/// Texts of the whole numbers 0..1023, which most cells of a class hold.
const std::vector<QString> &smallNumberTexts()
{
  static const std::vector<QString> texts = [] {
    std::vector<QString> list;
    for (int i = 0; i < 1024; ++i)
      list.push_back(QString::number(i));
    return list;
  }();
  return texts;
}

} // namespace

QString CellNumberText(double value)
{
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    // Marks and counts are small whole numbers: their cells share a string.
    if (value >= 0 && value < double(smallNumberTexts().size()))
      return smallNumberTexts()[size_t(value)];
    return QString::number(qint64(value));
  }
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(value, 'g', 15);
}

bool TCellNumbers::text(std::string_view value, QString &text)
{
  value = TrimmedXml(value);
  if (value.empty())
    return false;
  if (value.size() <= 3) {
    int whole = 0;
    bool digits = true;
    for (const char c : value) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      whole = whole * 10 + (c - '0');
    }
    if (digits && whole < 1024) {
      text = smallNumberTexts()[size_t(whole)];
      return true;
    }
  }
  const auto known = FTexts.find(value);
  if (known != FTexts.end()) {
    text = known->second;
    return true;
  }
  std::string_view digits = value;
  if (digits.front() == '+')
    digits.remove_prefix(1);
  double number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size())
    return false;
  text = CellNumberText(number);
  if (FTexts.size() < 4096)
    FTexts.emplace(std::string(value), text);
  return true;
}

QString CellBoolText(bool value)
{
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool CellBoolText(std::string_view value, QString &text)
{
  value = TrimmedXml(value);
  if (value == "1" || EqualsNoCase(value, "true"))
    text = CellBoolText(true);
  else if (value == "0" || EqualsNoCase(value, "false"))
    text = CellBoolText(false);
  else
    return false;
  return true;
}
