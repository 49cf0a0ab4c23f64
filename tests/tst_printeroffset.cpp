// A printer's offset: how it is written and read, the table of offsets per
// queue, the whole print moved by it (every text of both sides, read back
// from the PDF, and every line of the test page), and the test page itself:
// its crosshair labels, line names and heading where they belong.

#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "print/uPdfDevice.h"
#include "print/uTestPage.h"
#include "pupils/uPupils.h"
#include "store/uPrinterOffsets.h"

#include "TestCanvasRecorder.h"
#include "TestFixture.h"
#include "TestPdfText.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

/// How exactly a shifted print must repeat the print without offset (mm).
constexpr double ShiftTolerance = 0.02;
/// How exactly the test page's labels stand where they belong (mm).
constexpr double PlaceTolerance = 0.05;

/// The words of the only page of a PDF; none (with a warning) otherwise.
QList<PdfText::TWord> OnlyPageWords(const QString &pdf)
{
  QString error;
  const auto pages = PdfText::Pages(pdf, error);
  // A missing result and a PDF with other than one page both give an empty list, so a caller's
  // size or search check fails instead of comparing against the wrong page; the warning names the
  // file and says which case happened.
  if (!pages || pages->size() != 1) {
    qWarning("%s: %s", qPrintable(pdf), pages ? "not one page" : qPrintable(error));
    return {};
  }
  // Only reached with exactly one page, so constFirst always has a page to read.
  return pages->constFirst().Words;
}

/// The words, each moved by `shift`, as texts expected at those places.
QList<PdfText::TExpected> Moved(const QList<PdfText::TWord> &words, const QPointF &shift)
{
  // Each word becomes a left-anchored text whose place is its left edge and bottom, both moved by
  // the shift; a word with XMin 20 and YMax 30 under a shift of (1.5, -0.7) is expected at 21.5,
  // 29.3.
  QList<PdfText::TExpected> expected;
  for (const PdfText::TWord &word : words)
    expected.append({word.Text, PdfText::TAnchor::Left, word.XMin + shift.x(), word.YMax + shift.y()});
  return expected;
}

/// The one occurrence of a text of several words on a page: its left end,
/// right end, top and bottom. False when it is not there once.
bool FindOnce(const QList<PdfText::TWord> &words, const QString &text, QRectF &box)
{
  // Every word of the page goes in with a false flag, so the search may use any of them; two or
  // more hits count as a failure just as none does.
  const QList<PdfText::TFound> found = PdfText::Occurrences(words, QList<bool>(words.size(), false), text);
  if (found.size() != 1)
    return false;
  const PdfText::TFound &f = found.constFirst();
  // The top comes from the first matched word's YMin, while the left, right and bottom come from
  // the found record itself.
  box = QRectF(QPointF(f.Left, words.at(f.Words.constFirst()).YMin), QPointF(f.Right, f.Bottom));
  return true;
}

/// The lines a page source draws on a 600 dpi printer with that shift.
QList<QLineF> RecordedLines(const TPageSource &source, const QPointF &shift)
{
  // The recorder and the device both use 600 dpi, so the recorded lines are in printer pixels and
  // can be compared with pixel values such as the outline's.
  TRecordingDevice recorder(600);
  TMmDevice device = PrinterDevice(600, 600);
  // The shift is given in millimetres on the device; the page source draws only its page 0 through
  // it.
  device.ShiftXMm = shift.x();
  device.ShiftYMm = shift.y();
  QPainter canvas(&recorder);
  source.DrawPage(0, canvas, device);
  // Painting is ended before the engine's recorded lines are read out.
  canvas.end();
  QList<QLineF> lines;
  for (const TRecordingEngine::TLine &line : recorder.Engine().Lines)
    lines << line.Line;
  return lines;
}

} // namespace

// Registers the side type with Qt so QTest::addColumn and QFETCH can carry it in the data tables.
Q_DECLARE_METATYPE(TClassSides)

class TestPrinterOffset : public QObject
{
  Q_OBJECT

  TTestFolder FDir;
  // Shared by every test function: the workbook is read once in initTestCase, the fonts stay as
  // constructed and the common data is filled there too.
  TClassWorkbook FBook;
  TFontSet FFonts;
  TCommonData FCommon;

