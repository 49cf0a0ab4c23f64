// The cell readers (.xls, .xlsx, .ods) on real files: what text each cell of
// the active sheet gives, and how damaged or hostile files are refused.
// The fixtures are made by scripts/make_workbooks.py; the texts below are the
// ones that script puts in.

#include "pupils/uWorkbookFile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks ReadWorkbookFile on fixture workbooks in three formats, and the TSheetData store it
// fills. Fixture sheets read in the C locale are kept per file name in FSheets, so cellText,
// sameCellsInEveryFormat and sheetExtent parse each file once. Tests that switch locale, copy a
// file or expect a refusal call ReadWorkbookFile directly. Data rows give cells as A1-style
// references, which ParseRef turns into 1-based row and column numbers, and AddCellRowPerFormat
// repeats each case for .xls, .xlsx and .ods so every reader faces the same cells.
QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

/// The workbook template shipped with the program (both "i" in the name are Latin).
QString TemplateFile()
{
  return QDir(QStringLiteral(ORNAVEL_FIXTURES "/../../resources")).filePath(QStringLiteral("Шаблон вiдомостi.xlt"));
}

// Order matters: sameCellsInEveryFormat uses index 0, xls, as the reference for the other two.
const QStringList Formats{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods")};

/// "AD3" -> row 3, column 30.
bool ParseRef(const QString &ref, int &row, int &column)
{
  column = 0;
  int i = 0;
  for (; i < ref.size() && ref.at(i).isLetter(); ++i)
    column = column * 26 + (ref.at(i).toLatin1() - 'A' + 1);
  bool ok = false;
  row = ref.mid(i).toInt(&ok);
  // Fails when no digits follow the letters, when the number is zero or not a number, or when
  // there are no letters, as in "3" or "A0".
  return ok && column > 0 && row > 0;
}

void AddCellRow(const QString &file, const char *ref, const QString &text, const char *what)
{
  // The row name joins file, reference and description, for example "class9.xlsx C1 merged cell",
  // so a failing row names the file and the cell.
  QTest::addRow("%s %s %s", qPrintable(file), ref, what) << file << QString::fromLatin1(ref) << text;
}

void AddCellRowPerFormat(const QString &caseName, const char *ref, const QString &text, const char *what)
{
  // One row per entry of Formats; the file name is the case name plus the suffix, for example
  // "grade_9.ods".
  for (const QString &format : Formats)
    AddCellRow(caseName + QLatin1Char('.') + format, ref, text, what);
}

QString LongCyrillic()
{
  // 840 pieces of five characters ("Щ", three digits and "ї") give 4200 characters. The running
  // number 000 to 839 makes every piece different, so a chunk lost, doubled or moved at a record
  // boundary changes the text.
  QString s;
  for (int i = 0; i < 840; ++i)
    s += QStringLiteral("Щ%1ї").arg(i, 3, 10, QLatin1Char('0'));
  return s;
}

QString LongAscii()
{
  // 1660 pieces of "L" plus four digits, five characters each, give 8300 characters.
  QString s;
  for (int i = 0; i < 1660; ++i)
    s += QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'));
  return s;
}

QString SstRow(int i)
{
  // Even rows carry Cyrillic text and odd rows plain ASCII, both led by the two-digit row number;
  // for example, row 3 gives "03 Latin row with plain ASCII text only".
  return i % 2 == 0 ? QStringLiteral("%1 Прізвищенко-Довгоназвенко Іменко По-батькові").arg(i, 2, 10, QLatin1Char('0'))
                    : QStringLiteral("%1 Latin row with plain ASCII text only").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// One instance runs every test function, so FSheets fills as the run goes and later functions
// reuse sheets read by earlier ones.
class TestSheetReaders : public QObject
{
  Q_OBJECT

  /// Sheets already read in the C locale, by file.
  QHash<QString, TSheetData> FSheets;

  // Returns a fixture file's sheet from the cache, or reads the file and caches it. why tells two
  // failures apart: the reader returning false, and a read that returned true but set an error.
  // Only clean reads are cached, so a failing file is read again by each row that asks for it.
  bool Sheet(const QString &file, TSheetData &sheet, QByteArray &why)
  {
    auto it = FSheets.constFind(file);
    if (it != FSheets.constEnd()) {
      sheet = *it;
      return true;
    }
    // Starts at None, so a read that never sets the error counts as clean.
    TWorkbookError error = TWorkbookError::None;
    if (!ReadWorkbookFile(Fixture(file), sheet, error)) {
      why = file.toUtf8() + " was refused with error " + QByteArray::number(int(error));
      return false;
    }
    if (error != TWorkbookError::None) {
      why = file.toUtf8() + " was read but the error says " + QByteArray::number(int(error));
      return false;
    }
    FSheets.insert(file, sheet);
    return true;
  }

private slots:
  // Every test starts in the C locale, so real numbers read with a dot and cached sheets hold
  // C-locale texts; cleanup restores the system locale.
  void init() { QLocale::setDefault(QLocale::c()); }
  void cleanup() { QLocale::setDefault(QLocale::system()); }

  void cellText_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("text");

    // B1 in every shape the grade comes in; an empty B1 is formatted (bold).
    AddCellRowPerFormat(QStringLiteral("grade_empty"), "B1", QString(), "formatted blank");
    AddCellRowPerFormat(QStringLiteral("grade_9"), "B1", QStringLiteral("9"), "grade");
    AddCellRowPerFormat(QStringLiteral("grade_11"), "B1", QStringLiteral("11"), "grade");
    AddCellRowPerFormat(QStringLiteral("grade_10"), "B1", QStringLiteral("10"), "grade");
    AddCellRowPerFormat(QStringLiteral("grade_text"), "B1", QStringLiteral("дев'ять"), "grade as text");
    AddCellRowPerFormat(QStringLiteral("grade_9"), "A1", QStringLiteral("Клас:"), "caption");

    const QString c9 = QStringLiteral("class9");
    // Row 1: a merged C1:E1 and cells after it.
    AddCellRowPerFormat(c9, "C1", QStringLiteral("Підказка: 9 або 11"), "merged cell");
    // Cells under the merge read empty; only C1 holds the merged text.
    AddCellRowPerFormat(c9, "D1", QString(), "covered cell");
    AddCellRowPerFormat(c9, "E1", QString(), "covered cell");
    AddCellRowPerFormat(c9, "F1", QStringLiteral("Після об'єднання"), "after the merge");
    // The expected boolean text comes from CellBoolText, so these rows check that a formula result
    // and a typed boolean both read as that text, whatever its wording.
    AddCellRowPerFormat(c9, "G1", CellBoolText(true), "boolean formula true");
    AddCellRowPerFormat(c9, "H1", CellBoolText(false), "boolean formula false");
    // Leading, doubled and trailing spaces are all kept.
    AddCellRowPerFormat(c9, "I1", QStringLiteral(" Класний  керівник:   Гнатюк В. О. "), "spaces kept");
    AddCellRowPerFormat(c9, "J1", QStringLiteral("Рядок перший\nРядок другий"), "two lines");
    AddCellRowPerFormat(c9, "K1", CellBoolText(true), "typed boolean");
    // Row 2: captions, subjects, the markers.
    AddCellRowPerFormat(c9, "A2", QStringLiteral("№"), "caption");
    AddCellRowPerFormat(c9, "B2", QStringLiteral("Прізвище, ім'я та по батькові"), "caption");
    AddCellRowPerFormat(c9, "F2", QStringLiteral("Українська мова"), "text in mixed formatting");
    AddCellRowPerFormat(c9, "G2", QStringLiteral("Алгебра"), "subject");
    AddCellRowPerFormat(c9, "H2", QString(), "empty subject");
    AddCellRowPerFormat(c9, "I2", QStringLiteral("Основи*здоров'я"), "subject with a star");
    AddCellRowPerFormat(c9, "K2", QStringLiteral("*"), "first marker");
    AddCellRowPerFormat(c9, "M2", QStringLiteral("Математика"), "state attestation subject");
    AddCellRowPerFormat(c9, "N2", QStringLiteral("*"), "second marker");
    AddCellRowPerFormat(c9, "O2", QStringLiteral("Середній бал"), "caption");
    // Pupils.
    AddCellRowPerFormat(c9, "A3", QStringLiteral("1"), "row number");
    AddCellRowPerFormat(c9, "B3", QStringLiteral("Бондаренко Оксана Петрівна"), "name");
    AddCellRowPerFormat(c9, "C3", QStringLiteral("Ж"), "gender");
    AddCellRowPerFormat(c9, "D3", QStringLiteral("ВК"), "series");
    // The number must come back as its plain digits, with no exponent and no fraction; E4 below
    // keeps a leading zero because it was typed as text.
    AddCellRowPerFormat(c9, "E3", QStringLiteral("47123456"), "document number typed as a number");
    AddCellRowPerFormat(c9, "F3", QStringLiteral("10"), "mark");
    AddCellRowPerFormat(c9, "G3", QStringLiteral("10"), "same mark beside");
    AddCellRowPerFormat(c9, "H3", QString(), "no mark");
    AddCellRowPerFormat(c9, "J3", QStringLiteral("11"), "mark");
    AddCellRowPerFormat(c9, "M3", QStringLiteral("10"), "state attestation mark");
    AddCellRowPerFormat(c9, "P3", QStringLiteral("186"), "text formula result");
    AddCellRowPerFormat(c9, "E4", QStringLiteral("01234567"), "document number typed as text");
    AddCellRowPerFormat(c9, "I4", QStringLiteral("зв"), "mark as text");
    AddCellRowPerFormat(c9, "O4", QStringLiteral("9"), "whole formula result");
    AddCellRowPerFormat(c9, "P4", QString(), "empty");
    AddCellRowPerFormat(c9, "B5", QStringLiteral("Коваль Мар'яна Олегівна"), "name with an apostrophe");
    AddCellRowPerFormat(c9, "C5", QStringLiteral("жіноча"), "gender in full");
    AddCellRowPerFormat(c9, "G5", QStringLiteral("зар"), "mark as text");
    AddCellRowPerFormat(c9, "C6", QString(), "no gender");
    AddCellRowPerFormat(c9, "I6", QStringLiteral("на"), "mark as text");
    AddCellRowPerFormat(c9, "A7", QStringLiteral("5"), "number without a name");
    AddCellRowPerFormat(c9, "B7", QString(), "end of the pupils");
    AddCellRowPerFormat(c9, "B8", QStringLiteral("Зайвий Рядок Поза Списком"), "data after the end");
    // A formula giving empty text reads empty, like a cell never written.
    AddCellRowPerFormat(c9, "O9", QString(), "formula giving empty text");

    // 25 subjects: the last mark column is AD.
    AddCellRowPerFormat(QStringLiteral("marks25"), "AD2", QStringLiteral("Предмет 25"), "last subject");
    AddCellRowPerFormat(QStringLiteral("marks25"), "AE2", QStringLiteral("*"), "marker");
    AddCellRowPerFormat(QStringLiteral("marks25"), "AD3", QStringLiteral("7"), "last mark");
    AddCellRowPerFormat(QStringLiteral("marks24"), "R3", QString(), "the missing mark");

    AddCellRowPerFormat(QStringLiteral("no_pupils"), "A3", QStringLiteral("1"), "row number");
    AddCellRowPerFormat(QStringLiteral("no_pupils"), "B3", QString(), "no pupil");
    AddCellRowPerFormat(QStringLiteral("no_marker"), "H2", QStringLiteral("Фізика"), "last subject");
    AddCellRowPerFormat(QStringLiteral("one_marker"), "H2", QStringLiteral("*"), "only marker");

    // The active sheet, not the first one.
    for (const QString &file : {QStringLiteral("active_second.xls"), QStringLiteral("active_second.xlsx"),
                                QStringLiteral("ods_active_second.ods")}) {
      AddCellRow(file, "B1", QStringLiteral("9"), "grade of the active sheet");
      AddCellRow(file, "B3", QStringLiteral("Правильна Учениця Другого Аркуша"), "pupil of the active sheet");
      AddCellRow(file, "Z10", QString(), "cell only on the first sheet");
    }

    // The .xls string table split over CONTINUE records, strings included.
    for (const QString &format : Formats) {
      const QString file = QStringLiteral("sst_continue.") + format;
      // Forty rows of distinct strings come first, then the long strings at A41 and A42. A short
      // string at A43 shows that reading carries on correctly past them.
      for (int i = 0; i < 40; ++i)
        AddCellRow(file, qPrintable(QStringLiteral("A%1").arg(i + 1)), SstRow(i), "distinct string");
      AddCellRow(file, "A41", LongCyrillic(), "4200 Cyrillic characters");
      AddCellRow(file, "A42", LongAscii(), "8300 Latin characters");
      AddCellRow(file, "A43", QStringLiteral("останній"), "after the long strings");
    }

    // Inline strings, cells and a row without a reference, no shared strings, no styles.
    const QString inl = QStringLiteral("xlsx_inline.xlsx");
    // Cells without a reference take the position after the previous cell, and a row without one
    // follows the previous row: G2 comes after F2 and row 4 after row 3.
    AddCellRow(inl, "A1", QStringLiteral("Клас:"), "inline string");
    AddCellRow(inl, "B1", QStringLiteral("11"), "number");
    AddCellRow(inl, "F2", QStringLiteral("Фізика і астрономія"), "inline string");
    AddCellRow(inl, "G2", QStringLiteral("*"), "cell without reference");
    AddCellRow(inl, "H2", QStringLiteral("Математика"), "inline string in runs");
    AddCellRow(inl, "I2", QStringLiteral("*"), "referenced again");
    AddCellRow(inl, "J2", QStringLiteral("Середній бал "), "preserved space");
    AddCellRow(inl, "B3", QStringLiteral("Ґудзь Їжакова Євгенія"), "name");
    AddCellRow(inl, "G3", QString(), "no mark");
    AddCellRow(inl, "H3", QStringLiteral("11"), "mark");
    AddCellRow(inl, "A4", QStringLiteral("2"), "row without reference");
    AddCellRow(inl, "B4", QStringLiteral("Їжак Олесь Юрійович"), "row and cell without reference");

    // openpyxl: absolute part names, shared strings, the second sheet active.
    const QString opx = QStringLiteral("xlsx_openpyxl.xlsx");
    AddCellRow(opx, "B1", QStringLiteral("9"), "grade of the active sheet");
    AddCellRow(opx, "F2", QStringLiteral("Біологія"), "shared string");
    AddCellRow(opx, "H2", QStringLiteral("*"), "marker");
    AddCellRow(opx, "B3", QStringLiteral("Гончаренко Ірина Степанівна"), "pupil of the active sheet");
    AddCellRow(opx, "E3", QStringLiteral("47400001"), "number");
    AddCellRow(opx, "M1", CellBoolText(true), "boolean");

    // Empty cells and rows repeated to the sheet's edge, then one more cell.
    AddCellRow(QStringLiteral("ods_empty_repeats.ods"), "B1", QStringLiteral("11"), "before the repeats");
    // Row 1048002 lies past a long run of repeated empty rows, yet the cell after them is still
    // read.
    AddCellRow(QStringLiteral("ods_empty_repeats.ods"), "C1048002", QStringLiteral("за краєм"), "after the repeats");
  }

  void cellText()
  {
    QFETCH(QString, file);
    QFETCH(QString, ref);
    QFETCH(QString, text);
    int row = 0, column = 0;
    QVERIFY(ParseRef(ref, row, column));
    TSheetData sheet;
    QByteArray why;
    // Reads go through the cache, so a file is parsed once however many of its cells are checked.
    QVERIFY2(Sheet(file, sheet, why), why.constData());
    QCOMPARE(sheet.cell(row, column), text);
  }

  void templateLayout_data()
  {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("text");
    QTest::newRow("grade") << QStringLiteral("B1") << QStringLiteral("9");
    QTest::newRow("name caption") << QStringLiteral("B2") << QStringLiteral("Прізвище, ім'я та по батькові");
    QTest::newRow("first subject") << QStringLiteral("F2") << QStringLiteral("Українська мова");
    QTest::newRow("subject with apostrophe") << QStringLiteral("V2") << QStringLiteral("Основи здоров'я");
    QTest::newRow("last subject") << QStringLiteral("W2") << QStringLiteral("Фізична культура");
    QTest::newRow("first marker") << QStringLiteral("X2") << QStringLiteral("*");
    QTest::newRow("first attestation subject") << QStringLiteral("Y2") << QStringLiteral("Українська мова");
    QTest::newRow("last attestation subject") << QStringLiteral("AB2") << QStringLiteral("Біологія");
    QTest::newRow("second marker") << QStringLiteral("AC2") << QStringLiteral("*");
    QTest::newRow("average caption") << QStringLiteral("AD2") << QStringLiteral("Середній бал");
    QTest::newRow("no pupil") << QStringLiteral("B3") << QString();
    QTest::newRow("average of an empty row") << QStringLiteral("AD3") << QString();
    // Numbering starts at 1 on row 3, so row 42 holds the 40th number.
    QTest::newRow("last numbered row") << QStringLiteral("A42") << QStringLiteral("40");
  }

  void templateLayout()
  {
    QFETCH(QString, ref);
    QFETCH(QString, text);
    int row = 0, column = 0;
    QVERIFY(ParseRef(ref, row, column));
    TSheetData sheet;
    TWorkbookError error = TWorkbookError::None;
    // Read directly rather than through Sheet, because Sheet always looks in the fixture folder.
    QVERIFY2(ReadWorkbookFile(TemplateFile(), sheet, error), qPrintable(TemplateFile()));
    QCOMPARE(error, TWorkbookError::None);
    QCOMPARE(sheet.cell(row, column), text);
  }

  void realNumberFollowsLocale_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("ukrainian");
    QTest::addColumn<QString>("c");
    for (const QString &format : Formats) {
      const QString file = QStringLiteral("class9.") + format;
      QTest::addRow("%s formula 10.5", qPrintable(file))
          << file << QStringLiteral("O3") << QStringLiteral("10,5") << QStringLiteral("10.5");
      // 8.7 and 7.3 have no exact binary form; typed 8.7 is an RK number in .xls
      QTest::addRow("%s typed 8.7", qPrintable(file))
          << file << QStringLiteral("O5") << QStringLiteral("8,7") << QStringLiteral("8.7");
      QTest::addRow("%s formula 7.3", qPrintable(file))
          << file << QStringLiteral("O6") << QStringLiteral("7,3") << QStringLiteral("7.3");
    }
    QTest::newRow("inline 10.5") << QStringLiteral("xlsx_inline.xlsx") << QStringLiteral("J3") << QStringLiteral("10,5")
                                 << QStringLiteral("10.5");
    QTest::newRow("openpyxl 10.5") << QStringLiteral("xlsx_openpyxl.xlsx") << QStringLiteral("K3")
                                   << QStringLiteral("10,5") << QStringLiteral("10.5");
  }

  // The same file is read twice, once under a Ukrainian default locale and once under C, and the
  // same cell must give a comma and then a dot, for example 10,5 and then 10.5. The cache is
  // bypassed because it holds only C-locale reads.
  void realNumberFollowsLocale()
  {
    QFETCH(QString, file);
    QFETCH(QString, ref);
    QFETCH(QString, ukrainian);
    QFETCH(QString, c);
    int row = 0, column = 0;
    QVERIFY(ParseRef(ref, row, column));
    TSheetData sheet;
    TWorkbookError error = TWorkbookError::None;

    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    QVERIFY(ReadWorkbookFile(Fixture(file), sheet, error));
    QCOMPARE(sheet.cell(row, column), ukrainian);

    // Back to C for the second read; cleanup then restores the system locale.
    QLocale::setDefault(QLocale::c());
    QVERIFY(ReadWorkbookFile(Fixture(file), sheet, error));
    QCOMPARE(sheet.cell(row, column), c);
  }

  /// The three formats of one case hold the same cells: every reader gives
  /// the same texts, and no reader adds or loses a cell.
  void sameCellsInEveryFormat_data()
  {
    QTest::addColumn<QString>("caseName");
    for (const char *name : {"grade_empty", "grade_9", "grade_text", "class9", "marks24", "marks25", "no_pupils",
                             "no_marker", "one_marker", "sst_continue"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  // With xls as the reference, the other two formats must match its last row, last column and cell
  // count, and then every cell in that rectangle. Since the extents match, no cell of the other
  // format can lie outside the compared rectangle.
  void sameCellsInEveryFormat()
  {
    QFETCH(QString, caseName);
    TSheetData sheets[3];
    QByteArray why;
    for (int i = 0; i < 3; ++i)
      QVERIFY2(Sheet(caseName + QLatin1Char('.') + Formats.at(i), sheets[i], why), why.constData());
    for (int i = 1; i < 3; ++i) {
      const QByteArray pair = Formats.at(0).toLatin1() + " vs " + Formats.at(i).toLatin1();
      QVERIFY2(sheets[i].lastRow() == sheets[0].lastRow(), pair.constData());
      QVERIFY2(sheets[i].lastColumn() == sheets[0].lastColumn(), pair.constData());
      QVERIFY2(sheets[i].cellCount() == sheets[0].cellCount(), pair.constData());
      for (int r = 1; r <= sheets[0].lastRow(); ++r)
        for (int c = 1; c <= sheets[0].lastColumn(); ++c)
          if (sheets[i].cell(r, c) != sheets[0].cell(r, c))
            QFAIL(qPrintable(QStringLiteral("%1: row %2 column %3: \"%4\" vs \"%5\"")
                                 .arg(QString::fromLatin1(pair))
                                 .arg(r)
                                 .arg(c)
                                 .arg(sheets[0].cell(r, c), sheets[i].cell(r, c))));
    }
  }

  /// How far the sheet reaches and how many cells it holds: blank formatted
  /// cells, covered cells and formulas giving "" are not cells.
  void sheetExtent_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<qint64>("cells");
    for (const QString &format : Formats) {
      // For example, class9 reaches row 8 and 16 columns (A to P) and stores 79 cells.
      QTest::addRow("class9.%s", qPrintable(format)) << QStringLiteral("class9.") + format << 8 << 16 << qint64(79);
      QTest::addRow("grade_empty.%s", qPrintable(format))
          << QStringLiteral("grade_empty.") + format << 3 << 11 << qint64(20);
      QTest::addRow("no_pupils.%s", qPrintable(format))
          << QStringLiteral("no_pupils.") + format << 5 << 17 << qint64(25);
      QTest::addRow("marks24.%s", qPrintable(format)) << QStringLiteral("marks24.") + format << 3 << 35 << qint64(69);
      QTest::addRow("one_marker.%s", qPrintable(format))
          << QStringLiteral("one_marker.") + format << 3 << 10 << qint64(21);
    }
    QTest::newRow("active_second.xls") << QStringLiteral("active_second.xls") << 3 << 11 << qint64(20);
    QTest::newRow("active_second.xlsx") << QStringLiteral("active_second.xlsx") << 3 << 11 << qint64(20);
    QTest::newRow("ods_active_second.ods") << QStringLiteral("ods_active_second.ods") << 3 << 11 << qint64(20);
    QTest::newRow("xlsx_inline.xlsx") << QStringLiteral("xlsx_inline.xlsx") << 4 << 10 << qint64(16);
    // The sheet reaches over a million rows but stores only three cells, because repeated empty
    // cells add nothing to the count.
    QTest::newRow("ods_empty_repeats.ods") << QStringLiteral("ods_empty_repeats.ods") << 1048002 << 3 << qint64(3);
  }

  void sheetExtent()
  {
    QFETCH(QString, file);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    QFETCH(qint64, cells);
    TSheetData sheet;
    QByteArray why;
    QVERIFY2(Sheet(file, sheet, why), why.constData());
    QCOMPARE(sheet.lastRow(), lastRow);
    QCOMPARE(sheet.lastColumn(), lastColumn);
    QCOMPARE(sheet.cellCount(), cells);
  }

  void cyrillicFolder_data()
  {
    QTest::addColumn<QString>("file");
    for (const QString &format : Formats)
      QTest::newRow(qPrintable(format)) << QStringLiteral("grade_11.") + format;
  }

  void cyrillicFolder()
  {
    // The path reaches the container libraries through Qt, whatever its
    // characters (on Windows a narrow path could not name this folder).
    QFETCH(QString, file);
    // Copies the fixture into a nested folder and a file whose names contain Cyrillic letters,
    // reads the copy directly, and compares it with the cached read of the fixture.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Школа №5/11-А клас"));
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/Відомість ") + file;
    QVERIFY(QFile::copy(Fixture(file), copy));
    TSheetData original;
    QByteArray why;
    QVERIFY2(Sheet(file, original, why), why.constData());
    TSheetData sheet;
    TWorkbookError error = TWorkbookError::None;
    QVERIFY(ReadWorkbookFile(copy, sheet, error));
    QCOMPARE(error, TWorkbookError::None);
    QCOMPARE(sheet.cellCount(), original.cellCount());
    QCOMPARE(sheet.cell(1, 2), original.cell(1, 2));
    QCOMPARE(sheet.cell(3, 2), original.cell(3, 2));
    // B3 must also be non-empty, so two empty reads cannot pass the comparison above.
    QVERIFY(!sheet.cell(3, 2).isEmpty());

    // A missing file in the same folder, with the case's suffix, is refused with NotFound.
    QVERIFY(!ReadWorkbookFile(folder + QStringLiteral("/Немає такого.") + QFileInfo(file).suffix(), sheet, error));
    QCOMPARE(error, TWorkbookError::NotFound);
  }

  void sheetStore_data()
  {
    // Writes as "row,column=text" in order; the cells then stored.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    QTest::newRow("row by row") << QStringList{"1,2=a", "1,5=b", "2,1=c", "4,3=d"}
                                << QStringList{"1,2=a", "1,5=b", "2,1=c", "4,3=d"} << 4 << 5;
    QTest::newRow("a column before the last")
        << QStringList{"1,5=b", "1,2=a", "1,9=c"} << QStringList{"1,2=a", "1,5=b", "1,9=c"} << 1 << 9;
    // Writes arrive out of row and column order; the stored result is listed by row, then by
    // column within the row.
    QTest::newRow("a row before the last") << QStringList{"3,1=c", "1,1=a", "2,2=b", "3,2=d", "1,2=e"}
                                           << QStringList{"1,1=a", "1,2=e", "2,2=b", "3,1=c", "3,2=d"} << 3 << 2;
    QTest::newRow("written again: the last text wins")
        << QStringList{"1,1=a", "2,1=b", "1,1=c", "2,3=d", "2,1=e", "2,3=f", "1,1=g"}
        << QStringList{"1,1=g", "2,1=e", "2,3=f"} << 2 << 3;
    // The last row and column are those of the cells left.
    QTest::newRow("an empty text removes")
        << QStringList{"1,1=a", "1,2=b", "1,2=", "2,1=c", "1,1=", "2,2=", "3,3="} << QStringList{"2,1=c"} << 2 << 1;
    // Removing cell 29,4 brings the last row back from 29 to 1, the row of the cell that is left.
    QTest::newRow("the last cell removed") << QStringList{"1,1=a", "29,4=b", "29,4="} << QStringList{"1,1=a"} << 1 << 1;
    QTest::newRow("every cell removed, rows out of order")
        << QStringList{"5,5=a", "2,1=b", "5,5=", "2,1="} << QStringList{} << 0 << 0;
    QTest::newRow("removed, then written again")
        << QStringList{"2,2=a", "1,1=b", "2,2=", "2,2=c"} << QStringList{"1,1=b", "2,2=c"} << 2 << 2;
    // Row 0, column 0, row 1048577 and column 16385 are refused; 1048576,16384 is the last cell
    // accepted, and it alone sets the extent.
    QTest::newRow("outside the sheet") << QStringList{"0,1=a", "1,0=b", "1048577,1=c", "1,16385=d", "1048576,16384=e"}
                                       << QStringList{"1048576,16384=e"} << 1048576 << 16384;
  }

  void sheetStore()
  {
    QFETCH(QStringList, writes);
    QFETCH(QStringList, cells);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    TSheetData sheet;
    QList<QPair<int, int>> written;
    for (const QString &w : writes) {
      // Splits "row,column=text": for "29,4=b" the comma is at 2 and the equals sign at 4, giving
      // row "29", column mid(3, 1) = "4" and text "b". An empty text after the equals sign asks
      // for removal.
      const qsizetype comma = w.indexOf(QLatin1Char(','));
      const qsizetype equals = w.indexOf(QLatin1Char('='));
      const int row = w.left(comma).toInt();
      const int column = w.mid(comma + 1, equals - comma - 1).toInt();
      // setCell must return true exactly for positions from 1 to maxRows and from 1 to maxColumns.
      const bool inside = row >= 1 && column >= 1 && row <= sheet.maxRows() && column <= sheet.maxColumns();
      QCOMPARE(sheet.setCell(row, column, w.mid(equals + 1)), inside);
      if (inside)
        written.append({row, column});
    }
    // Every cell written, looked up (present or not), in row order.
    std::sort(written.begin(), written.end());
    // Sorting and removing duplicates leaves each written position once, in row-then-column order.
    // Positions that now read empty are skipped below, so removed cells drop out of the list.
    written.erase(std::unique(written.begin(), written.end()), written.end());
    QStringList got;
    for (const auto &[row, column] : std::as_const(written)) {
      const QString text = sheet.cell(row, column);
      if (!text.isEmpty())
        got << QStringLiteral("%1,%2=%3").arg(row).arg(column).arg(text);
    }
    QCOMPARE(got, cells);
    // cellCount must match what was listed, so removals must shrink the count too.
    QCOMPARE(sheet.cellCount(), qint64(cells.size()));
    QCOMPARE(sheet.lastRow(), lastRow);
    QCOMPARE(sheet.lastColumn(), lastColumn);
    // One past the last row and one past the last column both read empty; when every cell is gone,
    // both extents are 0 and this reads cell 1,1.
    QCOMPARE(sheet.cell(lastRow + 1, 1), QString());
    QCOMPARE(sheet.cell(1, lastColumn + 1), QString());
  }

  void refused_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<TWorkbookError>("error");
    QTest::newRow("missing") << QStringLiteral("no_such_file.xlsx") << TWorkbookError::NotFound;
    QTest::newRow("empty.xls") << QStringLiteral("empty.xls") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("random.xls") << QStringLiteral("random.xls") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("text.xlsx") << QStringLiteral("text.xlsx") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("ole_random.xls") << QStringLiteral("ole_random.xls") << TWorkbookError::Corrupt;
    QTest::newRow("truncated.xls") << QStringLiteral("truncated.xls") << TWorkbookError::Corrupt;
    QTest::newRow("truncated.xlsx") << QStringLiteral("truncated.xlsx") << TWorkbookError::Corrupt;
    QTest::newRow("truncated.ods") << QStringLiteral("truncated.ods") << TWorkbookError::Corrupt;
    QTest::newRow("zipbomb.xlsx") << QStringLiteral("zipbomb.xlsx") << TWorkbookError::TooLarge;
    QTest::newRow("repeat_bomb.ods") << QStringLiteral("repeat_bomb.ods") << TWorkbookError::TooLarge;
    QTest::newRow("password.xls") << QStringLiteral("password.xls") << TWorkbookError::Encrypted;
    QTest::newRow("password.xlsx") << QStringLiteral("password.xlsx") << TWorkbookError::Encrypted;
  }

  void refused()
  {
    QFETCH(QString, file);
    QFETCH(TWorkbookError, error);
    TSheetData sheet;
    TWorkbookError got = TWorkbookError::None;
    QVERIFY(!ReadWorkbookFile(Fixture(file), sheet, got));
    QCOMPARE(got, error);
    // The fresh sheet must still be empty, so a refused read leaves no partial cells behind.
    QCOMPARE(sheet.cellCount(), qint64(0));
  }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSheetReaders)
#include "tst_sheetreaders.moc"
