// The class check: a clean class has no problem at all; each fault that would
// spoil a blank is an error naming the pupil and the workbook cell; what only
// looks wrong is a warning.

#include "layout/uLayout.h"
#include "print/uClassCheck.h"
#include "pupils/uPupils.h"

#include "TestFixture.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

/// A class of two pupils that prints cleanly: ten subjects, two attestation
/// subjects, every mark 10 and so the average (which stays the mean of the
/// numeric marks when one of them is spoilt).
struct TClassFixture
{
  TLayout Layout;
  TFontSet Fonts;
  TCommonData Common;
  TPupils Pupils;
  QStringList Subjects;
  QStringList DpaSubjects;
  TClassColumns Columns;
  // Passed to the check as the extra row allowed on the spread; false unless a row turns it on.
  bool BottomRow = false;
  TBackData Back;

  TClassFixture()
  {
    Layout.DialogToLayout();
    Common.GraduationYear = QStringLiteral("13");
    Common.School1 = QStringLiteral("Загальноосвітня школа №5");
    Common.School2 = QStringLiteral("м. Житомира");
    Subjects = QStringList{"Українська мова", "Українська література", "Англійська мова", "Алгебра",
                           "Геометрія",       "Історія України",       "Біологія",        "Фізика",
                           "Хімія",           "Фізична культура"};
    DpaSubjects = QStringList{"Українська мова", "Математика"};
    // Marks fill columns F to O, so the attestation column is 6 + 10 + 1 = 17 (Q), one column past
    // the "*", and the average is 17 + 2 + 1 = 20 (T).
    Columns.SubjectColumn = 6;
    Columns.DpaColumn = 6 + int(Subjects.size()) + 1; // after the "*"
    Columns.AvgColumn = Columns.DpaColumn + int(DpaSubjects.size()) + 1;
    // The pupils sit on workbook rows 3 and 4, which is where the expected cell addresses get
    // their row numbers.
    Pupils << Pupil(3, QStringLiteral("Коваленко Олена Петрівна"), QStringLiteral("ж"), QStringLiteral("47123456"))
           << Pupil(4, QStringLiteral("Мельник Тарас Іванович"), QStringLiteral("ч"), QStringLiteral("01234567"));
  }

  static TPupil Pupil(int row, const QString &name, const QString &gender, const QString &number)
  {
    TPupil pupil;
    pupil.Row = row;
    pupil.FIO = name;
    pupil.Gender = gender;
    pupil.Seria = QStringLiteral("ВК");
    pupil.Number = number;
    // Ten marks of "10" with MarkCount 10 give a mean of exactly 10, matching AvgMark, so the
    // clean class raises no average warning.
    pupil.Marks = QStringList(10, QStringLiteral("10"));
    pupil.MarkCount = 10;
    pupil.DpaMarks = QStringList{"10", "9"};
    pupil.AvgMark = QStringLiteral("10");
    return pupil;
  }

  QList<TClassProblem> Check(const TCheckPrinter &printer = {})
  {
    TClassPrint print{Layout, Fonts, Common, 1, Pupils, Subjects, DpaSubjects, BottomRow, false, Back};
    // The default TCheckPrinter is used unless a row passes one with its own dpi and printable
    // area.
    return CheckClass(print, Columns, printer);
  }
};

using TChange = std::function<void(TClassFixture &)>;

// Builds the failure message: one line per problem with its level, pupil, cell and text.
QString Describe(const QList<TClassProblem> &problems)
{
  QStringList lines;
  for (const TClassProblem &p : problems)
    lines << QStringLiteral("%1 pupil %2 %3: %4")
                 .arg(p.Level == TProblemLevel::Error ? QStringLiteral("error") : QStringLiteral("warning"))
                 .arg(p.Pupil)
                 .arg(p.Cell, p.Text);
  return lines.join(QLatin1Char('\n'));
}

} // namespace

// The data columns carry these types, so each must be a registered metatype.
Q_DECLARE_METATYPE(TChange)
Q_DECLARE_METATYPE(TProblemLevel)
Q_DECLARE_METATYPE(TProblemMend)
Q_DECLARE_METATYPE(TCheckPrinter)

class TestClassCheck : public QObject
{
  Q_OBJECT

