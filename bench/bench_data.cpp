// Larger and smaller classes for bench_import, made from the committed
// 2000-pupil workbooks by cutting or repeating their pupil rows. Only the
// parts that the program reads are rewritten; the rest of each package is
// copied as it is.

#include "bench_data.h"
#include "TestCompoundFile.h"
#include "pupils/uCompoundFile.h"
#include "pupils/uSheetData.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <zip.h>

#include <algorithm>
#include <vector>

namespace {

// Pupil i, counting from 0, lands on 1-based sheet row HeaderRows + 1 + i, so the first pupil is
// row 3.
constexpr int HeaderRows = 2; // rows 1 and 2: the grade and the subject names

// One package part: its name and all of its inflated bytes, kept in archive order so that writeZip
// puts the parts back in that order.
struct TZipEntry
{
  QByteArray name;
  QByteArray data;
};

// Inflates every entry whole into memory, 64 KB at a time; an entry that cannot be opened or
// described stops the read, discards the archive and leaves the reason in why.
bool readZip(const QString &path, QList<TZipEntry> &entries, QString &why)
{
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) {
    why = QStringLiteral("cannot open %1 as a zip").arg(path);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f || zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) {
      why = QStringLiteral("cannot read entry %1 of %2").arg(i).arg(path);
      zip_discard(z);
      return false;
    }
    TZipEntry e{st.name, QByteArray()};
    char buffer[64 * 1024];
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
      e.data.append(buffer, qsizetype(n));
    zip_fclose(f);
    entries.append(e);
  }
  zip_discard(z);
  return true;
}

// zip_source_buffer neither copies nor owns the bytes, and libzip reads them only in zip_close, so
// the entries must outlive that call; ZIP_TRUNCATE replaces any earlier target.
bool writeZip(const QString &path, const QList<TZipEntry> &entries, QString &why)
{
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    why = QStringLiteral("cannot create %1").arg(path);
    return false;
  }
  for (const TZipEntry &e : entries) {
    zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    const zip_int64_t index = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      zip_discard(z);
      why = QStringLiteral("cannot add %1 to %2").arg(QString::fromUtf8(e.name), path);
      return false;
    }
    // OpenDocument wants its "mimetype" first and stored.
    zip_set_file_compression(z, zip_uint64_t(index), e.name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(z) != 0) {
    why = QStringLiteral("cannot write %1").arg(path);
    zip_discard(z);
    return false;
  }
  return true;
}

// Linear search by exact name where the first match wins; the pointer stays valid only while the
// list is not resized, and the callers add no entries after reading.
TZipEntry *entry(QList<TZipEntry> &entries, const QByteArray &name)
{
  for (TZipEntry &e : entries) {
    if (e.name == name)
      return &e;
  }
  return nullptr;
}

/// The elements <tag ...>...</tag> between from and to, as [start, end) offsets.
QList<QPair<qsizetype, qsizetype>> elements(const QByteArray &xml, const QByteArray &tag, qsizetype from, qsizetype to)
{
  QList<QPair<qsizetype, qsizetype>> found;
  const QByteArray open = "<" + tag;
  const QByteArray close = "</" + tag + ">";
  // A start must lie before to, but its element may end past it; the character after the name
  // rules out longer tags, so for table:table-row a <table:table-rows> is skipped.
  for (qsizetype at = xml.indexOf(open, from); at >= 0 && at < to; at = xml.indexOf(open, at + 1)) {
    const char after = xml.at(at + open.size());
    if (after != ' ' && after != '>' && after != '/')
      continue;
    const qsizetype tagEnd = xml.indexOf('>', at);
    // A start tag ending in /> is the whole element; otherwise the element ends just past the
    // first close tag after it.
    qsizetype end = xml.at(tagEnd - 1) == '/' ? tagEnd + 1 : xml.indexOf(close, tagEnd) + close.size();
    found.append({at, end});
    at = end - 1;
  }
  return found;
}

