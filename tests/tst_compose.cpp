// The spread and the back side composed onto a recording 1200-dpi "printer":
// every text is checked in millimetres (left edge, cell bottom) against the
// default layout's positions.

#include "layout/uLayout.h"
#include "render/uCompose.h"

#include "TestCanvasRecorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The recorder and the printer description both use this resolution, so one dot is 25.4 / 1200 mm.
// For example, a left edge at 31 mm is about 1464.6 dots.
constexpr int Dpi = 1200;
// This is about 1.4 dots at 1200 dpi, so a text has to land within rounding of its layout
// position.
constexpr double Tolerance = 0.03; // mm

/// One composed text, in millimetres.
struct TPlaced
{
  QString Text;
  double Left = 0;
  // Right is Left plus the text's horizontal advance. It is used only to find the middle of
  // centred texts.
  double Right = 0;
  // This is the baseline moved down by the font's descent, which is the bottom of the text cell
  // that layout positions refer to.
  double Bottom = 0;
  QFont Font;
};

// Converts each text the recording engine captured into millimetres. Metrics are taken on the
// recording device, so fonts are measured at the resolution they were drawn with. The conversion
// always divides by Dpi, so a recorder of another resolution needs its results rescaled
// afterwards.
QList<TPlaced> Placed(TRecordingDevice &device)
{
  QList<TPlaced> placed;
  for (const TRecordingEngine::TText &text : device.Engine().Texts) {
    const QFontMetricsF metrics(text.Font, &device);
    TPlaced p;
    p.Text = text.Text;
    p.Left = text.Baseline.x() * 25.4 / Dpi;
    p.Right = (text.Baseline.x() + metrics.horizontalAdvance(text.Text)) * 25.4 / Dpi;
    p.Bottom = (text.Baseline.y() + metrics.descent()) * 25.4 / Dpi;
    p.Font = text.Font;
    placed.append(p);
  }
  return placed;
}

// Returns the match with the given zero-based index among texts equal to text, in drawing order;
// occurrence 1 gives the second "ла". Because of the short-circuit, the counter drops only on
// texts that match.
std::optional<TPlaced> Find(const QList<TPlaced> &placed, const QString &text, int occurrence = 0)
{
  for (const TPlaced &p : placed)
    if (p.Text == text && occurrence-- == 0)
      return p;
  return std::nullopt;
}

// This is a macro because QVERIFY2 must return from the calling test slot on failure. It checks
// only the first text with that string, and its message sets the found position against the
// expected one.
#define VERIFY_AT(placed, text, left, bottom)                                                                          \
  do {                                                                                                                 \
    const auto found_ = Find(placed, text);                                                                            \
    QVERIFY2(found_, qPrintable(QStringLiteral("missing: ") + (text)));                                                \
    QVERIFY2(qAbs(found_->Left - (left)) < Tolerance && qAbs(found_->Bottom - (bottom)) < Tolerance,                   \
             qPrintable(QStringLiteral("%1 at %2, %3 instead of %4, %5")                                               \
                            .arg(text)                                                                                 \
                            .arg(found_->Left)                                                                         \
                            .arg(found_->Bottom)                                                                       \
                            .arg(double(left))                                                                         \
                            .arg(double(bottom))));                                                                    \
  } while (false)

// Compares the midpoint of Left and Right, so the check does not depend on the text's width. Like
// VERIFY_AT, it looks at the first match only.
#define VERIFY_CENTRED(placed, text, centre, bottom)                                                                   \
  do {                                                                                                                 \
    const auto found_ = Find(placed, text);                                                                            \
    QVERIFY2(found_, qPrintable(QStringLiteral("missing: ") + (text)));                                                \
    QVERIFY2(qAbs((found_->Left + found_->Right) / 2 - (centre)) < Tolerance &&                                        \
                 qAbs(found_->Bottom - (bottom)) < Tolerance,                                                          \
             qPrintable(QStringLiteral("%1 centred at %2").arg(text).arg((found_->Left + found_->Right) / 2)));        \
  } while (false)