  /// A layout of the default blank, or of a blank of another size.
  static std::unique_ptr<TLayout> Layout(int width = 210, int height = 148)
  {
    // The page size goes in through the layout's dialog fields, and DialogToLayout applies them;
    // 210 x 148 is used unless another size is passed.
    auto layout = std::make_unique<TLayout>();
    layout->SetFieldText(QStringLiteral("edPageWidth"), QString::number(width));
    layout->SetFieldText(QStringLiteral("edPageHeight"), QString::number(height));
    layout->DialogToLayout();
    return layout;
  }

  /// Prints the source to a PDF with that shift; its words.
  QList<PdfText::TWord> Printed(const TLayout &layout, const TPageSource &source, const QPointF &shift,
                                const QString &name)
  {
    // The device lives only inside the inner block, so the PDF is read back after the device is
    // gone.
    const QString path = FDir.Path(name);
    {
      TPdfFileDevice device(path);
      device.SetShift(shift);
      // When printing fails the words list is empty, which makes the callers' checks fail.
      if (!PrintDocument(device, layout, source).Printed())
        return {};
    }
    return OnlyPageWords(path);
  }

private slots:
  void initTestCase()
  {
    // Every test that prints relies on this workbook, so a problem in reading it stops the whole
    // run here.
    QCOMPARE(ReadClassWorkbook(QStringLiteral(ORNAVEL_FIXTURES "/class9.xlsx"), FBook).Problem,
             TClassImportProblem::None);
    // These common texts go into each class print built from FCommon.
    FCommon.GraduationYear = QStringLiteral("13");
    FCommon.School1 = QStringLiteral("Загальноосвітня школа №5");
    FCommon.School2 = QStringLiteral("м. Житомира");
    FCommon.School1_11 = QStringLiteral("Житомирського ліцею №2");
    FCommon.School2_11 = QStringLiteral("Житомирської міської ради");
  }

  // Each test function gets a fresh folder, so the PDF names reused across rows do not clash.
  void init() { QVERIFY(FDir.Init()); }
  void cleanup() { FDir.Cleanup(); }

