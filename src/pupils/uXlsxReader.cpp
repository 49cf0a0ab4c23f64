// Office Open XML workbooks (.xlsx/.xlsm/.xltx): only the cell values of the
// active worksheet are read. Elements are matched on their local names, so
// the transitional and the strict namespaces both work.

#include "uWorkbookReaders.h"
#include "uXmlText.h"
#include "uZipPackage.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <charconv>
#include <string>
#include <string_view>

namespace {

struct TRelationship
{
  QString id;
  QString type;
  QString target; ///< the resolved part name; empty for external or unusable targets
};

bool typeIs(const QString &relType, QLatin1String kind)
{
  // Transitional and strict relationship types differ only before the last "/".
  return relType.endsWith(kind) && relType.size() > kind.size() &&
         relType.at(relType.size() - kind.size() - 1) == QLatin1Char('/');
}

/// Main parts of office documents (workbooks, text documents, presentations)
/// have content types ending in ".main+xml".
bool isMainPartType(const QString &type)
{
  return type.endsWith(QLatin1String(".main+xml"));
}

bool isWorkbookType(const QString &type)
{
  return isMainPartType(type) &&
         (type.contains(QLatin1String("spreadsheetml")) || type.contains(QLatin1String("ms-excel")));
}

/// The folder that holds a part ("xl" for "xl/workbook.xml", "" at the root).
QString partFolder(const QString &partName)
{
  const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : partName.left(slash);
}

/// The relationships part of a part; the package's own for an empty name.
QString relationshipsPart(const QString &partName)
{
  if (partName.isEmpty())
    return QStringLiteral("_rels/.rels");
  const QString folder = partFolder(partName);
  const QString file = partName.mid(folder.isEmpty() ? 0 : folder.size() + 1);
  return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
         QStringLiteral(".rels");
}

/// Resolves a relationship target against the folder of its source part.
/// Absolute targets ("/xl/workbook.xml") start at the package root. Returns
/// an empty string for a target that climbs out of the package.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
  QString path = QUrl::fromPercentEncoding(target.toUtf8());
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype cut = path.indexOf(QLatin1Char('#'));
  if (cut >= 0)
    path.truncate(cut);
  QStringList parts;
  if (!path.startsWith(QLatin1Char('/')) && !sourceFolder.isEmpty())
    parts = sourceFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (segment == QLatin1String("."))
      continue;
    if (segment == QLatin1String("..")) {
      if (parts.isEmpty())
        return QString();
      parts.removeLast();
      continue;
    }
    parts.append(segment);
  }
  return parts.join(QLatin1Char('/'));
}