// Default layout values used below (millimetres).
constexpr double LeftPitch = 60.0 / 11;  // (138 - 78) / 11
// Twelve rows per page give eleven gaps over 60 mm: 78 + 11 * 60 / 11 = 138 on the left page, and
// 17 to 77 mm on the right.
constexpr double RightPitch = 60.0 / 11; // (77 - 17) / 11
// Six attestation rows have five gaps: 110 + 5 * 5.6 = 138, the row averageOnTheLastAttestationRow
// expects the average on.
constexpr double DpaPitch = 5.6;         // (138 - 110) / 5

// Gives distinct names "Предмет 0" upward, so every subject row can be found by its index.
QStringList Subjects(int count)
{
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << QStringLiteral("Предмет %1").arg(i);
  return names;
}

// Every mark is a copy of one mark. The default "10" is looked for below as the word "десять", and
// gender "ж" gives the feminine endings the tests expect.
TPupil Pupil(int marks, const QString &mark = QStringLiteral("10"))
{
  TPupil pupil;
  pupil.FIO = QStringLiteral("Коваленко Олена Петрівна");
  pupil.Gender = QStringLiteral("ж");
  pupil.Seria = QStringLiteral("ВК");
  pupil.Number = QStringLiteral("47123456");
  for (int i = 0; i < marks; ++i)
    pupil.Marks << mark;
  pupil.AvgMark = QStringLiteral("10,5");
  pupil.AvgPoints = QStringLiteral("186");
  return pupil;
}

} // namespace

class TestCompose : public QObject
{
  Q_OBJECT

private:
  // Rebuilt in init, so a layout changed by one case never reaches the next.
  std::unique_ptr<TLayout> FLayout;
  TFontSet FFonts;
  TCommonData FCommon;
  QStringList FSubjects;
  QStringList FDpaSubjects;

  struct TRun
  {
    QList<TPlaced> Texts;
    TSpreadOutcome Outcome;
  };

  // pupil may be null, and then only the common block is drawn. bottom and top are passed through
  // as the extra left-row and extra right-row flags that fourteenSubjects checks. The printer has
  // the recorder's resolution, so positions map one to one.
  TRun Spread(const TPupil *pupil, int grade = 1, bool bottom = false, bool top = false)
  {
    TRecordingDevice device(Dpi);
    QPainter painter(&device);
    const TSpreadInput input{*FLayout, FFonts, FCommon, grade, pupil, FSubjects, FDpaSubjects, bottom, top};
    TRun run;
    run.Outcome = ComposeSpread(painter, PrinterDevice(Dpi, Dpi), input);
    // Ending the painter before reading the engine makes sure all drawing has reached the
    // recorder.
    painter.end();
    run.Texts = Placed(device);
    return run;
  }

  // Uses the same recorder and printer pairing as Spread, for the back side.
  QList<TPlaced> Back(const TBackSideInput &input)
  {
    TRecordingDevice device(Dpi);
    QPainter painter(&device);
    ComposeBackSide(painter, PrinterDevice(Dpi, Dpi), input);
    painter.end();
    return Placed(device);
  }

  TBackSideInput BackInput(int grade)
  {
    // backSideDate checks this fixed date as a two-digit day, the month in words and a short year.
    TBackSideInput input{*FLayout, FFonts, grade};
    input.IssueDate = QDate(2013, 3, 5);
    return input;
  }

private slots:
  void init()
  {
    // A fresh default layout for every case.
    FLayout = std::make_unique<TLayout>();
    // Field values reach the layout only through DialogToLayout, so a case that edits fields must
    // call it again.
    FLayout->DialogToLayout();
    FFonts = TFontSet();
    FCommon = TCommonData();
    // With fourteen subjects the twelve left rows overflow, so by default subjects 12 and 13 go to
    // the right page.
    FSubjects = Subjects(14);
    FDpaSubjects = QStringList{QStringLiteral("Українська мова"), QStringLiteral("Математика")};
  }

