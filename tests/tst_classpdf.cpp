// The PDF of a whole class: a page per pupil and side, each text exactly
// where the print job puts it for that pupil alone, the grey imitation of
// the blank only when asked for, and a file that is whole or not there.

#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "print/uPdfDevice.h"
#include "print/uTestPage.h"
#include "pupils/uPupils.h"
#include "store/uSafeFile.h"

#include "TestFiles.h"
#include "TestFixture.h"
#include "TestPdfText.h"

#include <QScopeGuard>
#include <QTest>

namespace {

constexpr double Tolerance = 0.05; // mm

const QString ProofTitle = QStringLiteral("ДОДАТОК ДО СВІДОЦТВА");

} // namespace

Q_DECLARE_METATYPE(TClassSides)

class TestClassPdf : public QObject
{
  Q_OBJECT

  TTestFolder FDir;
  TClassWorkbook FBook;
  TLayout FLayout;
  TFontSet FFonts;
  TCommonData FCommon;
  std::unique_ptr<TClassPrint> FPrint;

  /// The words of each page of a PDF.
  QList<PdfText::TPage> Pages(const QString &pdf)
  {
    QString error;
    const auto pages = PdfText::Pages(pdf, error);
    if (!pages)
      qWarning("%s", qPrintable(error));
    return pages.value_or(QList<PdfText::TPage>());
  }

  /// The words the print job puts on the paper for one side of one pupil.
  QList<PdfText::TWord> PrintedAlone(int pupil, bool back)
  {
    const QString path = FDir.Path(QStringLiteral("alone.pdf"));
    TPdfFileDevice device(path);
    const TClassPages page(*FPrint, {pupil}, back ? TClassSides::Back : TClassSides::Spread, false);
    if (!PrintDocument(device, FLayout, page).Printed())
      return {};
    const QList<PdfText::TPage> pages = Pages(path);
    return pages.size() == 1 ? pages.constFirst().Words : QList<PdfText::TWord>();
  }

  /// The title the print job gave the PDF of `pages`.
  QString PrintedTitle(const TPageSource &pages)
  {
    const QString path = FDir.Path(QStringLiteral("titled.pdf"));
    {
      TPdfFileDevice device(path);
      if (!PrintDocument(device, FLayout, pages).Printed())
        return QStringLiteral("<not printed>");
    }
    QString error;
    const auto info = PdfText::Info(path, error);
    return info ? info->Title : error;
  }

  /// Every word of `expected` found on `page` within the tolerance.
  static QStringList Differences(const QList<PdfText::TWord> &expected, const QList<PdfText::TWord> &page)
  {
    QList<PdfText::TExpected> wanted;
    for (const PdfText::TWord &word : expected)
      wanted.append({word.Text, PdfText::TAnchor::Left, word.XMin, word.YMax});
    return PdfText::Mismatches(page, wanted, Tolerance);
  }

private slots:
  void initTestCase()
  {
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    QCOMPARE(ReadClassWorkbook(QStringLiteral(ORNAVEL_FIXTURES "/class9.xlsx"), FBook).Problem,
             TClassImportProblem::None);
    QCOMPARE(FBook.Pupils.size(), 4);
    FLayout.DialogToLayout();
    FCommon.GraduationYear = QStringLiteral("13");
    FCommon.School1 = QStringLiteral("Загальноосвітня школа №5");
    FCommon.School2 = QStringLiteral("м. Житомира");
    FPrint = std::make_unique<TClassPrint>(
        TClassPrint{FLayout, FFonts, FCommon, 1, FBook.Pupils, FBook.SubjectNames, FBook.DpaSubjectNames});
    FPrint->Back.Facults = QStringList{QStringLiteral("Основи програмування")};
    FPrint->Back.Director = QStringLiteral("Петренко П. П.");
    FPrint->IssueDate = QDate(2013, 6, 20);
  }

  void init() { QVERIFY(FDir.Init()); }
  void cleanup()
  {
    SetSafeFileSpaceForTests(-1);
    FDir.Cleanup();
  }

  // Page count and order, and on the first and the last page every text
  // where the print job puts it for that pupil and side alone.
  void pagesAsThePrintJobPrintsThem_data()
  {
    QTest::addColumn<TClassSides>("sides");
    QTest::addColumn<QList<int>>("pupils");
    QTest::newRow("spreads of all four") << TClassSides::Spread << QList<int>{0, 1, 2, 3};
    QTest::newRow("back sides of two") << TClassSides::Back << QList<int>{3, 1};
    QTest::newRow("both sides of three") << TClassSides::Both << QList<int>{0, 2, 3};
  }

