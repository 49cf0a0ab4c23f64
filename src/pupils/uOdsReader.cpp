// OpenDocument spreadsheets (.ods/.ots): only the cell values of the active
// table are read. Repeated rows and cells are never expanded blindly: empty
// ones only move the position, so the long empty tails that LibreOffice
// writes cost nothing.

#include "uWorkbookReaders.h"
#include "uXmlText.h"
#include "uZipPackage.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The namespaces the reader asks about, in the order of Namespaces.
enum TNs { OfficeNs, TableNs, TextNs, ConfigNs, ManifestNs, CalcExtNs };
const std::vector<std::string> Namespaces = {
    "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "urn:oasis:names:tc:opendocument:xmlns:config:1.0",
    "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0",
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0",
};

const std::string_view SpreadsheetType("application/vnd.oasis.opendocument.spreadsheet");
const std::string_view SpreadsheetTemplateType("application/vnd.oasis.opendocument.spreadsheet-template");

/// Most spaces that <text:s text:c="..."/> may add to the cells of a sheet.
/// Everything else in a cell's text is bounded by the size of content.xml;
/// these runs are the one way a small file could spell a huge text.
constexpr qint64 MaxExpandedSpaces = 32 * 1024 * 1024;

/// Counts far beyond any sheet are clamped here, so sums cannot overflow.
constexpr qint64 RepeatClamp = qint64(1) << 40;

bool isElement(TXmlScanner &xml, TNs ns, std::string_view name)
{
  return TXmlScanner::nameIs(xml.localName(), name) && xml.namespaceId() == ns;
}

/// A repeat or space count: 1 when missing or invalid, huge values clamped.
qint64 parseCount(std::string_view text)
{
  qint64 count = 0;
  return ParseDigits(TrimmedXml(text), RepeatClamp, count) && count > 0 ? count : 1;
}

bool isSpreadsheetType(std::string_view type)
{
  type = TrimmedXml(type);
  return type == SpreadsheetType || type == SpreadsheetTemplateType;
}

/// What a cell element says about its value, copied out of the tag.
struct TCellValue
{
  enum TType { Other, Number, Boolean, String } type = Other;
  bool isError = false;
  bool haveStringValue = false;
  std::string value; ///< office:value, office:boolean-value or office:string-value
};

class TOdsReader
{
public:
  TOdsReader(TSheetData &sheet, TWorkbookError &error) : FSheet(sheet), FError(error) {}
  bool read(const QByteArray &bytes);

private:
  bool fail(TWorkbookError error)
  {
    FError = error;
    return false;
  }
  bool checkPackage();
  std::string activeTableName();
  bool readContent(const std::string &activeTable, bool &found);
  bool readTable(TXmlScanner &xml);
  bool readRow(TXmlScanner &xml, qint64 &row);
  bool readCell(TXmlScanner &xml, QString &text);
  bool readParagraph(TXmlScanner &xml, std::string &text);

  TSheetData &FSheet;
  TWorkbookError &FError;
  TZipPackage FZip;
  qint64 FSpaceBudget = MaxExpandedSpaces;
  TCellValue FCell;
  std::string FShown;
  TCellNumbers FNumbers;
};