  // Grade 1 is the default. It puts the feminine ending "ла" after "закінчи" at 19 mm, and grade 2
  // moves it to 16 mm on the same row.
  void seriesNameAndEnding()
  {
    const TPupil pupil = Pupil(1);
    const TRun run = Spread(&pupil);
    // Series and number share one row. The name is split into the surname, centred on one line,
    // and the given names on the next.
    VERIFY_AT(run.Texts, QStringLiteral("ВК"), 31, 22);
    VERIFY_AT(run.Texts, QStringLiteral("47123456"), 48, 22);
    VERIFY_CENTRED(run.Texts, QStringLiteral("Коваленко"), 54, 31);
    VERIFY_CENTRED(run.Texts, QStringLiteral("Олена Петрівна"), 54, 38);
    // "закінчи" + "ла", at 11 points bold whatever the name font is.
    VERIFY_AT(run.Texts, QStringLiteral("ла"), 19, 44);
    // Dereferencing is sound here only because VERIFY_AT above has already ended the test if the
    // text were missing.
    QCOMPARE(Find(run.Texts, QStringLiteral("ла"))->Font.pointSizeF(), 11.0);
    QVERIFY(Find(run.Texts, QStringLiteral("ла"))->Font.bold());
    QVERIFY(!Find(run.Texts, QStringLiteral("ла"))->Font.italic());
    const TRun eleventh = Spread(&pupil, 2);
    VERIFY_AT(eleventh.Texts, QStringLiteral("ла"), 16, 44);
  }

  void commonBlock_data()
  {
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("godX");
    QTest::addColumn<double>("godY");
    QTest::addColumn<double>("topX");
    QTest::addColumn<double>("downX");
    // The year's place moves with the grade. The top text shares the year's bottom, which is why
    // it is checked at godY.
    QTest::newRow("9th") << 1 << 32.0 << 44.0 << 48.0 << 41.0;
    QTest::newRow("11th") << 2 << 13.0 << 50.0 << 32.0 << 42.0;
  }

  void commonBlock()
  {
    QFETCH(int, grade);
    QFETCH(double, godX);
    QFETCH(double, godY);
    QFETCH(double, topX);
    QFETCH(double, downX);
    // Fields fill TCommonData in order: the year, then school, place, top and bottom texts for the
    // 9th grade, then the same four for the 11th, as the ninth switch below selects them.
    FCommon = TCommonData{QStringLiteral("13"),       QStringLiteral("Ліцей №1"), QStringLiteral("м. Києва"),
                          QStringLiteral("верх"),     QStringLiteral("низ"),      QStringLiteral("Ліцеї №1"),
                          QStringLiteral("м. Києві"), QStringLiteral("верх 11"),  QStringLiteral("низ 11")};
    const TRun run = Spread(nullptr, grade);
    // With no pupil only the common block is drawn, and DpaState stays.
    QVERIFY(!run.Outcome.PupilComposed);
    // The five texts are the year, school, place, top and bottom lines, and nothing else.
    QCOMPARE(run.Texts.size(), 5);
    VERIFY_AT(run.Texts, QStringLiteral("13"), godX, godY);
    const bool ninth = grade == 1;
    VERIFY_CENTRED(run.Texts, ninth ? QStringLiteral("Ліцей №1") : QStringLiteral("Ліцеї №1"), 54, 55);
    VERIFY_CENTRED(run.Texts, ninth ? QStringLiteral("м. Києва") : QStringLiteral("м. Києві"), 54, 61);
    VERIFY_AT(run.Texts, ninth ? QStringLiteral("верх") : QStringLiteral("верх 11"), topX, godY);
    // One school-line pitch below the second school line.
    VERIFY_AT(run.Texts, ninth ? QStringLiteral("низ") : QStringLiteral("низ 11"), downX, 67);
  }