  void parsePrinterOffset_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("reason");
    // The expected reasons are parts of the error text: a rejected row passes when the message
    // contains its reason.
    const QString syntax = QStringLiteral("записано неправильно");
    const QString notNumber = QStringLiteral("не є числом");
    const QString range = QStringLiteral("виходить за межі");
    const QString step = QStringLiteral("точніше, ніж до 0,1 мм");
    // Either a comma or a semicolon may separate X from Y; decimal commas are accepted only with a
    // semicolon between, so "1,5,-0,7" is rejected as wrongly written.
    QTest::newRow("comma between, point decimals") << "1.5,-0.7" << true << 1.5 << -0.7 << QString();
    QTest::newRow("semicolon between, comma decimals") << "1,5;-0,7" << true << 1.5 << -0.7 << QString();
    QTest::newRow("semicolon between, point decimals") << "1.5;-0.7" << true << 1.5 << -0.7 << QString();
    QTest::newRow("blanks, plus sign, whole numbers") << " +2 , 3.0 " << true << 2.0 << 3.0 << QString();
    // The typographic minus sign is accepted like the ASCII one.
    QTest::newRow("typographic minus") << "\u22121,5;0" << true << -1.5 << 0.0 << QString();
    // ±20 mm is accepted, while 20.1 or -25 falls outside the range.
    QTest::newRow("the limits") << "20,-20" << true << 20.0 << -20.0 << QString();
    // "0.10" passes because its value is a whole number of tenths; "1.25" fails with the 0.1 mm
    // step reason.
    QTest::newRow("trailing zero, no leading one") << "0.10,.5" << true << 0.1 << 0.5 << QString();
    QTest::newRow("comma decimals with a comma between") << "1,5,-0,7" << false << 0.0 << 0.0 << syntax;
    QTest::newRow("one number") << "1.5" << false << 0.0 << 0.0 << syntax;
    QTest::newRow("nothing") << "" << false << 0.0 << 0.0 << syntax;
    QTest::newRow("three numbers") << "1;2;3" << false << 0.0 << 0.0 << syntax;
    QTest::newRow("X no number") << "abc,1" << false << 0.0 << 0.0
                                 << QStringLiteral("по горизонталі (X): «abc» ") + notNumber;
    QTest::newRow("Y no number") << "1;x" << false << 0.0 << 0.0
                                 << QStringLiteral("по вертикалі (Y): «x» ") + notNumber;
    QTest::newRow("Y empty") << "1;" << false << 0.0 << 0.0 << QStringLiteral("по вертикалі (Y): Зсув не вказано");
    // Exponent notation, nan and inf are all refused as not numbers rather than parsed as doubles.
    QTest::newRow("exponent") << "1e1,0" << false << 0.0 << 0.0 << notNumber;
    QTest::newRow("not a number") << "nan;0" << false << 0.0 << 0.0 << notNumber;
    QTest::newRow("infinity") << "0;inf" << false << 0.0 << 0.0 << notNumber;
    QTest::newRow("X beyond 20 mm") << "20.1,0" << false << 0.0 << 0.0 << range;
    QTest::newRow("Y beyond -20 mm") << "0;-25" << false << 0.0 << 0.0 << range;
    QTest::newRow("finer than 0.1 mm") << "1.25,0" << false << 0.0 << 0.0 << step;
  }

  void parsePrinterOffset()
  {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, reason);
    // Preset to (99, 99) so a rejected text can be shown to leave the offset untouched.
    QPointF offset(99, 99);
    QString error;
    QCOMPARE(ParsePrinterOffset(text, offset, error), accepted);
    if (accepted) {
      QCOMPARE(offset, QPointF(x, y));
      QCOMPARE(error, QString());
    } else {
      QCOMPARE(offset, QPointF(99, 99));
      QVERIFY2(error.contains(reason), qPrintable(error));
    }
  }

  void statusText_data()
  {
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QString>("text");
    // Millimetres are shown with one decimal and a comma; a negative Y reads as up and a positive
    // Y as down, a zero part is left out, and (0, 0) gives an empty text.
    QTest::newRow("right and up") << QPointF(1.5, -0.7)
                                  << QStringLiteral("Зсув принтера «blank»: 1,5 мм праворуч, 0,7 мм вгору");
    QTest::newRow("left only") << QPointF(-2, 0) << QStringLiteral("Зсув принтера «blank»: 2,0 мм ліворуч");
    QTest::newRow("down only") << QPointF(0, 0.3) << QStringLiteral("Зсув принтера «blank»: 0,3 мм вниз");
    QTest::newRow("none") << QPointF(0, 0) << QString();
  }

  void statusText()
  {
    QFETCH(QPointF, offset);
    QFETCH(QString, text);
    QCOMPARE(PrinterOffsetStatusText(QStringLiteral("blank"), offset), text);
  }

  // Setting a queue's offset in a table that holds "blank" (1.5; -0.7).
  void offsetsTable_data()
  {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QPointF>("blank");
    QTest::addColumn<QPointF>("stored");
    // Each row starts from a table where "blank" already holds this offset.
    const QPointF before(1.5, -0.7);
    QTest::newRow("another queue") << "Каб. 12" << QPointF(2.3, 0.4) << true << QStringList{"blank", "Каб. 12"}
                                   << before << QPointF(2.3, 0.4);
    // Queue names match without regard to case: "BLANK" replaces the entry for "blank", and the
    // list of queues still spells it "blank".
    QTest::newRow("the same queue in capitals")
        << "BLANK" << QPointF(-1, 1) << true << QStringList{"blank"} << QPointF(-1, 1) << QPointF(-1, 1);
    // Stored offsets are rounded to 0.1 mm: 1.26 becomes 1.3 and -0.74 becomes -0.7.
    QTest::newRow("rounded to 0.1 mm") << "blank" << QPointF(1.26, -0.74) << true << QStringList{"blank"}
                                       << QPointF(1.3, -0.7) << QPointF(1.3, -0.7);
    // A zero offset removes the queue, after which Of gives a null point for it.
    QTest::newRow("none forgets the queue")
        << "blank" << QPointF(0, 0) << true << QStringList() << QPointF() << QPointF();
    // An offset out of range or infinite is refused, and the table keeps its earlier value.
    QTest::newRow("beyond 20 mm") << "blank" << QPointF(20.5, 0) << false << QStringList{"blank"} << before << before;
    QTest::newRow("infinite") << "blank" << QPointF(0, -qInf()) << false << QStringList{"blank"} << before << before;
    // An empty queue name is refused, and looking it up gives a null point.
    QTest::newRow("no queue (a file)") << "" << QPointF(1, 1) << false << QStringList{"blank"} << before << QPointF();
  }

  void offsetsTable()
  {
    QFETCH(QString, queue);
    QFETCH(QPointF, offset);
    QFETCH(bool, accepted);
    QFETCH(QStringList, queues);
    QFETCH(QPointF, blank);
    QFETCH(QPointF, stored);
    TPrinterOffsets offsets;
    QVERIFY(offsets.Set(QStringLiteral("blank"), QPointF(1.5, -0.7)));
    QCOMPARE(offsets.Set(queue, offset), accepted);
    QCOMPARE(offsets.Queues(), queues);
    QCOMPARE(offsets.Of(QStringLiteral("blank")), blank);
    QCOMPARE(offsets.Of(queue), stored);
    // A queue that was never set reads as a null point, not as an error.
    QCOMPARE(offsets.Of(QStringLiteral("never calibrated")), QPointF());
  }

  void queueNameAsKey_data()
  {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "blank"
                           << "blank";
    // Backslashes and blanks inside the name stay as they are in the key.
    QTest::newRow("blanks and a share") << "\\\\server\\HP LaserJet 1020"
                                        << "\\\\server\\HP LaserJet 1020";
    // The characters = ; [ ] and % itself are percent-encoded; encoding % as %25 is what lets
    // QueueOfPrinterOffsetKey decode every key without ambiguity.
    QTest::newRow("what a key cannot hold") << "a=b;c[d]%"
                                            << "a%3Db%3Bc%5Bd%5D%25";
    // Blanks at the ends, a tab and non-ASCII letters are percent-encoded too, so the round trip
    // below gives back exactly the queue name.
    QTest::newRow("blanks at the ends") << " edge "
                                        << "%20edge%20";
    QTest::newRow("Cyrillic") << "Каб.1"
                              << "%D0%9A%D0%B0%D0%B1.1";
    QTest::newRow("a tab") << "a\tb"
                           << "a%09b";
  }

  void queueNameAsKey()
  {
    QFETCH(QString, queue);
    QFETCH(QString, key);
    QCOMPARE(PrinterOffsetKey(queue), key);
    QCOMPARE(QueueOfPrinterOffsetKey(key), queue);
  }

  // Every text of a side printed with an offset lies exactly where it lies
  // without one, moved by the offset.
  void wholePrintMoves_data()
  {
    // The rows cover both sides and both grades, with shifts in both directions, down to a 0.1 mm
    // step.
    QTest::addColumn<TClassSides>("side");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("spread, 9th, right and up") << TClassSides::Spread << 1 << QPointF(1.5, -0.7);
    QTest::newRow("back, 9th, right and up") << TClassSides::Back << 1 << QPointF(1.5, -0.7);
    QTest::newRow("spread, 11th, right and up") << TClassSides::Spread << 2 << QPointF(1.5, -0.7);
    QTest::newRow("back, 11th, right and up") << TClassSides::Back << 2 << QPointF(1.5, -0.7);
    QTest::newRow("spread, 9th, left and down") << TClassSides::Spread << 1 << QPointF(-3.2, 2.4);
    QTest::newRow("back, 11th, left and down") << TClassSides::Back << 2 << QPointF(-0.1, 0.1);
  }

  void wholePrintMoves()
  {
    // The PDFs are read back with pdftotext and pdfinfo, so without them the test is skipped
    // rather than failed.
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    QFETCH(TClassSides, side);
    QFETCH(int, grade);
    QFETCH(QPointF, shift);
    const auto layout = Layout();
    // The back side's texts are filled in so the back-side rows have words to compare.
    TClassPrint print{*layout, FFonts, FCommon, grade, FBook.Pupils, FBook.SubjectNames, FBook.DpaSubjectNames};
    print.Back.Facults = QStringList{QStringLiteral("Основи програмування"), QStringLiteral("Етика")};
    print.Back.Get = QStringLiteral("свідоцтво з відзнакою");
    print.Back.Award = QStringLiteral("з математики");
    print.Back.Medal = QStringLiteral("золотою");
    print.Back.Director = QStringLiteral("Петренко П. П.");
    print.Back.RegNum = QStringLiteral("123");
    print.IssueDate = QDate(2013, 6, 20);
    // Only the pupil at index 0 is printed, on the side given by the row.
    const TClassPages pages(print, {0}, side, false);

    // Both prints use the same layout and pages and differ only in the shift, so any change in a
    // word's place comes from the shift.
    const QList<PdfText::TWord> plain = Printed(*layout, pages, QPointF(), QStringLiteral("plain.pdf"));
    const QList<PdfText::TWord> shifted = Printed(*layout, pages, shift, QStringLiteral("shifted.pdf"));
    // Requiring at least ten words keeps an empty or nearly empty print from passing the
    // comparison trivially.
    QVERIFY2(plain.size() >= 10, qPrintable(QString::number(plain.size())));
    QCOMPARE(shifted.size(), plain.size());
    // Every shifted word must stand within 0.02 mm of its unshifted place moved by the shift.
    const QStringList problems = PdfText::Mismatches(shifted, Moved(plain, shift), ShiftTolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

  // The crosshairs' coordinates stand 1 mm right of and 1 mm below each
  // corner's cross (above the centre's), and move with the offset.
  void testPageCrossLabels_data()
  {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");    ///< the label's top; NaN: its bottom is given
    QTest::addColumn<double>("bottom"); ///< used when top is NaN
    const QPointF offset(1.5, -0.7);
    const double none = qQNaN();
    // On 210 x 148 the corner crosses stand 20 mm in from the edges (190 = 210 - 20, 128 = 148 -
    // 20), and the centre is at 105, 74; each label starts 1 mm right of and 1 mm below its cross,
    // so "20; 20" is at 21, 21.
    QTest::newRow("top left") << 210 << 148 << offset << "20; 20" << 21.0 << 21.0 << none;
    QTest::newRow("top right") << 210 << 148 << offset << "190; 20" << 191.0 << 21.0 << none;
    QTest::newRow("bottom left") << 210 << 148 << offset << "20; 128" << 21.0 << 129.0 << none;
    QTest::newRow("bottom right") << 210 << 148 << offset << "190; 128" << 191.0 << 129.0 << none;
    // The centre's label stands above its cross, so its bottom is checked instead of its top: 74 -
    // 1 = 73.
    QTest::newRow("centre") << 210 << 148 << offset << "105; 74" << 106.0 << none << 73.0;
    QTest::newRow("200 x 150, bottom right") << 200 << 150 << QPointF(-2, 1.3) << "180; 130" << 181.0 << 131.0 << none;
    // An odd page size puts the centre on half millimetres, 105.5; 74.5, written with decimal
    // commas.
    QTest::newRow("211 x 149, centre in halves")
        << 211 << 149 << QPointF(0.4, 0.2) << "105,5; 74,5" << 106.5 << none << 73.5;
  }

  void testPageCrossLabels()
  {
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPointF, shift);
    QFETCH(QString, label);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, bottom);
    const auto layout = Layout(width, height);
    const TTestPage page(*layout, 1, false);
    QRectF plain;
    QRectF shifted;
    QVERIFY2(FindOnce(Printed(*layout, page, QPointF(), QStringLiteral("plain.pdf")), label, plain), qPrintable(label));
    QVERIFY2(FindOnce(Printed(*layout, page, shift, QStringLiteral("shifted.pdf")), label, shifted), qPrintable(label));
    // A NaN top picks the bottom-edge check used for the centre label.
    const double y = std::isnan(top) ? plain.bottom() : plain.top();
    const double expectedY = std::isnan(top) ? bottom : top;
    QVERIFY2(std::abs(plain.left() - left) <= PlaceTolerance && std::abs(y - expectedY) <= PlaceTolerance,
             qPrintable(QStringLiteral("at %1, %2").arg(plain.left()).arg(y)));
    // The movement is measured between the top-left corners of the two label boxes and must equal
    // the shift within 0.02 mm.
    const QPointF moved = shifted.topLeft() - plain.topLeft();
    QVERIFY2(std::abs(moved.x() - shift.x()) <= ShiftTolerance && std::abs(moved.y() - shift.y()) <= ShiftTolerance,
             qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));
  }

  // The lines of the side and grade shown, each name ending 0.3 mm before
  // its line's end just above it; the other side's and grade's lines not
  // there; the heading naming side, grade and offset.
  void testPageLines_data()
  {
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QPointF>>("ends"); ///< the right end and bottom of each name
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("heading");
    // Each pair is a name's right end and bottom in page millimetres; since a name ends 0.3 mm
    // before its line's end, 39.7 means the line ends at 40 mm.
    QTest::newRow("spread, 9th") << false << 1 << QPointF()
                                 << QStringList{"Серія", "закінчи__", "у 20__ році", "Пройш__"}
                                 << QList<QPointF>{{39.7, 21.7}, {21.7, 43.7}, {37.7, 43.7}, {125.7, 85.7}}
                                 << QStringList{"здобу__", "в 20__ році", "День"}
                                 << "Тестова сторінка: розворот, 9 клас; без зсуву принтера";
    QTest::newRow("spread, 11th") << false << 2 << QPointF() << QStringList{"здобу__", "в 20__ році"}
                                  << QList<QPointF>{{18.7, 43.7}, {18.7, 49.7}}
                                  << QStringList{"закінчи__", "у 20__ році", "засвої__"}
                                  << "Тестова сторінка: розворот, 11 клас; без зсуву принтера";
    QTest::newRow("back, 9th") << true << 1 << QPointF() << QStringList{"одержа__", "День", "Рік"}
                               << QList<QPointF>{{83.7, 58.7}, {26.7, 117.7}, {69.7, 117.7}}
                               << QStringList{"Серія", "__ медаллю"}
                               << "Тестова сторінка: задня сторона, 9 клас; без зсуву принтера";
    // The ends in this row are absolute places on the shifted print, so they already include the
    // 1.5 mm to the right and 0.7 mm up.
    QTest::newRow("back, 11th, shifted")
        << true << 2 << QPointF(1.5, -0.7) << QStringList{"__ медаллю", "Місяць"}
        << QList<QPointF>{{59.2, 69.0}, {59.2, 117.0}} << QStringList{"одержа__", "Номер"}
        << "Тестова сторінка: задня сторона, 11 клас; зсув принтера 1,5 мм праворуч, 0,7 мм вгору";
  }

  void testPageLines()
  {
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    QFETCH(bool, back);
    QFETCH(int, grade);
    QFETCH(QPointF, shift);
    QFETCH(QStringList, names);
    QFETCH(QList<QPointF>, ends);
    QFETCH(QStringList, absent);
    QFETCH(QString, heading);
    const auto layout = Layout();
    const QList<PdfText::TWord> words =
        Printed(*layout, TTestPage(*layout, grade, back), shift, QStringLiteral("page.pdf"));
    QVERIFY(!words.isEmpty());
    // Each name must occur exactly once and end within 0.05 mm of its expected right end and
    // bottom.
    for (qsizetype i = 0; i < names.size(); ++i) {
      QRectF box;
      QVERIFY2(FindOnce(words, names.at(i), box), qPrintable(names.at(i)));
      QVERIFY2(
          std::abs(box.right() - ends.at(i).x()) <= PlaceTolerance &&
              std::abs(box.bottom() - ends.at(i).y()) <= PlaceTolerance,
          qPrintable(QStringLiteral("%1 ends at %2, bottom %3").arg(names.at(i)).arg(box.right()).arg(box.bottom())));
    }
    // A name belonging to the other side or grade must not occur at all.
    for (const QString &name : absent)
      QVERIFY2(PdfText::Occurrences(words, QList<bool>(words.size(), false), name).isEmpty(), qPrintable(name));
    QRectF box;
    // The heading is searched as a single text of several words and must occur exactly once.
    QVERIFY2(FindOnce(words, heading, box), qPrintable(heading));
  }

  // No line's name, ruler number or heading runs into a crosshair or its
  // label: the crosses are what a user reads against the light.
  void testPageCrossesStandClear_data()
  {
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("grade");
    QTest::newRow("spread, 9th") << false << 1;
    QTest::newRow("spread, 11th") << false << 2;
    QTest::newRow("back, 9th") << true << 1;
    QTest::newRow("back, 11th") << true << 2;
  }

  void testPageCrossesStandClear()
  {
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    QFETCH(bool, back);
    QFETCH(int, grade);
    const auto layout = Layout();
    const QList<PdfText::TWord> words =
        Printed(*layout, TTestPage(*layout, grade, back), QPointF(), QStringLiteral("page.pdf"));
    QVERIFY(!words.isEmpty());
    // Each arm becomes a thin rectangle 10 mm long and 0.6 mm across, so a word passing closer
    // than 0.3 mm to an arm counts as touching it.
    constexpr double Arm = 5.0;   // mm each way from the centre
    constexpr double Clear = 0.3; // mm kept free beside an arm
    QList<QRectF> marks;
    QList<qsizetype> labelWords;
    // The crosses come from the page size, so the labels looked for are the ones the test page
    // computes for itself.
    for (const QPointF &cross : TestPageCrosses(layout->PageWidth(), layout->PageHeight())) {
      marks << QRectF(cross.x() - Arm, cross.y() - Clear, 2 * Arm, 2 * Clear)
            << QRectF(cross.x() - Clear, cross.y() - Arm, 2 * Clear, 2 * Arm);
      const QString label = TestPageCrossLabel(cross);
      const auto found = PdfText::Occurrences(words, QList<bool>(words.size(), false), label);
      // Every cross must have exactly one label; its box is added to the marks, and its words are
      // set aside so that they are not checked against themselves.
      QVERIFY2(found.size() == 1, qPrintable(label));
      const PdfText::TFound &f = found.constFirst();
      marks << QRectF(QPointF(f.Left, words.at(f.Words.constFirst()).YMin), QPointF(f.Right, f.Bottom));
      labelWords << f.Words;
    }
    QStringList crossing;
    // Every other word's box is tested against every mark, and each contact is listed with the
    // word and its place.
    for (qsizetype w = 0; w < words.size(); ++w) {
      if (labelWords.contains(w))
        continue;
      const PdfText::TWord &word = words.at(w);
      const QRectF box(QPointF(word.XMin, word.YMin), QPointF(word.XMax, word.YMax));
      for (const QRectF &mark : std::as_const(marks))
        if (box.intersects(mark))
          crossing << QStringLiteral("\"%1\" at %2; %3").arg(word.Text).arg(word.XMin).arg(word.YMax);
    }
    QVERIFY2(crossing.isEmpty(), qPrintable(crossing.join(QLatin1String(", "))));
  }

  // Every line of the test page (rulers, outline, crosshairs, layout lines)
  // moves by the offset rounded to the printer's pixels, all by the same.
  void testPageLinesMoveWhole_data()
  {
    QTest::addColumn<bool>("back");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QPointF>("pixels"); ///< at 600 dpi
    // The offsets are rounded to whole pixels at 600 dpi: 1.5 mm is 35.4 and -0.7 mm is -16.5,
    // giving 35 and -17; -20 mm is -472.4 and 0.1 mm is 2.4, giving -472 and 2.
    QTest::newRow("spread, right and up") << false << QPointF(1.5, -0.7) << QPointF(35, -17);
    QTest::newRow("back, left and down") << true << QPointF(-20, 0.1) << QPointF(-472, 2);
  }

  void testPageLinesMoveWhole()
  {
    QFETCH(bool, back);
    QFETCH(QPointF, shift);
    QFETCH(QPointF, pixels);
    const auto layout = Layout();
    const TTestPage page(*layout, 2, back);
    // Both recordings draw the same 11th-grade page, so the lines match one for one in the order
    // they are drawn.
    const QList<QLineF> plain = RecordedLines(page, QPointF());
    const QList<QLineF> shifted = RecordedLines(page, shift);
    // Every recorded line, whatever it belongs to, must be its unshifted twin moved by exactly the
    // same whole-pixel amount.
    QCOMPARE(shifted.size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
      QCOMPARE(shifted.at(i), plain.at(i).translated(pixels));
    // The outline 5 mm inside the edges: 5, 205 and 143 mm are 118, 4843
    // and 3378 pixels at 600 dpi.
    for (const QLineF &edge : {QLineF(118, 118, 4843, 118), QLineF(4843, 118, 4843, 3378),
                               QLineF(4843, 3378, 118, 3378), QLineF(118, 3378, 118, 118)})
      QVERIFY2(plain.contains(edge),
               qPrintable(QStringLiteral("%1,%2 - %3,%4").arg(edge.x1()).arg(edge.y1()).arg(edge.x2()).arg(edge.y2())));
  }
};

// Creates the application, runs every private slot of the test object and returns the count of
// failures.
QTEST_MAIN(TestPrinterOffset)
#include "tst_printeroffset.moc"