  std::optional<TSavedLocale> FLocale;

private slots:
  void init()
  {
    // The saved locale is created before the default is switched and is released in cleanup, so it
    // spans each test.
    FLocale.emplace();
    // The Ukrainian locale gives the decimal comma that the expected texts use, as in "36,0 мм"
    // and "10,00".
    QLocale::setDefault(UkrainianLocale());
  }
  void cleanup() { FLocale.reset(); }

  void cleanClassHasNoProblem()
  {
    TClassFixture fixture;
    const QList<TClassProblem> problems = fixture.Check();
    QVERIFY2(problems.isEmpty(), qPrintable(Describe(problems)));
  }

  void cellAddresses_data()
  {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("address");
    // Column 1 is A and 26 is Z; 27 starts over at AA, 53 is BA and 16384 is XFD: letters counted
    // with no zero digit.
    QTest::newRow("A") << 1 << "A7";
    QTest::newRow("Z") << 26 << "Z7";
    QTest::newRow("AA") << 27 << "AA7";
    QTest::newRow("AZ") << 52 << "AZ7";
    QTest::newRow("BA") << 53 << "BA7";
    QTest::newRow("XFD, the last of a sheet") << 16384 << "XFD7";
  }

  void cellAddresses()
  {
    QFETCH(int, column);
    QFETCH(QString, address);
    QCOMPARE(CellAddress(column, 7), address);
  }