/// Turns the _xHHHH_ escapes that Excel writes for control characters back
/// into characters ("_x000D_" is a carriage return, "_x005F_" an underscore).
/// Works on UTF-8; the escapes themselves are ASCII.
void decodeEscapes(std::string &text)
{
  if (text.find("_x") == std::string::npos)
    return;
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '_' && i + 6 < n && text[i + 1] == 'x' && text[i + 6] == '_') {
      unsigned code = 0;
      const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
      if (ec == std::errc() && end == text.data() + i + 6) {
        // As a UTF-16 code unit, like the writer meant it.
        const QByteArray utf8 = QString(QChar(char16_t(code))).toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  text.swap(out);
}

/// Reads the text of a string item (<si> or <is>) as UTF-8: the plain <t>
/// and the <t> of every rich-text run, without phonetic runs. The reader
/// stands on the item's start element and is left on its end element.
bool readStringItem(TXmlScanner &xml, std::string &text)
{
  text.clear();
  const int depth = xml.depth() - 1;
  for (;;) {
    switch (xml.next()) {
    case TXmlScanner::TToken::StartElement:
      if (TXmlScanner::nameIs(xml.localName(), "t")) {
        if (!xml.readElementText(text))
          return false;
      } else if (!TXmlScanner::nameIs(xml.localName(), "r") && !xml.skipElement()) { // rPh, phoneticPr, rPr
        return false;
      }
      break;
    case TXmlScanner::TToken::EndElement:
      if (xml.depth() == depth) {
        decodeEscapes(text);
        return true;
      }
      break;
    case TXmlScanner::TToken::Text:
      break;
    default:
      return false;
    }
  }
}

/// Column letters and row digits of a reference such as "B3"; either part may
/// be missing (0). Returns false for anything else.
bool parseCellReference(std::string_view ref, qint64 &row, qint64 &column)
{
  row = 0;
  column = 0;
  size_t i = 0;
  const size_t n = ref.size();
  while (i < n && ref[i] == '$')
    ++i;
  for (; i < n; ++i) {
    const char c = ref[i];
    if (c >= 'a' && c <= 'z')
      column = column * 26 + (c - 'a' + 1);
    else if (c >= 'A' && c <= 'Z')
      column = column * 26 + (c - 'A' + 1);
    else
      break;
    if (column > SheetLimits::XlsxMaxColumns)
      column = SheetLimits::XlsxMaxColumns + 1; // stays out of bounds, cannot overflow
  }
  if (i < n && ref[i] == '$')
    ++i;
  if (i == n)
    return column > 0;
  return ParseDigits(ref.substr(i), SheetLimits::XlsxMaxRows + 1, row); // past the edge, it stays out of bounds
}

/// A whole number attribute such as a row's "r"; 0 when missing or invalid.
qint64 parseRowNumber(std::string_view text)
{
  qint64 row = 0;
  return ParseDigits(TrimmedXml(text), SheetLimits::XlsxMaxRows + 1, row) ? row : 0;
}

class TXlsxReader
{
public:
  TXlsxReader(TSheetData &sheet, TWorkbookError &error) : FSheet(sheet), FError(error) {}
  bool read(const QByteArray &bytes);

private:
  bool fail(TWorkbookError error)
  {
    FError = error;
    return false;
  }
  bool openPart(TZipXmlPart &part, const QString &partName);
  bool readRelationships(const QString &sourcePart, QList<TRelationship> &rels);
  bool readContentTypes(bool &found);
  QString contentType(const QString &partName) const;
  bool findWorkbookPart(QString &workbookPart);
  bool readWorkbook(const QString &workbookPart, QStringList &sheetRelIds, qint64 &activeTab);
  bool readSharedStrings(const QString &partName);
  bool readWorksheet(const QString &partName);
  bool readSheetData(TXmlScanner &xml);
  bool readCell(TXmlScanner &xml, qint64 row, qint64 &column);

  TSheetData &FSheet;
  TWorkbookError &FError;
  TZipPackage FZip;
  QHash<QString, QString> FDefaultTypes;  // lower-case extension -> content type
  QHash<QString, QString> FOverrideTypes; // lower-case part name -> content type
  QStringList FSharedStrings;
  std::string FValue;
  std::string FInline;
  TCellNumbers FNumbers;
};

bool TXlsxReader::openPart(TZipXmlPart &part, const QString &partName)
{
  TWorkbookError error = TWorkbookError::None;
  if (part.open(FZip, partName, error))
    return true;
  // A part that a relationship names but the package lacks is damage.
  return fail(error == TWorkbookError::NotFound ? TWorkbookError::Corrupt : error);
}

/// Moves to the root element; false when there is none or on an error.
bool rootElement(TXmlScanner &xml)
{
  return NextChildElement(xml, 0);
}

/// Reads what is left of the root element to see that it is well-formed.
bool finish(TXmlScanner &xml)
{
  for (;;) {
    const TXmlScanner::TToken t = xml.token();
    if (t == TXmlScanner::TToken::Error)
      return false;
    if (t == TXmlScanner::TToken::End || (t == TXmlScanner::TToken::EndElement && xml.depth() == 0))
      return true;
    xml.next();
  }
}

bool TXlsxReader::readRelationships(const QString &sourcePart, QList<TRelationship> &rels)
{
  rels.clear();
  const QString relsPart = relationshipsPart(sourcePart);
  if (!FZip.contains(relsPart))
    return true;
  TZipXmlPart part;
  if (!openPart(part, relsPart))
    return false;
  TXmlScanner &xml = part.xml();
  const QString folder = partFolder(sourcePart);
  if (rootElement(xml)) {
    while (NextChildElement(xml, 1)) {
      if (TXmlScanner::nameIs(xml.localName(), "Relationship")) {
        TRelationship rel;
        rel.id = Utf8Text(xml.attribute("Id"));
        rel.type = Utf8Text(xml.attribute("Type"));
        if (!EqualsNoCase(xml.attribute("TargetMode"), "External"))
          rel.target = resolveTarget(folder, Utf8Text(xml.attribute("Target")));
        rels.append(rel);
      }
      if (!xml.skipElement())
        break;
    }
  }
  if (!finish(xml))
    return fail(part.error());
  return true;
}

bool TXlsxReader::readContentTypes(bool &found)
{
  found = FZip.contains(QStringLiteral("[Content_Types].xml"));
  if (!found)
    return true;
  TZipXmlPart part;
  if (!openPart(part, QStringLiteral("[Content_Types].xml")))
    return false;
  TXmlScanner &xml = part.xml();
  if (rootElement(xml)) {
    while (NextChildElement(xml, 1)) {
      const QString type = Utf8Text(xml.attribute("ContentType"));
      if (TXmlScanner::nameIs(xml.localName(), "Default")) {
        FDefaultTypes.insert(Utf8Text(xml.attribute("Extension")).toCaseFolded(), type);
      } else if (TXmlScanner::nameIs(xml.localName(), "Override")) {
        const QString partName = resolveTarget(QString(), Utf8Text(xml.attribute("PartName")));
        FOverrideTypes.insert(partName.toCaseFolded(), type);
      }
      if (!xml.skipElement())
        break;
    }
  }
  if (!finish(xml))
    return fail(part.error());
  return true;
}

QString TXlsxReader::contentType(const QString &partName) const
{
  const auto it = FOverrideTypes.constFind(partName.toCaseFolded());
  if (it != FOverrideTypes.constEnd())
    return *it;
  const qsizetype dot = partName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || partName.indexOf(QLatin1Char('/'), dot) >= 0)
    return QString();
  return FDefaultTypes.value(partName.mid(dot + 1).toCaseFolded());
}

