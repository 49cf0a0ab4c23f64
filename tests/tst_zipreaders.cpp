// Tests of the zip package wrapper, the streaming XML scanner under the
// readers and the .xlsx / .ods readers. Every fixture is a small package
// written here with libzip, so each case shows exactly the bytes that matter.

#include "pupils/uWorkbookFile.h"
#include "pupils/uXmlScanner.h"
#include "pupils/uZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <cstring>

// Lets the data functions use TWorkbookError as a column type.
Q_DECLARE_METATYPE(TWorkbookError)

namespace {

// One zip member. stored selects no compression instead of deflate, and encryption names a libzip
// method applied with a fixed password.
struct TEntry
{
  QString name;
  QByteArray data;
  bool stored = false;
  zip_uint16_t encryption = ZIP_EM_NONE;
};
using TEntries = QList<TEntry>;

// Creates or overwrites the archive at path; false means no usable archive was written.
bool writeZip(const QString &path, const TEntries &entries)
{
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z)
    return false;
  for (const TEntry &e : entries) {
    // The 0 tells libzip not to free the buffer. libzip reads it only when zip_close writes the
    // archive, so every entry's data must outlive that call.
    zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    const zip_int64_t index = zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    // On failure the archive does not own the source yet, so it is freed here before the
    // half-built archive is dropped.
    if (index < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    // Each entry gets its own compression method, and encryption only when one is asked for.
    zip_set_file_compression(z, zip_uint64_t(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (e.encryption != ZIP_EM_NONE)
      zip_file_set_encryption(z, zip_uint64_t(index), e.encryption, "secret");
  }
  return zip_close(z) == 0; // the buffers above are still alive here
}

// Replaces the data of the first entry with exactly this name, or appends a new deflated,
// unencrypted one. Names compare case-sensitively, so a leading slash makes a different entry.
TEntries &setPart(TEntries &entries, const QString &name, const QByteArray &data)
{
  for (TEntry &e : entries) {
    if (e.name == name) {
      e.data = data;
      return entries;
    }
  }
  entries.append({name, data});
  return entries;
}

// Removes every entry with exactly this name; a name that is not there is no error.
TEntries &removePart(TEntries &entries, const QString &name)
{
  entries.removeIf([&name](const TEntry &e) { return e.name == name; });
  return entries;
}

// The default namespace is the transitional SpreadsheetML one; the strict variant passes another.
QByteArray sheetXml(const QByteArray &rows,
                    const QByteArray &ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main")
{
  return "<worksheet xmlns=\"" + ns + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// Each inner list is Id, Type and Target, in that order.
QByteArray relsXml(const QList<QList<QByteArray>> &rels)
{
  QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const QList<QByteArray> &r : rels)
    xml += "<Relationship Id=\"" + r.at(0) + "\" Type=\"" + r.at(1) + "\" Target=\"" + r.at(2) + "\"/>";
  return xml + "</Relationships>";
}

// A relationship type is this prefix plus a name such as worksheet or sharedStrings.
const QByteArray RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Sheet i is named S<i> and points to relationship rId<i>. view, such as a bookViews element, goes
// before the sheet list.
QByteArray workbookXml(int sheets, const QByteArray &view = QByteArray())
{
  QByteArray xml = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                   view + "<sheets>";
  for (int i = 1; i <= sheets; ++i)
    xml += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) + "\" r:id=\"rId" +
           QByteArray::number(i) + "\"/>";
  return xml + "</sheets></workbook>";
}

/// A workbook of three worksheets, each naming itself in A1, and shared strings.
TEntries makeXlsx(const QByteArray &view = QByteArray())
{
  TEntries e;
  e.append(
      TEntry{"[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"});
  // The package relationships name the main workbook part.
  e.append(TEntry{"_rels/.rels", relsXml({{"rId1", RelNs + "officeDocument", "xl/workbook.xml"}})});
  e.append(TEntry{"xl/workbook.xml", workbookXml(3, view)});
  // The shared strings use rId9, not the next number after the sheets.
  e.append(TEntry{"xl/_rels/workbook.xml.rels", relsXml({{"rId1", RelNs + "worksheet", "worksheets/sheet1.xml"},
                                                         {"rId2", RelNs + "worksheet", "worksheets/sheet2.xml"},
                                                         {"rId3", RelNs + "worksheet", "worksheets/sheet3.xml"},
                                                         {"rId9", RelNs + "sharedStrings", "sharedStrings.xml"}})});
  // Holds strings 0 to 2, so sheet i shows string i - 1 and the three sheets differ in A1.
  e.append(TEntry{"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                          "<si><t>перший</t></si><si><t>другий</t></si><si><t>третій</t></si></sst>"});
  for (int i = 1; i <= 3; ++i)
    e.append(TEntry{"xl/worksheets/sheet" + QString::number(i) + ".xml",
                    sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + QByteArray::number(i - 1) + "</v></c></row>")});
  return e;
}

// Replaces the first sheet, the one read when no view says otherwise, and the shared string items
// when some are given.
TEntries xlsxWithSheet(const QByteArray &rows, const QByteArray &sharedStrings = QByteArray())
{
  TEntries e = makeXlsx();
  setPart(e, "xl/worksheets/sheet1.xml", sheetXml(rows));
  if (!sharedStrings.isEmpty())
    setPart(e, "xl/sharedStrings.xml",
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>");
  return e;
}

// Namespace declarations for content.xml; the calcext and xlink prefixes are used only in some
// cases.
const QByteArray OdsNs = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// The manifest's root entry declares the spreadsheet media type, which the noMimetype case relies
// on.
const QByteArray OdsManifest =
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"/\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";

// The active table is given by name, not by number, in the ActiveTable item of the first view.
QByteArray odsSettings(const QByteArray &activeTable)
{
  return "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
         "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed "
         "config:name=\"Views\">"
         "<config:config-item-map-entry><config:config-item config:name=\"ViewId\" "
         "config:type=\"string\">view1</config:config-item>"
         "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">" +
         activeTable +
         "</config:config-item></config:config-item-map-entry></config:config-item-map-indexed>"
         "</config:config-item-set></office:settings></office:document-settings>";
}

TEntries makeOds(const QByteArray &tables)
{
  TEntries e;
  // mimetype is written stored, without compression.
  e.append(TEntry{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true});
  e.append(TEntry{"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + OdsNs +
                                     "><office:body><office:spreadsheet>" + tables +
                                     "</office:spreadsheet></office:body></office:document-content>"});
  e.append(TEntry{"META-INF/manifest.xml", OdsManifest});
  return e;
}

QByteArray odsTable(const QByteArray &name, const QByteArray &rows)
{
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

QByteArray odsText(const QByteArray &text)
{
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}

/// Three tables, each naming itself in A1.
TEntries odsThreeTables()
{
  return makeOds(odsTable("Перша", "<table:table-row>" + odsText("перший") + "</table:table-row>") +
                 odsTable("Друга", "<table:table-row>" + odsText("другий") + "</table:table-row>") +
                 odsTable("Третя", "<table:table-row>" + odsText("третій") + "</table:table-row>"));
}

// Turns a 1-based column number into letters, counting in bijective base 26: 1 is A and 26 is Z.
// For 28, (27 % 26) gives B, then 27 / 26 = 1 gives A, so AB.
QString columnName(int column)
{
  QString name;
  for (; column > 0; column = (column - 1) / 26)
    name.prepend(QChar(u'A' + (column - 1) % 26));
  return name;
}

/// What the scanner makes of a document fed `piece` bytes at a time: one
/// entry per token ("<name a=v>", "</name>", text with its pieces joined),
/// ending in "END" or "ERROR".
QStringList scanned(const QByteArray &xml, qsizetype piece)
{
  // The source copies at most piece bytes and never more than the scanner asks for. It returns 0
  // once the input is used up.
  qsizetype at = 0;
  TXmlScanner scanner([&](char *buffer, qint64 max) -> qint64 {
    const qsizetype n = std::min({piece, qsizetype(max), xml.size() - at});
    memcpy(buffer, xml.constData() + at, size_t(n));
    at += n;
    return n;
  });
  const auto text = [](std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
  QStringList tokens;
  // The scanner may hand one text out as several Text tokens, more often with small pieces.
  // Consecutive Text tokens are joined into one entry, so the result does not depend on the piece
  // size.
  bool inText = false;
  // The guard stops a scanner that never reaches End or Error.
  for (int guard = 0; guard < 10000; ++guard) {
    const TXmlScanner::TToken t = scanner.next();
    if (t == TXmlScanner::TToken::Text) {
      if (!inText)
        tokens << QString();
      tokens.last() += text(scanner.text());
      inText = true;
      continue;
    }
    inText = false;
    if (t == TXmlScanner::TToken::StartElement) {
      // Start tags are written as <prefix|local name> with each attribute's local name and value,
      // so an unprefixed tag shows as <|a>.
      QString tag = QLatin1Char('<') + text(scanner.prefix()) + QLatin1Char('|') + text(scanner.localName());
      for (int i = 0; i < scanner.attributeCount(); ++i)
        tag +=
            QLatin1Char(' ') + text(scanner.attributeLocalName(i)) + QLatin1Char('=') + text(scanner.attributeValue(i));
      tokens << tag + QLatin1Char('>');
    } else if (t == TXmlScanner::TToken::EndElement) {
      // End tags carry only the local name.
      tokens << QStringLiteral("</") + text(scanner.localName()) + QLatin1Char('>');
    } else {
      tokens << (t == TXmlScanner::TToken::End ? QStringLiteral("END") : QStringLiteral("ERROR"));
      break;
    }
  }
  return tokens;
}

/// Every stored cell as "B3=text", row by row; only for small sheets.
QStringList cellList(const TSheetData &sheet)
{
  // Works like cells() in the .xls tests, but with A1-style names made by columnName.
  QStringList cells;
  for (int r = 1; r <= sheet.lastRow(); ++r) {
    for (int c = 1; c <= sheet.lastColumn(); ++c) {
      const QString text = sheet.cell(r, c);
      if (!text.isEmpty())
        cells << columnName(c) + QString::number(r) + QLatin1Char('=') + text;
    }
  }
  return cells;
}

} // namespace

class TestZipReaders : public QObject
{
  Q_OBJECT

private:
  // Holds every fixture; QTemporaryDir removes the directory when the test object is destroyed.
  QTemporaryDir FDir;
  int FCount = 0;

  // Each fixture gets a new numbered name. suffix lets the dispatch tests give a file the other
  // format's extension.
  QString fixture(const TEntries &entries, const QString &suffix = QStringLiteral(".zip"))
  {
    const QString path = FDir.filePath(QString::number(++FCount) + suffix);
    if (!writeZip(path, entries))
      qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
  }

  // Returns empty bytes when the file cannot be read.
  static QByteArray fileBytes(const QString &path)
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      return QByteArray();
    return f.readAll();
  }

  // Writes raw bytes, such as a patched or cut archive, to a fresh file.
  QString bytesFixture(const QByteArray &bytes)
  {
    const QString path = FDir.filePath(QString::number(++FCount) + QStringLiteral(".bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }

  /// Overwrites the 32-bit field at this offset in the local header and the
  /// central directory record of the named entry.
  static void patchHeaders(QByteArray &zip, const QByteArray &name, int localOffset, int centralOffset, quint32 value)
  {
    // Tries each occurrence of the name. A name sits 30 bytes after the start of a local header
    // and 46 bytes after the start of a central directory record; only where the matching
    // signature is found there is the 32-bit field written, low byte first.
    for (qsizetype at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
      const struct
      {
        const char *sig;
        int header;
        int offset;
      } kinds[] = {{"PK\x03\x04", 30, localOffset}, {"PK\x01\x02", 46, centralOffset}};
      for (const auto &k : kinds) {
        const qsizetype h = at - k.header;
        if (h >= 0 && zip.mid(h, 4) == QByteArray(k.sig, 4)) {
          for (int i = 0; i < 4; ++i)
            zip[h + k.offset + i] = char((value >> (8 * i)) & 0xff);
        }
      }
    }
  }

private slots:
  void initTestCase()
  {
    QVERIFY(FDir.isValid());
    QLocale::setDefault(QLocale::c());
  }

  // --- the XML scanner ---------------------------------------------------

  void scanner_data()
  {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("tokens");
    // The tokens of a plain <a/> once everything the scanner skips is gone.
    const QStringList fine{"<|a>", "</a>", "END"};
    // A byte-order mark, the XML declaration, a doctype, a comment and a processing instruction
    // give no tokens, even though the last two contain tags.
    QTest::newRow("declaration, comment, instruction, doctype")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE a>"
                      "<!-- <b> is not an element --><?pi <c>?><a/> \n")
        << fine;
    // Attributes show their local name, so xmlns:x appears as x. Quotes of either kind protect '>'
    // and the other quote, white space may surround '=', and the end tag may end with spaces.
    QTest::newRow("names, prefixes, quoting")
        << QByteArray("<x:a xmlns:x=\"urn:x\" one='1' two = \"a>b\"\tthree=\"'\"><b/></x:a   >")
        << QStringList{"<x|a x=urn:x one=1 two=a>b three='>", "<|b>", "</b>", "</a>", "END"};
    // Named, decimal and hex references, one of them above U+FFFF, are resolved in attributes and
    // text alike.
    QTest::newRow("references") << QByteArray(
                                       "<a v=\"&lt;&amp;&#65;&#x42;\">&quot;&apos;&gt;&#1058;&#x456;&#128512;</a>")
                                << QStringList{"<|a v=<&AB>", "\"'>Ті\U0001F600", "</a>", "END"};
    // In attribute values CR LF, tab and LF each become one space, while &#10; stays a newline. In
    // text, CR LF and a lone CR become LF.
    QTest::newRow("line ends and white space") << QByteArray("<a v=\"1\r\n2\t3\n4&#10;5\">x\r\ny\rz</a>")
                                               << QStringList{"<|a v=1 2 3 4\n5>", "x\ny\nz", "</a>", "END"};
    // CDATA content is passed through unparsed and joins the text around it.
    QTest::newRow("CDATA") << QByteArray("<a>1<![CDATA[<b>&amp;]]>2</a>")
                           << QStringList{"<|a>", "1<b>&amp;2", "</a>", "END"};
    QTest::newRow("multibyte text") << QByteArray("<а б=\"в\">Прізвище ₴ 😀</а>")
                                    << QStringList{"<|а б=в>", "Прізвище ₴ 😀", "</а>", "END"};
    // The FF FE byte-order mark selects UTF-16LE for the 28 bytes after it.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xFF\xFE<\0a\0 \0v\0=\0\"\0\x16\x04\"\0>\0\x16\x04<\0/\0a\0>\0", 30)
        << QStringList{"<|a v=Ж>", "Ж", "</a>", "END"};
    // The declared encoding is used to turn the text into UTF-8.
    QTest::newRow("declared windows-1251")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xCA\xEB\xE0\xF1</a>")
        << QStringList{"<|a>", "Клас", "</a>", "END"};
    // An end tag must close the innermost open element.
    QTest::newRow("end tag of another element") << QByteArray("<a><b></a></b>") << QStringList{"<|a>", "<|b>", "ERROR"};
    // Input that ends with an element still open gives the tokens read so far and then an error.
    QTest::newRow("cut short") << QByteArray("<a><b>text</b>") << QStringList{"<|a>", "<|b>", "text", "</b>", "ERROR"};
    // Input cut inside a start tag gives no token for that tag.
    QTest::newRow("cut inside a tag") << QByteArray("<a><b c=\"1") << QStringList{"<|a>", "ERROR"};
    // A document needs a root element.
    QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?>  ") << QStringList{"ERROR"};
    // Only one root element is allowed, and no text may follow it.
    QTest::newRow("two roots") << QByteArray("<a/><b/>") << QStringList{"<|a>", "</a>", "ERROR"};
    QTest::newRow("text after the root") << QByteArray("<a/>x") << QStringList{"<|a>", "</a>", "ERROR"};
    // Entities declared in an internal DTD are not expanded; a reference to one is an error when
    // the scanner reaches it.
    QTest::newRow("entity of a DTD") << QByteArray(
                                            "<!DOCTYPE a [<!ENTITY e \"eeee\"> <!ENTITY f \"&e;&e;]>\">]><a>&e;</a>")
                                     << QStringList{"<|a>", "ERROR"};
    // &#0; names no allowed character.
    QTest::newRow("character reference to nothing") << QByteArray("<a>&#0;</a>") << QStringList{"<|a>", "ERROR"};
    // A bad reference inside a start tag fails the whole tag, so <a> never comes out.
    QTest::newRow("bad reference in an attribute") << QByteArray("<a v=\"&x;\"/>") << QStringList{"ERROR"};
    // Attribute values must be quoted.
    QTest::newRow("unquoted attribute") << QByteArray("<a v=1/>") << QStringList{"ERROR"};
    // Attributes need white space between them.
    QTest::newRow("attributes run together") << QByteArray("<a v=\"1\"w=\"2\"/>") << QStringList{"ERROR"};
  }

  void scanner()
  {
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, tokens);
    // Fed whole and in small pieces, so that every token is also cut at
    // every place the input can end.
    for (const qsizetype piece : {qsizetype(1 << 20), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7)}) {
      const QStringList got = scanned(xml, piece);
      // QCOMPARE does not report which piece size failed, so it is logged first.
      if (got != tokens)
        qWarning("fed in pieces of %lld bytes", static_cast<long long>(piece));
      QCOMPARE(got, tokens);
    }
  }

  void scannerLongTokens()
  {
    // Tokens far longer than the scanner's buffer: it grows for a tag and
    // hands a text out in pieces.
    const QByteArray value(300 * 1024, 'v');
    const QByteArray text = QByteArray("а&amp;").repeated(60 * 1024);
    const QByteArray xml = "<a v=\"" + value + "\">" + text + "</a>";
    for (const qsizetype piece : {qsizetype(1 << 20), qsizetype(4093)}) {
      const QStringList got = scanned(xml, piece);
      // The text arrives as many Text tokens that scanned() joins, so the entries are the start
      // tag, the text, the end tag and END.
      QCOMPARE(got.size(), 4);
      QCOMPARE(got.at(0), QStringLiteral("<|a v=") + QString::fromLatin1(value) + QLatin1Char('>'));
      // Each &amp; comes out as a single &.
      QCOMPARE(got.at(1), QStringLiteral("а&").repeated(60 * 1024));
      QCOMPARE(got.at(3), QStringLiteral("END"));
    }
  }

  void scannerSourceFails()
  {
    // A source that fails part way (a damaged entry) is told apart from
    // malformed XML.
    const QByteArray xml = "<a><b>text</b><c/></a>";
    qsizetype at = 0;
    // The source hands out 4 bytes twice, <a><b>te, and then reports failure with -1.
    TXmlScanner scanner([&](char *buffer, qint64) -> qint64 {
      if (at >= 8)
        return -1;
      memcpy(buffer, xml.constData() + at, 4);
      at += 4;
      return 4;
    });
    TXmlScanner::TToken t = TXmlScanner::TToken::Text;
    while (t != TXmlScanner::TToken::Error && t != TXmlScanner::TToken::End)
      t = scanner.next();
    QCOMPARE(t, TXmlScanner::TToken::Error);
    // sourceFailed tells this Error apart from one caused by malformed XML.
    QVERIFY(scanner.sourceFailed());
  }

  // --- the package wrapper ---------------------------------------------

  void findEntry_data()
  {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<bool>("found");
    // Lookups ignore a leading slash on either side, letter case, and backslashes stored as
    // separators, but they match whole names only.
    QTest::newRow("exact") << "xl/workbook.xml"
                           << "xl/workbook.xml" << true;
    QTest::newRow("leading slash asked") << "xl/workbook.xml"
                                         << "/xl/workbook.xml" << true;
    QTest::newRow("leading slash stored") << "/xl/workbook.xml"
                                          << "xl/workbook.xml" << true;
    QTest::newRow("other case") << "XL/Workbook.XML"
                                << "xl/workbook.xml" << true;
    QTest::newRow("backslashes stored") << "xl\\workbook.xml"
                                        << "xl/workbook.xml" << true;
    QTest::newRow("other folder") << "xx/workbook.xml"
                                  << "xl/workbook.xml" << false;
    QTest::newRow("prefix only") << "xl/workbook.xml.bak"
                                 << "xl/workbook.xml" << false;
    // An empty name and a lone slash match nothing.
    QTest::newRow("empty lookup") << "xl/workbook.xml"
                                  << "" << false;
    QTest::newRow("slash only") << "xl/workbook.xml"
                                << "/" << false;
  }

  void findEntry()
  {
    QFETCH(QString, stored);
    QFETCH(QString, lookup);
    QFETCH(bool, found);
    // The entry looked for is the second in the archive.
    const QString path = fixture({{"other.xml", "x"}, {stored, "payload"}});
    TZipPackage zip;
    TWorkbookError error;
    QVERIFY(zip.open(path, error));
    // findEntry gives a negative index when nothing matches.
    QCOMPARE(zip.findEntry(lookup) >= 0, found);
    QByteArray data;
    // readEntry uses the same lookup; on a miss it leaves data empty and the error NotFound.
    QCOMPARE(zip.readEntry(lookup, data, error), found);
    QCOMPARE(data, found ? QByteArray("payload") : QByteArray());
    if (!found)
      QCOMPARE(error, TWorkbookError::NotFound);
  }

  void readEntryCap_data()
  {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<quint32>("declaredSize"); // 0: leave the headers as written
    QTest::addColumn<TWorkbookError>("expected");
    // readEntry is given a cap of 1000 bytes below: exactly 1000 bytes read, 1001 do not, whether
    // deflated or stored.
    QTest::newRow("at the cap") << 1000 << false << 0u << TWorkbookError::None;
    QTest::newRow("one byte past") << 1001 << false << 0u << TWorkbookError::TooLarge;
    QTest::newRow("stored past") << 5000 << true << 0u << TWorkbookError::TooLarge;
    // The headers claim 10 bytes but 200000 inflate, so the cap is held against the real data and
    // not only the declared size.
    QTest::newRow("declared small, inflates large") << 200000 << false << 10u << TWorkbookError::TooLarge;
    // A declared size far above the cap is no reason to refuse when the data itself is small.
    QTest::newRow("declared large, inflates small") << 100 << false << 0x7fffffffu << TWorkbookError::None;
  }

  void readEntryCap()
  {
    QFETCH(int, size);
    QFETCH(bool, stored);
    QFETCH(quint32, declaredSize);
    QFETCH(TWorkbookError, expected);
    QString path = fixture({{"big.xml", QByteArray(size, ' '), stored}});
    if (declaredSize) {
      QByteArray bytes = fileBytes(path);
      // 22 and 24 are the offsets of the uncompressed size in the local header and in the central
      // directory record; both are patched so they agree.
      patchHeaders(bytes, "big.xml", 22, 24, declaredSize);
      path = bytesFixture(bytes);
    }
    TZipPackage zip;
    TWorkbookError error;
    QVERIFY(zip.open(path, error));
    QByteArray data;
    QCOMPARE(zip.readEntry(QStringLiteral("big.xml"), data, error, 1000), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    // A refused read leaves data empty.
    QCOMPARE(data.size(), expected == TWorkbookError::None ? size : 0);
  }

  void readEntryDamage_data()
  {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("encryption");
    QTest::addColumn<int>("flipAt"); // byte offset into the entry's data, -1: none
    QTest::addColumn<TWorkbookError>("expected");
    // Flipping a byte of stored data keeps a valid layout with a wrong CRC-32; flipping one in
    // deflated data breaks the stream.
    QTest::newRow("stored, CRC mismatch") << true << int(ZIP_EM_NONE) << 10 << TWorkbookError::Corrupt;
    QTest::newRow("deflated, damaged stream") << false << int(ZIP_EM_NONE) << 5 << TWorkbookError::Corrupt;
    QTest::newRow("traditional password") << false << int(ZIP_EM_TRAD_PKWARE) << -1 << TWorkbookError::Encrypted;
    QTest::newRow("AES password") << false << int(ZIP_EM_AES_256) << -1 << TWorkbookError::Encrypted;
  }

  void readEntryDamage()
  {
    QFETCH(bool, stored);
    QFETCH(int, encryption);
    QFETCH(int, flipAt);
    QFETCH(TWorkbookError, expected);
    // The second argument asks whether libzip can write the method, not just read it.
    if (encryption != ZIP_EM_NONE && !zip_encryption_method_supported(zip_uint16_t(encryption), 1))
      QSKIP("this libzip cannot write that encryption");
    QByteArray text;
    // 400 short rows make an entry long enough for the flip offsets, even after deflate.
    for (int i = 0; i < 400; ++i)
      text += "<row r=\"" + QByteArray::number(i) + "\"/>";
    QString path = fixture({{"part.xml", text, stored, zip_uint16_t(encryption)}});
    if (flipAt >= 0) {
      QByteArray bytes = fileBytes(path);
      // The entry's data follows its local header: 30 bytes, the name and the extra field.
      const auto field = [&bytes](int at) { return int(uchar(bytes.at(at))) | int(uchar(bytes.at(at + 1))) << 8; };
      // The archive's first local header is at offset 0. Its name and extra field lengths are at
      // offsets 26 and 28, and the data starts after both.
      const qsizetype dataStart = 30 + field(26) + field(28);
      // XOR with 0x5A changes several bits of that one byte.
      bytes[dataStart + flipAt] = char(bytes.at(dataStart + flipAt) ^ 0x5a);
      path = bytesFixture(bytes);
    }
    TZipPackage zip;
    TWorkbookError error;
    QVERIFY(zip.open(path, error));
    QByteArray data;
    // An encrypted entry fails as Encrypted and also yields no data.
    QVERIFY(!zip.readEntry(QStringLiteral("part.xml"), data, error));
    QCOMPARE(error, expected);
    QVERIFY(data.isEmpty());
  }

  void openErrors_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TWorkbookError>("expected");
    QTest::newRow("missing file") << "missing" << TWorkbookError::NotFound;
    QTest::newRow("plain text") << "text" << TWorkbookError::NotSpreadsheet;
    QTest::newRow("zip cut short") << "truncated" << TWorkbookError::Corrupt;
    // Writers that put other dates (or flags) in the local headers than in
    // the central directory are fine; libzip's consistency check refuses them.
    QTest::newRow("local headers disagree") << "inconsistent" << TWorkbookError::None;
  }

  void openErrors()
  {
    QFETCH(QString, kind);
    QFETCH(TWorkbookError, expected);
    // Every kind starts from the valid three-sheet archive.
    QString path = fixture(makeXlsx());
    QByteArray bytes = fileBytes(path);
    if (kind == QLatin1String("missing")) {
      path = FDir.filePath(QStringLiteral("no such file.xlsx"));
    } else if (kind == QLatin1String("text")) {
      path = bytesFixture("Прізвище;Ім'я\n");
    } else if (kind == QLatin1String("truncated")) {
      // Keeps two thirds of the archive, so the central directory at its end is gone.
      path = bytesFixture(bytes.left(bytes.size() * 2 / 3));
    } else {
      // Bytes 10 and 11 of each local header hold the modification time. Setting them to 0x1234
      // makes every local header differ from the central directory. The search resumes 4 bytes on,
      // past the signature just handled.
      for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4)) {
        bytes[at + 10] = 0x34; // modification time
        bytes[at + 11] = 0x12;
      }
      path = bytesFixture(bytes);
    }
    TZipPackage zip;
    TWorkbookError error;
    QCOMPARE(zip.open(path, error), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    if (expected == TWorkbookError::None) {
      TSheetData sheet;
      // After open succeeds, the full reader must also read the package.
      QVERIFY(ReadXlsxWorkbook(path, sheet, error));
      QCOMPARE(sheet.cell(1, 1), QStringLiteral("перший"));
    }
  }

  // --- .xlsx -------------------------------------------------------------

  void xlsxCells_data()
  {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<QStringList>("cells");
    // The second item mixes rich-text runs, whose texts are joined, with phonetic text that is
    // left out, and xml:space keeps spaces. _xHHHH_ escapes become characters; _x005F_ is an
    // escaped underscore, so _x005F_x0041_ stays the literal _x0041_.
    const QByteArray sst = "<si><t>Прізвище</t></si>"
                           "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Рич </t></r><r><t>текст</t></r>"
                           "<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh><phoneticPr fontId=\"1\"/></si>"
                           "<si><t xml:space=\"preserve\">  два  пробіли </t></si>"
                           "<si><t>a_x000D__x000A_b _x005F_x0041_</t></si>";
    QTest::newRow("shared strings")
        << QByteArray("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c>"
                      "<c r=\"D2\" t=\"s\"><v>2</v></c><c r=\"E2\" t=\"s\"><v>3</v></c></row>")
        << sst << QStringList{"B2=Прізвище", "C2=Рич текст", "D2=  два  пробіли ", "E2=a\r\nb _x0041_"};
    // Inline strings join their runs. Numbers are re-formatted, so 1E-3 becomes 0.001 and
    // -1234567.125 stays without an exponent. Booleans become True or False, and errors keep their
    // text.
    QTest::newRow("value types")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Інлайн</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><r><t>по</t></r><r><t>частинах</t></r></is></c>"
                      "<c r=\"C1\"><v>10.5</v></c><c r=\"D1\" t=\"n\"><v>1E-3</v></c>"
                      "<c r=\"E1\" t=\"b\"><v>1</v></c><c r=\"F1\" t=\"b\"><v>0</v></c>"
                      "<c r=\"G1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"H1\"><v>-1234567.125</v></c></row>")
        << QByteArray() << QStringList{"A1=Інлайн", "B1=почастинах", "C1=10.5",    "D1=0.001",
                                       "E1=True",   "F1=False",      "G1=#DIV/0!", "H1=-1234567.125"};
    // Booleans in any case and with white space; anything else as it is written.
    QTest::newRow("boolean spellings")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"b\"><v> true </v></c><c r=\"B1\" t=\"b\"><v>FALSE</v></c>"
                      "<c r=\"C1\" t=\"b\"><v> 2 </v></c></row>")
        << QByteArray() << QStringList{"A1=True", "B1=False", "C1=2"};
    // Only the cached <v> counts, not the formula. E1 without <v> and F1 with an empty one store
    // nothing.
    QTest::newRow("formulas use the cached value")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><f>B1*2</f><v>21</v></c>"
                      "<c r=\"B1\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>Текст!</v></c>"
                      "<c r=\"C1\" t=\"b\"><f>1=1</f><v>1</v></c>"
                      "<c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                      "<c r=\"E1\"><f>A1</f></c><c r=\"F1\"><f>A1</f><v></v></c></row>")
        << QByteArray() << QStringList{"A1=21", "B1=Текст!", "C1=True", "D1=#DIV/0!"};
    // A cell without r takes the column after the previous cell, and a row without r the row after
    // the previous one. So C2 is followed by D2, and the row after row 5 is row 6.
    QTest::newRow("cells and rows without r")
        << QByteArray("<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>1</v></c></row>"
                      "<row><c r=\"C2\"><v>2</v></c><c><v>3</v></c></row>"
                      "<row r=\"5\"><c><v>4</v></c></row><row><c><v>5</v></c></row>")
        << QByteArray() << QStringList{"A1=a", "B1=1", "C2=2", "D2=3", "A5=4", "A6=5"};
    // A shared-string cell with no <v>, a styled cell, an empty inline string and an empty cached
    // string store nothing, while 0 is a value.
    QTest::newRow("empty cells stay empty")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"s\"/><c r=\"B1\" s=\"3\"/><c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c>"
               "<c r=\"D1\" t=\"str\"><v></v></c><c r=\"E1\"><v>0</v></c></row>")
        << QByteArray() << QStringList{"E1=0"};
  }