/// The cell references of one row (B3, F3:Y3, [.F3:.Y3]) moved to another row.
QByteArray renumberRow(const QByteArray &row, int from, int to)
{
  // Column letters, then a whole number: the lookahead keeps 5 from matching inside 305. Only
  // numbers equal to from change, so with from 5 and to 2005, F5:Y5 becomes F2005:Y2005 while F50
  // is left alone.
  static const QRegularExpression ref(QStringLiteral("([A-Z]+)(\\d+)(?!\\d)"));
  QString text = QString::fromUtf8(row);
  QString out;
  qsizetype last = 0;
  for (auto it = ref.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(2).toInt() != from)
      continue;
    out += QStringView(text).mid(last, m.capturedStart(2) - last);
    out += QString::number(to);
    last = m.capturedEnd(2);
  }
  out += QStringView(text).mid(last);
  return out.toUtf8();
}

bool makeXlsx(const QString &source, const QString &target, int pupils, QString &why)
{
  QList<TZipEntry> entries;
  if (!readZip(source, entries, why))
    return false;
  // Only the first worksheet and the shared strings are rewritten; every other part goes back byte
  // for byte.
  TZipEntry *sheet = entry(entries, "xl/worksheets/sheet1.xml");
  TZipEntry *sst = entry(entries, "xl/sharedStrings.xml");
  if (!sheet || !sst) {
    why = QStringLiteral("%1 lacks the sheet or the shared strings").arg(source);
    return false;
  }
  const qsizetype dataStart = sheet->data.indexOf("<sheetData>");
  const qsizetype dataEnd = sheet->data.indexOf("</sheetData>");
  const auto rows = elements(sheet->data, "row", dataStart, dataEnd);
  const auto items = elements(sst->data, "si", 0, sst->data.size());
  // Pupil i reuses source row i % BenchSourcePupils, so the source must hold exactly the two
  // header rows plus BenchSourcePupils pupil rows.
  if (rows.size() != HeaderRows + BenchSourcePupils) {
    why = QStringLiteral("%1 has %2 rows").arg(source).arg(rows.size());
    return false;
  }

  // A column-B cell of shared-string type; group 2 is its index into the shared strings.
  static const QRegularExpression nameCell(QStringLiteral("(<c r=\"B\\d+\"[^>]*t=\"s\"[^>]*><v>)(\\d+)(</v>)"));
  QByteArray sheetData;
  QByteArray extraStrings;
  int uniqueCount = int(items.size());
  for (int i = 0; i < HeaderRows; ++i)
    sheetData += sheet->data.mid(rows[i].first, rows[i].second - rows[i].first);
  // With 5000 pupils, pupil 2500 takes source row 500 (span 502) as copy 1 and is renumbered from
  // row 503 to row 2503.
  for (int i = 0; i < pupils; ++i) {
    const auto &span = rows[HeaderRows + i % BenchSourcePupils];
    const int copy = i / BenchSourcePupils;
    const int from = HeaderRows + 1 + i % BenchSourcePupils;
    QByteArray row = renumberRow(sheet->data.mid(span.first, span.second - span.first), from, HeaderRows + 1 + i);
    // The first pass over the source keeps its string indices; each repetition gets a new string,
    // the name plus the copy number, such as " 2" for copy 1.
    if (copy > 0) {
      QString text = QString::fromUtf8(row);
      const QRegularExpressionMatch m = nameCell.match(text);
      if (m.hasMatch()) {
        const auto &item = items.at(m.captured(2).toInt());
        QByteArray si = sst->data.mid(item.first, item.second - item.first);
        // The suffix goes before the last </t>, so an item of several text runs gets it in its
        // last run; the new index is the next one after all existing and added items.
        si.insert(si.lastIndexOf("</t>"), " " + QByteArray::number(copy + 1));
        extraStrings += si;
        text.replace(m.capturedStart(2), m.capturedLength(2), QString::number(uniqueCount++));
        row = text.toUtf8();
      }
    }
    sheetData += row;
  }
  const int lastRow = HeaderRows + pupils;
  // <sheetData> is 11 bytes long, so this keeps the sheet up to and including the opening tag, and
  // everything from the closing tag on.
  QByteArray sheetXml = sheet->data.left(dataStart + 11) + sheetData + sheet->data.mid(dataEnd);
  static const QRegularExpression dimension(QStringLiteral("<dimension ref=\"([A-Z]+)1:([A-Z]+)\\d+\""));
  // Only the text before sheetData is searched; the columns stay and the last row becomes
  // HeaderRows + pupils, so for example A1:Y2002 turns into A1:Y5002 for 5000 pupils.
  QString head = QString::fromUtf8(sheetXml.left(dataStart));
  head.replace(dimension, QStringLiteral("<dimension ref=\"\\1") + QStringLiteral("1:\\2") + QString::number(lastRow) +
                              QStringLiteral("\""));
  sheet->data = head.toUtf8() + sheetXml.mid(dataStart);

  QByteArray sstXml = sst->data;
  // The added items go just before </sst>, after every existing item, which matches the indices
  // given to them above.
  sstXml.insert(sstXml.lastIndexOf("</sst>"), extraStrings);
  static const QRegularExpression unique(QStringLiteral("uniqueCount=\"\\d+\""));
  // uniqueCount is replaced only in the text before the first item, so no string's own text can be
  // touched; with no items the whole document is searched.
  QString sstHead = QString::fromUtf8(sstXml.left(items.isEmpty() ? sstXml.size() : items.first().first));
  sstHead.replace(unique, QStringLiteral("uniqueCount=\"%1\"").arg(uniqueCount));
  sst->data = sstHead.toUtf8() + sstXml.mid(items.isEmpty() ? sstXml.size() : items.first().first);
  return writeZip(target, entries, why);
}