bool TXlsxReader::findWorkbookPart(QString &workbookPart)
{
  workbookPart.clear();
  bool haveContentTypes = false;
  if (!readContentTypes(haveContentTypes))
    return false;
  QList<TRelationship> rels;
  if (!readRelationships(QString(), rels))
    return false;
  for (const TRelationship &rel : rels) {
    if (typeIs(rel.type, QLatin1String("officeDocument")) && !rel.target.isEmpty()) {
      workbookPart = rel.target;
      break;
    }
  }
  if (workbookPart.isEmpty()) {
    // Without a package relationship, a content type can still name the workbook.
    for (auto it = FOverrideTypes.constBegin(); it != FOverrideTypes.constEnd(); ++it) {
      if (isWorkbookType(*it)) {
        workbookPart = it.key();
        break;
      }
    }
  }
  if (workbookPart.isEmpty())
    return fail(TWorkbookError::NotSpreadsheet);
  const QString type = contentType(workbookPart);
  if (type.contains(QLatin1String("sheet.binary")))
    return fail(TWorkbookError::Unsupported); // .xlsb
  if (isMainPartType(type) && !isWorkbookType(type))
    return fail(TWorkbookError::NotSpreadsheet); // a text document or a presentation
  if (!FZip.contains(workbookPart))
    return fail(haveContentTypes || !rels.isEmpty() ? TWorkbookError::Corrupt : TWorkbookError::NotSpreadsheet);
  return true;
}

bool TXlsxReader::readWorkbook(const QString &workbookPart, QStringList &sheetRelIds, qint64 &activeTab)
{
  sheetRelIds.clear();
  activeTab = 0;
  TZipXmlPart part;
  if (!openPart(part, workbookPart))
    return false;
  TXmlScanner &xml = part.xml();
  if (!rootElement(xml))
    return fail(part.error());
  if (!TXmlScanner::nameIs(xml.localName(), "workbook"))
    return fail(TWorkbookError::NotSpreadsheet);
  bool haveView = false;
  while (NextChildElement(xml, 1)) {
    if (TXmlScanner::nameIs(xml.localName(), "bookViews")) {
      while (NextChildElement(xml, 2)) {
        if (TXmlScanner::nameIs(xml.localName(), "workbookView") && !haveView) {
          haveView = true;
          qint64 tab = 0;
          const std::string_view text = TrimmedXml(xml.attribute("activeTab"));
          const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), tab);
          activeTab = ec == std::errc() && end == text.data() + text.size() && tab >= 0 ? tab : 0;
        }
        if (!xml.skipElement())
          break;
      }
    } else if (TXmlScanner::nameIs(xml.localName(), "sheets")) {
      while (NextChildElement(xml, 2)) {
        if (TXmlScanner::nameIs(xml.localName(), "sheet")) {
          // r:id, in whichever namespace the writer bound "r" to.
          QString relId;
          for (int i = 0; i < xml.attributeCount(); ++i) {
            if (xml.attributeLocalName(i) != "id" || xml.attributePrefix(i).empty())
              continue;
            if (xml.attributeNamespaceId(i) == TXmlScanner::UnboundPrefix)
              return fail(TWorkbookError::Corrupt);
            relId = Utf8Text(xml.attributeValue(i));
            break;
          }
          sheetRelIds.append(relId);
        }
        if (!xml.skipElement())
          break;
      }
    } else if (!xml.skipElement()) {
      break;
    }
  }
  if (!finish(xml))
    return fail(part.error());
  return true;
}