/// Makes sure the package is an OpenDocument spreadsheet that can be read:
/// NotSpreadsheet for any other zip (an OOXML workbook included), Encrypted
/// when its content is protected by a password.
bool TOdsReader::checkPackage()
{
  TWorkbookError error = TWorkbookError::None;
  bool typeKnown = false;
  if (FZip.contains(QStringLiteral("mimetype"))) {
    QByteArray mimetype;
    if (!FZip.readEntry(QStringLiteral("mimetype"), mimetype, error, 1024))
      return fail(error == TWorkbookError::TooLarge ? TWorkbookError::NotSpreadsheet : error);
    if (!isSpreadsheetType(std::string_view(mimetype.constData(), size_t(mimetype.size()))))
      return fail(TWorkbookError::NotSpreadsheet);
    typeKnown = true;
  }

  // The manifest tells which parts are encrypted and, for writers that omit
  // the "mimetype" entry, the type of the document.
  if (!FZip.contains(QStringLiteral("META-INF/manifest.xml")))
    return typeKnown ? true : fail(TWorkbookError::NotSpreadsheet);
  TZipXmlPart part;
  if (!part.open(FZip, QStringLiteral("META-INF/manifest.xml"), error, Namespaces))
    return fail(typeKnown ? error : TWorkbookError::NotSpreadsheet);
  TXmlScanner &xml = part.xml();
  bool encrypted = false;
  if (NextChildElement(xml, 0)) {
    while (NextChildElement(xml, 1)) {
      if (!isElement(xml, ManifestNs, "file-entry")) {
        if (!xml.skipElement())
          break;
        continue;
      }
      const std::string_view path = xml.attribute(ManifestNs, "full-path");
      if (path == "/" && !typeKnown) {
        if (!isSpreadsheetType(xml.attribute(ManifestNs, "media-type")))
          return fail(TWorkbookError::NotSpreadsheet);
        typeKnown = true;
      }
      const bool isContent = path == "content.xml" || path == "/content.xml";
      while (NextChildElement(xml, 2)) {
        if (isContent && isElement(xml, ManifestNs, "encryption-data"))
          encrypted = true;
        if (!xml.skipElement())
          break;
      }
      if (xml.atError())
        break;
    }
  }
  if (!typeKnown)
    return fail(TWorkbookError::NotSpreadsheet);
  if (encrypted)
    return fail(TWorkbookError::Encrypted);
  // A damaged manifest does not keep the sheet from being read.
  return true;
}

/// The name of the table shown when the file was saved; empty when unknown.
std::string TOdsReader::activeTableName()
{
  // The view settings only choose the table: when they are missing or
  // damaged the first table is read.
  TZipXmlPart part;
  TWorkbookError error = TWorkbookError::None;
  if (!FZip.contains(QStringLiteral("settings.xml")) ||
      !part.open(FZip, QStringLiteral("settings.xml"), error, Namespaces))
    return std::string();
  TXmlScanner &xml = part.xml();
  for (;;) {
    const TXmlScanner::TToken t = xml.next();
    if (t == TXmlScanner::TToken::Error || t == TXmlScanner::TToken::End)
      return std::string();
    if (t != TXmlScanner::TToken::StartElement || !isElement(xml, ConfigNs, "config-item"))
      continue;
    if (xml.attribute(ConfigNs, "name") == "ActiveTable") {
      std::string name;
      return xml.readElementText(name) ? name : std::string();
    }
  }
}

/// The text of one paragraph, appended as UTF-8. The reader stands on the
/// <text:p> and is left on its end element.
bool TOdsReader::readParagraph(TXmlScanner &xml, std::string &text)
{
  const int depth = xml.depth() - 1;
  for (;;) {
    switch (xml.next()) {
    case TXmlScanner::TToken::Text:
      text.append(xml.text());
      break;
    case TXmlScanner::TToken::EndElement:
      if (xml.depth() == depth)
        return true;
      break; // span, a, fields: their text is part of the paragraph
    case TXmlScanner::TToken::StartElement:
      if (xml.namespaceId() != TextNs) {
        if (!xml.skipElement()) // annotations, frames, anything but text
          return false;
      } else if (TXmlScanner::nameIs(xml.localName(), "s")) {
        const qint64 count = parseCount(xml.attribute(TextNs, "c"));
        if (count > FSpaceBudget)
          return fail(TWorkbookError::TooLarge);
        FSpaceBudget -= count;
        text.append(size_t(count), ' ');
        if (!xml.skipElement())
          return false;
      } else if (TXmlScanner::nameIs(xml.localName(), "tab")) {
        text += '\t';
        if (!xml.skipElement())
          return false;
      } else if (TXmlScanner::nameIs(xml.localName(), "line-break")) {
        text += '\n';
        if (!xml.skipElement())
          return false;
      } else if (TXmlScanner::nameIs(xml.localName(), "note") || TXmlScanner::nameIs(xml.localName(), "ruby-text")) {
        if (!xml.skipElement())
          return false;
      }
      break;
    default:
      return false;
    }
  }
}