bool makeOds(const QString &source, const QString &target, int pupils, QString &why)
{
  QList<TZipEntry> entries;
  if (!readZip(source, entries, why))
    return false;
  TZipEntry *content = entry(entries, "content.xml");
  if (!content) {
    why = QStringLiteral("%1 has no content.xml").arg(source);
    return false;
  }
  QByteArray &xml = content->data;
  // The trailing space matches the table element itself rather than table:table-row or another
  // longer tag; only this first table is rewritten.
  const qsizetype tableStart = xml.indexOf("<table:table ");
  const qsizetype tableEnd = xml.indexOf("</table:table>", tableStart);
  const auto rows = elements(xml, "table:table-row", tableStart, tableEnd);
  if (rows.size() != HeaderRows + BenchSourcePupils) {
    why = QStringLiteral("%1 has %2 rows").arg(source).arg(rows.size());
    return false;
  }
  // The name is the text of the second cell.
  static const QRegularExpression nameCell(
      QStringLiteral("^(<table:table-row[^>]*><table:table-cell[^>]*>(?:<text:p>[^<]*"
                     "</text:p>)?</table:table-cell><table:table-cell[^>]*><text:p>"
                     "[^<]*)(</text:p>)"));
  QByteArray out = xml.left(rows.first().first);
  for (int i = 0; i < HeaderRows; ++i)
    out += xml.mid(rows[i].first, rows[i].second - rows[i].first);
  for (int i = 0; i < pupils; ++i) {
    const auto &span = rows[HeaderRows + i % BenchSourcePupils];
    const int copy = i / BenchSourcePupils;
    // References inside the row, like [.F3:.Y3], follow it to its new row number.
    QByteArray row = renumberRow(xml.mid(span.first, span.second - span.first), HeaderRows + 1 + i % BenchSourcePupils,
                                 HeaderRows + 1 + i);
    if (copy > 0) {
      QString text = QString::fromUtf8(row);
      const QRegularExpressionMatch m = nameCell.match(text);
      if (m.hasMatch()) {
        // The copy number goes before the closing </text:p> of the second cell; the pattern is
        // anchored at the row start, so a row whose first two cells do not fit it keeps its name
        // as it is.
        text.insert(m.capturedStart(2), QLatin1Char(' ') + QString::number(copy + 1));
        row = text.toUtf8();
      }
    }
    out += row;
  }
  // Whatever follows the last source row, the rest of the table and of the document, closes the
  // new content.
  out += xml.mid(rows.last().second);
  xml = out;
  return writeZip(target, entries, why);
}

// --- .xls --------------------------------------------------------------