bool TXlsxReader::readSharedStrings(const QString &partName)
{
  TZipXmlPart part;
  if (!openPart(part, partName))
    return false;
  TXmlScanner &xml = part.xml();
  std::string text;
  if (rootElement(xml)) {
    while (NextChildElement(xml, 1)) {
      if (TXmlScanner::nameIs(xml.localName(), "si")) {
        if (!readStringItem(xml, text))
          break;
        FSharedStrings.append(Utf8Text(text));
      } else if (!xml.skipElement()) {
        break;
      }
    }
  }
  if (!finish(xml))
    return fail(part.error());
  return true;
}

bool TXlsxReader::readCell(TXmlScanner &xml, qint64 row, qint64 &column)
{
  const std::string_view ref = xml.attribute("r");
  qint64 refRow = 0;
  qint64 refColumn = 0;
  if (!ref.empty() && parseCellReference(TrimmedXml(ref), refRow, refColumn)) {
    if (refRow > 0)
      row = refRow;
    column = refColumn > 0 ? refColumn : column + 1;
  } else {
    // No reference: the cell follows the previous one.
    ++column;
  }
  // The type is copied: the attribute's view ends with the next token.
  char typeBuffer[16];
  const std::string_view typeAttr = TrimmedXml(xml.attribute("t"));
  const size_t typeLength = std::min(typeAttr.size(), sizeof typeBuffer);
  std::copy_n(typeAttr.data(), typeLength, typeBuffer);
  const std::string_view type(typeBuffer, typeAttr.size() <= sizeof typeBuffer ? typeLength : 0);

  FValue.clear();
  bool haveValue = false;
  bool haveInline = false;
  const int depth = xml.depth();
  while (NextChildElement(xml, depth)) {
    if (TXmlScanner::nameIs(xml.localName(), "v")) {
      FValue.clear();
      if (!xml.readElementText(FValue))
        return false;
      haveValue = true;
    } else if (TXmlScanner::nameIs(xml.localName(), "is")) {
      if (!readStringItem(xml, FInline))
        return false;
      haveInline = true;
    } else if (!xml.skipElement()) { // <f> and extensions: the cached <v> is what counts
      return false;
    }
  }
  if (xml.atError())
    return false;

  QString text;
  if (type == "s") {
    if (!haveValue)
      return true;
    const std::string_view v = TrimmedXml(FValue);
    qint64 index = -1;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
    if (ec != std::errc() || end != v.data() + v.size() || index < 0 || index >= FSharedStrings.size())
      return fail(TWorkbookError::Corrupt);
    text = FSharedStrings.at(index);
  } else if (type == "inlineStr") {
    if (haveInline) {
      text = Utf8Text(FInline);
    } else {
      decodeEscapes(FValue);
      text = Utf8Text(FValue);
    }
  } else if (type == "str") {
    decodeEscapes(FValue);
    text = Utf8Text(FValue);
  } else if (type == "b") {
    if (!CellBoolText(FValue, text))
      text = Utf8Text(TrimmedXml(FValue));
  } else if (type == "e" || type == "d") {
    text = Utf8Text(TrimmedXml(FValue));
  } else if (!FNumbers.text(FValue, text)) {
    text = Utf8Text(TrimmedXml(FValue));
  }
  if (text.isEmpty() || row < 1 || column < 1 || row > FSheet.maxRows() || column > FSheet.maxColumns())
    return true;
  if (!FSheet.setCell(int(row), int(column), text))
    return fail(TWorkbookError::TooLarge);
  return true;
}