/// The text of a cell as the user sees its value. The reader stands on the
/// cell element and is left on its end element.
bool TOdsReader::readCell(TXmlScanner &xml, QString &text)
{
  TCellValue &cell = FCell;
  cell.type = TCellValue::Other;
  cell.isError = false;
  cell.haveStringValue = false;
  cell.value.clear();
  for (int i = 0; i < xml.attributeCount(); ++i) {
    const std::string_view name = xml.attributeLocalName(i);
    if (TXmlScanner::nameIs(name, "value-type")) {
      const int ns = xml.attributeNamespaceId(i);
      const std::string_view v = xml.attributeValue(i);
      if (ns == OfficeNs) {
        if (v == "float" || v == "percentage" || v == "currency")
          cell.type = TCellValue::Number;
        else if (v == "boolean")
          cell.type = TCellValue::Boolean;
        else if (v == "string")
          cell.type = TCellValue::String;
      } else if (ns == CalcExtNs && v == "error") {
        cell.isError = true;
      }
    }
  }
  if (cell.type == TCellValue::Number) {
    cell.value.assign(xml.attribute(OfficeNs, "value"));
  } else if (cell.type == TCellValue::Boolean) {
    cell.value.assign(xml.attribute(OfficeNs, "boolean-value"));
  } else if (cell.type == TCellValue::String) {
    bool found = false;
    const std::string_view v = xml.attribute(OfficeNs, "string-value", &found);
    cell.haveStringValue = found;
    cell.value.assign(v);
  }

  std::string &shown = FShown;
  shown.clear();
  bool haveParagraph = false;
  const int depth = xml.depth();
  while (NextChildElement(xml, depth)) {
    if (xml.namespaceId() == TextNs &&
        (TXmlScanner::nameIs(xml.localName(), "p") || TXmlScanner::nameIs(xml.localName(), "h"))) {
      if (haveParagraph)
        shown += '\n';
      haveParagraph = true;
      if (!readParagraph(xml, shown))
        return false;
    } else if (!xml.skipElement()) { // office:annotation and drawings
      return false;
    }
  }
  if (xml.atError())
    return false;

  text.clear();
  if (cell.isError) {
    // A formula error: the value attributes hold a placeholder, the
    // paragraph the error text (#DIV/0!).
    text = Utf8Text(shown);
  } else if (cell.type == TCellValue::Number) {
    if (!FNumbers.text(cell.value, text))
      text = Utf8Text(shown);
  } else if (cell.type == TCellValue::Boolean) {
    if (!CellBoolText(cell.value, text))
      text = Utf8Text(shown);
  } else if (cell.type == TCellValue::String) {
    text = Utf8Text(haveParagraph || !cell.haveStringValue ? std::string_view(shown) : std::string_view(cell.value));
  } else {
    text = Utf8Text(shown); // date, time and cells without a value type: as displayed
  }
  return true;
}

bool TOdsReader::readRow(TXmlScanner &xml, qint64 &row)
{
  const qint64 rowsRepeated = parseCount(xml.attribute(TableNs, "number-rows-repeated"));
  if (row > FSheet.maxRows()) {
    // Past the last row nothing can be stored; do not even look at the cells.
    if (!xml.skipElement())
      return false;
    row = qMin(row + rowsRepeated, RepeatClamp);
    return true;
  }
  const qint64 maxColumns = FSheet.maxColumns();
  struct TRowCell
  {
    int first;
    int last;
    QString text;
  };
  std::vector<TRowCell> cells;
  qint64 column = 1;
  const int depth = xml.depth();
  while (NextChildElement(xml, depth)) {
    if (xml.namespaceId() != TableNs || (!TXmlScanner::nameIs(xml.localName(), "table-cell") &&
                                         !TXmlScanner::nameIs(xml.localName(), "covered-table-cell"))) {
      if (!xml.skipElement())
        return false;
      continue;
    }
    const qint64 repeated = parseCount(xml.attribute(TableNs, "number-columns-repeated"));
    QString text;
    if (!readCell(xml, text))
      return false;
    // The copies share one string; the row holds at most maxColumns of them.
    if (!text.isEmpty() && column <= maxColumns)
      cells.push_back({int(column), int(qMin(column + repeated - 1, maxColumns)), text});
    column = qMin(column + repeated, maxColumns + 1);
  }
  if (xml.atError())
    return false;

  if (!cells.empty()) {
    const qint64 last = qMin(row + rowsRepeated - 1, qint64(FSheet.maxRows()));
    for (qint64 r = row; r <= last; ++r) {
      for (const TRowCell &cell : cells) {
        for (int c = cell.first; c <= cell.last; ++c) {
          if (!FSheet.setCell(int(r), c, cell.text))
            return fail(TWorkbookError::TooLarge);
        }
      }
    }
  }
  row = qMin(row + rowsRepeated, RepeatClamp);
  return true;
}