  void tenSubjectsStayOnTheLeftPage()
  {
    FSubjects = Subjects(10);
    const TPupil pupil = Pupil(10);
    // With ten subjects the twelve left rows are never filled, so nothing spills to the right
    // page.
    const TRun run = Spread(&pupil);
    for (int i = 0; i < 10; ++i) {
      VERIFY_AT(run.Texts, QStringLiteral("Предмет %1").arg(i), 6, 78 + i * LeftPitch);
      // The i-th "десять" is subject i's mark, in the mark column at 74 mm.
      QCOMPARE(qAbs(Find(run.Texts, QStringLiteral("десять"), i)->Left - 74) < Tolerance, true);
    }
    // The right page's subject rows lie between 17 and 77 mm, so no text may be both right of 100
    // mm and above 100 mm.
    for (const TPlaced &p : run.Texts)
      QVERIFY2(p.Left < 100 || p.Bottom > 100, qPrintable(p.Text)); // nothing in the right page's subject rows
  }

  void fourteenSubjects_data()
  {
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("firstRight");
    QTest::addColumn<double>("firstRightY");
    QTest::newRow("plain") << false << false << 12 << 17.0;
    // The bottom flag adds a thirteenth left row at 78 + 12 * 60 / 11 ≈ 143.45 mm, so subject 12
    // stays on the left.
    QTest::newRow("extra bottom row") << true << false << 13 << 17.0;
    // The top flag adds a right row one pitch above 17 mm, which the first right subject takes: 17
    // − 5.45 ≈ 11.55 mm.
    QTest::newRow("extra top row") << false << true << 12 << 17.0 - RightPitch;
    QTest::newRow("both") << true << true << 13 << 17.0 - RightPitch;
  }

  void fourteenSubjects()
  {
    QFETCH(bool, bottom);
    QFETCH(bool, top);
    QFETCH(int, firstRight);
    QFETCH(double, firstRightY);
    const TPupil pupil = Pupil(14);
    const TRun run = Spread(&pupil, 1, bottom, top);
    // Left-page subjects stand at 6 mm from 78 mm down. Right-page ones stand at 108 mm from
    // firstRightY down.
    for (int i = 0; i < firstRight; ++i)
      VERIFY_AT(run.Texts, QStringLiteral("Предмет %1").arg(i), 6, 78 + i * LeftPitch);
    for (int i = firstRight; i < 14; ++i)
      VERIFY_AT(run.Texts, QStringLiteral("Предмет %1").arg(i), 108, firstRightY + (i - firstRight) * RightPitch);
  }

