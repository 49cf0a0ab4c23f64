// Reading class workbooks into pupils: the workbook layout, on real files
// written by a spreadsheet program in every supported format.

#include "pupils/uPupils.h"
#include "pupils/uWorkbookCells.h"

#include <QLocale>
#include <QTest>

namespace {

// Joins the fixture folder and a file name without checking that the file exists, so rows such as
// "no_such_file.xls" build a path that is missing on disk. ORNAVEL_FIXTURES has to be a string
// literal, because it is pasted next to "/" inside QStringLiteral.
QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

// Each fixture case is saved once per extension listed here, so adding an extension adds one row
// to every test whose rows come from RowPerFormat.
const QStringList Formats{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods")};

/// Adds one data row per format for a fixture case.
template <typename... Values> void RowPerFormat(const QString &caseName, const Values &...values)
{
  // Each row is named after its file, so a failure shows which format broke.
  for (const QString &format : Formats) {
    const QString file = caseName + QLatin1Char('.') + format;
    ((QTest::newRow(qPrintable(file)) << file) << ... << values);
  }
}

} // namespace

class TestImport : public QObject
{
  Q_OBJECT

private slots:
  // The default locale is set before every test because cached formula results are expected the
  // way the default locale writes numbers, with a comma as in "10,5". cleanup puts the system
  // locale back, which also undoes the locale set inside realNumberUnderEitherLocale.
  void init() { QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }
  void cleanup() { QLocale::setDefault(QLocale::system()); }

  // A grade cell that is empty or holds text is expected to give grade 9, the same as a cell that
  // holds 9.
  void grade_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("grade");
    RowPerFormat(QStringLiteral("grade_empty"), 9);
    RowPerFormat(QStringLiteral("grade_9"), 9);
    RowPerFormat(QStringLiteral("grade_11"), 11);
    RowPerFormat(QStringLiteral("grade_text"), 9);
  }

  void grade()
  {
    QFETCH(QString, file);
    QFETCH(int, grade);
    TClassWorkbook book;
    // ReadClassWorkbook fills the book passed by reference and returns a result whose Problem is
    // None on success.
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QCOMPARE(book.Grade, grade);
    QCOMPARE(book.Pupils.size(), 1);
    QCOMPARE(book.Pupils.at(0).FIO, QStringLiteral("Остапчук Яна Сергіївна"));
  }

  void gradeOtherThan9Or11IsRefused_data()
  {
    QTest::addColumn<QString>("file");
    // The only column is the file, so RowPerFormat gets no values and adds one row per format.
    RowPerFormat(QStringLiteral("grade_10"));
  }