/// Reads the rows of a table. The reader stands on the <table:table> and is
/// left on its end element.
bool TOdsReader::readTable(TXmlScanner &xml)
{
  qint64 row = 1;
  const int tableDepth = xml.depth() - 1;
  for (;;) {
    switch (xml.next()) {
    case TXmlScanner::TToken::EndElement:
      // Row groups and header rows, which may nest, end here too.
      if (xml.depth() == tableDepth)
        return true;
      break;
    case TXmlScanner::TToken::StartElement:
      if (xml.namespaceId() != TableNs) {
        if (!xml.skipElement())
          return false;
      } else if (TXmlScanner::nameIs(xml.localName(), "table-row")) {
        if (!readRow(xml, row))
          return false;
      } else if (!TXmlScanner::nameIs(xml.localName(), "table-row-group") &&
                 !TXmlScanner::nameIs(xml.localName(), "table-header-rows") &&
                 !TXmlScanner::nameIs(xml.localName(), "table-rows")) {
        if (!xml.skipElement()) // columns, shapes, named ranges
          return false;
      }
      break;
    case TXmlScanner::TToken::Text:
      break;
    default:
      return false;
    }
  }
}

/// Reads the table with this name, or the first table for an empty name;
/// found tells whether there was such a table.
bool TOdsReader::readContent(const std::string &activeTable, bool &found)
{
  found = false;
  TZipXmlPart part;
  TWorkbookError error = TWorkbookError::None;
  if (!part.open(FZip, QStringLiteral("content.xml"), error, Namespaces))
    return fail(error == TWorkbookError::NotFound ? TWorkbookError::Corrupt : error);
  TXmlScanner &xml = part.xml();
  if (NextChildElement(xml, 0)) {
    while (NextChildElement(xml, 1)) {
      if (!isElement(xml, OfficeNs, "body")) {
        if (!xml.skipElement())
          break;
        continue;
      }
      while (NextChildElement(xml, 2)) {
        if (!isElement(xml, OfficeNs, "spreadsheet")) {
          if (!xml.skipElement())
            break;
          continue;
        }
        while (NextChildElement(xml, 3)) {
          if (!isElement(xml, TableNs, "table") ||
              (!activeTable.empty() && xml.attribute(TableNs, "name") != activeTable)) {
            if (!xml.skipElement())
              break;
            continue;
          }
          found = true;
          if (!readTable(xml))
            return FError == TWorkbookError::None ? fail(part.error()) : false;
          return true;
        }
      }
    }
  }
  if (xml.atError())
    return fail(part.error());
  return true;
}

bool TOdsReader::read(const QByteArray &bytes)
{
  FError = TWorkbookError::None;
  if (!FZip.openBytes(bytes, FError))
    return false;
  if (!checkPackage())
    return false;
  FSheet.setBounds(SheetLimits::XlsxMaxRows, SheetLimits::XlsxMaxColumns);

  const std::string activeTable = activeTableName();
  bool found = false;
  if (!readContent(activeTable, found))
    return false;
  if (!found && !activeTable.empty()) {
    // The settings name a table that is not there: fall back to the first.
    FSheet.clear();
    FSpaceBudget = MaxExpandedSpaces;
    if (!readContent(std::string(), found))
      return false;
  }
  return true;
}

} // namespace

bool ReadOdsWorkbookBytes(const QByteArray &bytes, TSheetData &sheet, TWorkbookError &error)
{
  StartWorkbookRead(sheet, error);
  TOdsReader reader(sheet, error);
  return EndWorkbookRead(reader.read(bytes), sheet, error);
}