  void twoRowSubjectOnTheLeftPage()
  {
    // The asterisk splits the name into two rows.
    FSubjects[3] = QStringLiteral("Основи*здоров'я");
    const TPupil pupil = Pupil(14);
    const TRun run = Spread(&pupil);
    // Subject 3 takes rows 3 and 4, pushing each later subject down one row, so subject 10 lands
    // on row 11 at 138 mm.
    VERIFY_AT(run.Texts, QStringLiteral("Основи"), 6, 78 + 3 * LeftPitch);
    VERIFY_AT(run.Texts, QStringLiteral("здоров'я"), 6, 78 + 4 * LeftPitch);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 4"), 6, 78 + 5 * LeftPitch);
    // The mark stands on the name's second row only.
    int marksOnRow3 = 0;
    for (const TPlaced &p : run.Texts)
      marksOnRow3 += p.Text == QLatin1String("десять") && qAbs(p.Bottom - (78 + 3 * LeftPitch)) < Tolerance;
    QCOMPARE(marksOnRow3, 0);
    // Twelve rows are full after subject 10: subject 11 goes over to the
    // right page and opens it, the rest follows; nothing is lost.
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 10"), 6, 138);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 11"), 108, 17);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 12"), 108, 17 + RightPitch);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 13"), 108, 17 + 2 * RightPitch);
  }

  void twoRowSubjectOnTheRightPageKeepsTheLastOne()
  {
    // Subject 12 opens the right page, so its two rows take the first two right rows and subject
    // 13 takes the third.
    FSubjects[12] = QStringLiteral("Захист*Вітчизни");
    const TPupil pupil = Pupil(14);
    const TRun run = Spread(&pupil);
    VERIFY_AT(run.Texts, QStringLiteral("Захист"), 108, 17);
    VERIFY_AT(run.Texts, QStringLiteral("Вітчизни"), 108, 17 + RightPitch);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 13"), 108, 17 + 2 * RightPitch);
  }

  void subjectWithoutWordsTakesNoRow()
  {
    TPupil pupil = Pupil(14);
    // Neither "13" nor an empty mark has words, so subjects 2 and 5 print nothing and later rows
    // close up: subject 3 moves to row 2 and subject 11 to row 9.
    pupil.Marks[2] = QStringLiteral("13");
    pupil.Marks[5] = QString();
    const TRun run = Spread(&pupil);
    QVERIFY(!Find(run.Texts, QStringLiteral("Предмет 2")));
    QVERIFY(!Find(run.Texts, QStringLiteral("Предмет 5")));
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 3"), 6, 78 + 2 * LeftPitch);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 11"), 6, 78 + 9 * LeftPitch);
    // The split between the pages stays by index.
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 12"), 108, 17);
  }

  void attestationBlock_data()
  {
    QTest::addColumn<QStringList>("dpaMarks");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ending");
    // Workbook marks give state 0 and are printed as words. With the feminine gender, "зв" becomes
    // "звільнена".
    QTest::newRow("from the workbook") << QStringList{QStringLiteral("зв"), QStringLiteral("9")} << 0
                                       << QStringList{QStringLiteral("звільнена"), QStringLiteral("дев'ять")} << true;
    // Whole-line marks give state 2. The empty line is skipped, so "Математика - 9" takes the
    // second row, not the third.
    QTest::newRow("free lines") << QStringList{QStringLiteral("Українська мова (диктант) - 10"), QString(),
                                               QStringLiteral("Математика - 9")}
                                << 2
                                << QStringList{QStringLiteral("Українська мова (диктант) - 10"),
                                               QStringLiteral("Математика - 9")}
                                << false;
    // All-empty marks give state 1 and no rows.
    QTest::newRow("none") << QStringList{QString(), QString()} << 1 << QStringList() << false;
  }

  void attestationBlock()
  {
    QFETCH(QStringList, dpaMarks);
    QFETCH(int, state);
    QFETCH(QStringList, rows);
    QFETCH(bool, ending);
    TPupil pupil = Pupil(3);
    pupil.DpaMarks = dpaMarks;
    const TRun run = Spread(&pupil);
    QCOMPARE(run.Outcome.DpaState, state);
    for (int i = 0; i < rows.size(); ++i) {
      const auto row = Find(run.Texts, rows.at(i));
      QVERIFY2(row, qPrintable(rows.at(i)));
      // Row i sits at 110 + i * 5.6 mm, for example 110 and 115.6 mm for two rows.
      QVERIFY(qAbs(row->Bottom - (110 + i * DpaPitch)) < Tolerance);
      // Free lines stand in the subject column, words in the mark column.
      QVERIFY(qAbs(row->Left - (state == 2 ? 108 : 176)) < Tolerance);
    }
    // "Пройш" + "ла" only when the rows came from the workbook.
    QCOMPARE(bool(Find(run.Texts, QStringLiteral("ла"), 1)), ending);
    // Occurrence 1 is used because the first "ла" is the ending after the name, so the attestation
    // ending is the second one.
    if (ending)
      QVERIFY(qAbs(Find(run.Texts, QStringLiteral("ла"), 1)->Left - 121) < Tolerance);
  }

  void averageOnTheLastAttestationRow_data()
  {
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    // The caption wording depends on the grade. Only the 11th grade appends the points, as "– 186
    // б.", and empty points leave just the average.
    QTest::newRow("9th") << 1 << QStringLiteral("186") << QStringLiteral("Середній бал свідоцтва")
                         << QStringLiteral("10,5");
    QTest::newRow("11th") << 2 << QStringLiteral("186") << QStringLiteral("Середній бал атестата")
                          << QStringLiteral("10,5 \u2013 186 б.");
    QTest::newRow("11th no points") << 2 << QString() << QStringLiteral("Середній бал атестата")
                                    << QStringLiteral("10,5");
  }

  void averageOnTheLastAttestationRow()
  {
    QFETCH(int, grade);
    QFETCH(QString, points);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    TPupil pupil = Pupil(2);
    pupil.AvgPoints = points;
    const TRun run = Spread(&pupil, grade);
    // Caption and value stand on the bottom attestation row at 138 mm, in the subject and mark
    // columns.
    VERIFY_AT(run.Texts, caption, 107, 138);
    VERIFY_AT(run.Texts, value, 176, 138);
  }

  void maleEndingsAndMarkStems()
  {
    // Mark "на" is printed as "не атестований", and gender "ч" selects masculine forms. "ЗВ."
    // shows that case and a trailing dot do not stop the match.
    TPupil pupil = Pupil(2, QStringLiteral("на"));
    pupil.Gender = QStringLiteral("ч");
    pupil.DpaMarks = QStringList{QStringLiteral("ЗВ."), QString()};
    const TRun run = Spread(&pupil);
    QVERIFY(Find(run.Texts, QStringLiteral("не атестований")));
    QVERIFY(Find(run.Texts, QStringLiteral("звільнений")));
    // "в" takes the place of "ла" after the name, and "ов" is the masculine attestation ending at
    // 121 mm.
    VERIFY_AT(run.Texts, QStringLiteral("в"), 19, 44);
    VERIFY_AT(run.Texts, QStringLiteral("ов"), 121, 86);
  }

  void movedLinesMoveTheirTexts()
  {
    // Values are text with a decimal comma, as typed in the dialog.
    FLayout->SetFieldText(QStringLiteral("edSeriaY"), QStringLiteral("23,5"));
    FLayout->SetFieldText(QStringLiteral("edLeftFirstSubjX"), QStringLiteral("9"));
    FLayout->SetFieldText(QStringLiteral("edFio1X"), QStringLiteral("7"));
    FLayout->DialogToLayout();
    const TPupil pupil = Pupil(1);
    const TRun run = Spread(&pupil);
    // Moving the series row also moves the number, which shares it.
    VERIFY_AT(run.Texts, QStringLiteral("ВК"), 31, 23.5);
    VERIFY_AT(run.Texts, QStringLiteral("47123456"), 48, 23.5);
    VERIFY_CENTRED(run.Texts, QStringLiteral("Коваленко"), 56, 31);
    VERIFY_AT(run.Texts, QStringLiteral("Предмет 0"), 10, 78);
  }

  void backSideElectives()
  {
    TBackSideInput input = BackInput(1);
    // The empty third line prints nothing but keeps its row, so "4" and "5" stand at 29 + 3 * 5.25
    // = 44.75 mm and 50 mm. Lines past the fifth are dropped.
    input.Facults = QStringList{QStringLiteral("1"), QStringLiteral("2"), QString(),          QStringLiteral("4"),
                                QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    const QList<TPlaced> texts = Back(input);
    for (int i : {0, 1, 3, 4})
      VERIFY_AT(texts, QString::number(i + 1), 15, 29 + i * 5.25);
    QVERIFY(!Find(texts, QStringLiteral("6")));
    QVERIFY(!Find(texts, QStringLiteral("7")));
    VERIFY_AT(texts, QStringLiteral("в"), 39, 18);
  }

  void backSideElectivesEnding_data()
  {
    QTest::addColumn<QStringList>("facults");
    QTest::addColumn<bool>("ending");
    // An empty list prints no ending, but one empty line is enough to print it.
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("one empty line") << QStringList{QString()} << true;
  }

  void backSideElectivesEnding()
  {
    QFETCH(QStringList, facults);
    QFETCH(bool, ending);
    TBackSideInput input = BackInput(1);
    input.Facults = facults;
    QCOMPARE(bool(Find(Back(input), QStringLiteral("в"))), ending);
  }

  void backSideDate()
  {
    const QList<TPlaced> texts = Back(BackInput(1));
    VERIFY_CENTRED(texts, QStringLiteral("05"), 22, 118);
    VERIFY_CENTRED(texts, QStringLiteral("березня"), 44, 118);
    VERIFY_AT(texts, QStringLiteral("13"), 64, 118);
  }

  void backSideNinthGrade()
  {
    TBackSideInput input = BackInput(1);
    input.Award = QStringLiteral("з математики");
    input.Director = QStringLiteral("Іваненко І. І.");
    input.RegNum = QStringLiteral("123");
    input.Medal = QStringLiteral("золотою");
    input.GenderIndex = 1;
    // The back-side font size reaches the award but not the registration number, which stays at 10
    // points.
    FFonts.BackSide.setPointSize(16);
    const QList<TPlaced> texts = Back(input);
    // No ending after "одержа" with edGet empty; the award and its ending.
    QVERIFY(!Find(texts, QStringLiteral("ла")));
    VERIFY_AT(texts, QStringLiteral("з математики"), 15, 77);
    VERIFY_AT(texts, QStringLiteral("а"), 85, 77);
    VERIFY_AT(texts, QStringLiteral("Іваненко І. І."), 39, 99);
    VERIFY_AT(texts, QStringLiteral("123"), 57, 131);
    QCOMPARE(Find(texts, QStringLiteral("123"))->Font.pointSizeF(), 10.0);
    QCOMPARE(Find(texts, QStringLiteral("з математики"))->Font.pointSizeF(), 16.0);
    // The medal is not printed for the 9th grade.
    QVERIFY(!Find(texts, QStringLiteral("золотою")));
  }

  void backSideEleventhGrade_data()
  {
    QTest::addColumn<QString>("medal");
    QTest::newRow("medal") << QStringLiteral("золотою");
    QTest::newRow("no medal") << QString();
  }

  void backSideEleventhGrade()
  {
    QFETCH(QString, medal);
    TBackSideInput input = BackInput(2);
    input.Get = QStringLiteral("високі");
    input.Medal = medal;
    input.Award = QStringLiteral("Похвальною грамотою");
    input.Director = QStringLiteral("Петренко П. П.");
    input.RegNum = QStringLiteral("77");
    const QList<TPlaced> texts = Back(input);
    VERIFY_AT(texts, QStringLiteral("високі"), 20, 58);
    // With a medal a second "ий" is printed. Without one there is exactly one.
    QCOMPARE(bool(Find(texts, QStringLiteral("ий"))), true); // the award's ending is there in both rows
    if (medal.isEmpty()) {
      QCOMPARE(Find(texts, QStringLiteral("ий"), 1), std::nullopt);
    } else {
      VERIFY_CENTRED(texts, medal, 36, 70);
      // When a medal is given, the first "ий" is the medal's ending at 48, 64.
      VERIFY_AT(texts, QStringLiteral("ий"), 48, 64);
    }
    VERIFY_AT(texts, QStringLiteral("Похвальною грамотою"), 29, 83);
    VERIFY_AT(texts, QStringLiteral("Петренко П. П."), 38, 103);
    VERIFY_AT(texts, QStringLiteral("77"), 55, 131);
  }

  void backSideWithoutGenderPrintsNoEndings()
  {
    TBackSideInput input = BackInput(1);
    input.Facults = QStringList{QStringLiteral("Хореографія")};
    input.Get = QStringLiteral("свідоцтво з відзнакою");
    input.Award = QStringLiteral("з історії");
    // -1 selects no gender, so none of the four endings appears even where the texts would call
    // for one.
    input.GenderIndex = -1;
    const QList<TPlaced> texts = Back(input);
    for (const QString &ending : {QStringLiteral("в"), QStringLiteral("ла"), QStringLiteral("ий"), QStringLiteral("а")})
      QVERIFY2(!Find(texts, ending), qPrintable(ending));
    VERIFY_AT(texts, QStringLiteral("свідоцтво з відзнакою"), 15, 64);
  }

  void twoLayoutsOnTwoDevicesAlternately()
  {
    // Layout B moves the name column and is normalised after A; the two
    // devices differ in resolution and offsets. Each composition must get
    // its own layout's and its own device's positions.
    TLayout layoutA;
    layoutA.DialogToLayout();
    TLayout layoutB;
    layoutB.SetFieldText(QStringLiteral("edFio1X"), QStringLiteral("110"));
    layoutB.DialogToLayout();
    TMmDevice fine = PrinterDevice(1200, 1200);
    TMmDevice coarse = PrinterDevice(600, 600);
    coarse.PrinterOffsetLeft = 0.25;
    coarse.PrinterOffsetTop = 0.125;
    const TPupil pupil = Pupil(1);
    struct TCase
    {
      const TLayout *Layout;
      const TMmDevice *Device;
      double Centre;
    };
    // The cases alternate layouts and devices, so state left over from a previous composition
    // would show up as a wrong position.
    const TCase cases[] = {
        {&layoutA, &fine, 54}, {&layoutB, &coarse, 159}, {&layoutA, &coarse, 54}, {&layoutB, &fine, 159}};
    for (const TCase &c : cases) {
      // The recorder gets the device's own resolution. At 600 dpi, Placed's fixed 1200-dpi
      // conversion then gives half the true millimetres.
      const int dpi = c.Device->PrinterDpiX;
      TRecordingDevice device(dpi);
      QPainter painter(&device);
      const TSpreadInput input{*c.Layout, FFonts, FCommon, 1, &pupil, FSubjects, FDpaSubjects};
      ComposeSpread(painter, *c.Device, input);
      painter.end();
      // Back to millimetres from the paper's corner on the 1200-dpi scale Placed() assumes.
      QList<TPlaced> texts = Placed(device);
      for (TPlaced &t : texts) {
        // At 600 dpi a reading of 12.3 mm becomes 24.6 mm plus 0.25 * 25.4 = 6.35 mm. The offsets
        // are in inches, so the top adds 3.175 mm.
        t.Left = t.Left * Dpi / dpi + c.Device->PrinterOffsetLeft * 25.4;
        t.Right = t.Right * Dpi / dpi + c.Device->PrinterOffsetLeft * 25.4;
        t.Bottom = t.Bottom * Dpi / dpi + c.Device->PrinterOffsetTop * 25.4;
      }
      VERIFY_CENTRED(texts, QStringLiteral("Коваленко"), c.Centre, 31);
      VERIFY_AT(texts, QStringLiteral("ВК"), 31, 22);
    }
  }

  void memoLines_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList();
    // A lone break gives one empty line, a trailing break after text adds none, and inner empty
    // lines are kept.
    QTest::newRow("one empty line") << QStringLiteral("\n") << QStringList{QString()};
    QTest::newRow("trailing break") << QStringLiteral("a\n") << QStringList{QStringLiteral("a")};
    QTest::newRow("inner empty") << QStringLiteral("a\n\nb")
                                 << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
  }

  void memoLines()
  {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(MemoLines(text), lines);
  }
};

QTEST_MAIN(TestCompose)
#include "tst_compose.moc"
