// The print job into a real print queue: a private CUPS server of this test's
// own, with two cups-pdf queues, "blank" the default printer. Two presses of
// "Друк на поточний принтер" must leave two jobs titled "Орнавел 2012" with
// the pupil and the side, whose spooled documents are the program's pages,
// 210 x 148 mm, with the two pupils' names where the layout puts them. An offset set for "blank" moves
// that queue's print alone, by exactly the offset, and neither the preview
// nor the layout.
//
// Needs root and the cups and printer-driver-cups-pdf packages (TestCups.h).

#include "TestCups.h"
#include "TestFixture.h"
#include "TestPdfText.h"
#include "web/CommonNetUtils.h"

#include "TestSupport.h"
#include "app/frmMain.h"
#include "app/frmPrinterOffset.h"
#include "app/uImgLine.h"
#include "app/uPreviewImage.h"
#include "app/uPreviewPane.h"
#include "app/uPrinting.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "store/uSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

using PdfText::TAnchor;
using PdfText::TExpected;
using TestCups::ReadFile;
using TestCups::RunCups;
using TestCups::TRun;

namespace {

constexpr double Tolerance = 0.05; // mm
/// How exactly a print with an offset repeats the print without (mm).
constexpr double ShiftTolerance = 0.02;
// Qt writes the page box in whole points: 595 x 420 pt for 210 x 148 mm.
constexpr double PageTolerance = 0.5 * 25.4 / 72; // mm

QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

/// The job-name attribute of a job's control file, which holds the job's
/// attributes in IPP encoding: value tag, 2-byte name length, name, 2-byte
/// value length, value.
std::optional<QString> JobName(const QByteArray &control)
{
  static const QByteArray key = QByteArray("\x00\x08", 2) + "job-name";
  const qsizetype at = control.indexOf(key);
  if (at < 0 || at + key.size() + 2 > control.size())
    return std::nullopt;
  const qsizetype lengthAt = at + key.size();
  const int length = (quint8(control.at(lengthAt)) << 8) | quint8(control.at(lengthAt + 1));
  if (lengthAt + 2 + length > control.size())
    return std::nullopt;
  return QString::fromUtf8(control.mid(lengthAt + 2, length));
}

/// The copies attribute of a job's control file (1 when the job has none).
int JobCopies(const QByteArray &control)
{
  static const QByteArray key = QByteArray("\x21\x00\x06", 3) + "copies";
  const qsizetype at = control.indexOf(key);
  if (at < 0 || at + key.size() + 6 > control.size())
    return 1;
  const qsizetype value = at + key.size() + 2;
  return (quint8(control.at(value)) << 24) | (quint8(control.at(value + 1)) << 16) |
         (quint8(control.at(value + 2)) << 8) | quint8(control.at(value + 3));
}

/// The words, each moved by `shift`, as texts expected at those places.
QList<TExpected> Moved(const QList<PdfText::TWord> &words, const QPointF &shift)
{
  QList<TExpected> expected;
  for (const PdfText::TWord &word : words)
    expected.append({word.Text, TAnchor::Left, word.XMin + shift.x(), word.YMax + shift.y()});
  return expected;
}

/// What the offset dialog showed when it opened.
struct TDialogSeen
{
  bool Opened = false;
  QString Printer;
  QString X;
  QString Y;
};

} // namespace

class TestPrintQueue : public QObject
{
  Q_OBJECT

private:
  TestCups::TServer FCups;
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TMainF> FMain;
  /// The first pupil's spread as "blank" printed it before any offset.
  QList<PdfText::TWord> FPlainSpread;

  QString CupsPath(const QString &relative) const { return FCups.Path(relative); }

  QStringList SpooledDocuments() const { return FCups.SpooledDocuments(); }

  /// The window's child of that name.
  template <class T> T *Get(const char *name) { return Child<T>(*FMain, name); }

  void SelectPupil(int row) { Get<QListWidget>("lbPupils")->setCurrentRow(row); }