quint16 u16(const QByteArray &b, qsizetype at)
{
  // Little-endian: the bytes 0x34 then 0x12 give 0x1234.
  return quint16(uchar(b.at(at)) | uchar(b.at(at + 1)) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
  return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

void put16(QByteArray &b, qsizetype at, quint16 v)
{
  b[at] = char(v & 0xff);
  b[at + 1] = char(v >> 8);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
  put16(b, at, quint16(v & 0xffff));
  put16(b, at + 2, quint16(v >> 16));
}

// One record of the Workbook stream: its 16-bit type and its body, without the 4-byte header.
struct TRec
{
  quint16 type;
  QByteArray body;
};

QByteArray recordBytes(const TRec &r)
{
  // The header holds the type and the body length, both little-endian; the length is cut to 16
  // bits, so a body must stay under 65536 bytes.
  QByteArray b(4, '\0');
  put16(b, 0, r.type);
  put16(b, 2, quint16(r.body.size()));
  return b + r.body;
}

/// The strings of an SST record and its CONTINUE records, without formatting.
bool readSst(const QList<TRec> &recs, qsizetype at, QList<QString> &strings)
{
  // The SST body and the CONTINUE bodies right after it become parts; byte and word read across
  // the borders between them, and pos starts past the two 4-byte counts.
  std::vector<QByteArray> parts;
  parts.push_back(recs[at].body);
  while (at + 1 < recs.size() && recs[at + 1].type == 0x003C)
    parts.push_back(recs[++at].body);
  size_t part = 0;
  qsizetype pos = 8;
  // Moves on to the next part when the present one is used up; returns false past the end of the
  // last part.
  auto byte = [&](uchar &v) {
    while (pos >= parts[part].size()) {
      if (++part >= parts.size())
        return false;
      pos = 0;
    }
    v = uchar(parts[part].at(pos++));
    return true;
  };
  auto word = [&](quint32 &v, int bytes) {
    v = 0;
    for (int i = 0; i < bytes; ++i) {
      uchar c;
      if (!byte(c))
        return false;
      v |= quint32(c) << (8 * i);
    }
    return true;
  };
  // The unique count at offset 4 sets how many strings are read; they land in strings in index
  // order.
  const quint32 unique = u32(parts[0], 4);
  for (quint32 i = 0; i < unique; ++i) {
    quint32 count, options, runs = 0, ext = 0;
    if (!word(count, 2) || !word(options, 1))
      return false;
    // Option bit 0x08 announces a 2-byte count of formatting runs and 0x04 a 4-byte size of extra
    // data; both are skipped after the text, so 3 runs and no extra data skip 12 bytes.
    if ((options & 0x08) && !word(runs, 2))
      return false;
    if ((options & 0x04) && !word(ext, 4))
      return false;
    bool high = options & 0x01;
    QString text;
    for (quint32 c = 0; c < count; ++c) {
      if (pos >= parts[part].size()) {
        // The characters go on in the next CONTINUE behind a fresh option byte.
        uchar fresh;
        if (!byte(fresh))
          return false;
        high = fresh & 0x01;
      }
      quint32 ch;
      if (!word(ch, high ? 2 : 1))
        return false;
      text += QChar(char16_t(ch));
    }
    for (quint32 skip = 0; skip < runs * 4 + ext; ++skip) {
      uchar c;
      if (!byte(c))
        return false;
    }
    strings.append(text);
  }
  return true;
}

/// SST and CONTINUE records holding these strings; no string is split.
QList<TRec> writeSst(const QList<QString> &strings, quint32 total)
{
  QList<TRec> recs;
  TRec rec{0x00FC, QByteArray(8, '\0')};
  put32(rec.body, 0, total);
  put32(rec.body, 4, quint32(strings.size()));
  for (const QString &s : strings) {
    QByteArray item(3, '\0');
    put16(item, 0, quint16(s.size()));
    // One character above 0xff makes the whole string two bytes per character: a four-letter
    // Cyrillic name takes 3 + 8 = 11 bytes, an ASCII one 3 + 4 = 7.
    const bool high = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xff; });
    item[2] = char(high ? 1 : 0);
    for (QChar c : s) {
      item += char(c.unicode() & 0xff);
      if (high)
        item += char(c.unicode() >> 8);
    }
    // A string that would carry the body past 8224 bytes opens a new CONTINUE record instead.
    if (rec.body.size() + item.size() > 8224) {
      recs.append(rec);
      rec = TRec{0x003C, QByteArray()};
    }
    rec.body += item;
  }
  recs.append(rec);
  return recs;
}