  // One fault in the clean class: exactly one problem, of that pupil (or of
  // the class, -1), on that cell, saying what is wrong.
  void oneFaultOneProblem_data()
  {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<TProblemLevel>("level");
    QTest::addColumn<int>("pupil");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("back");
    const auto error = TProblemLevel::Error;
    const auto warning = TProblemLevel::Warning;
    // The marks: F = the first subject, Q = the first attestation subject, T = the average.
    QTest::newRow("letter O for a zero") << TChange([](TClassFixture &f) { f.Pupils[0].Marks[2] = "1O"; }) << error << 0
                                         << "H3"
                                         << "«1O» з предмета «Англійська мова» не друкується" << false;
    // Marks[i] lands in column 6 + i: Marks[0] is F and Marks[9] is O.
    QTest::newRow("13") << TChange([](TClassFixture &f) { f.Pupils[1].Marks[0] = "13"; }) << error << 1 << "F4"
                        << "«13»" << false;
    QTest::newRow("0") << TChange([](TClassFixture &f) { f.Pupils[1].Marks[9] = "0"; }) << error << 1 << "O4"
                       << "«0»" << false;
    QTest::newRow("a word") << TChange([](TClassFixture &f) { f.Pupils[0].Marks[4] = "добре"; }) << error << 0 << "J3"
                            << "«добре»" << false;
    // DpaMarks[1] is the second attestation subject, column 17 + 1 = 18, which is R.
    QTest::newRow("attestation mark") << TChange([](TClassFixture &f) { f.Pupils[0].DpaMarks[1] = "9+"; }) << error << 0
                                      << "R3"
                                      << "Оцінка ДПА «9+» з предмета «Математика»" << false;
    // Both attestation marks empty give a single problem on the first attestation cell, Q, not one
    // per subject.
    QTest::newRow("no attestation marks") << TChange([](TClassFixture &f) {
      f.Pupils[1].DpaMarks = QStringList{"", ""};
    }) << error << 1 << "Q4"
                                          << "Немає оцінок ДПА" << false;
    QTest::newRow("no gender") << TChange([](TClassFixture &f) { f.Pupils[0].Gender.clear(); }) << error << 0 << "C3"
                               << "Не вказано стать" << false;
    QTest::newRow("unknown gender") << TChange([](TClassFixture &f) { f.Pupils[0].Gender = "m"; }) << error << 0 << "C3"
                                    << "Невідома стать «m»" << false;
    // A series holding only a space is treated as missing.
    QTest::newRow("no series") << TChange([](TClassFixture &f) { f.Pupils[1].Seria = " "; }) << error << 1 << "D4"
                               << "серію" << false;
    QTest::newRow("no number") << TChange([](TClassFixture &f) { f.Pupils[1].Number.clear(); }) << error << 1 << "E4"
                               << "номер" << false;
    QTest::newRow("no average") << TChange([](TClassFixture &f) { f.Pupils[0].AvgMark.clear(); }) << error << 0 << "T3"
                                << "середній бал" << false;
    // Past its line the name has free paper on either side.
    QTest::newRow("a name too long for its line")
        << TChange([](TClassFixture &f) { f.Pupils[0].FIO = "Костянтиненко-Старовойтенко-Задніпровська-Бі Олена"; })
        << warning << 0 << "B3"
        << "ширше за свій рядок на бланку" << false;
    // A subject's name runs into its mark.
    QTest::newRow("a subject name too long for its row")
        << TChange([](TClassFixture &f) { f.Subjects[5] = "Історія України та всесвітня історія з краєзнавством"; })
        << error << -1 << "K2"
        << "не вміщується у свій рядок на бланку: ширше на 36,0 мм і заходить на «десять»" << false;
    QTest::newRow("no school name") << TChange([](TClassFixture &f) {
      f.Common.School1.clear();
      f.Common.School2.clear();
    }) << error << -1 << ""
                                    << "Не вказано назву навчального закладу для 9 класу" << false;
    QTest::newRow("the school name on its first line alone")
        << TChange([](TClassFixture &f) { f.Common.School2.clear(); }) << warning << -1 << ""
        << "Другий рядок назви навчального закладу для 9 класу порожній" << false;
    QTest::newRow("the school name on its second line alone")
        << TChange([](TClassFixture &f) { f.Common.School1.clear(); }) << warning << -1 << ""
        << "Перший рядок назви навчального закладу для 9 класу порожній" << false;
    // The attestation marks stand in the last column: past its line there
    // is only free paper.
    QTest::newRow("a mark wider than its line with free room")
        << TChange([](TClassFixture &f) { f.Pupils[1].DpaMarks[1] = "на"; }) << warning << 1 << "R4"
        << "«не атестований» ширше за свій рядок на бланку" << false;
    // Problems of the whole class carry pupil -1 and an empty cell.
    QTest::newRow("no year") << TChange([](TClassFixture &f) { f.Common.GraduationYear.clear(); }) << error << -1 << ""
                             << "рік випуску" << false;
    // The duplicate is reported once, on the later pupil in row 4, naming the earlier pupil and
    // that pupil's row.
    QTest::newRow("same series and number")
        << TChange([](TClassFixture &f) { f.Pupils[1].Number = f.Pupils[0].Number; }) << warning << 1 << "E4"
        << "«ВК 47123456» такі самі, як у «Коваленко Олена Петрівна» (рядок 3)" << false;
    // The word count appears in the text; one word and four words both warn, while the fixture's
    // three-word names pass.
    QTest::newRow("a name of one word") << TChange([](TClassFixture &f) { f.Pupils[1].FIO = "Мельник"; }) << warning
                                        << 1 << "B4"
                                        << "з 1 слів" << false;
    QTest::newRow("a name of four words")
        << TChange([](TClassFixture &f) { f.Pupils[1].FIO = "Мельник Тарас Іван Петрович"; }) << warning << 1 << "B4"
        << "з 4 слів" << false;
    // The mean of the marks is printed with two decimals, 10,00, next to the average as it was
    // written.
    QTest::newRow("average off the marks")
        << TChange([](TClassFixture &f) { f.Pupils[0].AvgMark = "10,2"; }) << warning << 0 << "T3"
        << "Середній бал 10,2 відрізняється від середнього з оцінок учня (10,00)" << false;
    // The blank carries words of its own ("№", "нагороджен"): a text past
    // its line that runs onto one of them spoils the blank; one that only
    // runs into free paper does not.
    QTest::newRow("a series onto «№»") << TChange([](TClassFixture &f) { f.Pupils[0].Seria = "ВКМ-12"; }) << error << 0
                                       << "D3"
                                       << "«ВКМ-12» не вміщується у свій рядок на бланку: ширше на 5,2 мм і заходить "
                                          "на надпис бланка «№»"
                                       << false;
    // Rows with back set expect the problem to be flagged as one of the back side.
    QTest::newRow("an award onto «нагороджен»")
        << TChange([](TClassFixture &f) { f.Back.Award = QStringLiteral("української мови та літератури"); }) << error
        << -1 << ""
        << "заходить на надпис бланка «нагороджен»" << true;
    QTest::newRow("a director's name into free paper")
        << TChange([](TClassFixture &f) { f.Back.Director = QStringLiteral("Олександра Костянтиненко"); }) << warning
        << -1 << ""
        << "поруч вільно" << true;
  }