  /// Triggers the action, waits for the one job it spools, and gives the
  /// words of its only page; fails the test when there is none such.
  QList<PdfText::TWord> PrintedToQueue(const char *action)
  {
    const qsizetype before = SpooledDocuments().size();
    Get<QAction>(action)->trigger();
    QStringList spooled;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
      spooled = SpooledDocuments();
      if (spooled.size() == before + 1 && ReadFile(spooled.constLast()).trimmed().endsWith("%%EOF"))
        break;
      QThread::msleep(2);
    }
    if (spooled.size() != before + 1) {
      QTest::qFail("no job spooled", __FILE__, __LINE__);
      return {};
    }
    QString error;
    const auto pages = PdfText::Pages(spooled.constLast(), error);
    if (!pages || pages->size() != 1) {
      QTest::qFail(qPrintable(error.isEmpty() ? QStringLiteral("not one page") : error), __FILE__, __LINE__);
      return {};
    }
    return pages->constFirst().Words;
  }

  /// Presses "Зсув друку для принтера..."; in the dialog types X and Y and
  /// presses OK, or Cancel when `x` is empty. A guard closes the dialog
  /// after a while so that nothing hangs.
  TDialogSeen SetOffsetInDialog(const QString &x, const QString &y)
  {
    TDialogSeen seen;
    QTimer::singleShot(0, FMain.get(), [&] {
      auto *dialog = FMain->findChild<TPrinterOffsetF *>();
      if (!dialog)
        return;
      seen.Opened = true;
      seen.Printer = Child<QLabel>(*dialog, "lblPrinter")->text();
      seen.X = Child<QLineEdit>(*dialog, "edOffsetX")->text();
      seen.Y = Child<QLineEdit>(*dialog, "edOffsetY")->text();
      if (x.isEmpty()) {
        Child<QPushButton>(*dialog, "btnCancel")->click();
        return;
      }
      Child<QLineEdit>(*dialog, "edOffsetX")->setText(x);
      Child<QLineEdit>(*dialog, "edOffsetY")->setText(y);
      Child<QPushButton>(*dialog, "btnOK")->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, FMain.get(), [this] {
      if (auto *dialog = FMain->findChild<TPrinterOffsetF *>())
        dialog->reject();
    });
    guard.start(10000);
    Get<QAction>("acPrinterOffset")->trigger();
    return seen;
  }

  /// The status bar's offset text, when its panel is shown exactly while it
  /// has some; "(hidden) " before it otherwise.
  QString StatusOffset()
  {
    const QLabel *label = Get<QLabel>("StatusPrinterOffset");
    return label->isVisible() == !label->text().isEmpty() ? label->text() : QStringLiteral("(hidden) ") + label->text();
  }

private slots:
  void initTestCase()
  {
    bool skip = false;
    const QString failed = FCups.Start({QStringLiteral("blank"), QStringLiteral("other")}, skip);
    if (skip)
      QSKIP(qPrintable(failed));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");

    QLocale::setDefault(UkrainianLocale());
    ApplySkin(*qApp);
    Dialogs::setScripted(true);
    // The start-up update check asks a closed port on this machine, nothing outside.
    SetProductSiteUrl(QStringLiteral("http://127.0.0.1:9/"));
  }

  void cleanupTestCase()
  {
    Dialogs::setOnShown({});
    FMain.reset();
    SetProgramFolderOverride(QString());
    FCups.Stop();
    QVERIFY(!FCups.Running());
  }

  void twoPressesTwoJobs()
  {
    FFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FFolder->isValid());
    SetProgramFolderOverride(FFolder->path());
    FMain = std::make_unique<TMainF>();
    FMain->resize(1400, 900);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    Dialogs::setNextFileName(Fixture(QStringLiteral("class9.xlsx")));
    Child<QAction>(*FMain, "acImportFromExcel")->trigger();
    QCOMPARE(Child<QListWidget>(*FMain, "lbPupils")->count(), 4);
    TCommonData common = FMain->Document().CommonData();
    common.School1 = QStringLiteral("Загальноосвітня школа №5");
    common.School2 = QStringLiteral("м. Житомира");
    FMain->Document().SetCommonData(common);
    Dialogs::clearShown();

    // The system's default printer is the private queue.
    QCOMPARE(FMain->Printing().CurrentPrinter().printerName(), QStringLiteral("blank"));
    QCOMPARE(FMain->Printing().CurrentPrinter().outputFormat(), QPrinter::NativeFormat);

    for (int press = 0; press < 2; ++press) {
      QElapsedTimer sinceThePress;
      sinceThePress.start();
      Child<QAction>(*FMain, "acPrint")->trigger();
      // The job's document is spooled whole when it ends with the PDF trailer.
      QStringList spooled;
      while (sinceThePress.elapsed() < 30000) {
        spooled = SpooledDocuments();
        if (spooled.size() == press + 1 && ReadFile(spooled.constLast()).trimmed().endsWith("%%EOF"))
          break;
        QThread::msleep(2);
      }
      const qint64 elapsed = sinceThePress.elapsed();
      QCOMPARE(spooled.size(), press + 1);
      qInfo("press %d: job spooled %lld ms after the press", press + 1, elapsed);
    }
    QCOMPARE(Dialogs::shown().size(), 0);
    // Two presses printed the first two pupils and selected the third.
    QCOMPARE(Child<QListWidget>(*FMain, "lbPupils")->currentRow(), 2);

    const QStringList spooled = SpooledDocuments();
    const QList<QStringList> names{{QStringLiteral("Бондаренко"), QStringLiteral("Оксана Петрівна")},
                                   {QStringLiteral("Мельник"), QStringLiteral("Тарас Іванович")}};
    const QStringList numbers{QStringLiteral("47123456"), QStringLiteral("01234567")};
    const QStringList titles{QStringLiteral("Орнавел 2012 — Бондаренко О. П., розворот"),
                             QStringLiteral("Орнавел 2012 — Мельник Т. І., розворот")};
    for (int job = 0; job < 2; ++job) {
      const QString document = spooled.at(job);
      // The control file beside it: d00001-001 belongs to c00001.
      const QString control = CupsPath(QStringLiteral("spool/c") + QFileInfo(document).fileName().mid(1, 5));
      // The server writes the control file after it has taken the job.
      std::optional<QString> title;
      QElapsedTimer waited;
      waited.start();
      while (!(title = JobName(ReadFile(control))) && waited.elapsed() < 30000)
        QThread::msleep(20);
      QVERIFY2(title, qPrintable(QStringLiteral("no job-name in ") + control));
      QCOMPARE(*title, titles.at(job));

      QString error;
      const auto info = PdfText::Info(document, error);
      QVERIFY2(info, qPrintable(error));
      QCOMPARE(info->Pages, 1);
      QVERIFY2(
          qAbs(info->WidthMm - 210) < PageTolerance && qAbs(info->HeightMm - 148) < PageTolerance &&
              info->Rotation == 0,
          qPrintable(
              QStringLiteral("%1 x %2 mm, rotated %3").arg(info->WidthMm).arg(info->HeightMm).arg(info->Rotation)));
      const auto pages = PdfText::Pages(document, error);
      QVERIFY2(pages && pages->size() == 1, qPrintable(error));
      // The name centred on the name lines, series and number on theirs,
      // with the default layout; the rest of the spread is not checked here.
      const QList<TExpected> expected{
          {names.at(job).at(0), TAnchor::Centre, 54, 31},
          {names.at(job).at(1), TAnchor::Centre, 54, 38},
          {QStringLiteral("ВК"), TAnchor::Left, 31, 22},
          {numbers.at(job), TAnchor::Left, 48, 22},
          {QStringLiteral("Загальноосвітня школа №5"), TAnchor::Centre, 54, 55},
      };
      const QStringList problems = PdfText::Mismatches(pages->constFirst().Words, expected, Tolerance, true);
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The queue prints both: the filters and the cups-pdf backend take the
    // program's document to its end. (cups-pdf writes its own copy where its
    // configuration says, for root under /var/spool/cups-pdf.)
    QElapsedTimer waited;
    waited.start();
    QByteArray log;
    const auto completed = [&log](int job) {
      return log.contains(QByteArray("[Job ") + QByteArray::number(job) + "] Job completed.");
    };
    while (waited.elapsed() < 60000) {
      log = ReadFile(CupsPath(QStringLiteral("log/error_log")));
      if ((completed(1) && completed(2)) || log.contains("] Job stopped") || log.contains("aborted"))
        break;
      QThread::msleep(20);
    }
    QByteArrayList jobLines;
    for (const QByteArray &line : log.split('\n'))
      if (line.contains("[Job "))
        jobLines << line;
    QVERIFY2(completed(1) && completed(2), jobLines.join('\n').right(900).constData());
  }

  // A queue that rejects jobs: the press says so with the queue's reason,
  // nothing is spooled and the selection stays; once the queue accepts
  // again the same pupil prints and the selection moves on.
  void refusedJobKeepsTheSelection()
  {
    QVERIFY2(FMain, "runs after twoPressesTwoJobs, on its window");
    const int row = Child<QListWidget>(*FMain, "lbPupils")->currentRow();
    const qsizetype spooledBefore = SpooledDocuments().size();
    const TRun rejected = RunCups(QStringLiteral("cupsreject"),
                                  {QStringLiteral("-r"), QStringLiteral("out of blanks"), QStringLiteral("blank")});
    // Whatever fails here, the tests after it find the queue accepting.
    const auto accepting = qScopeGuard([] { RunCups(QStringLiteral("cupsaccept"), {QStringLiteral("blank")}); });
    QVERIFY2(rejected.ExitCode == 0, qPrintable(rejected.Output));
    Dialogs::clearShown();

    Child<QAction>(*FMain, "acPrint")->trigger();
    QCOMPARE(Messages().size(), 1);
    const QString message = Messages().constFirst();
    QVERIFY2(message.startsWith(RefusedText(QStringLiteral("blank"), QString()).section(QLatin1Char('\r'), 0, 0)),
             qPrintable(message));
    // The print system's reason in the user's words, its own after it.
    QVERIFY2(message.contains(QStringLiteral("Принтер не приймає завдань. (Destination")) &&
                 message.contains(QLatin1String("not accepting")),
             qPrintable(message));
    QCOMPARE(Child<QListWidget>(*FMain, "lbPupils")->currentRow(), row);
    QThread::msleep(300);
    QCOMPARE(SpooledDocuments().size(), spooledBefore);

    const TRun accepted = RunCups(QStringLiteral("cupsaccept"), {QStringLiteral("blank")});
    QVERIFY2(accepted.ExitCode == 0, qPrintable(accepted.Output));
    Dialogs::clearShown();
    Child<QAction>(*FMain, "acPrint")->trigger();
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(Child<QListWidget>(*FMain, "lbPupils")->currentRow(), row + 1);
    QElapsedTimer waited;
    waited.start();
    while (SpooledDocuments().size() == spooledBefore && waited.elapsed() < 30000)
      QThread::msleep(20);
    QCOMPARE(SpooledDocuments().size(), spooledBefore + 1);
  }

  // Copies chosen in the printer dialog are for that job only: the next
  // press prints one copy.
  void copiesOnlyForTheChosenJob()
  {
    QVERIFY2(FMain, "runs after twoPressesTwoJobs, on its window");
    // From here on the same pupils print again and again, and the last one's
    // workbook row has no gender: "Так" to those questions.
    Dialogs::setOnShown([](const Dialogs::TShown &shown) {
      if (shown.Text.startsWith(QStringLiteral("Цей бланк уже надруковано")) ||
          shown.Text.startsWith(QStringLiteral("У додатку")))
        Dialogs::setNextAnswer(QMessageBox::Yes);
    });
    const qsizetype before = SpooledDocuments().size();
    FMain->Printing().CurrentPrinter().setCopyCount(3); // as chosen in the dialog
    Dialogs::setNextPrintAccepted(true);
    Child<QAction>(*FMain, "acSelectPrinter")->trigger();
    Child<QAction>(*FMain, "acPrint")->trigger();
    QElapsedTimer waited;
    waited.start();
    QStringList spooled;
    while ((spooled = SpooledDocuments()).size() < before + 2 && waited.elapsed() < 30000)
      QThread::msleep(20);
    QCOMPARE(spooled.size(), before + 2);
    QList<int> copies;
    for (qsizetype job = before; job < before + 2; ++job) {
      const QString control = CupsPath(QStringLiteral("spool/c") + QFileInfo(spooled.at(job)).fileName().mid(1, 5));
      QByteArray bytes;
      waited.restart();
      while (!(bytes = ReadFile(control)).contains("job-name") && waited.elapsed() < 30000)
        QThread::msleep(20);
      copies << JobCopies(bytes);
    }
    QCOMPARE(copies, (QList<int>{3, 1}));
  }

  // The offset set in the dialog for "blank": saved in the settings, named in
  // the status bar, and every text of that queue's print moved by exactly
  // the offset, the test page's too; the preview and the layout file stay
  // as they were.
  void offsetMovesTheQueuesPrint()
  {
    QVERIFY2(FMain, "runs after the jobs above, on their window");
    TMainF &main = *FMain;
    // The layout is a file of the user's.
    const QString blf = FFolder->filePath(QStringLiteral("blank.blf"));
    main.Document().Layout().SaveLayoutFile(blf);
    main.Document().Layout().SetLayoutFileName(blf);
    main.SaveSettings();
    const QByteArray layoutBefore = ReadFile(blf);
    QVERIFY(!layoutBefore.isEmpty());

    SelectPupil(0);
    Dialogs::clearShown();
    FPlainSpread = PrintedToQueue("acPrint");
    QVERIFY(FPlainSpread.size() >= 10);
    SelectPupil(0);
    // The window settles first (the class check's panel below the preview
    // takes its height, and the preview fits itself to what is left).
    QTest::qWait(100);
    main.Preview().ResetPreviewImages();
    main.Preview().RedrawContent();
    const QImage preview = Get<TPreviewImage>("ImgPreview")->picture();
    const QImage blank = Get<TPreviewImage>("ImgBlank")->picture();
    QList<QRect> linesOnPreview;
    for (const TLayoutLine *line : main.Document().Layout().Lines())
      linesOnPreview << (main.Preview().ImgLineOf(line) ? main.Preview().ImgLineOf(line)->geometry() : QRect());

    Dialogs::clearShown();
    const TDialogSeen seen = SetOffsetInDialog(QStringLiteral("1,5"), QStringLiteral("-0,7"));
    QVERIFY(seen.Opened);
    QCOMPARE(seen.Printer, QStringLiteral("Принтер: «blank»"));
    QCOMPARE(seen.X, QStringLiteral("0,0"));
    QCOMPARE(seen.Y, QStringLiteral("0,0"));
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(main.Printing().Offsets.Of(QStringLiteral("blank")), QPointF(1.5, -0.7));
    QCOMPARE(ReadSettingsFile().PrinterOffsets.Of(QStringLiteral("blank")), QPointF(1.5, -0.7));
    QCOMPARE(StatusOffset(), QStringLiteral("Зсув принтера «blank»: 1,5 мм праворуч, 0,7 мм вгору"));

    // Neither the layout nor the preview moved.
    QCOMPARE(ReadFile(blf), layoutBefore);
    const QString saved = FFolder->filePath(QStringLiteral("saved again.blf"));
    main.Document().Layout().SaveLayoutFile(saved);
    QCOMPARE(ReadFile(saved), layoutBefore);
    QVERIFY(!Get<QAction>("acSaveBlankSettings")->isEnabled());
    main.Preview().ResetPreviewImages();
    main.Preview().RedrawContent();
    QVERIFY(Get<TPreviewImage>("ImgPreview")->picture() == preview);
    QVERIFY(Get<TPreviewImage>("ImgBlank")->picture() == blank);
    for (qsizetype i = 0; i < main.Document().Layout().Lines().size(); ++i) {
      const TLayoutLine *line = main.Document().Layout().Lines().at(i);
      QCOMPARE(main.Preview().ImgLineOf(line) ? main.Preview().ImgLineOf(line)->geometry() : QRect(),
               linesOnPreview.at(i));
    }

    const QList<PdfText::TWord> shifted = PrintedToQueue("acPrint");
    QCOMPARE(shifted.size(), FPlainSpread.size());
    QStringList problems = PdfText::Mismatches(shifted, Moved(FPlainSpread, QPointF(1.5, -0.7)), ShiftTolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The test page goes through the same job: its top-left label stands
    // 1 mm right of and below (20; 20), moved by the offset.
    Dialogs::setNextPrintAccepted(true);
    const QList<PdfText::TWord> page = PrintedToQueue("acPrintTestPage");
    const auto label = PdfText::Occurrences(page, QList<bool>(page.size(), false), QStringLiteral("20; 20"));
    QCOMPARE(label.size(), 1);
    const double top = page.at(label.constFirst().Words.constFirst()).YMin;
    QVERIFY2(std::abs(label.constFirst().Left - 22.5) < Tolerance && std::abs(top - 20.3) < Tolerance,
             qPrintable(QStringLiteral("at %1, %2").arg(label.constFirst().Left).arg(top)));
    QCOMPARE(PdfText::Occurrences(page, QList<bool>(page.size(), false),
                                  QStringLiteral("зсув принтера 1,5 мм праворуч, 0,7 мм вгору"))
                 .size(),
             1);

    // Opened again, the dialog shows the offset; Cancel keeps it.
    const TDialogSeen again = SetOffsetInDialog(QString(), QString());
    QCOMPARE(again.X, QStringLiteral("1,5"));
    QCOMPARE(again.Y, QStringLiteral("-0,7"));
    QCOMPARE(main.Printing().Offsets.Of(QStringLiteral("blank")), QPointF(1.5, -0.7));
  }

  // Another queue and a PDF file chosen in the print dialog print without
  // "blank"'s offset; the other queue's own offset is kept beside it.
  void offsetBelongsToItsQueue()
  {
    QVERIFY2(FMain && !FPlainSpread.isEmpty(), "runs after offsetMovesTheQueuesPrint, on its window");
    TMainF &main = *FMain;
    main.Printing().CurrentPrinter().setPrinterName(QStringLiteral("other"));
    QCOMPARE(main.Printing().CurrentPrinter().outputFormat(), QPrinter::NativeFormat);
    SelectPupil(0);
    Dialogs::clearShown();
    Dialogs::setNextPrintAccepted(true);
    const QList<PdfText::TWord> other = PrintedToQueue("acSelectPrinter");
    QCOMPARE(StatusOffset(), QString());
    QStringList problems = PdfText::Mismatches(other, Moved(FPlainSpread, QPointF()), ShiftTolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    const TDialogSeen seen = SetOffsetInDialog(QStringLiteral("-2"), QStringLiteral("1"));
    QCOMPARE(seen.Printer, QStringLiteral("Принтер: «other»"));
    QCOMPARE(StatusOffset(), QStringLiteral("Зсув принтера «other»: 2,0 мм ліворуч, 1,0 мм вниз"));
    const TSettings settings = ReadSettingsFile();
    QCOMPARE(settings.PrinterOffsets.Queues(), (QStringList{QStringLiteral("blank"), QStringLiteral("other")}));
    QCOMPARE(settings.PrinterOffsets.Of(QStringLiteral("blank")), QPointF(1.5, -0.7));
    QCOMPARE(settings.PrinterOffsets.Of(QStringLiteral("other")), QPointF(-2, 1));

    // A file chosen in the print dialog: no offset at all.
    const QString pdf = FFolder->filePath(QStringLiteral("file.pdf"));
    main.Printing().CurrentPrinter().setOutputFileName(pdf);
    SelectPupil(0);
    Dialogs::setNextPrintAccepted(true);
    Get<QAction>("acSelectPrinter")->trigger();
    QCOMPARE(StatusOffset(), QString());
    QString error;
    const auto pages = PdfText::Pages(pdf, error);
    QVERIFY2(pages && pages->size() == 1, qPrintable(error));
    problems = PdfText::Mismatches(pages->constFirst().Words, Moved(FPlainSpread, QPointF()), ShiftTolerance);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

private:
  /// A fresh window on the same program folder (its default printer, the
  /// print record kept there), the class imported and the school named.
  void FreshWindow()
  {
    FMain = std::make_unique<TMainF>();
    FMain->resize(1400, 900);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    Dialogs::setNextFileName(Fixture(QStringLiteral("class9.xlsx")));
    Get<QAction>("acImportFromExcel")->trigger();
    QCOMPARE(Get<QListWidget>("lbPupils")->count(), 4);
    TCommonData common = FMain->Document().CommonData();
    common.School1 = QStringLiteral("Загальноосвітня школа №5");
    common.School2 = QStringLiteral("м. Житомира");
    FMain->Document().SetCommonData(common);
  }

  void SelectRows(int first, int last)
  {
    auto *list = Get<QListWidget>("lbPupils");
    list->setCurrentRow(first, QItemSelectionModel::ClearAndSelect);
    for (int row = first + 1; row <= last; ++row)
      list->item(row)->setSelected(true);
    QCOMPARE(FMain->SelectedRows().size(), last - first + 1);
  }

  /// Waits until `count` more documents than `before` are spooled whole.
  QStringList WaitForJobs(qsizetype before, int count)
  {
    QElapsedTimer waited;
    waited.start();
    QStringList spooled;
    while (waited.elapsed() < 30000) {
      spooled = SpooledDocuments();
      if (spooled.size() >= before + count && ReadFile(spooled.constLast()).trimmed().endsWith("%%EOF"))
        break;
      QThread::msleep(5);
    }
    return spooled.mid(before);
  }

  static QString Surname(const QString &document)
  {
    QString error;
    const auto pages = PdfText::Pages(document, error);
    for (const PdfText::TWord &word : pages.value_or(QList<PdfText::TPage>()).value(0).Words)
      for (const QString &name : {QStringLiteral("Бондаренко"), QStringLiteral("Мельник"), QStringLiteral("Коваль"),
                                  QStringLiteral("Савчук")})
        if (word.Text == name)
          return name;
    return QString();
  }

private slots:
  // Three pupils selected: one question naming the count, the side and the
  // printer, then a job of one page each, each with its pupil, and the
  // print record and the list's marks know them.
  void selectionPrintsAJobPerPupil()
  {
    FreshWindow();
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Get<QAction>("acClearPrintRecord")->trigger();
    Dialogs::clearShown();
    SelectRows(0, 2);
    const qsizetype before = SpooledDocuments().size();
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Get<QAction>("acPrint")->trigger();
    QCOMPARE(Messages(), QStringList{QStringLiteral("Надрукувати 3 додатки (розворот з оцінками) на принтері "
                                                    "«blank»?\r\rКожен додаток друкується окремим завданням на "
                                                    "окремому бланку.")});
    const QStringList jobs = WaitForJobs(before, 3);
    QCOMPARE(jobs.size(), 3);
    QStringList surnames;
    for (const QString &job : jobs)
      surnames << Surname(job);
    QCOMPARE(surnames, (QStringList{"Бондаренко", "Мельник", "Коваль"}));
    QCOMPARE(Dialogs::progressSteps().mid(0, 3),
             (QStringList{QStringLiteral("Друкується 1 із 3: Бондаренко Оксана Петрівна"),
                          QStringLiteral("Друкується 2 із 3: Мельник Тарас Іванович"),
                          QStringLiteral("Друкується 3 із 3: Коваль Мар'яна Олегівна")}));
    auto *list = Get<QListWidget>("lbPupils");
    // Sent first; printed once the print system says so (it is asked every
    // few seconds), never before.
    for (int row = 0; row < 4; ++row) {
      const QString tip = list->item(row)->toolTip();
      QCOMPARE(tip.contains(QStringLiteral("Розворот надруковано")) || tip.contains(QStringLiteral("надіслано")),
               row < 3);
    }
    for (int row = 0; row < 3; ++row)
      QTRY_VERIFY_WITH_TIMEOUT(list->item(row)->toolTip().contains(QStringLiteral("Розворот надруковано")), 30000);
    QVERIFY(!list->item(3)->toolTip().contains(QStringLiteral("Розворот")));
    // The first pupil not printed yet, alone: Enter again prints no blank twice.
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(FMain->SelectedRows(), QList<int>{3});
    const QByteArray record = ReadFile(FFolder->filePath(QStringLiteral("print_record.json")));
    QCOMPARE(record.count("\"side\": \"spread\""), 3);
    QVERIFY2(!record.contains("\"job\": 0"), record.constData());
  }

  // Stopped between two pupils, and a queue that stops taking jobs in the
  // middle: the run ends, and says who was printed and who was not.
  void runStoppedOrRefusedSaysWhoWasPrinted()
  {
    QVERIFY2(FMain, "runs after selectionPrintsAJobPerPupil, on its window");
    SelectRows(0, 1);
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::Yes); // print 2
    Dialogs::setNextAnswer(QMessageBox::Yes); // printed before: again
    Dialogs::setNextProgressStop(1);
    qsizetype before = SpooledDocuments().size();
    Get<QAction>("acPrint")->trigger();
    QCOMPARE(WaitForJobs(before, 1).size(), 1);
    QThread::msleep(300);
    QCOMPARE(SpooledDocuments().size(), before + 1);
    // The message counts as the status bar does: printed, and sent but not
    // yet said printed.
    const QString tally = Get<QStatusBar>("sStatusBar")->currentMessage();
    QVERIFY2(tally == QStringLiteral("Надруковано 1 із 2") ||
                 tally == QStringLiteral("Надруковано 0 із 2, надіслано на друк ще 1"),
             qPrintable(tally));
    QCOMPARE(Messages().constLast(), QStringLiteral("Друк зупинено.\r\r%1: Бондаренко Оксана Петрівна.\r\rНе "
                                                    "надруковано: Мельник Тарас Іванович.")
                                         .arg(tally));
    QCOMPARE(FMain->SelectedRows(), QList<int>{1});

    SelectRows(0, 2);
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setOnProgressStep([this](int done) {
      if (done == 1)
        RunCups(QStringLiteral("cupsreject"), {QStringLiteral("blank")});
    });
    before = SpooledDocuments().size();
    Get<QAction>("acPrint")->trigger();
    Dialogs::setOnProgressStep({});
    RunCups(QStringLiteral("cupsaccept"), {QStringLiteral("blank")});
    QCOMPARE(WaitForJobs(before, 1).size(), 1);
    const QString message = Messages().constLast();
    QVERIFY2(message.startsWith(QStringLiteral("Принтер \"blank\" не прийняв завдання друку")) &&
                 message.contains(Get<QStatusBar>("sStatusBar")->currentMessage() +
                                  QStringLiteral(": Бондаренко Оксана Петрівна.")) &&
                 message.endsWith(QStringLiteral("Не надруковано: Мельник Тарас Іванович, Коваль Мар'яна Олегівна.")),
             qPrintable(message));
    // Both pupils the queue refused are selected, to print them once it takes jobs again.
    QCOMPARE(FMain->SelectedRows(), (QList<int>{1, 2}));
  }

  // What was printed is known after a restart: the marks come back.
  void recordSurvivesARestart()
  {
    FMain.reset();
    FreshWindow();
    auto *list = Get<QListWidget>("lbPupils");
    // Jobs only sent before the restart are asked after again.
    for (int row = 0; row < 4; ++row) {
      if (row < 3)
        QTRY_VERIFY_WITH_TIMEOUT(list->item(row)->toolTip().contains(QStringLiteral("Розворот надруковано")), 30000);
      else
        QVERIFY(!list->item(row)->toolTip().contains(QStringLiteral("Розворот")));
      QCOMPARE(list->item(row)->toolTip().contains(QStringLiteral("на принтері «blank»")), row < 3);
    }
  }

  // A paused queue (cupsdisable) would take jobs and hold them, to print
  // later onto whatever blank is in the printer then: no job is sent to it,
  // before a run or when it is paused during one, and the run says why.
  void pausedQueueTakesNoJob()
  {
    QVERIFY2(FMain, "runs after recordSurvivesARestart, on its window");
    const auto enabled = qScopeGuard([] { RunCups(QStringLiteral("cupsenable"), {QStringLiteral("blank")}); });
    TRun paused = RunCups(QStringLiteral("cupsdisable"), {QStringLiteral("blank")});
    QVERIFY2(paused.ExitCode == 0, qPrintable(paused.Output));
    SelectRows(0, 2);
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::Yes); // print 3
    Dialogs::setNextAnswer(QMessageBox::Yes); // printed before: again
    qsizetype before = SpooledDocuments().size();
    Get<QAction>("acPrint")->trigger();
    QThread::msleep(300);
    QCOMPARE(SpooledDocuments().size(), before);
    QString message = Messages().constLast();
    QVERIFY2(message.startsWith(QStringLiteral("Принтер «blank» призупинено")) &&
                 message.contains(QStringLiteral("Додаток не надіслано.")) &&
                 message.contains(QStringLiteral("Не надруковано жодного.")),
             qPrintable(message));

    QCOMPARE(RunCups(QStringLiteral("cupsenable"), {QStringLiteral("blank")}).ExitCode, 0);
    SelectRows(0, 2);
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setOnProgressStep([](int done) {
      if (done == 1)
        RunCups(QStringLiteral("cupsdisable"), {QStringLiteral("blank")});
    });
    before = SpooledDocuments().size();
    Get<QAction>("acPrint")->trigger();
    Dialogs::setOnProgressStep({});
    QCOMPARE(WaitForJobs(before, 1).size(), 1);
    QThread::msleep(300);
    QCOMPARE(SpooledDocuments().size(), before + 1);
    message = Messages().constLast();
    QVERIFY2(message.startsWith(QStringLiteral("Принтер «blank» призупинено")) &&
                 message.contains(Get<QStatusBar>("sStatusBar")->currentMessage() +
                                  QStringLiteral(": Бондаренко Оксана Петрівна.")) &&
                 message.endsWith(QStringLiteral("Не надруковано: Мельник Тарас Іванович, Коваль Мар'яна Олегівна.")),
             qPrintable(message));
  }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