bool readOle(const QString &path, QByteArray &stream, QString &why)
{
  QFile file(path);
  // An unreadable file yields empty bytes; that or any other failure, including an empty stream,
  // gives the one message below, and the read is capped at SheetLimits::MaxPartBytes.
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  TCompoundFile ole;
  if (ole.Open(bytes) != TCompoundFile::TStatus::Ok ||
      ole.ReadRootStream(QStringLiteral("Workbook"), stream, SheetLimits::MaxPartBytes) != TCompoundFile::TStatus::Ok ||
      stream.isEmpty()) {
    why = QStringLiteral("%1 has no Workbook stream").arg(path);
    return false;
  }
  return true;
}

bool writeOle(const QString &path, const QByteArray &stream, QString &why)
{
  // Sectors of 4096 bytes where 512-byte ones would need more FAT sectors
  // than the header lists.
  const QByteArray bytes =
      CompoundFileBytes({{QStringLiteral("Workbook"), stream}}, nullptr, stream.size() > (4 << 20) ? 12 : 9);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    why = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

bool makeXls(const QString &source, const QString &target, int pupils, QString &why)
{
  QByteArray stream;
  if (!readOle(source, stream, why))
    return false;
  QList<TRec> recs;
  // Splits the stream into records of a 2-byte type, a 2-byte size and the body; a tail shorter
  // than a header is ignored.
  for (qsizetype at = 0; at + 4 <= stream.size();) {
    const quint16 size = u16(stream, at + 2);
    recs.append({u16(stream, at), stream.mid(at + 4, size)});
    at += 4 + size;
  }
  // The globals end at the first EOF; the sheets follow, each from BOF to EOF.
  qsizetype globalsEnd = 0;
  while (recs[globalsEnd].type != 0x000A)
    ++globalsEnd;
  QList<QList<TRec>> sheets;
  for (qsizetype i = globalsEnd + 1; i < recs.size(); ++i) {
    // Each 0x0809 record opens a new sheet; records between the globals' EOF and the first of them
    // belong to no sheet and are dropped.
    if (recs[i].type == 0x0809)
      sheets.append(QList<TRec>());
    if (!sheets.isEmpty())
      sheets.last().append(recs[i]);
  }
  if (sheets.isEmpty())
    return why = QStringLiteral("%1 has no sheet").arg(source), false;

  QList<QString> strings;
  quint32 total = 0;
  QList<TRec> globals;
  qsizetype sstAt = -1;
  // The globals are kept without the SST and without any CONTINUE or EXTSST record; sstAt marks
  // where the rebuilt SST will go among them.
  for (qsizetype i = 0; i <= globalsEnd; ++i) {
    if (recs[i].type == 0x00FC) {
      if (!readSst(recs, i, strings))
        return why = QStringLiteral("cannot read the strings of %1").arg(source), false;
      // The total number of string uses, at offset 0, is carried over and raised by one for each
      // new name below.
      total = u32(recs[i].body, 0);
      sstAt = globals.size();
    } else if (recs[i].type != 0x003C && recs[i].type != 0x00FF) { // CONTINUE of the SST, EXTSST
      globals.append(recs[i]);
    }
  }

  // The first sheet is the class: its cells by row, the records of each row
  // in their order. A formula's STRING (and other followers) stay with it.
  static const quint16 rowRecords[] = {0x0208, 0x0201, 0x00BE, 0x0203, 0x027E, 0x00BD,
                                       0x00FD, 0x0204, 0x00D6, 0x0205, 0x0006};
  const QList<TRec> &cls = sheets.first();
  QList<TRec> before;
  QList<TRec> after;
  // Indexed by the 0-based row number at the start of each cell record: rows 0 and 1 are the
  // headers, rows 2 to 2001 the pupils.
  QList<QList<TRec>> rows(HeaderRows + BenchSourcePupils);
  int lastRow = -1;
  for (const TRec &r : cls) {
    if (r.type == 0x00D7 || r.type == 0x020B) // DBCELL and INDEX hold offsets that change
      continue;
    const bool rowRecord = std::find(std::begin(rowRecords), std::end(rowRecords), r.type) != std::end(rowRecords);
    if (rowRecord) {
      lastRow = u16(r.body, 0);
      if (lastRow >= rows.size())
        return why = QStringLiteral("%1 has cells past the class").arg(source), false;
      rows[lastRow].append(r);
    } else if (lastRow >= 0 && (r.type == 0x0207 || r.type == 0x04BC || r.type == 0x0221 || r.type == 0x003C)) {
      // These followers carry no row number of their own and join the row of the latest cell
      // record, keeping their place behind it.
      rows[lastRow].append(r);
    } else if (lastRow < 0) {
      // Records before the first cell go ahead of the rows, and only among these is DIMENSIONS
      // updated; any other record goes after all the rows.
      before.append(r);
    } else {
      after.append(r);
    }
  }
  QList<TRec> sheet = before;
  for (TRec &r : sheet) {
    // For 5000 pupils the value at offset 4 becomes 5002.
    if (r.type == 0x0200) // DIMENSIONS: one past the last row
      put32(r.body, 4, quint32(HeaderRows + pupils));
  }
  for (int i = 0; i < HeaderRows; ++i)
    sheet += rows[i];
  for (int i = 0; i < pupils; ++i) {
    const int copy = i / BenchSourcePupils;
    const quint16 row = quint16(HeaderRows + i);
    for (TRec r : rows[HeaderRows + i % BenchSourcePupils]) {
      // r is a copy, so the source row stays intact for its next repetition; followers have no row
      // number and keep their bodies.
      if (r.type != 0x0207 && r.type != 0x04BC && r.type != 0x0221 && r.type != 0x003C)
        put16(r.body, 0, row);
      // The column at offset 2 is 1, that is B; the string index at offset 6 still names an
      // original string and is pointed at a new one, that string plus the copy number.
      if (copy > 0 && r.type == 0x00FD && u16(r.body, 2) == 1) { // the name in column B
        strings.append(strings.at(u32(r.body, 6)) + QLatin1Char(' ') + QString::number(copy + 1));
        put32(r.body, 6, quint32(strings.size() - 1));
        ++total;
      }
      sheet.append(r);
    }
  }
  sheet += after;
  sheets.first() = sheet;
  // The other sheets stay as they are, except that they also lose their DBCELL and INDEX records.
  for (qsizetype s = 1; s < sheets.size(); ++s)
    sheets[s].removeIf([](const TRec &r) { return r.type == 0x00D7 || r.type == 0x020B; });

  const QList<TRec> sst = writeSst(strings, total);
  QList<TRec> newGlobals = globals.mid(0, sstAt) + sst + globals.mid(sstAt);
  auto size = [](const QList<TRec> &list) {
    qsizetype n = 0;
    for (const TRec &r : list)
      n += 4 + r.body.size();
    return n;
  };
  // BOUNDSHEET offsets: the sheets follow the globals in their order.
  qsizetype offset = size(newGlobals);
  int sheetIndex = 0;
  for (TRec &r : newGlobals) {
    if (r.type == 0x0085 && sheetIndex < sheets.size()) {
      put32(r.body, 0, quint32(offset));
      offset += size(sheets[sheetIndex++]);
    }
  }
  QByteArray out;
  for (const TRec &r : newGlobals)
    out += recordBytes(r);
  for (const QList<TRec> &s : std::as_const(sheets)) {
    for (const TRec &r : s)
      out += recordBytes(r);
  }
  return writeOle(target, out, why);
}

} // namespace

// Chooses by the source's suffix, case-sensitive; the target is written in the source's format
// whatever its own name.
bool MakeBenchWorkbook(const QString &source, const QString &target, int pupils, QString &why)
{
  if (source.endsWith(QLatin1String(".xlsx")))
    return makeXlsx(source, target, pupils, why);
  if (source.endsWith(QLatin1String(".ods")))
    return makeOds(source, target, pupils, why);
  if (source.endsWith(QLatin1String(".xls")))
    return makeXls(source, target, pupils, why);
  why = QStringLiteral("unknown format of %1").arg(source);
  return false;
}