  void gradeOtherThan9Or11IsRefused()
  {
    QFETCH(QString, file);
    TClassWorkbook book;
    // A grade other than 9 or 11 is refused, yet the grade as read is kept in GradeText. Pupils
    // and subjects are left empty, so nothing after the grade is taken into the book.
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::BadGrade);
    QCOMPARE(book.GradeText, QStringLiteral("10"));
    QVERIFY(book.Pupils.isEmpty());
    QVERIFY(book.SubjectNames.isEmpty());
  }

  void classWorkbook_data()
  {
    QTest::addColumn<QString>("file");
    RowPerFormat(QStringLiteral("class9"));
  }

  void classWorkbook()
  {
    QFETCH(QString, file);
    TClassWorkbook book;
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QCOMPARE(book.Grade, 9);
    // An empty subject cell before the "*" keeps its place and its mark column.
    QCOMPARE(book.SubjectNames, (QStringList{QStringLiteral("Українська мова"), QStringLiteral("Алгебра"), QString(),
                                             QStringLiteral("Основи*здоров'я"), QStringLiteral("Фізична культура")}));
    QCOMPARE(book.DpaSubjectNames, (QStringList{QStringLiteral("Українська мова"), QStringLiteral("Математика")}));
    // Both marker flags stay false because this workbook has both markers.
    QVERIFY(!book.SubjectMarkerMissing);
    QVERIFY(!book.DpaMarkerMissing);
    QVERIFY(!book.Overflow);

    // Row 7 has no name: the rows after it are not pupils, even with data.
    QCOMPARE(book.Pupils.size(), 4);
    const TPupil &first = book.Pupils.at(0);
    QCOMPARE(first.FIO, QStringLiteral("Бондаренко Оксана Петрівна"));
    QCOMPARE(first.Seria, QStringLiteral("ВК"));
    QCOMPARE(first.Number, QStringLiteral("47123456"));
    QCOMPARE(first.Marks, (QStringList{QStringLiteral("10"), QStringLiteral("10"), QString(), QStringLiteral("11"),
                                       QStringLiteral("11")}));
    // Marks has 5 entries but MarkCount is 4, because the empty entry under the empty subject is
    // not counted: "10", "10", "11" and "11" are the filled ones.
    QCOMPARE(first.MarkCount, 4);
    QCOMPARE(first.DpaMarks, (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
    // The average is a formula: its cached result is read, as the user's locale writes it.
    QCOMPARE(first.AvgMark, QStringLiteral("10,5"));
    // A text formula result.
    QCOMPARE(first.AvgPoints, QStringLiteral("186"));

    const TPupil &second = book.Pupils.at(1);
    // The leading zero survives, so the number is read as text and not as a number.
    QCOMPARE(second.Number, QStringLiteral("01234567"));
    // A mark that is a word is kept as its text.
    QCOMPARE(second.Marks.at(3), QStringLiteral("зв"));
    QCOMPARE(second.AvgMark, QStringLiteral("9"));
    // An empty result is expected here, not "0".
    QCOMPARE(second.AvgPoints, QString());
    QCOMPARE(book.Pupils.at(2).AvgMark, QStringLiteral("8,7"));
    QCOMPARE(book.Pupils.at(3).FIO, QStringLiteral("Савчук Денис Андрійович"));
  }

  void genderKeepsFirstCharacter_data()
  {
    QTest::addColumn<QString>("file");
    RowPerFormat(QStringLiteral("class9"));
  }

  void genderKeepsFirstCharacter()
  {
    QFETCH(QString, file);
    TClassWorkbook book;
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QStringList genders;
    for (const TPupil &pupil : book.Pupils)
      genders << pupil.Gender;
    // Only the first character of the gender cell is kept and its case stays as written, so "Ж",
    // "ч" and "ж" all occur. A pupil with no gender gets an empty string.
    QCOMPARE(genders, (QStringList{QStringLiteral("Ж"), QStringLiteral("ч"), QStringLiteral("ж"), QString()}));
  }

  void realNumberUnderEitherLocale_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("average");
    // Each format gets two rows, one per locale, which makes six rows from the three formats.
    for (const QString &format : Formats) {
      const QString file = QStringLiteral("class9.") + format;
      QTest::newRow(qPrintable(file + QStringLiteral(" uk")))
          << file << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << QStringLiteral("10,5");
      QTest::newRow(qPrintable(file + QStringLiteral(" C"))) << file << QLocale::c() << QStringLiteral("10.5");
    }
  }

  void realNumberUnderEitherLocale()
  {
    QFETCH(QString, file);
    QFETCH(QLocale, locale);
    QFETCH(QString, average);
    // This replaces the locale set in init for this row only; cleanup restores the system locale
    // afterwards.
    QLocale::setDefault(locale);
    TClassWorkbook book;
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QCOMPARE(book.Pupils.at(0).AvgMark, average);
    // Whole numbers read the same everywhere.
    QCOMPARE(book.Pupils.at(1).AvgMark, QStringLiteral("9"));
  }

  void markCountAndOverflow_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("marks");
    QTest::addColumn<bool>("overflow");
    // Both files have 25 subject columns. Only the number of filled marks differs, and Overflow is
    // expected to be set only in the case with 25 filled marks.
    RowPerFormat(QStringLiteral("marks24"), 24, false);
    RowPerFormat(QStringLiteral("marks25"), 25, true);
  }

  void markCountAndOverflow()
  {
    QFETCH(QString, file);
    QFETCH(int, marks);
    QFETCH(bool, overflow);
    TClassWorkbook book;
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QCOMPARE(book.Grade, 11);
    // SubjectNames and Marks have 25 entries in both rows, so reaching the limit never cuts the
    // lists short; it only sets Overflow.
    QCOMPARE(book.SubjectNames.size(), 25);
    QCOMPARE(book.Pupils.size(), 1);
    QCOMPARE(book.Pupils.at(0).Marks.size(), 25);
    QCOMPARE(book.Pupils.at(0).MarkCount, marks);
    QCOMPARE(book.Overflow, overflow);
  }

  void noPupils_data()
  {
    QTest::addColumn<QString>("file");
    RowPerFormat(QStringLiteral("no_pupils"));
  }

  void noPupils()
  {
    QFETCH(QString, file);
    TClassWorkbook book;
    // A sheet with subjects but no pupil rows is not an error, and its subject lists are still
    // filled.
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QVERIFY(book.Pupils.isEmpty());
    QCOMPARE(book.SubjectNames.size(), 6);
    QCOMPARE(book.DpaSubjectNames.size(), 2);
  }

  void activeSheetIsRead_data()
  {
    QTest::addColumn<QString>("file");
    // The rows are listed by hand because the ods fixture's name does not follow the
    // case-plus-extension pattern that RowPerFormat assumes.
    QTest::newRow("xls") << QStringLiteral("active_second.xls");
    QTest::newRow("xlsx") << QStringLiteral("active_second.xlsx");
    QTest::newRow("ods") << QStringLiteral("ods_active_second.ods");
  }

  void activeSheetIsRead()
  {
    QFETCH(QString, file);
    TClassWorkbook book;
    // The pupil and subjects expected here are on the sheet the workbook marks as active, not on
    // its first sheet.
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    QCOMPARE(book.Grade, 9);
    QCOMPARE(book.Pupils.size(), 1);
    QCOMPARE(book.Pupils.at(0).FIO, QStringLiteral("Правильна Учениця Другого Аркуша"));
    QCOMPARE(book.SubjectNames, (QStringList{QStringLiteral("Алгебра"), QStringLiteral("Геометрія")}));
  }

  void missingMarkers_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QStringList>("dpa");
    QTest::addColumn<bool>("subjectMarkerMissing");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("dpaMarks");
    const QStringList three{QStringLiteral("Алгебра"), QStringLiteral("Геометрія"), QStringLiteral("Фізика")};
    // In no_marker, the subject marker and the DPA marker are both missing, so all three columns
    // count as subjects and there are no DPA subjects. In one_marker, only the DPA marker is
    // missing: the columns after the subject marker become DPA subjects, up to the last used
    // column.
    RowPerFormat(QStringLiteral("no_marker"), three, QStringList(), true,
                 QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}, QStringList());
    RowPerFormat(QStringLiteral("one_marker"), QStringList{QStringLiteral("Алгебра"), QStringLiteral("Геометрія")},
                 QStringList{QStringLiteral("Математика"), QStringLiteral("Історія України")}, false,
                 QStringList{QStringLiteral("8"), QStringLiteral("9")},
                 QStringList{QStringLiteral("10"), QStringLiteral("11")});
  }

  void missingMarkers()
  {
    QFETCH(QString, file);
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, dpa);
    QFETCH(bool, subjectMarkerMissing);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, dpaMarks);
    TClassWorkbook book;
    QCOMPARE(ReadClassWorkbook(Fixture(file), book).Problem, TClassImportProblem::None);
    // The list ends at the sheet's last used column instead of running on.
    QCOMPARE(book.SubjectNames, subjects);
    QCOMPARE(book.DpaSubjectNames, dpa);
    QCOMPARE(book.SubjectMarkerMissing, subjectMarkerMissing);
    // The DPA marker is expected to be missing in both rows.
    QVERIFY(book.DpaMarkerMissing);
    QCOMPARE(book.Pupils.size(), 1);
    QCOMPARE(book.Pupils.at(0).Marks, marks);
    QCOMPARE(book.Pupils.at(0).DpaMarks, dpaMarks);
    // The average is expected to be empty in both rows.
    QCOMPARE(book.Pupils.at(0).AvgMark, QString());
  }

  void brokenFiles_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<TWorkbookError>("error");
    // The error comes from what the file holds, not from its extension: an empty .xls file, a
    // random .xls file and a text file named .xlsx all give NotSpreadsheet.
    QTest::newRow("missing") << QStringLiteral("no_such_file.xls") << TWorkbookError::NotFound;
    QTest::newRow("empty") << QStringLiteral("empty.xls") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("random") << QStringLiteral("random.xls") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("text") << QStringLiteral("text.xlsx") << TWorkbookError::NotSpreadsheet;
    QTest::newRow("truncated xls") << QStringLiteral("truncated.xls") << TWorkbookError::Corrupt;
    QTest::newRow("truncated xlsx") << QStringLiteral("truncated.xlsx") << TWorkbookError::Corrupt;
    QTest::newRow("truncated ods") << QStringLiteral("truncated.ods") << TWorkbookError::Corrupt;
    QTest::newRow("password xls") << QStringLiteral("password.xls") << TWorkbookError::Encrypted;
    QTest::newRow("password xlsx") << QStringLiteral("password.xlsx") << TWorkbookError::Encrypted;
    // Both of these files are refused with TooLarge, not read.
    QTest::newRow("zip bomb") << QStringLiteral("zipbomb.xlsx") << TWorkbookError::TooLarge;
    QTest::newRow("repeat bomb") << QStringLiteral("repeat_bomb.ods") << TWorkbookError::TooLarge;
  }

  void brokenFiles()
  {
    QFETCH(QString, file);
    QFETCH(TWorkbookError, error);
    TClassWorkbook book;
    const TClassImportResult result = ReadClassWorkbook(Fixture(file), book);
    // Every failure to open is reported as CannotOpen, with the specific cause in OpenError. Each
    // cause has a non-empty text, and the book gets no pupils.
    QCOMPARE(result.Problem, TClassImportProblem::CannotOpen);
    QCOMPARE(result.OpenError, error);
    QVERIFY(!WorkbookErrorText(error).isEmpty());
    QVERIFY(book.Pupils.isEmpty());
  }

  void cellsWithoutWorkbookReadAsZero()
  {
    TWorkbookCells cells;
    // Before any workbook is open, every cell reads as "0".
    QCOMPARE(cells.Text(2, 1), QStringLiteral("0"));
    QVERIFY(!cells.Open(Fixture(QStringLiteral("no_such_file.xls"))));
    // A failed open on a fresh object keeps the same "0" reading.
    QCOMPARE(cells.Text(2, 1), QStringLiteral("0"));
    QVERIFY(cells.Open(Fixture(QStringLiteral("grade_11.xls"))));
    QCOMPARE(cells.Error(), TWorkbookError::None);
    QCOMPARE(cells.Text(2, 1), QStringLiteral("11"));
    // With a workbook open, a cell far outside the used area reads as an empty string, which
    // differs from the "0" given when no workbook is open.
    QCOMPARE(cells.Text(200, 60000), QString());
    // A workbook that fails to open lets the one open before go.
    QVERIFY(!cells.Open(Fixture(QStringLiteral("no_such_file.xls"))));
    QCOMPARE(cells.Error(), TWorkbookError::NotFound);
    // After the failed open, cells read "0" again, just as when no workbook was ever open.
    QCOMPARE(cells.Text(2, 1), QStringLiteral("0"));
  }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