  void xlsxCells()
  {
    QFETCH(QByteArray, rows);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(QStringList, cells);
    TSheetData sheet;
    TWorkbookError error;
    QVERIFY(ReadXlsxWorkbook(fixture(xlsxWithSheet(rows, sharedStrings)), sheet, error));
    QCOMPARE(error, TWorkbookError::None);
    QCOMPARE(cellList(sheet), cells);
  }

  void xlsxPackage_data()
  {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<TWorkbookError>("expected");
    QTest::addColumn<QString>("a1");
    // With no bookViews the first sheet is read; an activeTab past the last sheet also falls back
    // to it.
    QTest::newRow("no view: first sheet") << "plain" << TWorkbookError::None << "перший";
    QTest::newRow("activeTab 1") << "tab1" << TWorkbookError::None << "другий";
    QTest::newRow("activeTab past the end") << "tab9" << TWorkbookError::None << "перший";
    // absolute, dotdot and percent each make a one-sheet workbook whose relationship points at
    // sheet3 in a different spelling; all must reach the same part.
    QTest::newRow("absolute targets") << "absolute" << TWorkbookError::None << "третій";
    QTest::newRow("target climbing back in") << "dotdot" << TWorkbookError::None << "третій";
    QTest::newRow("escaped target") << "percent" << TWorkbookError::None << "третій";
    // Every name starts with / and xl/ becomes book/, so the workbook can be found only through
    // the package relationships; its activeTab is 1.
    QTest::newRow("workbook elsewhere, names stored with /") << "moved" << TWorkbookError::None << "другий";
    // Without _rels/.rels, the Override for /xl/workbook.xml in the content types leads to the
    // workbook.
    QTest::newRow("no package rels, content type names it") << "norels" << TWorkbookError::None << "перший";
    // The first relationship now points at a chart sheet, so the first worksheet, sheet2, is read.
    QTest::newRow("active chart sheet") << "chart" << TWorkbookError::None << "другий";
    QTest::newRow("strict namespaces") << "strict" << TWorkbookError::None << "Строгий";
    QTest::newRow("target outside the package") << "outside" << TWorkbookError::Corrupt << "";
    QTest::newRow("external target") << "external" << TWorkbookError::Corrupt << "";
    QTest::newRow("sheet part missing") << "nosheet" << TWorkbookError::Corrupt << "";
    QTest::newRow("unknown r:id") << "badrid" << TWorkbookError::Corrupt << "";
    QTest::newRow("shared string index past the end") << "badsst" << TWorkbookError::Corrupt << "";
    QTest::newRow("malformed sheet xml") << "malformed" << TWorkbookError::Corrupt << "";
    QTest::newRow("malformed workbook xml") << "malformedwb" << TWorkbookError::Corrupt << "";
    // Nested DTD entities, the first of the refused cases below that also leave no cells.
    QTest::newRow("entity expansion bomb") << "lol" << TWorkbookError::Corrupt << "";
    QTest::newRow("a text document") << "docx" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("binary workbook") << "xlsb" << TWorkbookError::Unsupported << "";
    QTest::newRow("some other zip") << "otherzip" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("an OpenDocument file") << "ods" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("password on the zip entries") << "encrypted" << TWorkbookError::Encrypted << "";
  }