  void oneFaultOneProblem()
  {
    QFETCH(TChange, change);
    QFETCH(TProblemLevel, level);
    QFETCH(int, pupil);
    QFETCH(QString, cell);
    QFETCH(QString, says);
    QFETCH(bool, back);
    TClassFixture fixture;
    // The change is applied to a fresh clean fixture, so whatever the check finds comes from that
    // change alone.
    change(fixture);
    const QList<TClassProblem> problems = fixture.Check();
    // Exactly one problem: a change that also raises a second problem fails here, and the message
    // lists all of them.
    QVERIFY2(problems.size() == 1, qPrintable(Describe(problems)));
    const TClassProblem &p = problems.constFirst();
    QCOMPARE(p.Level, level);
    QCOMPARE(p.Pupil, pupil);
    QCOMPARE(p.Cell, cell);
    QVERIFY2(p.Text.contains(says), qPrintable(p.Text));
    QCOMPARE(p.BackSide, back);
  }

  // The rows of the spread: 24, one more with each extra row allowed; a
  // subject whose name holds "*" takes two.
  void moreSubjectsThanRows_data()
  {
    QTest::addColumn<int>("subjects");
    QTest::addColumn<int>("twoRowNames");
    QTest::addColumn<bool>("bottomRow");
    QTest::addColumn<bool>("tooMany");
    // 24 subjects fit, and 25 fit only with the extra bottom row; 23 with two names holding "*"
    // take 25 rows and so are too many.
    QTest::newRow("24 fit") << 24 << 0 << false << false;
    QTest::newRow("25 do not") << 25 << 0 << false << true;
    QTest::newRow("25 with the extra bottom row") << 25 << 0 << true << false;
    QTest::newRow("23 with two names on two rows") << 23 << 2 << false << true;
  }

  void moreSubjectsThanRows()
  {
    QFETCH(int, subjects);
    QFETCH(int, twoRowNames);
    QFETCH(bool, bottomRow);
    QFETCH(bool, tooMany);
    TClassFixture fixture;
    fixture.Subjects.clear();
    for (int i = 0; i < subjects; ++i)
      fixture.Subjects << (i < twoRowNames ? QStringLiteral("Предмет*%1").arg(i) : QStringLiteral("Предмет %1").arg(i));
    // The columns follow the new subject count; the average sits 3 past the attestation column for
    // the two attestation subjects.
    fixture.Columns.DpaColumn = 6 + subjects + 1;
    fixture.Columns.AvgColumn = fixture.Columns.DpaColumn + 3;
    fixture.BottomRow = bottomRow;
    // Each pupil gets one mark per subject and an average of 10, so neither mark counts nor
    // averages add problems of their own.
    for (TPupil &pupil : fixture.Pupils) {
      pupil.Marks = QStringList(subjects, QStringLiteral("10"));
      pupil.AvgMark = QStringLiteral("10");
    }
    const QList<TClassProblem> problems = fixture.Check();
    int found = 0;
    for (const TClassProblem &p : problems)
      found += p.Text.startsWith(QStringLiteral("Предметів більше, ніж рядків"));
    // When the rows run out the problem is expected exactly twice; otherwise it must not appear.
    QCOMPARE(found, tooMany ? 2 : 0);
  }

  // A printer that cannot print the paper's left 35 mm: the series (31 mm)
  // runs off its printable area, for every pupil.
  void textOffThePrintableArea()
  {
    TClassFixture fixture;
    TCheckPrinter printer;
    printer.Dpi = 600;
    // At 600 dpi the printable area starts 35 mm from the paper's left edge.
    printer.PrintableMm = QRectF(35, 5, 170, 138);
    const QList<TClassProblem> problems = fixture.Check(printer);
    QStringList cells;
    for (const TClassProblem &p : problems)
      if (p.Text.contains(QStringLiteral("виходить за межі області друку")) &&
          p.Text.startsWith(QStringLiteral("«ВК»")))
        cells << p.Cell;
    // Only the series problems are kept, and they must come in pupil order, D3 then D4.
    QCOMPARE(cells, (QStringList{"D3", "D4"}));
  }

