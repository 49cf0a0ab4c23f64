// The print job run as the user runs it, onto a printer that writes a PDF
// file: every printed text read back with pdftotext and checked in
// millimetres against the layout, the page size, the questions before
// printing, the move to the next pupil, the refusal without a printer, and
// the test page and the printer offset where there is no printer queue.

#include "TestFiles.h"
#include "TestFixture.h"
#include "TestPdfText.h"
#include "web/CommonNetUtils.h"

#include "TestSupport.h"
#include "app/frmMain.h"
#include "app/frmPrinterOffset.h"
#include "app/uClassPrinting.h"
#include "app/uPreviewPane.h"
#include "app/uPrinting.h"
#include "app/uSharedDataPanel.h"
#include "app/uSkin.h"
#include "print/MyPrinterUtils.h"
#include "store/uAppPaths.h"
#include "store/uSettings.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using PdfText::TAnchor;
using PdfText::TExpected;

namespace {

// Runs the main window's printing end to end into a PDF file and reads the words back with
// pdftotext. Before each test, init sets up a fresh temporary program folder and main window, the
// issue date 5 March 2013 and the Common school data. A test then loads a workbook with Import
// through the scripted file dialog, points the current printer at FPdf with PrintToFile, and
// triggers an action. CommonBlock, Spread and Back place each expected text from a TGeometry (the
// defaults plus a row's moves), and PdfText::Mismatches compares positions within Tolerance. Other
// tests script answers, then check messages, the selection and whether FPdf exists.
constexpr double Tolerance = 0.05; // mm
// Qt writes a PDF page box in whole points, so the page can be up to half a
// point (0.18 mm) off the millimetre size asked for: 210 x 148 mm becomes
// 595 x 420 pt, that is 209.90 x 148.17 mm.
constexpr double PageTolerance = 0.5 * 25.4 / 72; // mm

// Joins the fixtures folder, a string literal given by the build, with a file name.
QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

// The example workbook lies two folders above the fixtures, under examples.
QString Example11()
{
  return QStringLiteral(ORNAVEL_FIXTURES "/../../examples/Приклад 11 клас.xlsx");
}

// Compared word for word with the recorded messages, including the "\r\r" separators between
// paragraphs.
const QString AskSchool = QStringLiteral("Відсутня назва навчального закладу!\r\rВсе одно роздрукувати?");
const QString AskDpa =
    QStringLiteral("Не заповнені поля ДПА!\r\rАби їх заповнити, клацніть по додатку.\r\rВсе одно роздрукувати?");
// The exact text of the error expected when acPrint runs with no printer at all. noPrinter
// compares it whole with the message's Text.
const QString NoDeviceMode = QStringLiteral("Не удалось инициализировать структуру TDeviceMode");

/// The blank's item table as far as this test needs it: the layout dialog's
/// fields with their defaults (mm), and the page size.
const QHash<QString, double> &DefaultFields()
{
  // Built once, on the first call, and copied into every TGeometry. The keys are the layout
  // dialog's object names, and only these names may be asked of a TGeometry.
  static const QHash<QString, double> fields{
      {QStringLiteral("edSeriaX"), 30},
      {QStringLiteral("edSeriaY"), 22},
      {QStringLiteral("edNumberX"), 45},
      {QStringLiteral("edFio1X"), 5},
      {QStringLiteral("edFio1Y"), 31},
      {QStringLiteral("edFio2Y"), 38},
      {QStringLiteral("edLeftGenderX_9"), 18},
      {QStringLiteral("edLeftGenderY_9"), 44},
      {QStringLiteral("edGodX_9"), 31},
      {QStringLiteral("edGodY_9"), 44},
      {QStringLiteral("edLeftGenderX_11"), 15},
      {QStringLiteral("edLeftGenderY_11"), 44},
      {QStringLiteral("edGodX_11"), 12},
      {QStringLiteral("edGodY_11"), 50},
      {QStringLiteral("edRightGenderX"), 120},
      {QStringLiteral("edRightGenderY"), 86},
      {QStringLiteral("edSchool1Y"), 55},
      {QStringLiteral("edSchool2Y"), 61},
      {QStringLiteral("edLeftFirstSubjX"), 5},
      {QStringLiteral("edLeftFirstSubjY"), 78},
      {QStringLiteral("edLeftFirstMarkX"), 73},
      {QStringLiteral("edRightFirstSubjX"), 107},
      {QStringLiteral("edRightFirstSubjY"), 17},
      {QStringLiteral("edRightFirstMarkX"), 175},
      {QStringLiteral("edLeftLastY"), 138},
      {QStringLiteral("edRightLastY"), 77},
      {QStringLiteral("edDpaFirstY"), 110},
      {QStringLiteral("edBackTopGenderX"), 38},
      {QStringLiteral("edBackTopGenderY"), 18},
      {QStringLiteral("edFacultX"), 14},
      {QStringLiteral("edFacultFirstY"), 29},
      {QStringLiteral("edFacultLastY"), 50},
      {QStringLiteral("edGet1X"), 78},
      {QStringLiteral("edGet1Y"), 59},
      {QStringLiteral("edGet2Y"), 64},
      {QStringLiteral("edAwardY"), 77},
      {QStringLiteral("edBack9LowerGenderX"), 84},
      {QStringLiteral("edDirector9X"), 38},
      {QStringLiteral("edDirector9Y"), 99},
      {QStringLiteral("edRegNum9X"), 56},
      {QStringLiteral("edRegNum9Y"), 131},
      {QStringLiteral("edZaX"), 19},
      {QStringLiteral("edZaY"), 58},
      {QStringLiteral("edMedalluX"), 14},
      {QStringLiteral("edMedalluY"), 70},
      {QStringLiteral("edMedalluGenderX"), 47},
      {QStringLiteral("edMedalluGenderY"), 64},
      {QStringLiteral("edAward11X"), 28},
      {QStringLiteral("edAward11Y"), 83},
      {QStringLiteral("edBack11LowerGenderX"), 32},
      {QStringLiteral("edBack11LowerGenderY"), 89},
      {QStringLiteral("edDirector11X"), 37},
      {QStringLiteral("edDirector11Y"), 103},
      {QStringLiteral("edRegNum11X"), 54},
      {QStringLiteral("edRegNum11Y"), 131},
      {QStringLiteral("edDayX"), 17},
      {QStringLiteral("edDateY"), 118},
      {QStringLiteral("edMonthX"), 30},
      {QStringLiteral("edYearX"), 63},
      {QStringLiteral("edPageWidth"), 210},
      {QStringLiteral("edPageHeight"), 148},
  };
  return fields;
}

/// The layout in millimetres: the defaults, with the moved fields
/// ("edSeriaY=25,5") read in; either decimal separator is accepted.
class TGeometry
{
public:
  // Starts from the defaults, so an empty move list gives the default layout unchanged.
  explicit TGeometry(const QStringList &moves) : FValues(DefaultFields())
  {
    for (const QString &move : moves) {
      // Each move has the form "name=value". A later move of the same name overwrites an earlier
      // one.
      const QStringList parts = move.split(QLatin1Char('='));
      FValues[parts.at(0)] = QString(parts.at(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
  }
  double operator()(const char *field) const
  {
    // A name absent from the table ends the whole run through qFatal, rather than returning 0 and
    // checking a wrong position.
    const auto it = FValues.constFind(QLatin1String(field));
    if (it == FValues.constEnd())
      qFatal("no layout field %s in this test's table", field);
    return *it;
  }
  /// The column of centred texts: the name line's X plus half its fixed
  /// length 98.
  double CentreX() const { return (*this)("edFio1X") + 49; }

private:
  // Maps each field name to millimetres, from the defaults and the row's moves.
  QHash<QString, double> FValues;
};

/// One subject row of the spread: the page, the row counted from the page's
/// first row, and what stands in the subject and mark columns (no mark on
/// the first row of a two-row name).
struct TRow
{
  // false for the left page, whose rows start at edLeftFirstSubjY; true for the right page, whose
  // rows start at edRightFirstSubjY.
  bool RightPage = false;
  // Counted from zero on its own page, so a 13th subject is Row 0 of the right page.
  int Row = 0;
  QString Subject;
  // Empty on the first row of a two-row subject, and Spread then expects no mark on that row.
  QString Mark;
};

/// What the spread of one pupil prints besides the common block.
struct TSpreadContent
{
  QString Seria, Number, Fio1, Fio2;
  QString LeftEnding;
  // One expected position per row, in the order given; a row that wraps a subject name appears
  // twice.
  QList<TRow> Rows;
  // Attestation subject and mark pairs, expected in the right page's subject and mark columns from
  // edDpaFirstY downwards.
  QList<QPair<QString, QString>> Dpa;
  QString RightEnding; ///< empty: none printed
  // With AvgValue empty, only the caption is expected.
  QString AvgCaption, AvgValue;
};

/// What the back side's fields hold.
struct TBackContent
{
  // One entry per elective line, in order. An empty entry prints nothing but keeps its line's
  // place, and only the first five are placed.
  QStringList Facults;
  QString Get, Award, Medal, Director, RegNum;
  // Picks which of the two endings Back expects after the gendered words.
  bool Female = false;
};

// Installed as the document's common data in init. CommonBlock reads its fields back by name as
// the texts every spread must carry.
const TCommonData Common{QStringLiteral("13"),
                         QStringLiteral("Загальноосвітня школа І-ІІІ ступенів №5"),
                         QStringLiteral("м. Житомира"),
                         QStringLiteral("(спеціалізована)"),
                         QStringLiteral("Житомирської області"),
                         QStringLiteral("Житомирського ліцею №2"),
                         QStringLiteral("Житомирської міської ради"),
                         QStringLiteral("(з поглибленим вивченням)"),
                         QStringLiteral("Житомирської області")};

/// The year and school lines of the grade.
QList<TExpected> CommonBlock(const TGeometry &g, int grade)
{
  // Grade index 1 means the 9th grade; any other value takes the 11th grade's fields and school
  // lines.
  const bool ninth = grade == 1;
  const double godX = ninth ? g("edGodX_9") : g("edGodX_11");
  const double godY = ninth ? g("edGodY_9") : g("edGodY_11");
  // A third line one pitch below the second school line: with the defaults, 2 * 61 - 55 = 67 mm.
  const double below = 2 * g("edSchool2Y") - g("edSchool1Y");
  // With the 9th grade's defaults, the year stands at 32 mm across and 44 mm down, and the upper
  // extra line at 31 + 17 = 48 mm. For the 11th grade these become 13 mm and 12 + 20 = 32 mm, at
  // 50 mm down.
  return {
      {Common.GraduationYear, TAnchor::Left, godX + 1, godY},
      {ninth ? Common.School1 : Common.School1_11, TAnchor::Centre, g.CentreX(), g("edSchool1Y")},
      {ninth ? Common.School2 : Common.School2_11, TAnchor::Centre, g.CentreX(), g("edSchool2Y")},
      {ninth ? Common.DopSchTop : Common.DopSchTop_11, TAnchor::Left, godX + (ninth ? 17 : 20), godY},
      {ninth ? Common.DopSchDown : Common.DopSchDown_11, TAnchor::Left, godX + (ninth ? 10 : 30), below},
  };
}

QList<TExpected> Spread(const TGeometry &g, int grade, const TSpreadContent &c)
{
  // Every spread carries the grade's common block, whatever the pupil.
  QList<TExpected> texts = CommonBlock(g, grade);
  const bool ninth = grade == 1;
  // The series is 1 mm and the number 3 mm right of their fields' X, both on the series line: 31
  // and 48 mm across at 22 mm with the defaults.
  texts << TExpected{c.Seria, TAnchor::Left, g("edSeriaX") + 1, g("edSeriaY")}
        << TExpected{c.Number, TAnchor::Left, g("edNumberX") + 3, g("edSeriaY")}
        << TExpected{c.Fio1, TAnchor::Centre, g.CentreX(), g("edFio1Y")}
        << TExpected{c.Fio2, TAnchor::Centre, g.CentreX(), g("edFio2Y")}
        << TExpected{c.LeftEnding, TAnchor::Left, (ninth ? g("edLeftGenderX_9") : g("edLeftGenderX_11")) + 1,
                     ninth ? g("edLeftGenderY_9") : g("edLeftGenderY_11")};
  // Twelve rows, 0 to 11, share the span from the first subject row to the last. With the defaults
  // the pitch is (138 - 78) / 11 ≈ 5.45 mm, so left row 3 stands at about 94.4 mm.
  const double leftPitch = (g("edLeftLastY") - g("edLeftFirstSubjY")) / 11;
  // The right page is spaced the same way: (77 - 17) / 11 ≈ 5.45 mm with the defaults.
  const double rightPitch = (g("edRightLastY") - g("edRightFirstSubjY")) / 11;
  for (const TRow &row : c.Rows) {
    const double y =
        row.RightPage ? g("edRightFirstSubjY") + row.Row * rightPitch : g("edLeftFirstSubjY") + row.Row * leftPitch;
    const double subjectX = row.RightPage ? g("edRightFirstSubjX") : g("edLeftFirstSubjX");
    const double markX = row.RightPage ? g("edRightFirstMarkX") : g("edLeftFirstMarkX");
    // Subject and mark are each indented 1 mm from their column's X.
    texts << TExpected{row.Subject, TAnchor::Left, subjectX + 1, y};
    if (!row.Mark.isEmpty())
      texts << TExpected{row.Mark, TAnchor::Left, markX + 1, y};
  }
  // Five steps from edDpaFirstY to edLeftLastY: (138 - 110) / 5 = 5.6 mm. The second attestation
  // row is therefore at 115.6 mm, and the fifth step lands on edLeftLastY, where the average goes.
  const double dpaPitch = (g("edLeftLastY") - g("edDpaFirstY")) / 5;
  for (int i = 0; i < c.Dpa.size(); ++i) {
    const double y = g("edDpaFirstY") + i * dpaPitch;
    texts << TExpected{c.Dpa.at(i).first, TAnchor::Left, g("edRightFirstSubjX") + 1, y}
          << TExpected{c.Dpa.at(i).second, TAnchor::Left, g("edRightFirstMarkX") + 1, y};
  }
  // The right page's ending is expected only when the content gives one.
  if (!c.RightEnding.isEmpty())
    texts << TExpected{c.RightEnding, TAnchor::Left, g("edRightGenderX") + 1, g("edRightGenderY")};
  // The average stands on the last attestation row, its caption without the
  // 1 mm indent.
  texts << TExpected{c.AvgCaption, TAnchor::Left, g("edRightFirstSubjX"), g("edLeftLastY")};
  if (!c.AvgValue.isEmpty())
    texts << TExpected{c.AvgValue, TAnchor::Left, g("edRightFirstMarkX") + 1, g("edLeftLastY")};
  return texts;
}

/// The back side with the issue date 5 March 2013.
QList<TExpected> Back(const TGeometry &g, int grade, const TBackContent &c)
{
  QList<TExpected> texts;
  // Five elective lines span four steps: (50 - 29) / 4 = 5.25 mm with the defaults.
  const double pitch = (g("edFacultLastY") - g("edFacultFirstY")) / 4;
  // Entries past the fifth are never expected. An empty entry is skipped but still advances i, so
  // Back9's fourth entry stands at 29 + 3 * 5.25 = 44.75 mm.
  for (int i = 0; i < c.Facults.size() && i < 5; ++i)
    if (!c.Facults.at(i).isEmpty())
      texts << TExpected{c.Facults.at(i), TAnchor::Left, g("edFacultX") + 1, g("edFacultFirstY") + i * pitch};
  // Female picks the first form of each ending pair, male the second. ending1 follows the top line
  // and the 9th grade's Get line; ending2 follows the award and medal lines.
  const QString ending1 = c.Female ? QStringLiteral("ла") : QStringLiteral("в");
  const QString ending2 = c.Female ? QStringLiteral("а") : QStringLiteral("ий");
  // The top ending depends on the list having entries, not on any of them having text.
  if (!c.Facults.isEmpty())
    texts << TExpected{ending1, TAnchor::Left, g("edBackTopGenderX") + 1, g("edBackTopGenderY")};
  // Day and month centred in their spans (10 and 28 mm long), the year's
  // last two digits after the blank's "20".
  texts << TExpected{QStringLiteral("05"), TAnchor::Centre, g("edDayX") + 5, g("edDateY")}
        << TExpected{QStringLiteral("березня"), TAnchor::Centre, g("edMonthX") + 14, g("edDateY")}
        << TExpected{QStringLiteral("13"), TAnchor::Left, g("edYearX") + 1, g("edDateY")};
  // put skips empty text, so a field left blank on the form expects no word rather than an empty
  // one.
  const auto put = [&texts](const QString &text, double x, double y) {
    if (!text.isEmpty())
      texts << TExpected{text, TAnchor::Left, x, y};
  };
  // The 9th grade has no medal line, so Medal is never expected here, even when it is set, as in
  // Back9.
  if (grade == 1) {
    // The ending after the first Get line is expected only when Get has text.
    if (!c.Get.isEmpty())
      put(ending1, g("edGet1X") + 1, g("edGet1Y"));
    put(c.Get, g("edFacultX") + 1, g("edGet2Y"));
    put(c.Award, g("edFacultX") + 1, g("edAwardY"));
    if (!c.Award.isEmpty())
      put(ending2, g("edBack9LowerGenderX") + 1, g("edAwardY"));
    put(c.Director, g("edDirector9X") + 1, g("edDirector9Y"));
    put(c.RegNum, g("edRegNum9X") + 1, g("edRegNum9Y"));
  } else {
    // For the 11th grade, Get stands on its own line at edZaX, with no ending before it.
    put(c.Get, g("edZaX") + 1, g("edZaY"));
    // The medal and its ending are expected only when a medal is given. With the defaults the
    // medal is centred at 14 + 22 = 36 mm.
    if (!c.Medal.isEmpty()) {
      put(ending2, g("edMedalluGenderX") + 1, g("edMedalluGenderY"));
      // Centred in the medal line's 44 mm, whose X is its own.
      texts << TExpected{c.Medal, TAnchor::Centre, g("edMedalluX") + 22, g("edMedalluY")};
    }
    put(c.Award, g("edAward11X") + 1, g("edAward11Y"));
    if (!c.Award.isEmpty())
      put(ending2, g("edBack11LowerGenderX") + 1, g("edBack11LowerGenderY"));
    put(c.Director, g("edDirector11X") + 1, g("edDirector11Y"));
    put(c.RegNum, g("edRegNum11X") + 1, g("edRegNum11Y"));
  }
  return texts;
}

/// The first pupil of class9.xlsx: a girl; an empty subject name takes no
/// row and "Основи*здоров'я" takes two.
TSpreadContent Class9First()
{
  TSpreadContent c;
  c.Seria = QStringLiteral("ВК");
  c.Number = QStringLiteral("47123456");
  c.Fio1 = QStringLiteral("Бондаренко");
  c.Fio2 = QStringLiteral("Оксана Петрівна");
  c.LeftEnding = QStringLiteral("ла");
  // Rows run 0 to 4 with no gap for the empty subject. The two-row subject fills rows 2 and 3,
  // with its mark on the second.
  c.Rows = {{false, 0, QStringLiteral("Українська мова"), QStringLiteral("десять")},
            {false, 1, QStringLiteral("Алгебра"), QStringLiteral("десять")},
            {false, 2, QStringLiteral("Основи"), QString()},
            {false, 3, QStringLiteral("здоров'я"), QStringLiteral("одинадцять")},
            {false, 4, QStringLiteral("Фізична культура"), QStringLiteral("одинадцять")}};
  c.Dpa = {{QStringLiteral("Українська мова"), QStringLiteral("десять")},
           {QStringLiteral("Математика"), QStringLiteral("десять")}};
  c.RightEnding = QStringLiteral("ла");
  c.AvgCaption = QStringLiteral("Середній бал свідоцтва");
  // Written with a decimal comma, as the Ukrainian default locale set in initTestCase formats it.
  c.AvgValue = QStringLiteral("10,5");
  return c;
}

/// The first pupil of the 11th-grade example: a boy with 17 subjects, so
/// the last five open the right page; the average with its points.
TSpreadContent Example11First()
{
  TSpreadContent c;
  c.Seria = QStringLiteral("ХА");
  c.Number = QStringLiteral("51024339");
  c.Fio1 = QStringLiteral("Гончаренко");
  c.Fio2 = QStringLiteral("Остап Іванович");
  c.LeftEnding = QStringLiteral("в");
  const QStringList subjects{QStringLiteral("Українська мова"),
                             QStringLiteral("Українська література"),
                             QStringLiteral("Зарубіжна література"),
                             QStringLiteral("Іноземна мова (англійська)"),
                             QStringLiteral("Історія України"),
                             QStringLiteral("Всесвітня історія"),
                             QStringLiteral("Алгебра і початки аналізу"),
                             QStringLiteral("Геометрія"),
                             QStringLiteral("Біологія і екологія"),
                             QStringLiteral("Географія"),
                             QStringLiteral("Фізика і астрономія"),
                             QStringLiteral("Хімія"),
                             QStringLiteral("Інформатика"),
                             QStringLiteral("Технології"),
                             QStringLiteral("Мистецтво"),
                             QStringLiteral("Захист Вітчизни"),
                             QStringLiteral("Фізична культура")};
  const QStringList marks{QStringLiteral("п'ять"), QStringLiteral("шість"), QStringLiteral("вісім"),
                          QStringLiteral("сім"),   QStringLiteral("шість"), QStringLiteral("п'ять"),
                          QStringLiteral("сім"),   QStringLiteral("сім"),   QStringLiteral("вісім"),
                          QStringLiteral("сім"),   QStringLiteral("вісім"), QStringLiteral("вісім"),
                          QStringLiteral("сім"),   QStringLiteral("шість"), QStringLiteral("вісім"),
                          QStringLiteral("шість"), QStringLiteral("шість")};
  // Indices 0 to 11 fill the left page's 12 rows. Indices 12 to 16 become right-page rows 0 to 4,
  // with the page flag set by i >= 12.
  for (int i = 0; i < subjects.size(); ++i)
    c.Rows.append({i >= 12, i >= 12 ? i - 12 : i, subjects.at(i), marks.at(i)});
  c.Dpa = {{QStringLiteral("Українська мова"), QStringLiteral("п'ять")},
           {QStringLiteral("Математика"), QStringLiteral("шість")},
           {QStringLiteral("Історія України"), QStringLiteral("сім")}};
  c.RightEnding = QStringLiteral("ов");
  c.AvgCaption = QStringLiteral("Середній бал атестата");
  // Value, an en dash, then the points.
  c.AvgValue = QStringLiteral("6,8 \u2013 148 б.");
  return c;
}

TBackContent Back9()
{
  TBackContent c;
  // Six lines: the sixth does not print; the empty third keeps its row.
  c.Facults = QStringList{QStringLiteral("Хореографія"),
                          QStringLiteral("Основи програмування"),
                          QString(),
                          QStringLiteral("Етика"),
                          QStringLiteral("Креслення"),
                          QStringLiteral("Астрономія")};
  c.Get = QStringLiteral("свідоцтво з відзнакою");
  c.Award = QStringLiteral("з математики");
  c.Medal = QStringLiteral("золотою"); // not printed for the 9th grade
  c.Director = QStringLiteral("Іваненко І. І.");
  c.RegNum = QStringLiteral("123");
  // Female, so Back expects the female endings for this back side.
  c.Female = true;
  return c;
}

TBackContent Back11()
{
  TBackContent c;
  // Only two lines, so the top ending is expected and the lines from the third on expect nothing.
  c.Facults = QStringList{QStringLiteral("Правознавство"), QStringLiteral("Економіка")};
  c.Get = QStringLiteral("високі");
  c.Award = QStringLiteral("Похвальною грамотою");
  c.Medal = QStringLiteral("золотою");
  c.Director = QStringLiteral("Петренко П. П.");
  c.RegNum = QStringLiteral("77");
  c.Female = false;
  return c;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry these structs through the data rows.
Q_DECLARE_METATYPE(TSpreadContent)
Q_DECLARE_METATYPE(TBackContent)

class TestPrintJob : public QObject
{
  Q_OBJECT

private:
  // A new temporary folder for each test. It holds FPdf and is given to SetProgramFolderOverride;
  // the previous folder is deleted when the next init replaces it.
  std::unique_ptr<QTemporaryDir> FFolder;
  // Created in init after the folder override is set, and destroyed in cleanup before the override
  // is lifted.
  std::unique_ptr<TMainF> FMain;
  // Whether this file exists after an action is how the tests tell whether anything was printed.
  QString FPdf;

  TMainF &Main() { return *FMain; }

  void Import(const QString &path)
  {
    // Queues the answer to the next file dialog, so the import runs without user input.
    Dialogs::setNextFileName(path);
    Child<QAction>(Main(), "acImportFromExcel")->trigger();
    // An import that lists no pupils fails here, with the workbook path as the message.
    QVERIFY2(Child<QListWidget>(Main(), "lbPupils")->count() > 0, qPrintable(path));
    // Messages raised by the import are dropped, so a test counts only those of its own actions.
    Dialogs::clearShown();
  }

  /// The main window's printer writes FPdf.
  void PrintToFile() { Main().Printing().CurrentPrinter().setOutputFileName(FPdf); }

  /// The words of the printed file's only page; fails the test when the file
  /// is not one page of the layout's size or lacks the program's title.
  QList<PdfText::TWord> PrintedPage(double width = 210, double height = 148)
  {
    // Filled by PdfText when a call fails, and used as the failure text.
    QString error;
    const auto info = PdfText::Info(FPdf, error);
    if (!info) {
      // qFail records the failure but only returns from this helper. Callers therefore check
      // QTest::currentTestFailed and stop.
      QTest::qFail(qPrintable(error), __FILE__, __LINE__);
      return {};
    }
    // Page count, size (within PageTolerance of width by height), rotation and title prefix are
    // checked before any word is read.
    if (info->Pages != 1 || std::abs(info->WidthMm - width) > PageTolerance ||
        std::abs(info->HeightMm - height) > PageTolerance || info->Rotation != 0 ||
        !info->Title.startsWith(QStringLiteral("Орнавел 2012"))) {
      QTest::qFail(qPrintable(QStringLiteral("%1 pages of %2 x %3 mm, rotated %4, titled \"%5\"")
                                  .arg(info->Pages)
                                  .arg(info->WidthMm)
                                  .arg(info->HeightMm)
                                  .arg(info->Rotation)
                                  .arg(info->Title)),
                   __FILE__, __LINE__);
      return {};
    }
    const auto pages = PdfText::Pages(FPdf, error);
    // A second read gives the words. If it returns other than one page without an error, the
    // failure text says so.
    if (!pages || pages->size() != 1) {
      QTest::qFail(qPrintable(error.isEmpty() ? QStringLiteral("not one page") : error), __FILE__, __LINE__);
      return {};
    }
    return pages->constFirst().Words;
  }

  /// Every word of the printed file; none when nothing was printed.
  QStringList PrintedWords()
  {
    QStringList words;
    // An absent file is not an error here: it gives no words, so the contains() checks simply come
    // out false.
    if (!QFile::exists(FPdf))
      return words;
    QString error;
    const auto pages = PdfText::Pages(FPdf, error);
    // A file pdftotext cannot read likewise gives no words.
    if (pages)
      for (const PdfText::TPage &page : *pages)
        for (const PdfText::TWord &word : page.Words)
          words << word.Text;
    return words;
  }

private slots:
  // Runs once, before any init.
  void initTestCase()
  {
    // No print server is reachable from this process, whatever the machine
    // has: the printer list is empty and "no printer" can be tested. This
    // must precede the first QPrinter.
    qputenv("CUPS_SERVER", QByteArray(QDir::tempPath().toLocal8Bit() + "/ornavel-no-such-dir/cups.sock"));
    // Without the two tools every position check would fail, so the whole class is skipped
    // instead.
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    // With the Ukrainian default locale, decimals print with a comma, as the expected "10,5" and
    // "6,8" need.
    QLocale::setDefault(UkrainianLocale());
    ApplySkin(*qApp);
    // Scripted for the whole run: answers are queued with the setNext calls, and the questions
    // asked are read back from Dialogs::shown().
    Dialogs::setScripted(true);
    // The start-up update check asks a closed port on this machine, nothing outside.
    SetProductSiteUrl(QStringLiteral("http://127.0.0.1:9/"));
  }

  void init()
  {
    // A fresh folder per test; assigning it also deletes the previous test's folder.
    FFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FFolder->isValid());
    SetProgramFolderOverride(FFolder->path());
    // The job's file lies inside the test's own folder, so it disappears with it.
    FPdf = FFolder->filePath(QStringLiteral("job.pdf"));
    Dialogs::clearScript();
    Dialogs::clearShown();
    FMain = std::make_unique<TMainF>();
    FMain->resize(1400, 900);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    // The issue date Back expects: day "05", the month's name and year "13".
    Child<TSharedDataPanel>(Main(), "SharedDataPanel")->dtpDate->setDate(QDate(2013, 3, 5));
    // Set before any import. Tests that need gaps copy CommonData, clear fields and set it again.
    Main().Document().SetCommonData(Common);
  }

  void cleanup()
  {
    // The window is destroyed while the folder override still points at the test's folder, and
    // only then is the override lifted.
    FMain.reset();
    SetProgramFolderOverride(QString());
  }

  void spreadPositions_data()
  {
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<TSpreadContent>("content");
    // The grade column is the expected GradeIndex after import: 1 for the 9th-grade workbook, 2
    // for the 11th.
    QTest::newRow("9th, default layout") << Fixture(QStringLiteral("class9.xlsx")) << 1 << QStringList()
                                         << Class9First();
    // Moves write both "," and "." as the decimal separator. The same strings feed the layout
    // fields and TGeometry.
    QTest::newRow("9th, moved lines")
        << Fixture(QStringLiteral("class9.xlsx")) << 1
        << QStringList{QStringLiteral("edSeriaX=28"),           QStringLiteral("edSeriaY=25,5"),
                       QStringLiteral("edNumberX=50"),          QStringLiteral("edFio1X=10"),
                       QStringLiteral("edFio1Y=32.5"),          QStringLiteral("edFio2Y=39,5"),
                       QStringLiteral("edLeftGenderX_9=20"),    QStringLiteral("edLeftGenderY_9=45"),
                       QStringLiteral("edGodX_9=33"),           QStringLiteral("edGodY_9=45,5"),
                       QStringLiteral("edSchool1Y=56"),         QStringLiteral("edSchool2Y=62,5"),
                       QStringLiteral("edLeftFirstSubjX=8"),    QStringLiteral("edLeftFirstSubjY=80"),
                       QStringLiteral("edLeftFirstMarkX=75"),   QStringLiteral("edLeftLastY=137"),
                       QStringLiteral("edRightFirstSubjX=110"), QStringLiteral("edRightFirstSubjY=19"),
                       QStringLiteral("edRightFirstMarkX=178"), QStringLiteral("edRightLastY=80"),
                       QStringLiteral("edDpaFirstY=111"),       QStringLiteral("edRightGenderX=122"),
                       QStringLiteral("edRightGenderY=87,5")}
        << Class9First();
    QTest::newRow("11th, default layout") << Example11() << 2 << QStringList() << Example11First();
    QTest::newRow("11th, moved lines") << Example11() << 2 << QStringList{QStringLiteral("edGodX_11=14"),
                                                                          QStringLiteral("edGodY_11=51,5"),
                                                                          QStringLiteral("edLeftGenderX_11=17"),
                                                                          QStringLiteral("edLeftGenderY_11=45.5"),
                                                                          QStringLiteral("edFio1X=3"),
                                                                          QStringLiteral("edSchool1Y=54"),
                                                                          QStringLiteral("edSchool2Y=60,5"),
                                                                          QStringLiteral("edLeftFirstSubjY=77"),
                                                                          QStringLiteral("edLeftLastY=139"),
                                                                          QStringLiteral("edRightFirstSubjY=15,5"),
                                                                          QStringLiteral("edRightLastY=75"),
                                                                          QStringLiteral("edDpaFirstY=112"),
                                                                          QStringLiteral("edRightFirstMarkX=173")}
                                       << Example11First();
  }

  void spreadPositions()
  {
    QFETCH(QString, workbook);
    QFETCH(int, grade);
    QFETCH(QStringList, moves);
    QFETCH(TSpreadContent, content);
    Import(workbook);
    // The workbook must set the grade the row expects, or the positions checked would belong to
    // the other grade.
    QCOMPARE(GradeIndex(Main().Document().Grade()), grade);
    // Each move's value goes as typed text into the layout dialog field named before the "=".
    for (const QString &move : moves)
      Main().Document().Layout().SetFieldText(move.section(QLatin1Char('='), 0, 0), move.section(QLatin1Char('='), 1));
    // Carries the typed fields into the layout. Without it the print would keep the previous
    // layout.
    Main().Document().Layout().DialogToLayout();
    PrintToFile();
    // PrintToFile must come before this trigger, so the spread goes into FPdf.
    Child<QAction>(Main(), "acPrint")->trigger();
    // A spread with complete data asks nothing. Any message is joined into the failure reason.
    QVERIFY2(Dialogs::shown().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
    const QList<PdfText::TWord> words = PrintedPage();
    // PrintedPage has already failed the test, and comparing words from a wrong page would only
    // add noise.
    if (QTest::currentTestFailed())
      return;
    // The same moves build the expected positions, so each row checks the layout from the dialog's
    // text through to the paper.
    const QStringList problems = PdfText::Mismatches(words, Spread(TGeometry(moves), grade, content), Tolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

  void backSidePositions_data()
  {
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<TBackContent>("content");
    QTest::newRow("9th, default layout") << Fixture(QStringLiteral("class9.xlsx")) << 1 << QStringList() << Back9();
    QTest::newRow("9th, moved lines")
        << Fixture(QStringLiteral("class9.xlsx")) << 1
        << QStringList{QStringLiteral("edFacultX=16"),        QStringLiteral("edFacultFirstY=30,5"),
                       QStringLiteral("edFacultLastY=52"),    QStringLiteral("edBackTopGenderX=40"),
                       QStringLiteral("edBackTopGenderY=19"), QStringLiteral("edGet1X=80"),
                       QStringLiteral("edGet1Y=60,5"),        QStringLiteral("edGet2Y=65.5"),
                       QStringLiteral("edAwardY=78,5"),       QStringLiteral("edBack9LowerGenderX=86"),
                       QStringLiteral("edDirector9X=40"),     QStringLiteral("edDirector9Y=100"),
                       QStringLiteral("edRegNum9X=58"),       QStringLiteral("edRegNum9Y=132,5"),
                       QStringLiteral("edDayX=19"),           QStringLiteral("edDateY=119,5"),
                       QStringLiteral("edMonthX=31"),         QStringLiteral("edYearX=65")}
        << Back9();
    QTest::newRow("11th, default layout") << Example11() << 2 << QStringList() << Back11();
    // The electives' column moves, the medal line keeps its own X; and a
    // blank of another size.
    QTest::newRow("11th, moved lines, 200 x 150 blank") << Example11() << 2
                                                        << QStringList{QStringLiteral("edFacultX=12"),
                                                                       QStringLiteral("edFacultFirstY=28"),
                                                                       QStringLiteral("edZaX=21"),
                                                                       QStringLiteral("edZaY=59,5"),
                                                                       QStringLiteral("edMedalluY=71"),
                                                                       QStringLiteral("edMedalluGenderX=49"),
                                                                       QStringLiteral("edMedalluGenderY=65"),
                                                                       QStringLiteral("edAward11X=30"),
                                                                       QStringLiteral("edAward11Y=84,5"),
                                                                       QStringLiteral("edBack11LowerGenderX=34"),
                                                                       QStringLiteral("edBack11LowerGenderY=90"),
                                                                       QStringLiteral("edDirector11X=39"),
                                                                       QStringLiteral("edDirector11Y=104.5"),
                                                                       QStringLiteral("edRegNum11X=52"),
                                                                       QStringLiteral("edRegNum11Y=130"),
                                                                       QStringLiteral("edDayX=15"),
                                                                       QStringLiteral("edDateY=117"),
                                                                       QStringLiteral("edMonthX=29"),
                                                                       QStringLiteral("edYearX=61"),
                                                                       QStringLiteral("edPageWidth=200"),
                                                                       QStringLiteral("edPageHeight=150")}
                                                        << Back11();
  }

  void backSidePositions()
  {
    QFETCH(QString, workbook);
    QFETCH(int, grade);
    QFETCH(QStringList, moves);
    QFETCH(TBackContent, content);
    Import(workbook);
    QCOMPARE(GradeIndex(Main().Document().Grade()), grade);
    for (const QString &move : moves)
      Main().Document().Layout().SetFieldText(move.section(QLatin1Char('='), 0, 0), move.section(QLatin1Char('='), 1));
    Main().Document().Layout().DialogToLayout();
    // The back side has to be shown for acPrint to print it, and the check below makes sure the
    // switch took place.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    QVERIFY(Main().Document().BackSideShown());
    // One elective per text line, in the same order as TBackContent's list, empty lines included.
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(content.Facults.join(QLatin1Char('\n')));
    Child<QLineEdit>(Main(), "edGet")->setText(content.Get);
    Child<QLineEdit>(Main(), "edAward")->setText(content.Award);
    Child<QLineEdit>(Main(), "edMedal")->setText(content.Medal);
    Child<QLineEdit>(Main(), "edDirector")->setText(content.Director);
    Child<QLineEdit>(Main(), "edRegNum")->setText(content.RegNum);
    (content.Female ? Child<QRadioButton>(Main(), "rgGenderFemale") : Child<QRadioButton>(Main(), "rgGenderMale"))
        ->setChecked(true);
    PrintToFile();
    Child<QAction>(Main(), "acPrint")->trigger();
    QVERIFY2(Dialogs::shown().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
    const TGeometry geometry(moves);
    // The page size comes from the same geometry: 210 by 148 mm by default, 200 by 150 mm in the
    // last data row.
    const QList<PdfText::TWord> words = PrintedPage(geometry("edPageWidth"), geometry("edPageHeight"));
    if (QTest::currentTestFailed())
      return;
    const QStringList problems = PdfText::Mismatches(words, Back(geometry, grade, content), Tolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

  void questions_data()
  {
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<QStringList>("emptySchoolFields");
    // dpaState is 0 when the first pupil has attestation data, 1 when there is none, and 2 when
    // free lines are typed on the preview. It must equal Preview().DpaState().
    QTest::addColumn<int>("dpaState");
    // Answers are queued in order and used one per question. asked lists the questions expected,
    // in order.
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("printed");
    const QString class9 = Fixture(QStringLiteral("class9.xlsx"));
    const QStringList none;
    const QStringList both9{QStringLiteral("School1"), QStringLiteral("School2")};
    using Answers = QList<QMessageBox::StandardButton>;
    const auto yes = QMessageBox::Yes;
    const auto no = QMessageBox::No;
    QTest::newRow("all there") << class9 << none << 0 << Answers() << QStringList() << true;
    QTest::newRow("no school, Yes") << class9 << both9 << 0 << Answers{yes} << QStringList{AskSchool} << true;
    // A No leaves FPdf unwritten and the selection on the first pupil.
    QTest::newRow("no school, No") << class9 << both9 << 0 << Answers{no} << QStringList{AskSchool} << false;
    QTest::newRow("second school line alone empty, No")
        << class9 << QStringList{QStringLiteral("School2")} << 0 << Answers{no} << QStringList{AskSchool} << false;
    QTest::newRow("11th grade, its own lines empty") << Example11() << QStringList{QStringLiteral("School1_11")} << 0
                                                     << Answers{no} << QStringList{AskSchool} << false;
    // Only the shown grade's school lines count, so the 9th grade's empty lines raise nothing with
    // the 11th-grade workbook.
    QTest::newRow("11th grade, only the 9th grade's lines empty")
        << Example11() << both9 << 0 << Answers() << QStringList() << true;
    QTest::newRow("no attestation, Yes") << class9 << none << 1 << Answers{yes} << QStringList{AskDpa} << true;
    QTest::newRow("no attestation, No") << class9 << none << 1 << Answers{no} << QStringList{AskDpa} << false;
    QTest::newRow("free attestation lines") << class9 << none << 2 << Answers() << QStringList() << true;
    QTest::newRow("both, Yes and Yes") << class9 << both9 << 1 << Answers{yes, yes} << QStringList{AskSchool, AskDpa}
                                       << true;
    // A No to the first question ends the print, so the attestation question is never asked.
    QTest::newRow("both, No") << class9 << both9 << 1 << Answers{no} << QStringList{AskSchool} << false;
    // A Yes to the school question followed by a No to the attestation question still prints
    // nothing.
    QTest::newRow("both, Yes and No") << class9 << both9 << 1 << Answers{yes, no} << QStringList{AskSchool, AskDpa}
                                      << false;
  }

  void questions()
  {
    QFETCH(QString, workbook);
    QFETCH(QStringList, emptySchoolFields);
    QFETCH(int, dpaState);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, printed);
    Import(workbook);
    TCommonData common = Main().Document().CommonData();
    // Each name picks the field to clear. An unknown name leaves text null and fails the QVERIFY
    // below.
    for (const QString &field : emptySchoolFields) {
      QString *text = field == QLatin1String("School1")      ? &common.School1
                      : field == QLatin1String("School2")    ? &common.School2
                      : field == QLatin1String("School1_11") ? &common.School1_11
                                                             : nullptr;
      QVERIFY(text);
      text->clear();
    }
    // The cleared copy replaces the document's common data before printing.
    Main().Document().SetCommonData(common);
    if (dpaState != 0) {
      // The first pupil without attestation data, as the preview shows it;
      // then, for free lines, typed in on the preview.
      Main().Document().SetDpaMarks(0, {});
      // For free lines the attestation text is typed between two clicks on the preview content, as
      // a user would.
      if (dpaState == 2) {
        Main().Preview().ContentClicked();
        Child<QPlainTextEdit>(Main(), "mmDPA")->setPlainText(QStringLiteral("Математика - 9"));
        Main().Preview().ContentClicked();
      }
    }
    // Guards the row's premise: the preview must classify the attestation as the row says.
    QCOMPARE(Main().Preview().DpaState(), dpaState);
    // One queued answer per expected question. Unused answers do not matter, since init clears the
    // script.
    for (QMessageBox::StandardButton answer : answers)
      Dialogs::setNextAnswer(answer);
    PrintToFile();
    Child<QAction>(Main(), "acPrint")->trigger();

    QCOMPARE(Messages(), asked);
    // Every question recorded uses the confirmation icon, Yes and No buttons with the texts shown,
    // and No as the default.
    for (const Dialogs::TShown &shown : Dialogs::shown()) {
      QCOMPARE(shown.MessageIcon, Dialogs::Icon::Confirmation);
      QCOMPARE(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
      // Each spends a blank: the buttons say so, and Enter prints nothing.
      QCOMPARE(shown.ButtonTexts, (QStringList{QStringLiteral("Друкувати"), QStringLiteral("Не друкувати")}));
      QCOMPARE(shown.DefaultButton, QMessageBox::No);
    }
    // The file exists only when printing went ahead.
    QCOMPARE(QFile::exists(FPdf), printed);
    // A print moves the selection from the first pupil to the second; a refusal leaves it where it
    // was.
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), printed ? 1 : 0);
    if (!printed)
      return;
    const QList<PdfText::TWord> words = PrintedPage();
    if (QTest::currentTestFailed())
      return;
    // The first pupil was printed, whatever was missing.
    bool name = false;
    // The first word of the first pupil's FIO must be among the printed words.
    for (const PdfText::TWord &word : words)
      name = name || word.Text == Main().Document().Pupils().at(0).FIO.section(QLatin1Char(' '), 0, 0);
    QVERIFY(name);
  }

  // With no pupil chosen (all printed, say) a spread would print the
  // school's lines alone on a blank: nothing is printed, the user is told.
  void spreadWithoutAPupilPrintsNothing()
  {
    Import(Fixture(QStringLiteral("class9.xlsx")));
    // Row -1 leaves no pupil selected, and SelectedPupil follows the list.
    Child<QListWidget>(Main(), "lbPupils")->setCurrentRow(-1);
    QVERIFY(!Main().Document().SelectedPupil());
    PrintToFile();
    Child<QAction>(Main(), "acPrint")->trigger();
    // Exactly one message, the fixed no-pupil text, and no file.
    QCOMPARE(Messages(), QStringList{TPrinting::NoPupilText});
    QVERIFY(!QFile::exists(FPdf));
  }

  // After a single blank, the status bar says whose and which side; after
  // the class PDF, where it is, with its folder a click away (Enter closes).
  void saidAfterwards()
  {
    Import(Fixture(QStringLiteral("class9.xlsx")));
    PrintToFile();
    Child<QAction>(Main(), "acPrint")->trigger();
    // After a single blank, the status bar names the pupil by surname and initials, and the side.
    QCOMPARE(Child<QStatusBar>(Main(), "sStatusBar")->currentMessage(),
             QStringLiteral("Надруковано: Бондаренко О. П., розворот"));

    Dialogs::clearShown();
    // The class PDF goes beside job.pdf in the test's folder.
    const QString pdf = QFileInfo(FPdf).absolutePath() + QStringLiteral("/клас.pdf");
    // A default-constructed choice is queued for the class PDF, then the file name for the save.
    Dialogs::setNextClassPdfChoice(TClassPdfChoice{});
    Dialogs::setNextFileName(pdf);
    Child<QAction>(Main(), "acSaveClassPdf")->trigger();
    QVERIFY(QFile::exists(pdf));
    // The last message gives the path with native separators after a "\r".
    QCOMPARE(Messages().constLast(), QStringLiteral("PDF класу збережено:\r") + QDir::toNativeSeparators(pdf));
    QCOMPARE(Dialogs::shown().constLast().ButtonTexts,
             (QStringList{QStringLiteral("Відкрити теку"), QStringLiteral("Закрити")}));
    QCOMPARE(Dialogs::shown().constLast().DefaultButton, QMessageBox::No);
  }

  // A back side whose check finds an error asks before it spends a blank,
  // with "Не друкувати" for Enter; one pupil or none imported.
  void backSideWithAnErrorAsks_data()
  {
    QTest::addColumn<bool>("withClass");
    QTest::addColumn<int>("answer");
    QTest::newRow("a class, not printed") << true << int(QMessageBox::No);
    QTest::newRow("a class, printed anyway") << true << int(QMessageBox::Yes);
    // Without an import there is no pupil list, yet the back side still asks and, on No, prints
    // nothing.
    QTest::newRow("no class, not printed") << false << int(QMessageBox::No);
  }
  void backSideWithAnErrorAsks()
  {
    QFETCH(bool, withClass);
    QFETCH(int, answer);
    if (withClass)
      Import(Fixture(QStringLiteral("class9.xlsx")));
    // Only the back side is shown here; the director's line below is what fails its check.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    // A director's name so wide that it runs off the paper.
    Child<QLineEdit>(Main(), "edDirector")
        ->setText(QStringLiteral("Коваленко-Степаненко Олександра-Марія Володимирівна ").repeated(4));
    PrintToFile();
    // The one queued answer decides whether the file appears.
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Child<QAction>(Main(), "acPrint")->trigger();
    // The single question is the back side's error question, with No as its default.
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().constFirst().startsWith(QStringLiteral("На задній стороні є помилки")),
             qPrintable(Messages().constFirst()));
    QCOMPARE(Dialogs::shown().constFirst().DefaultButton, QMessageBox::No);
    QCOMPARE(QFile::exists(FPdf), answer == QMessageBox::Yes);
  }

  // An error of the whole class on the spread (here the year) spoils every
  // blank: printing asks first, "no" the default. A school with no name has
  // its own question and is not asked about twice.
  void spreadWithAClassErrorAsks_data()
  {
    QTest::addColumn<bool>("yearMissing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asks");
    QTest::newRow("no year, not printed")
        << true << int(QMessageBox::No) << "На розвороті є помилки, спільні для всього класу";
    QTest::newRow("no year, printed anyway")
        << true << int(QMessageBox::Yes) << "На розвороті є помилки, спільні для всього класу";
    QTest::newRow("no school name, asked once") << false << int(QMessageBox::Yes) << NoSchoolQuestion;
  }
  void spreadWithAClassErrorAsks()
  {
    QFETCH(bool, yearMissing);
    QFETCH(int, answer);
    QFETCH(QString, asks);
    Import(Fixture(QStringLiteral("class9.xlsx")));
    TCommonData common = Main().Document().CommonData();
    // With yearMissing, the year is empty but both school lines are filled, so the year is the
    // only class error. Otherwise the year is "26" and both 9th-grade school lines are empty, so
    // only the school question should come.
    common.GraduationYear = yearMissing ? QString() : QStringLiteral("26");
    common.School1 = yearMissing ? QStringLiteral("Загальноосвітня школа №5") : QString();
    common.School2 = yearMissing ? QStringLiteral("м. Житомира") : QString();
    Main().Document().SetCommonData(common);
    PrintToFile();
    // Import's messages are already gone; this also drops anything raised by setting the common
    // data.
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Child<QAction>(Main(), "acPrint")->trigger();
    // Exactly one message in both cases, so the school question is not followed by the class error
    // question.
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().constFirst().startsWith(asks), qPrintable(Messages().constFirst()));
    QCOMPARE(Dialogs::shown().constFirst().DefaultButton, QMessageBox::No);
    QCOMPARE(QFile::exists(FPdf), answer == QMessageBox::Yes);
  }

  void backSideAsksNothingAndStays()
  {
    Import(Fixture(QStringLiteral("class9.xlsx")));
    TCommonData common = Main().Document().CommonData();
    // These gaps concern only the spread: an empty first school line and no attestation for the
    // first pupil. Both would raise questions on a spread.
    common.School1.clear();
    Main().Document().SetCommonData(common);
    Main().Document().SetDpaMarks(0, {});
    // Confirms the first pupil now has no attestation, which on a spread would bring the
    // attestation question.
    QCOMPARE(Main().Preview().DpaState(), 1);
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("Етика"));
    PrintToFile();
    // Pressed twice. The back side leaves the selection on the first pupil, so both presses print
    // that pupil's back without a question.
    for (int press = 0; press < 2; ++press) {
      // Removed before each press, so each press has to write a new file.
      QFile::remove(FPdf);
      Child<QAction>(Main(), "acPrint")->trigger();
      QCOMPARE(Messages(), QStringList());
      QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), 0);
      QVERIFY(PrintedWords().contains(QStringLiteral("Етика")));
    }
  }

  void selectionAfterTheSpread_data()
  {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("printedName");
    QTest::newRow("first of four") << 0 << 1 << QStringLiteral("Бондаренко");
    QTest::newRow("third of four") << 2 << 3 << QStringLiteral("Коваль");
    // The last row has no next pupil, so the selection stays at 3.
    QTest::newRow("last") << 3 << 3 << QStringLiteral("Савчук");
  }

  void selectionAfterTheSpread()
  {
    QFETCH(int, row);
    QFETCH(int, next);
    QFETCH(QString, printedName);
    Import(Fixture(QStringLiteral("class9.xlsx")));
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), 4);
    Child<QListWidget>(Main(), "lbPupils")->setCurrentRow(row);
    PrintToFile();
    // Savchuk has no gender in the workbook: printing asks first, naming it.
    const bool faulty = printedName == QStringLiteral("Савчук");
    if (faulty)
      Dialogs::setNextAnswer(QMessageBox::Yes);
    Child<QAction>(Main(), "acPrint")->trigger();
    if (faulty) {
      QCOMPARE(Messages().size(), 1);
      // The message names the pupil and gives the workbook reference of the fault.
      QVERIFY2(Messages().constFirst().startsWith(QStringLiteral("У додатку «Савчук Денис Андрійович» є помилки")) &&
                   Messages().constFirst().contains(QStringLiteral("C6: Не вказано стать")),
               qPrintable(Messages().constFirst()));
    } else {
      QCOMPARE(Messages(), QStringList());
    }
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), next);
    // The pupil selected at the press was printed, no other.
    const QStringList words = PrintedWords();
    // Each surname is printed only when it is the expected one, so exactly one pupil's spread was
    // printed.
    for (const QString &surname :
         {QStringLiteral("Бондаренко"), QStringLiteral("Мельник"), QStringLiteral("Коваль"), QStringLiteral("Савчук")})
      QCOMPARE(words.contains(surname), surname == printedName);
    // The common school lines were printed along with the pupil.
    QVERIFY(words.contains(QStringLiteral("Житомира")));
    // The preview moved with the selection: it shows the next pupil now.
    QCOMPARE(Main().Document().SelectedPupil(), &Main().Document().Pupils().at(next));
  }

  void printerDialog_data()
  {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }

  void printerDialog()
  {
    QFETCH(bool, accepted);
    Import(Fixture(QStringLiteral("class9.xlsx")));
    PrintToFile();
    // The queued answer closes the print dialog as if OK or Cancel had been pressed.
    Dialogs::setNextPrintAccepted(accepted);
    Child<QAction>(Main(), "acSelectPrinter")->trigger();
    // Only the print dialog is recorded, with no message before or after it.
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(Dialogs::shown().constFirst().Kind, QStringLiteral("print"));
    QCOMPARE(QFile::exists(FPdf), accepted);
    // Printing through the dialog advances the selection just as acPrint does.
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), accepted ? 1 : 0);
  }

  // The test page, even before any workbook: through the print dialog to
  // the current printer (a file), for the side and grade shown.
  void testPage_data()
  {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("eleventh");
    QTest::addColumn<QString>("heading");
    QTest::newRow("spread, 9th") << true << false << false << "Тестова сторінка: розворот, 9 клас; без зсуву принтера";
    QTest::newRow("back, 11th") << true << true << true
                                << "Тестова сторінка: задня сторона, 11 клас; без зсуву принтера";
    // Cancelled: no heading is checked, since no file is written.
    QTest::newRow("dialog cancelled") << false << false << false << QString();
  }

  void testPage()
  {
    QFETCH(bool, accepted);
    QFETCH(bool, back);
    QFETCH(bool, eleventh);
    QFETCH(QString, heading);
    // Each action is triggered once from the starting state, switching to the back side and to the
    // 11th grade.
    if (back)
      Child<QAction>(Main(), "acSideSwitch")->trigger();
    if (eleventh)
      Child<QAction>(Main(), "acSetClass")->trigger();
    PrintToFile();
    Dialogs::setNextPrintAccepted(accepted);
    // There is no Import here: the test page needs no workbook.
    Child<QAction>(Main(), "acPrintTestPage")->trigger();
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(Dialogs::shown().constFirst().Kind, QStringLiteral("print"));
    QCOMPARE(QFile::exists(FPdf), accepted);
    if (!accepted)
      return;
    const QList<PdfText::TWord> words = PrintedPage();
    if (QTest::currentTestFailed())
      return;
    // Each search gets a fresh all-false mask of used words, so it sees the whole page. The
    // heading must occur exactly once.
    QCOMPARE(PdfText::Occurrences(words, QList<bool>(words.size(), false), heading).size(), 1);
    // A corner's label 1 mm right of and below its cross.
    const struct
    {
      QString Text;
      double Left, Top;
    } labels[] = {{QStringLiteral("20; 20"), 21, 21}, {QStringLiteral("190; 128"), 191, 129}};
    // The crosses stand 20 mm in from the corners of the 210 by 148 mm page: 210 - 20 = 190 and
    // 148 - 20 = 128. Each label starts 1 mm to the right of and 1 mm below its cross.
    for (const auto &label : labels) {
      const auto found = PdfText::Occurrences(words, QList<bool>(words.size(), false), label.Text);
      QCOMPARE(found.size(), 1);
      // The top of the label's first word is compared with Top; Left is the occurrence's left
      // edge.
      const double top = words.at(found.constFirst().Words.constFirst()).YMin;
      QVERIFY2(std::abs(found.constFirst().Left - label.Left) < Tolerance && std::abs(top - label.Top) < Tolerance,
               qPrintable(QStringLiteral("%1 at %2, %3").arg(label.Text).arg(found.constFirst().Left).arg(top)));
    }
  }

  // The offset belongs to a printer queue: with a file or no printer at all
  // the dialog does not open and says why.
  void offsetNeedsAQueue_data()
  {
    QTest::addColumn<bool>("toFile");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("no printer") << false;
  }

  void offsetNeedsAQueue()
  {
    QFETCH(bool, toFile);
    // Without PrintToFile the printer stays at what Qt gives on a machine with no printer.
    if (toFile)
      PrintToFile();
    // The settings file's bytes before the action. Equal bytes afterwards mean nothing was saved.
    const QByteArray settings = ReadBytes(SettingsFileName());
    Child<QAction>(Main(), "acPrinterOffset")->trigger();
    QCOMPARE(Messages(), QStringList{TPrinting::NoQueueForOffsetText});
    QCOMPARE(Dialogs::shown().constFirst().MessageIcon, Dialogs::Icon::Information);
    // The offset dialog was never created as a child of the window.
    QCOMPARE(Main().findChild<TPrinterOffsetF *>(), nullptr);
    QVERIFY(Main().Printing().Offsets.IsEmpty());
    QCOMPARE(ReadBytes(SettingsFileName()), settings);
  }

  void noPrinter()
  {
    Import(Fixture(QStringLiteral("class9.xlsx")));
    // No PrintToFile in this test, so the printer is as Qt made it.
    QPrinter &printer = Main().Printing().CurrentPrinter();
    // What Qt makes of a machine without printers: no name, and PDF output
    // to no file.
    QCOMPARE(printer.printerName(), QString());
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), QString());
    // The folder's files before the press, so the check below can show that none was added.
    const QStringList before = QDir(FFolder->path()).entryList(QDir::Files);
    Child<QAction>(Main(), "acPrint")->trigger();
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(Dialogs::shown().constFirst().Kind, QStringLiteral("message"));
    QCOMPARE(Dialogs::shown().constFirst().Text, NoDeviceMode);
    QCOMPARE(Dialogs::shown().constFirst().MessageIcon, Dialogs::Icon::Error);
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), 0);
    // No file appeared in the test's folder, and no PDF in the working directory.
    QCOMPARE(QDir(FFolder->path()).entryList(QDir::Files), before);
    QCOMPARE(QDir::current().entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
  }

  // The resolution and printing offset of a real QPrinter writing PDF must
  // agree with what it reports as its page and paper rectangles.
  void printerMeasurements_data()
  {
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<bool>("ownMargins");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // -1 marks the row where the exact offsets are unknown and only have to be positive.
    QTest::newRow("default margins") << false << false << -1.0 << -1.0;
    // 12.7 mm and 6.35 mm are half an inch and a quarter inch, and the offsets come out in inches:
    // 0.5 and 0.25.
    QTest::newRow("margins half and quarter inch") << false << true << 0.5 << 0.25;
    // With full page, the page and paper rectangles share a corner, so the offset is 0 whatever
    // margins were set.
    QTest::newRow("full page") << true << false << 0.0 << 0.0;
    QTest::newRow("full page with margins set") << true << true << 0.0 << 0.0;
  }

  void printerMeasurements()
  {
    QFETCH(bool, fullPage);
    QFETCH(bool, ownMargins);
    QFETCH(double, left);
    QFETCH(double, top);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("offsets.pdf")));
    // 148 by 210 mm turned landscape gives the 210 by 148 mm blank.
    printer.setPageSize(
        QPageSize(QSizeF(148, 210), QPageSize::Millimeter, QStringLiteral("blank"), QPageSize::ExactMatch));
    printer.setPageOrientation(QPageLayout::Landscape);
    if (ownMargins)
      QVERIFY(printer.setPageMargins(QMarginsF(12.7, 6.35, 5, 5), QPageLayout::Millimeter));
    printer.setFullPage(fullPage);

    TMmDevice device;
    ReadPrinterResolution(printer, device);
    ReadPrinterOffsets(printer, device);

    // A HighResolution PDF printer reports 1200 dpi, and the device must read the same for both
    // axes.
    const int resolution = printer.resolution();
    QCOMPARE(resolution, 1200);
    QCOMPARE(device.PrinterDpiX, resolution);
    QCOMPARE(device.PrinterDpiY, resolution);
    // The page rectangle's corner minus the paper rectangle's corner, in device pixels: 600 pixels
    // across in the half-inch row.
    const QPointF offset =
        printer.pageRect(QPrinter::DevicePixel).topLeft() - printer.paperRect(QPrinter::DevicePixel).topLeft();
    // Offsets are held in inches: 600 / 1200 = 0.5 in the half-inch row.
    QCOMPARE(device.PrinterOffsetLeft, offset.x() / resolution);
    QCOMPARE(device.PrinterOffsetTop, offset.y() / resolution);
    if (left >= 0) {
      QCOMPARE(device.PrinterOffsetLeft, left);
      QCOMPARE(device.PrinterOffsetTop, top);
    } else {
      QVERIFY(device.PrinterOffsetLeft > 0 && device.PrinterOffsetTop > 0);
    }
    // The paper's left edge is pixel -offset.
    QCOMPARE(MmToPrinterX(device, 0), -qRound(offset.x()));
  }
};

// Creates the application and runs every slot of TestPrintJob, each data row between its own init
// and cleanup.
QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