  void xlsxPackage()
  {
    QFETCH(QString, variant);
    QFETCH(TWorkbookError, expected);
    QFETCH(QString, a1);
    // Starts from the three-sheet workbook and changes one thing per variant.
    TEntries e = makeXlsx();
    const QByteArray ws = RelNs + "worksheet";
    if (variant == "tab1") {
      setPart(e, "xl/workbook.xml", workbookXml(3, "<bookViews><workbookView activeTab=\"1\"/></bookViews>"));
    } else if (variant == "tab9") {
      setPart(e, "xl/workbook.xml", workbookXml(3, "<bookViews><workbookView activeTab=\"9\"/></bookViews>"));
    } else if (variant == "absolute" || variant == "dotdot" || variant == "percent") {
      // %33 is the percent-escape of the character 3.
      const QByteArray target = variant == "absolute" ? "/xl/worksheets/sheet3.xml"
                                : variant == "dotdot" ? "../xl/./worksheets/../worksheets/sheet3.xml"
                                                      : "worksheets/sheet%33.xml";
      setPart(e, "_rels/.rels", relsXml({{"rId1", RelNs + "officeDocument", "/xl/workbook.xml"}}));
      setPart(e, "xl/workbook.xml", workbookXml(1));
      setPart(e, "xl/_rels/workbook.xml.rels",
              relsXml({{"rId1", ws, target}, {"rId2", RelNs + "sharedStrings", "/xl/sharedStrings.xml"}}));
    } else if (variant == "moved") {
      TEntries moved;
      for (const TEntry &entry : e)
        moved.append({"/" + QString(entry.name).replace("xl/", "book/"), entry.data});
      e = moved;
      setPart(e, "/_rels/.rels", relsXml({{"rId1", RelNs + "officeDocument", "book/main.xml"}}));
      // Renames the workbook to main.xml; its relationships must then live beside it in
      // _rels/main.xml.rels.
      removePart(e, "/book/workbook.xml");
      setPart(e, "/book/main.xml", workbookXml(3, "<bookViews><workbookView activeTab=\"1\"/></bookViews>"));
      removePart(e, "/book/_rels/workbook.xml.rels");
      setPart(e, "/book/_rels/main.xml.rels",
              relsXml({{"rId1", ws, "worksheets/sheet1.xml"},
                       {"rId2", ws, "worksheets/sheet2.xml"},
                       {"rId3", ws, "worksheets/sheet3.xml"},
                       {"rId4", RelNs + "sharedStrings", "sharedStrings.xml"}}));
      // An empty content types part leaves the package relationships as the only way to the
      // workbook.
      removePart(e, "/[Content_Types].xml");
      setPart(e, "[Content_Types].xml",
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    } else if (variant == "strict") {
      // The strict variant uses these namespaces for the workbook, the sheet, the strings and the
      // relationship types.
      const QByteArray strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
      const QByteArray strictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
      setPart(e, "xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", strict));
      setPart(e, "xl/sharedStrings.xml", "<sst xmlns=\"" + strict + "\"><si><t>Строгий</t></si></sst>");
      setPart(e, "xl/workbook.xml",
              "<workbook xmlns=\"" + strict +
                  "\" xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\">"
                  "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
      setPart(e, "_rels/.rels", relsXml({{"rId1", strictRel + "officeDocument", "xl/workbook.xml"}}));
      setPart(e, "xl/_rels/workbook.xml.rels",
              relsXml({{"rId1", strictRel + "worksheet", "worksheets/sheet1.xml"},
                       {"rId2", strictRel + "sharedStrings", "sharedStrings.xml"}}));
    } else if (variant == "norels") {
      removePart(e, "_rels/.rels");
    } else if (variant == "chart") {
      setPart(e, "xl/_rels/workbook.xml.rels",
              relsXml({{"rId1", RelNs + "chartsheet", "chartsheets/sheet1.xml"},
                       {"rId2", ws, "worksheets/sheet2.xml"},
                       {"rId3", ws, "worksheets/sheet3.xml"},
                       {"rId9", RelNs + "sharedStrings", "sharedStrings.xml"}}));
    } else if (variant == "outside") {
      // The target climbs above the package root. An entry literally named
      // ../xl/worksheets/sheet1.xml is added, so the read would show its text if it followed the
      // path.
      setPart(e, "xl/_rels/workbook.xml.rels", relsXml({{"rId1", ws, "../../xl/worksheets/sheet1.xml"}}));
      setPart(e, "../xl/worksheets/sheet1.xml", sheetXml("<row><c t=\"inlineStr\"><is><t>outside</t></is></c></row>"));
    } else if (variant == "external") {
      // A relationship with TargetMode External and a file: URI as its target.
      setPart(e, "xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
              "Id=\"rId1\" Type=\"" +
                  ws + "\" Target=\"file:///xl/worksheets/sheet1.xml\" TargetMode=\"External\"/></Relationships>");
    } else if (variant == "nosheet") {
      removePart(e, "xl/worksheets/sheet1.xml");
    } else if (variant == "badrid") {
      // The sheet points at rId7, which no relationship has.
      setPart(e, "xl/workbook.xml", workbookXml(1).replace("rId1", "rId7"));
    } else if (variant == "badsst") {
      // Index 3 in a table of three strings, numbered 0 to 2.
      setPart(e, "xl/worksheets/sheet1.xml", sheetXml("<row><c t=\"s\"><v>3</v></c></row>"));
    } else if (variant == "malformed") {
      // The <c> element is never closed.
      setPart(e, "xl/worksheets/sheet1.xml", sheetXml("<row><c><v>1</v></row>"));
    } else if (variant == "malformedwb") {
      // The r: prefix is used without being declared.
      setPart(e, "xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
    } else if (variant == "lol") {
      // Each entity is ten references to the one before, so j would expand to 10^10 characters.
      // The scanner refuses references to DTD entities, so the sheet fails as Corrupt.
      QByteArray dtd = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">";
      for (char c = 'b'; c <= 'j'; ++c)
        dtd += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ";").repeated(10) + "\">";
      setPart(e, "xl/worksheets/sheet1.xml",
              "<?xml version=\"1.0\"?>" + dtd + "]>" +
                  sheetXml("<row><c t=\"inlineStr\"><is><t>&j;</t></is></c></row>"));
    } else if (variant == "docx") {
      // The content types and package relationships describe a word-processing document.
      setPart(
          e, "[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
          "PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
      setPart(e, "_rels/.rels", relsXml({{"rId1", RelNs + "officeDocument", "word/document.xml"}}));
      setPart(e, "word/document.xml",
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
    } else if (variant == "xlsb") {
      // The workbook part is given the binary workbook content type.
      setPart(e, "[Content_Types].xml",
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
              "PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.ms-excel.sheet.binary.macroEnabled.main\"/></Types>");
    } else if (variant == "otherzip") {
      e = {{"readme.txt", "hello"}, {"data/list.csv", "a;b"}};
    } else if (variant == "ods") {
      e = odsThreeTables();
    } else if (variant == "encrypted") {
      // Puts AES-256 on every entry.
      for (TEntry &entry : e)
        entry.encryption = ZIP_EM_AES_256;
    }
    TSheetData sheet;
    TWorkbookError error;
    QCOMPARE(ReadXlsxWorkbook(fixture(e), sheet, error), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    QCOMPARE(sheet.cell(1, 1), a1);
    // A failed read leaves no cells.
    if (expected != TWorkbookError::None)
      QCOMPARE(sheet.cellCount(), 0);
  }

  void xlsxBounds()
  {
    // Row numbers too large for any integer and columns past XFD are dropped without failing the
    // read. The cell after XFD1048576 would be column 16385, the row after 1048576 is past the
    // last row, and row 0 is no row; only XFD1048576 and the $-anchored B2 are stored.
    const QString path = fixture(
        xlsxWithSheet("<row r=\"99999999999999999999\"><c r=\"A99999999999999999999\"><v>1</v></c></row>"
                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c><c><v>3</v></c><c r=\"XFE1\"><v>4</v></c>"
                      "<c r=\"ZZZZZZZZZZZZZZZZZZZZZZ1\"><v>5</v></c></row><row><c><v>6</v></c></row><row "
                      "r=\"0\"><c><v>7</v></c></row>"
                      "<row><c r=\"$B$2\"><v>8</v></c></row>"));
    TSheetData sheet;
    TWorkbookError error;
    QVERIFY(ReadXlsxWorkbook(path, sheet, error));
    QCOMPARE(sheet.maxRows(), SheetLimits::XlsxMaxRows);
    QCOMPARE(sheet.maxColumns(), SheetLimits::XlsxMaxColumns);
    QCOMPARE(sheet.cellCount(), 2);
    // XFD1048576 lies exactly at the sheet's row and column limits.
    QCOMPARE(sheet.cell(SheetLimits::XlsxMaxRows, SheetLimits::XlsxMaxColumns), QStringLiteral("2"));
    QCOMPARE(sheet.cell(2, 2), QStringLiteral("8"));
  }

  void numbersIgnoreTheLocale()
  {
    // <v> and office:value are C-locale text whatever the user's locale is;
    // the cell text then follows the locale.
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    TSheetData xlsx;
    TSheetData ods;
    TWorkbookError error;
    const bool xlsxOk =
        ReadXlsxWorkbook(fixture(xlsxWithSheet("<row><c><v>10.5</v></c><c><v>1E-3</v></c></row>")), xlsx, error);
    const bool odsOk =
        ReadOdsWorkbook(fixture(makeOds(odsTable(
                            "T", "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"10.5\">"
                                 "<text:p>10,5</text:p></table:table-cell></table:table-row>"))),
                        ods, error);
    // The locale is restored before the checks: a failing QVERIFY returns at once and would
    // otherwise leave the Ukrainian locale in place for later tests.
    QLocale::setDefault(QLocale::c());
    QVERIFY(xlsxOk);
    QVERIFY(odsOk);
    // 10.5 and 1E-3 are parsed as C-locale text and then shown with the locale's decimal comma.
    QCOMPARE(xlsx.cell(1, 1), QStringLiteral("10,5"));
    QCOMPARE(xlsx.cell(1, 2), QStringLiteral("0,001"));
    QCOMPARE(ods.cell(1, 1), QStringLiteral("10,5"));
  }

  void zipBomb_data()
  {
    QTest::addColumn<bool>("ods");
    QTest::newRow("xlsx sheet") << false;
    QTest::newRow("ods content") << true;
  }

  void zipBomb()
  {
    // A run of spaces just past the cap deflates to a few hundred kilobytes.
    QFETCH(bool, ods);
    // MaxPartBytes spaces, so the part inflates past the cap by at least its own original length.
    const QByteArray padding(SheetLimits::MaxPartBytes, ' ');
    TEntries e = ods ? odsThreeTables() : makeXlsx();
    const QString part = ods ? QStringLiteral("content.xml") : QStringLiteral("xl/worksheets/sheet1.xml");
    for (TEntry &entry : e) {
      if (entry.name == part)
        entry.data.insert(entry.data.indexOf('>') + 1, padding);
    }
    TSheetData sheet;
    TWorkbookError error;
    const QString path = fixture(e);
    // The compressed file stays under 2 MiB, so only the inflated size can trip the cap.
    QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
    QVERIFY(!(ods ? ReadOdsWorkbook(path, sheet, error) : ReadXlsxWorkbook(path, sheet, error)));
    QCOMPARE(error, TWorkbookError::TooLarge);
  }

  // --- .ods --------------------------------------------------------------

  void odsCells_data()
  {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("cells");
    // Float, percentage and currency cells give office:value, so 10.5 rather than 10,50. Booleans
    // give True or False, and date and time cells give their paragraph text as displayed.
    QTest::newRow("value types")
        << QByteArray("<table:table-row>" + odsText("Шевченко Тарас") +
                      "<table:table-cell office:value-type=\"float\" "
                      "office:value=\"10.5\"><text:p>10,50</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"percentage\" "
                      "office:value=\"0.25\"><text:p>25%</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"currency\" office:currency=\"UAH\" "
                      "office:value=\"12.5\"><text:p>12,50 ₴</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"boolean\" "
                      "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"boolean\" "
                      "office:boolean-value=\"false\"><text:p>FALSE</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"date\" "
                      "office:date-value=\"2023-09-01\"><text:p>01.09.2023</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"time\" "
                      "office:time-value=\"PT08H30M00S\"><text:p>08:30</text:p></table:table-cell>"
                      "</table:table-row>")
        << QStringList{"A1=Шевченко Тарас", "B1=10.5",  "C1=0.25",       "D1=12.5",
                       "E1=True",           "F1=False", "G1=01.09.2023", "H1=08:30"};
    // Booleans in any case, as digits and with white space; anything else as displayed.
    QTest::newRow("boolean spellings")
        << QByteArray("<table:table-row>"
                      "<table:table-cell office:value-type=\"boolean\" "
                      "office:boolean-value=\" TRUE \"><text:p>ІСТИНА</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"boolean\" "
                      "office:boolean-value=\"0\"><text:p>ХИБНІСТЬ</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"boolean\" "
                      "office:boolean-value=\"так\"><text:p>Так</text:p></table:table-cell>"
                      "</table:table-row>")
        << QStringList{"A1=True", "B1=False", "C1=Так"};
    // The cached result counts, not the formula. A calcext error type wins over office:value, and
    // an empty office:string-value falls back to the paragraph, so each error shows as displayed.
    QTest::newRow("formula results")
        << QByteArray(
               "<table:table-row>"
               "<table:table-cell table:formula=\"of:=[.B2]*2\" office:value-type=\"float\" office:value=\"21\" "
               "calcext:value-type=\"float\"><text:p>21</text:p></table:table-cell>"
               "<table:table-cell table:formula=\"of:=&quot;a&quot;\" office:value-type=\"string\" "
               "office:string-value=\"Текст!\" calcext:value-type=\"string\"><text:p>Текст!</text:p></table:table-cell>"
               "<table:table-cell table:formula=\"of:=1=1\" office:value-type=\"boolean\" "
               "office:boolean-value=\"true\" calcext:value-type=\"boolean\"><text:p>TRUE</text:p></table:table-cell>"
               "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
               "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>"
               "<table:table-cell table:formula=\"of:=NA()\" office:value-type=\"float\" office:value=\"0\" "
               "calcext:value-type=\"error\"><text:p>#N/A</text:p></table:table-cell>"
               // an error as writers without the calcext namespace leave it: the paragraph is all there is
               "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" "
               "office:string-value=\"\"><text:p>#DIV/0!</text:p></table:table-cell>"
               "</table:table-row>")
        << QStringList{"A1=21", "B1=Текст!", "C1=True", "D1=#DIV/0!", "E1=#N/A", "F1=#DIV/0!"};
    // text:s is one space, or text:c spaces. Paragraphs join with a newline, text:tab and
    // text:line-break become a tab and a newline, and spans and links keep their text. Annotations
    // are left out, and white space written inside a paragraph is kept as it is.
    QTest::newRow("paragraph markup")
        << QByteArray("<table:table-row>" + odsText("Рядок<text:s/> два<text:s text:c=\"3\"/>кінець") +
                      odsText("<text:s/>lead and trail ") +
                      "<table:table-cell office:value-type=\"string\"><text:p>перший</text:p><text:p>другий "
                      "<text:span>абзац</text:span></text:p></table:table-cell>" +
                      odsText("x<text:tab/>y<text:line-break/>z <text:a xlink:href=\"http://x\">лінк</text:a>") +
                      "<table:table-cell "
                      "office:value-type=\"string\"><office:annotation><text:p>коментар</text:p></"
                      "office:annotation><text:p>з коментарем</text:p></table:table-cell>" +
                      odsText("  x\n    y  ") + "</table:table-row>")
        << QStringList{"A1=Рядок  два   кінець", "B1= lead and trail ", "C1=перший\nдругий абзац",
                       "D1=x\ty\nz лінк",        "E1=з коментарем",     "F1=  x\n    y  "};
    // An office:string-value without a paragraph is used, and a cell without a type keeps its
    // paragraph. An empty paragraph and an empty cell store nothing.
    QTest::newRow("cells without paragraphs or type")
        << QByteArray(
               "<table:table-row><table:table-cell office:value-type=\"string\" office:string-value=\"з атрибута\"/>"
               "<table:table-cell><text:p>без типу</text:p></table:table-cell>"
               "<table:table-cell office:value-type=\"string\"><text:p/></table:table-cell>"
               "<table:table-cell office:value-type=\"float\" office:value=\"0\"><text:p>0</text:p></table:table-cell>"
               "<table:table-cell/></table:table-row>")
        << QStringList{"A1=з атрибута", "B1=без типу", "D1=0"};
    // Column definitions take no row, and header rows and nested row groups hold ordinary rows.
    // The spanned cell fills only column A, the covered cell after it takes B, and the next text
    // lands in C2. In row 3, two covered cells fill A and B.
    QTest::newRow("covered cells and row groups")
        << QByteArray(
               "<table:table-column table:number-columns-repeated=\"3\"/><table:table-header-rows><table:table-row>" +
               odsText("Заголовок") +
               "</table:table-row></"
               "table:table-header-rows><table:table-row-group><table:table-row-group><table:table-row>"
               "<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"float\" "
               "office:value=\"3\"><text:p>3</text:p></table:table-cell>"
               "<table:covered-table-cell/>" +
               odsText("після") + "</table:table-row></table:table-row-group><table:table-row>" +
               "<table:covered-table-cell table:number-columns-repeated=\"2\"/>" + odsText("c3") +
               "</table:table-row></table:table-row-group>")
        << QStringList{"A1=Заголовок", "A2=3", "C2=після", "C3=c3"};
    // Two rows, each with two empty cells and then 7 in columns C to E. Three empty rows of 99
    // cells follow, so the last row is row 6.
    QTest::newRow("repeats")
        << QByteArray("<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
                      "table:number-columns-repeated=\"2\"/>"
                      "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
                      "office:value=\"7\"><text:p>7</text:p></table:table-cell>"
                      "</table:table-row><table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
                      "table:number-columns-repeated=\"99\"/></table:table-row>"
                      "<table:table-row>" +
                      odsText("кінець") + "</table:table-row>")
        << QStringList{"C1=7", "D1=7", "E1=7", "C2=7", "D2=7", "E2=7", "A6=кінець"};
    // Repeat counts of 0, negative numbers and non-numbers each count as 1.
    QTest::newRow("odd counts read as one")
        << QByteArray("<table:table-row table:number-rows-repeated=\"0\">" + odsText("a") +
                      "</table:table-row><table:table-row table:number-rows-repeated=\"-3\">" + odsText("b") +
                      "</table:table-row><table:table-row table:number-rows-repeated=\"x\"><table:table-cell "
                      "table:number-columns-repeated=\"-1\" "
                      "office:value-type=\"string\"><text:p>c</text:p></table:table-cell>" +
                      odsText("d") + "</table:table-row>")
        << QStringList{"A1=a", "A2=b", "A3=c", "B3=d"};
  }

  void odsCells()
  {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, cells);
    TSheetData sheet;
    TWorkbookError error;
    // Each case is the only table, named T.
    QVERIFY(ReadOdsWorkbook(fixture(makeOds(odsTable("T", rows))), sheet, error));
    QCOMPARE(error, TWorkbookError::None);
    QCOMPARE(cellList(sheet), cells);
  }

  void odsPackage_data()
  {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<TWorkbookError>("expected");
    QTest::addColumn<QString>("a1");
    // Without settings.xml, the first table is read.
    QTest::newRow("no settings: first table") << "plain" << TWorkbookError::None << "перший";
    // ActiveTable picks a table by name. An unknown name, or settings cut after 300 bytes, fall
    // back to the first table without error.
    QTest::newRow("ActiveTable names the second") << "active2" << TWorkbookError::None << "другий";
    QTest::newRow("ActiveTable names no table") << "activeMissing" << TWorkbookError::None << "перший";
    QTest::newRow("damaged settings") << "badSettings" << TWorkbookError::None << "перший";
    // The template mimetype is accepted as well; without any mimetype, the manifest's root media
    // type decides.
    QTest::newRow("template") << "template" << TWorkbookError::None << "перший";
    QTest::newRow("no mimetype, manifest says spreadsheet") << "noMimetype" << TWorkbookError::None << "перший";
    QTest::newRow("text document") << "odt" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("no mimetype, no manifest") << "bare" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("an xlsx") << "xlsx" << TWorkbookError::NotSpreadsheet << "";
    // encryption-data on content.xml in the manifest marks the content as encrypted by its writer;
    // the content itself is replaced with bytes that are not XML.
    QTest::newRow("content encrypted by the writer") << "encryptedContent" << TWorkbookError::Encrypted << "";
    QTest::newRow("password on the zip entries") << "encryptedZip" << TWorkbookError::Encrypted << "";
    QTest::newRow("content missing") << "noContent" << TWorkbookError::Corrupt << "";
    QTest::newRow("malformed content") << "malformed" << TWorkbookError::Corrupt << "";
    QTest::newRow("content cut short") << "truncated" << TWorkbookError::Corrupt << "";
  }

  void odsPackage()
  {
    QFETCH(QString, variant);
    QFETCH(TWorkbookError, expected);
    QFETCH(QString, a1);
    // Starts from the three tables and changes one thing per variant.
    TEntries e = odsThreeTables();
    if (variant == "active2") {
      setPart(e, "settings.xml", odsSettings("Друга"));
    } else if (variant == "activeMissing") {
      setPart(e, "settings.xml", odsSettings("Немає"));
    } else if (variant == "badSettings") {
      // The cut falls inside the document, so settings.xml is malformed.
      setPart(e, "settings.xml", odsSettings("Друга").left(300));
    } else if (variant == "template") {
      setPart(e, "mimetype", "application/vnd.oasis.opendocument.spreadsheet-template");
    } else if (variant == "noMimetype") {
      removePart(e, "mimetype");
    } else if (variant == "odt") {
      setPart(e, "mimetype", "application/vnd.oasis.opendocument.text");
    } else if (variant == "bare") {
      removePart(e, "mimetype");
      removePart(e, "META-INF/manifest.xml");
    } else if (variant == "xlsx") {
      e = makeXlsx();
    } else if (variant == "encryptedContent") {
      setPart(e, "content.xml", "\x13\x37 not xml");
      setPart(
          e, "META-INF/manifest.xml",
          QByteArray(OdsManifest)
              .replace(
                  "manifest:media-type=\"text/xml\"/>",
                  "manifest:media-type=\"text/xml\"><manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                  "manifest:checksum=\"x\">"
                  "<manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" manifest:initialisation-vector=\"x\"/>"
                  "</manifest:encryption-data></manifest:file-entry>"));
    } else if (variant == "encryptedZip") {
      for (TEntry &entry : e)
        entry.encryption = ZIP_EM_TRAD_PKWARE;
    } else if (variant == "noContent") {
      removePart(e, "content.xml");
    } else if (variant == "malformed") {
      setPart(e, "content.xml",
              "<office:document-content " + OdsNs +
                  "><office:body><office:spreadsheet><table:table table:name=\"T\">"
                  "<table:table-row>" +
                  odsText("a") + "</table:table-cell></table:table-row></table:table>");
    } else if (variant == "truncated") {
      for (TEntry &entry : e) {
        if (entry.name == "content.xml")
          entry.data.truncate(entry.data.indexOf("перший") + 4); // inside the table that is read
      }
    }
    TSheetData sheet;
    TWorkbookError error;
    QCOMPARE(ReadOdsWorkbook(fixture(e), sheet, error), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    QCOMPARE(sheet.cell(1, 1), a1);
  }

  void odsHugeRepeats_data()
  {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<TWorkbookError>("expected");
    QTest::addColumn<qint64>("cellCount");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    // one fills a single cell with 1; ones repeats that cell a billion times.
    const QByteArray one =
        "<table:table-cell office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p></table:table-cell>";
    const QByteArray ones = "<table:table-cell table:number-columns-repeated=\"1000000000\" "
                            "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p></table:table-cell>";
    // LibreOffice ends a sheet with runs like these; they must cost nothing.
    QTest::newRow("empty tail")
        << QByteArray("<table:table-row>" + one +
                      "<table:table-cell table:number-columns-repeated=\"16383\"/></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
                      "table:number-columns-repeated=\"16384\"/></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"999999999999999999999999\"><table:table-cell "
                      "table:number-columns-repeated=\"99999999999999999999\"/></table:table-row>")
        << TWorkbookError::None << qint64(1) << 1 << 1;
    // The row holds A1 and then a billion copies clipped at the last column, and the trailing one
    // falls past the limit. lastColumn ends at the limit.
    QTest::newRow("value repeated across the row")
        << QByteArray("<table:table-row>" + one + ones + one + "</table:table-row>") << TWorkbookError::None
        << qint64(SheetLimits::XlsxMaxColumns) << 1 << SheetLimits::XlsxMaxColumns;
    // The same down the sheet: a billion rows clipped at the last row, with the next row falling
    // past it.
    QTest::newRow("row repeated down the sheet")
        << QByteArray("<table:table-row table:number-rows-repeated=\"1000000000\">" + one +
                      "</table:table-row><table:table-row>" + one + "</table:table-row>")
        << TWorkbookError::None << qint64(SheetLimits::XlsxMaxRows) << SheetLimits::XlsxMaxRows << 1;
    // Expanding the cells of these rows before noticing that they cannot be
    // stored would take 100000 x 16384 steps.
    QTest::newRow("rows past the end are not looked at")
        << QByteArray("<table:table-row>" + one +
                      "</table:table-row><table:table-row table:number-rows-repeated=\"1048576\"/>" +
                      QByteArray("<table:table-row>" + ones + "</table:table-row>").repeated(100000))
        << TWorkbookError::None << qint64(1) << 1 << 1;
    // A billion by a billion is too many cells, so the read fails with an empty sheet.
    QTest::newRow("both: the cell cap") << QByteArray("<table:table-row table:number-rows-repeated=\"1000000000\">" +
                                                      ones + "</table:table-row>")
                                        << TWorkbookError::TooLarge << qint64(0) << 0 << 0;
    // A single text:s of two billion spaces is refused as TooLarge, as are the 100 runs of a
    // million spaces below.
    QTest::newRow("one huge run of spaces")
        << QByteArray("<table:table-row><table:table-cell office:value-type=\"string\"><text:p><text:s "
                      "text:c=\"2000000000\"/></text:p></table:table-cell></table:table-row>")
        << TWorkbookError::TooLarge << qint64(0) << 0 << 0;
    QTest::newRow("many big runs of spaces")
        << QByteArray("<table:table-row>" +
                      QByteArray("<table:table-cell office:value-type=\"string\"><text:p><text:s "
                                 "text:c=\"1000000\"/></text:p></table:table-cell>")
                          .repeated(100) +
                      "</table:table-row>")
        << TWorkbookError::TooLarge << qint64(0) << 0 << 0;
    // 100000 levels of nested row groups still read the single row inside.
    QTest::newRow("deeply nested row groups")
        << QByteArray(QByteArray("<table:table-row-group>").repeated(100000) + "<table:table-row>" + one +
                      "</table:table-row>" + QByteArray("</table:table-row-group>").repeated(100000))
        << TWorkbookError::None << qint64(1) << 1 << 1;
  }

  void odsHugeRepeats()
  {
    QFETCH(QByteArray, rows);
    QFETCH(TWorkbookError, expected);
    QFETCH(qint64, cellCount);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    const QString path = fixture(makeOds(odsTable("T", rows)));
    TSheetData sheet;
    TWorkbookError error;
    QCOMPARE(ReadOdsWorkbook(path, sheet, error), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    QCOMPARE(sheet.cellCount(), cellCount);
    QCOMPARE(sheet.lastRow(), lastRow);
    QCOMPARE(sheet.lastColumn(), lastColumn);
    // On success, A1 and the last cell both hold 1.
    if (cellCount > 0) {
      QCOMPARE(sheet.cell(lastRow, lastColumn), QStringLiteral("1"));
      QCOMPARE(sheet.cell(1, 1), QStringLiteral("1"));
    }
  }

  // --- choosing the reader -----------------------------------------------

  void dispatch_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TWorkbookError>("expected");
    QTest::addColumn<QString>("a1");
    // Each file gets the other format's extension. The reader is chosen by content, and the second
    // sheet, the active one, is read in both formats.
    QTest::newRow("xlsx") << "xlsx" << TWorkbookError::None << "другий";
    QTest::newRow("ods") << "ods" << TWorkbookError::None << "другий";
    QTest::newRow("odt") << "odt" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("other zip") << "zip" << TWorkbookError::NotSpreadsheet << "";
    QTest::newRow("zip cut short") << "truncated" << TWorkbookError::Corrupt << "";
  }

  void dispatch()
  {
    QFETCH(QString, kind);
    QFETCH(TWorkbookError, expected);
    QFETCH(QString, a1);
    QString path;
    if (kind == "xlsx") {
      path = fixture(makeXlsx("<bookViews><workbookView activeTab=\"1\"/></bookViews>"),
                     ".ods"); // the extension does not matter
    } else if (kind == "ods" || kind == "odt") {
      TEntries e = odsThreeTables();
      setPart(e, "settings.xml", odsSettings("Друга"));
      if (kind == "odt")
        setPart(e, "mimetype", "application/vnd.oasis.opendocument.text");
      path = fixture(e, ".xlsx");
    } else if (kind == "zip") {
      path = fixture({{"readme.txt", "hello"}});
    } else {
      const QByteArray bytes = fileBytes(fixture(odsThreeTables()));
      // Dropping the last 30 bytes removes the end of central directory record, which is 22 bytes
      // long without a comment.
      path = bytesFixture(bytes.left(bytes.size() - 30));
    }
    TSheetData sheet;
    TWorkbookError error;
    // ReadWorkbookFile picks the reader for the file.
    QCOMPARE(ReadWorkbookFile(path, sheet, error), expected == TWorkbookError::None);
    QCOMPARE(error, expected);
    QCOMPARE(sheet.cell(1, 1), a1);
  }
};

QTEST_GUILESS_MAIN(TestZipReaders)
#include "tst_zipreaders.moc"