  void pagesAsThePrintJobPrintsThem()
  {
    QFETCH(TClassSides, sides);
    QFETCH(QList<int>, pupils);
    const QString path = FDir.Path(QStringLiteral("class.pdf"));
    {
      TPdfFileDevice device(path);
      QVERIFY(PrintDocument(device, FLayout, TClassPages(*FPrint, pupils, sides, false)).Printed());
    }
    const int perPupil = sides == TClassSides::Both ? 2 : 1;
    QString error;
    const auto info = PdfText::Info(path, error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->Pages, int(pupils.size()) * perPupil);
    QVERIFY(std::abs(info->WidthMm - 210) < 0.2 && std::abs(info->HeightMm - 148) < 0.2);

    const QList<PdfText::TPage> pages = Pages(path);
    QCOMPARE(pages.size(), info->Pages);
    for (const int page : {0, int(pages.size()) - 1}) {
      const int pupil = pupils.at(page / perPupil);
      const bool back = sides == TClassSides::Back || (sides == TClassSides::Both && page % 2 == 1);
      const QList<PdfText::TWord> alone = PrintedAlone(pupil, back);
      QVERIFY(!alone.isEmpty());
      const QStringList problems = Differences(alone, pages.at(page).Words);
      QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page + 1) + problems.join('\n')));
    }
  }

  // The title of a job (the print queue shows it; a PDF keeps it): one
  // pupil's side names the pupil and the side, several pupils' pages the
  // program alone.
  void jobTitles_data()
  {
    QTest::addColumn<TClassSides>("sides");
    QTest::addColumn<QList<int>>("pupils");
    QTest::addColumn<QString>("title");
    QTest::newRow("spread of one") << TClassSides::Spread << QList<int>{0}
                                   << QStringLiteral("Орнавел 2012 — Бондаренко О. П., розворот");
    QTest::newRow("back side of one") << TClassSides::Back << QList<int>{1}
                                      << QStringLiteral("Орнавел 2012 — Мельник Т. І., задня сторона");
    QTest::newRow("both sides of one") << TClassSides::Both << QList<int>{2}
                                       << QStringLiteral("Орнавел 2012 — Коваль М. О., розворот і задня сторона");
    QTest::newRow("spreads of two") << TClassSides::Spread << QList<int>{0, 1} << QStringLiteral("Орнавел 2012");
  }

  void jobTitles()
  {
    QFETCH(TClassSides, sides);
    QFETCH(QList<int>, pupils);
    QFETCH(QString, title);
    QCOMPARE(PrintedTitle(TClassPages(*FPrint, pupils, sides, false)), title);
  }

  // A page that belongs to no pupil: the back side as the window shows it,
  // the test page.
  void jobTitlesWithoutAPupil()
  {
    const TBackSideInput back = BackSideOf(*FPrint, nullptr);
    QCOMPARE(PrintedTitle(TSinglePage(TPageContent{nullptr, &back})), QStringLiteral("Орнавел 2012 — задня сторона"));
    QCOMPARE(PrintedTitle(TTestPage(FLayout, 1, false)), QStringLiteral("Орнавел 2012 — тестова сторінка, розворот"));
    QCOMPARE(PrintedTitle(TTestPage(FLayout, 1, true)),
             QStringLiteral("Орнавел 2012 — тестова сторінка, задня сторона"));
  }

  // The spread of the first pupil against the layout itself: the series on
  // the series line, the name centred on the name column.
  void firstPageOnTheLayout()
  {
    const QString path = FDir.Path(QStringLiteral("class.pdf"));
    {
      TPdfFileDevice device(path);
      QVERIFY(PrintDocument(device, FLayout, TClassPages(*FPrint, {0}, TClassSides::Spread, false)).Printed());
    }
    const TPupil &pupil = FBook.Pupils.at(0);
    const QList<PdfText::TExpected> expected{
        {pupil.Seria, PdfText::TAnchor::Left, 31, 22},
        {pupil.Number, PdfText::TAnchor::Left, 48, 22},
        {pupil.FIO.section(QLatin1Char(' '), 0, 0), PdfText::TAnchor::Centre, 54, 31},
        {FCommon.School2, PdfText::TAnchor::Centre, 54, 61},
    };
    const QStringList problems = PdfText::Mismatches(Pages(path).value(0).Words, expected, Tolerance, true);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // The proof carries the grey words of the blank; the archive copy only
  // what goes onto the blank.
  void blankImitationOnlyWhenAsked()
  {
    for (const bool blank : {false, true}) {
      const QString path = FDir.Path(QStringLiteral("proof.pdf"));
      {
        TPdfFileDevice device(path);
        QVERIFY(PrintDocument(device, FLayout, TClassPages(*FPrint, {1}, TClassSides::Spread, blank)).Printed());
      }
      QStringList texts;
      for (const PdfText::TWord &word : Pages(path).value(0).Words)
        texts << word.Text;
      QCOMPARE(texts.join(QLatin1Char(' ')).contains(ProofTitle), blank);
      // The variable text stays where it is, imitation or not.
      const QStringList problems = Differences(PrintedAlone(1, false), Pages(path).value(0).Words);
      QVERIFY2(blank || problems.isEmpty(), qPrintable(problems.join('\n')));
    }
  }

  // A write that runs out of room, or a folder that does not exist: no PDF,
  // an old one untouched, nothing left beside it.
  void failedWriteLeavesNoHalfFile_data()
  {
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("no room after 2000 bytes") << false;
    QTest::newRow("folder does not exist") << true;
  }

  void failedWriteLeavesNoHalfFile()
  {
    QFETCH(bool, missingFolder);
    const QString path = missingFolder ? FDir.Path(QStringLiteral("nowhere/class.pdf")) : FDir.Path("class.pdf");
    if (!missingFolder) {
      WriteBytes(path, "old pdf");
      SetSafeFileSpaceForTests(2000);
    }
    TPrintResult result;
    {
      TPdfFileDevice device(path);
      result = PrintDocument(device, FLayout, TClassPages(*FPrint, {0, 1, 2, 3}, TClassSides::Both, true));
    }
    QVERIFY(!result.Printed());
    QVERIFY(!result.Message.isEmpty());
    QCOMPARE(FDir.Entries(), missingFolder ? QStringList() : QStringList{"class.pdf"});
    if (!missingFolder)
      QCOMPARE(ReadBytes(path), QByteArray("old pdf"));
  }
};

QTEST_MAIN(TestClassPdf)
#include "tst_classpdf.moc"