bool TXlsxReader::readSheetData(TXmlScanner &xml)
{
  qint64 row = 0;
  const int depth = xml.depth();
  while (NextChildElement(xml, depth)) {
    if (!TXmlScanner::nameIs(xml.localName(), "row")) {
      if (!xml.skipElement())
        return false;
      continue;
    }
    const qint64 r = parseRowNumber(xml.attribute("r"));
    row = r > 0 ? r : qMin<qint64>(row + 1, SheetLimits::XlsxMaxRows + 1);
    qint64 column = 0;
    while (NextChildElement(xml, depth + 1)) {
      if (TXmlScanner::nameIs(xml.localName(), "c")) {
        if (!readCell(xml, row, column))
          return false;
        column = qMin<qint64>(column, SheetLimits::XlsxMaxColumns + 1);
      } else if (!xml.skipElement()) {
        return false;
      }
    }
    if (xml.atError())
      return false;
  }
  return !xml.atError();
}

bool TXlsxReader::readWorksheet(const QString &partName)
{
  TZipXmlPart part;
  if (!openPart(part, partName))
    return false;
  TXmlScanner &xml = part.xml();
  if (rootElement(xml)) {
    while (NextChildElement(xml, 1)) {
      if (TXmlScanner::nameIs(xml.localName(), "sheetData")) {
        if (!readSheetData(xml))
          break;
      } else if (!xml.skipElement()) {
        break;
      }
    }
  }
  if (FError != TWorkbookError::None)
    return false;
  if (!finish(xml))
    return fail(part.error());
  return true;
}

bool TXlsxReader::read(const QByteArray &bytes)
{
  FError = TWorkbookError::None;
  if (!FZip.openBytes(bytes, FError))
    return false;
  FSheet.setBounds(SheetLimits::XlsxMaxRows, SheetLimits::XlsxMaxColumns);

  QString workbookPart;
  if (!findWorkbookPart(workbookPart))
    return false;
  QStringList sheets;
  qint64 activeTab = 0;
  if (!readWorkbook(workbookPart, sheets, activeTab))
    return false;
  if (sheets.isEmpty())
    return fail(TWorkbookError::Corrupt);
  QList<TRelationship> rels;
  if (!readRelationships(workbookPart, rels))
    return false;

  auto relOf = [&rels](const QString &relId) -> const TRelationship * {
    for (const TRelationship &rel : rels) {
      if (rel.id == relId)
        return &rel;
    }
    return nullptr;
  };
  if (activeTab >= sheets.size())
    activeTab = 0;
  const TRelationship *sheetRel = relOf(sheets.at(activeTab));
  if (sheetRel && typeIs(sheetRel->type, QLatin1String("chartsheet"))) {
    // A chart has no cells; the first sheet that can have them stands in.
    sheetRel = nullptr;
    for (const QString &relId : std::as_const(sheets)) {
      const TRelationship *rel = relOf(relId);
      if (rel && !typeIs(rel->type, QLatin1String("chartsheet"))) {
        sheetRel = rel;
        break;
      }
    }
    if (!sheetRel)
      return true; // a workbook of charts only: no cells
  }
  if (!sheetRel || sheetRel->target.isEmpty())
    return fail(TWorkbookError::Corrupt);

  QString sharedStringsPart;
  for (const TRelationship &rel : rels) {
    if (typeIs(rel.type, QLatin1String("sharedStrings")) && !rel.target.isEmpty()) {
      sharedStringsPart = rel.target;
      break;
    }
  }
  if (sharedStringsPart.isEmpty()) {
    const QString folder = partFolder(workbookPart);
    const QString guess =
        (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("sharedStrings.xml");
    if (FZip.contains(guess))
      sharedStringsPart = guess;
  }
  if (!sharedStringsPart.isEmpty() && FZip.contains(sharedStringsPart) && !readSharedStrings(sharedStringsPart))
    return false;

  return readWorksheet(sheetRel->target);
}

} // namespace

bool ReadXlsxWorkbookBytes(const QByteArray &bytes, TSheetData &sheet, TWorkbookError &error)
{
  StartWorkbookRead(sheet, error);
  TXlsxReader reader(sheet, error);
  return EndWorkbookRead(reader.read(bytes), sheet, error);
}