  // A problem of the class as a whole says what mends it, so that choosing
  // it can open that: the common data panel, the layout, the back side.
  void classProblemsSayWhatMendsThem_data()
  {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<TCheckPrinter>("printer");
    QTest::addColumn<QString>("starts"); ///< how the problem's text starts
    QTest::addColumn<bool>("back");
    QTest::addColumn<TProblemMend>("mend");
    // A printer that cannot reach the paper's left 60 mm.
    TCheckPrinter narrow;
    narrow.Dpi = 600;
    // The printable area starts 60 mm in; the no-change row expects the school name to fall left
    // of it.
    narrow.PrintableMm = QRectF(60, 5, 145, 138);
    const QString longSchool = QStringLiteral("Загальноосвітня школа I-III ступенів №5 імені Лесі Українки");
    QTest::newRow("no school name") << TChange([](TClassFixture &f) {
      f.Common.School1.clear();
      f.Common.School2.clear();
    }) << TCheckPrinter() << "Не вказано назву"
                                    << false << TProblemMend::CommonData;
    QTest::newRow("no year") << TChange([](TClassFixture &f) { f.Common.GraduationYear.clear(); }) << TCheckPrinter()
                             << "Не вказано рік" << false << TProblemMend::CommonData;
    QTest::newRow("a school name too long")
        << TChange([longSchool](TClassFixture &f) { f.Common.School1 = longSchool; }) << TCheckPrinter()
        << "«" + longSchool << false << TProblemMend::CommonData;
    QTest::newRow("a director's name too long") << TChange([](TClassFixture &f) {
      f.Back.Director = QStringLiteral("Костянтиненко-Старовойтенко Олександра Володимирівна");
    }) << TCheckPrinter() << "«Костянтиненко" << true
                                                << TProblemMend::BackSide;
    QTest::newRow("the school name off the printable area")
        << TChange([](TClassFixture &) {}) << narrow << "«Загальноосвітня школа №5» виходить за межі" << false
        << TProblemMend::Layout;
    QTest::newRow("a subject name too long")
        << TChange([](TClassFixture &f) { f.Subjects[5] = "Історія України та всесвітня історія з краєзнавством"; })
        << TCheckPrinter() << "«Історія" << false << TProblemMend::Workbook;
  }

  void classProblemsSayWhatMendsThem()
  {
    QFETCH(TChange, change);
    QFETCH(TCheckPrinter, printer);
    QFETCH(QString, starts);
    QFETCH(bool, back);
    QFETCH(TProblemMend, mend);
    TClassFixture fixture;
    change(fixture);
    const QList<TClassProblem> problems = fixture.Check(printer);
    // Takes the first problem whose text starts as given, since a change may raise several.
    const auto found = std::find_if(problems.cbegin(), problems.cend(),
                                    [&starts](const TClassProblem &p) { return p.Text.startsWith(starts); });
    QVERIFY2(found != problems.cend(), qPrintable(Describe(problems)));
    // Whatever mends it, a problem of the class belongs to no pupil.
    QCOMPARE(found->Pupil, -1);
    QCOMPARE(found->BackSide, back);
    QCOMPARE(found->Mend, mend);
  }

  void pupilsWithProblems()
  {
    TClassFixture fixture;
    fixture.Pupils[1].FIO = QStringLiteral("Мельник");
    fixture.Pupils[0].Gender.clear();
    const QList<TClassProblem> problems = fixture.Check();
    // Only pupil 0 has an error, the missing gender; pupil 1's one-word name is only a warning.
    QCOMPARE(PupilsWithProblems(problems, TProblemLevel::Error), QList<int>{0});
    // At warning level pupil 0 is listed too although its only problem is an error, so the level
    // acts as a minimum.
    QCOMPARE(PupilsWithProblems(problems, TProblemLevel::Warning), (QList<int>{0, 1}));
  }
};

QTEST_MAIN(TestClassCheck)
#include "tst_classcheck.moc"
