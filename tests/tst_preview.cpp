// The preview of the main window: its fit to the room the window leaves it,
// zoom by the wheel, the in-place fields, the clicks on the content image
// and the visibility of the layout lines.

#include "app/frmBlankSettings.h"
#include "app/frmMain.h"
#include "app/uPreviewImage.h"
#include "app/uPreviewPane.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "web/CommonNetUtils.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace {

QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

/// Turns the wheel once over a widget, as the window system delivers it.
void Wheel(QWidget *widget, int delta)
{
  const QPointF pos(widget->width() / 2.0, widget->height() / 2.0);
  static quint64 time = 1000;
  QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  event.setTimestamp(++time);
  QApplication::sendEvent(widget, &event);
}

} // namespace

class TestPreview : public QObject
{
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TMainF> FMain;

  TMainF &Main() { return *FMain; }

  void Start(const QSize &size)
  {
    FMain = std::make_unique<TMainF>();
    FMain->resize(size);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  /// A widget's rectangle in the window's coordinates.
  QRect InWindow(const QWidget *widget) { return QRect(widget->mapTo(&Main(), QPoint(0, 0)), widget->size()); }

  /// The preview's room: right of the pupil list, left of the help panel,
  /// below the ribbon and above the status bar.
  QRect PreviewRoom()
  {
    const QRect list = InWindow(Child<QWidget>(Main(), "PanelLeft"));
    const QRect ribbon = InWindow(Child<QWidget>(Main(), "sPageControl1"));
    const QRect help = InWindow(Child<QWidget>(Main(), "PanelRight"));
    const QRect status = InWindow(Child<QStatusBar>(Main(), "sStatusBar"));
    return QRect(QPoint(list.right() + 1, ribbon.bottom() + 1), QPoint(help.left() - 1, status.top() - 1));
  }

  /// Checks that the preview lies in its room at the zoom the wheel's steps
  /// give below the fitted one, and has the page's size at that zoom.
  void CheckPreviewAtItsZoom()
  {
    const QRect preview = InWindow(Child<QWidget>(Main(), "PanelPreview"));
    const QRect room = PreviewRoom();
    QVERIFY2(room.contains(preview), qPrintable(QStringLiteral("preview %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                    .arg(preview.x())
                                                    .arg(preview.y())
                                                    .arg(preview.width())
                                                    .arg(preview.height())
                                                    .arg(room.x())
                                                    .arg(room.y())
                                                    .arg(room.width())
                                                    .arg(room.height())));
    QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor -
                 (Main().Preview().ZoomMax() - Main().Preview().ZoomSteps() * 0.05)) < 1e-9);
    QCOMPARE(preview.width(),
             RoundHalfEven(Main().Document().Layout().PageWidth() * Main().Preview().Screen().ScreenScaleX));
    QCOMPARE(preview.height(),
             RoundHalfEven(Main().Document().Layout().PageHeight() * Main().Preview().Screen().ScreenScaleY));
  }

  void Import(const QString &file)
  {
    Dialogs::setNextFileName(Fixture(file));
    Child<QAction>(Main(), "acImportFromExcel")->trigger();
    QVERIFY(Child<QListWidget>(Main(), "lbPupils")->count() > 0);
  }

  QStringList VisibleLineNames()
  {
    QStringList names;
    for (const TLayoutLine *line : Main().Document().Layout().Lines())
      if (Main().Preview().LineVisible(line))
        names << line->Name();
    return names;
  }

private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init()
  {
    FFolder = std::make_unique<QTemporaryDir>();
    ResetWindowTest(*FFolder);
  }

  void cleanup()
  {
    FMain.reset();
    SetProgramFolderOverride(QString());
  }

  void maximizedFullHdUsesTheWindow()
  {
    FMain = std::make_unique<TMainF>();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (screen.width() >= 1900 && screen.height() >= 1000) {
      FMain->showMaximized();
    } else {
      // A platform with a smaller screen: a window of that size instead.
      FMain->resize(1920, 1080);
      FMain->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    QTRY_VERIFY(Main().width() >= 1900 && Main().height() >= 1000);
    QTRY_VERIFY2(Main().Preview().ZoomMax() > 1.0, qPrintable(QString::number(Main().Preview().ZoomMax())));
    QCOMPARE(Main().Preview().ZoomSteps(), 0);
    CheckPreviewAtItsZoom();
    // One side of the page fills its room but for less than a step.
    const QRect preview = InWindow(Child<QWidget>(Main(), "PanelPreview"));
    const QRect room = PreviewRoom();
    QVERIFY2(preview.width() >= 0.9 * room.width() || preview.height() >= 0.9 * room.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(preview.width())
                            .arg(preview.height())
                            .arg(room.width())
                            .arg(room.height())));
  }

  void refitWhenTheRoomChanges_data()
  {
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("stepsDown");
    QTest::addColumn<bool>("grows");
    QTest::newRow("window widened") << QSize(1200, 800) << QSize(1700, 1000) << 0 << 0 << true;
    QTest::newRow("window narrowed") << QSize(1700, 1000) << QSize(1100, 700) << 0 << 0 << false;
    QTest::newRow("list widened") << QSize(1700, 900) << QSize() << 450 << 0 << false;
    QTest::newRow("two steps down kept, window narrowed") << QSize(1700, 1000) << QSize(1200, 800) << 0 << 2 << false;
    QTest::newRow("two steps down kept, window widened") << QSize(1200, 800) << QSize(1700, 1000) << 0 << 2 << true;
    QTest::newRow("at the smallest zoom, window narrowed")
        << QSize(1700, 1000) << QSize(1000, 700) << 0 << 100 << false;
  }

  void refitWhenTheRoomChanges()
  {
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(int, listWidth);
    QFETCH(int, stepsDown);
    QFETCH(bool, grows);
    Start(from);
    for (int i = 0; i < stepsDown; ++i)
      Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    const double fitBefore = Main().Preview().ZoomMax();
    const int stepsBefore = Main().Preview().ZoomSteps();
    QCOMPARE(stepsBefore, qMin(stepsDown, qRound(fitBefore / 0.05) - 3));

    if (listWidth > 0)
      Child<QSplitter>(Main(), "ListSplitter")->setSizes({listWidth, from.width()});
    else
      Main().resize(to);
    QTRY_VERIFY2(grows ? Main().Preview().ZoomMax() > fitBefore : Main().Preview().ZoomMax() < fitBefore,
                 qPrintable(QStringLiteral("%1 -> %2").arg(fitBefore).arg(Main().Preview().ZoomMax())));
    // The wheel's steps stay below the new fit, down to the smallest zoom.
    QCOMPARE(Main().Preview().ZoomSteps(), qMin(stepsBefore, qRound(Main().Preview().ZoomMax() / 0.05) - 3));
    CheckPreviewAtItsZoom();
    if (Main().Preview().ZoomSteps() > 0) {
      const double zoom = Main().Preview().Screen().ZoomFactor;
      Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), 120);
      QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor - (zoom + 0.05)) < 1e-9);
    }
  }

  void refitForAnotherPageSize_data()
  {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("grows");
    QTest::newRow("larger page") << "297"
                                 << "210" << false;
    QTest::newRow("smaller page") << "148"
                                  << "105" << true;
  }

  void refitForAnotherPageSize()
  {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, grows);
    Start(QSize(1700, 900));
    const double fitBefore = Main().Preview().ZoomMax();
    Main().Document().Layout().SetFieldText(QStringLiteral("edPageWidth"), width);
    Main().Document().Layout().SetFieldText(QStringLiteral("edPageHeight"), height);
    Main().Document().Layout().DialogToLayout();
    // As the layout dialog tells the window when it applies a layout.
    TBlankSettingsF::TAppliedEvent applied(false);
    QApplication::sendEvent(&Main(), &applied);
    QVERIFY2(grows ? Main().Preview().ZoomMax() > fitBefore : Main().Preview().ZoomMax() < fitBefore,
             qPrintable(QStringLiteral("%1 -> %2").arg(fitBefore).arg(Main().Preview().ZoomMax())));
    CheckPreviewAtItsZoom();
  }

  void wheelZoomFromTheFittedZoom()
  {
    // Room for more than the real size: the wheel goes no higher than the fit.
    Start(QSize(1700, 900));
    const double fit = Main().Preview().ZoomMax();
    QVERIFY2(fit > 1.0, qPrintable(QString::number(fit)));
    Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), 120);
    QCOMPARE(Main().Preview().Screen().ZoomFactor, fit);
    Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor - (fit - 0.05)) < 1e-9);
    // A turn over the pupil list zooms as well, once.
    Wheel(Child<QListWidget>(Main(), "lbPupils"), 120);
    QCOMPARE(Main().Preview().Screen().ZoomFactor, fit);
    for (int i = 0; i < qRound(fit / 0.05) - 3; ++i)
      Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor - 0.15) < 1e-9);
    Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor - 0.15) < 1e-9);
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->width(),
             RoundHalfEven(210 * Main().Preview().Screen().ScreenScaleX));
  }

  void fieldSizesAtHalfZoom()
  {
    Start(QSize(1700, 900));
    for (int i = qRound(Main().Preview().ZoomMax() / 0.05); i > 10; --i)
      Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    QVERIFY(qAbs(Main().Preview().Screen().ZoomFactor - 0.5) < 1e-9);
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmFacults")->size(), QSize(180, 52));
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmDPA")->size(), QSize(185, 52));
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmFacults")->font().pointSize(), 6);
    QCOMPARE(Child<QLineEdit>(Main(), "edGet")->font().pointSize(), 6);
    QCOMPARE(Child<QLineEdit>(Main(), "edRegNum")->font().pointSize(), 5);
    // The director's field keeps its designed font.
    QCOMPARE(Child<QLineEdit>(Main(), "edDirector")->font().pixelSize(), 16);
  }

  void backSideClicksShowAndHideTheFields_data()
  {
    QTest::addColumn<int>("grade");
    QTest::addColumn<bool>("medal");
    QTest::newRow("9th") << 1 << false;
    QTest::newRow("11th") << 2 << true;
  }

  void backSideClicksShowAndHideTheFields()
  {
    QFETCH(int, grade);
    QFETCH(bool, medal);
    Start(QSize(1200, 800));
    if (grade == 2)
      Child<QAction>(Main(), "acSetClass")->trigger();
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    const QImage before = Child<TPreviewImage>(Main(), "ImgPreview")->picture();
    QTest::mouseClick(Child<TPreviewImage>(Main(), "ImgPreview"), Qt::LeftButton);
    QCOMPARE(Main().Preview().FieldsShown(), true);
    for (QWidget *field :
         std::initializer_list<QWidget *>{Child<QPlainTextEdit>(Main(), "mmFacults"), Child<QLineEdit>(Main(), "edGet"),
                                          Child<QLineEdit>(Main(), "edAward"), Child<QLineEdit>(Main(), "edDirector"),
                                          Child<QLineEdit>(Main(), "edRegNum")})
      QVERIFY2(field->isVisible(), qPrintable(field->objectName()));
    QCOMPARE(Child<QLineEdit>(Main(), "edMedal")->isVisible(), medal);
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("Хореографія"));
    Child<QLineEdit>(Main(), "edDirector")->setText(QStringLiteral("Іваненко І. І."));
    QTest::mouseClick(Child<TPreviewImage>(Main(), "ImgPreview"), Qt::LeftButton);
    QCOMPARE(Main().Preview().FieldsShown(), false);
    for (QWidget *field :
         std::initializer_list<QWidget *>{Child<QPlainTextEdit>(Main(), "mmFacults"), Child<QLineEdit>(Main(), "edGet"),
                                          Child<QLineEdit>(Main(), "edAward"), Child<QLineEdit>(Main(), "edDirector"),
                                          Child<QLineEdit>(Main(), "edRegNum"), Child<QLineEdit>(Main(), "edMedal")})
      QVERIFY2(field->isHidden(), qPrintable(field->objectName()));
    // What was typed is printed on the preview now.
    QVERIFY(Child<TPreviewImage>(Main(), "ImgPreview")->picture() != before);
  }

  void spreadClicks_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("memoOffered");
    QTest::newRow("attestation from the workbook") << QStringLiteral("class9.xlsx") << false;
    QTest::newRow("no attestation marks") << QStringLiteral("grade_11.xlsx") << true;
  }

  void spreadClicks()
  {
    QFETCH(QString, file);
    QFETCH(bool, memoOffered);
    Start(QSize(1200, 800));
    Import(file);
    if (memoOffered) {
      // grade_11 has one attestation mark: clear it so the block is empty.
      Main().Document().SetDpaMarks(0, QStringList{QString()});
    }
    QCOMPARE(Main().Preview().DpaState(), memoOffered ? 1 : 0);
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->toolTip(),
             memoOffered ? TPreviewPane::HintClickFields : TPreviewPane::HintZoom);
    QTest::mouseClick(Child<TPreviewImage>(Main(), "ImgPreview"), Qt::LeftButton);
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmDPA")->isVisible(), memoOffered);
    if (!memoOffered) {
      QCOMPARE(Main().Preview().FieldsShown(), false);
      return;
    }
    Child<QPlainTextEdit>(Main(), "mmDPA")->setPlainText(QStringLiteral("Математика - 10\n\nІсторія України - 9"));
    QTest::mouseClick(Child<TPreviewImage>(Main(), "ImgPreview"), Qt::LeftButton);
    QVERIFY(Child<QPlainTextEdit>(Main(), "mmDPA")->isHidden());
    QCOMPARE(Main().Document().Pupils().at(0).DpaMarks,
             (QStringList{QStringLiteral("Математика - 10"), QString(), QStringLiteral("Історія України - 9")}));
    QCOMPARE(Main().Preview().DpaState(), 2);
  }

  // The memo of free attestation lines always holds the selected pupil's
  // own lines: what is typed for one pupil never shows up, nor is stored,
  // for the next one, also when the selection changes with the memo open.
  void freeAttestationLinesBelongToTheirPupil()
  {
    Start(QSize(1400, 900));
    Import(QStringLiteral("class9.xlsx"));
    auto *pupils = Child<QListWidget>(Main(), "lbPupils");
    auto *memo = Child<QPlainTextEdit>(Main(), "mmDPA");
    for (int row = 0; row < Main().Document().Pupils().size(); ++row)
      Main().Document().SetDpaMarks(row, QStringList(Main().Document().Pupils().at(row).DpaMarks.size(), QString()));
    pupils->setCurrentRow(1);
    pupils->setCurrentRow(0);
    QCOMPARE(Main().Preview().DpaState(), 1);

    Main().Preview().ContentClicked();
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), QString());
    memo->setPlainText(QStringLiteral("Українська мова - 10"));
    Main().Preview().ContentClicked();
    QCOMPARE(Main().Document().Pupils().at(0).DpaMarks, QStringList{QStringLiteral("Українська мова - 10")});

    pupils->setCurrentRow(1);
    Main().Preview().ContentClicked();
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), QString());
    Main().Preview().ContentClicked();
    QCOMPARE(Main().Document().Pupils().at(1).DpaMarks.join(QString()), QString());

    // Switching pupils with the memo open: the lines typed go to the pupil
    // they were typed for, and the memo shows the new pupil's.
    pupils->setCurrentRow(0);
    Main().Preview().ContentClicked();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Українська мова - 10"));
    memo->setPlainText(QStringLiteral("Українська мова - 11"));
    pupils->setCurrentRow(1);
    QCOMPARE(Main().Document().Pupils().at(0).DpaMarks, QStringList{QStringLiteral("Українська мова - 11")});
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), QString());
    Main().Preview().ContentClicked();
    QCOMPARE(Main().Document().Pupils().at(1).DpaMarks.join(QString()), QString());
  }

  void linesFollowSideGradeAndBlank()
  {
    Start(QSize(1200, 800));
    QStringList visible = VisibleLineNames();
    QVERIFY(visible.contains(QStringLiteral("GodLine9")));
    QVERIFY(visible.contains(QStringLiteral("LeftGenderLine9")));
    QVERIFY(!visible.contains(QStringLiteral("GodLine11")));
    QVERIFY(!visible.contains(QStringLiteral("FacultFirstLine")));
    QCOMPARE(visible.size(), 16); // 18 spread lines less the two of the 11th grade

    Child<QAction>(Main(), "acSetClass")->trigger();
    visible = VisibleLineNames();
    QVERIFY(visible.contains(QStringLiteral("GodLine11")));
    QVERIFY(!visible.contains(QStringLiteral("GodLine9")));

    Child<QAction>(Main(), "acSideSwitch")->trigger();
    visible = VisibleLineNames();
    QVERIFY(visible.contains(QStringLiteral("MedalluLine")));
    QVERIFY(visible.contains(QStringLiteral("ZaLine")));
    QVERIFY(!visible.contains(QStringLiteral("Get1Line")));
    QVERIFY(!visible.contains(QStringLiteral("SeriaLine")));

    Child<QAction>(Main(), "acSetClass")->trigger();
    visible = VisibleLineNames();
    QVERIFY(visible.contains(QStringLiteral("Get1Line")));
    QVERIFY(!visible.contains(QStringLiteral("MedalluLine")));

    // No lines while the imitation is hidden; back again for this side and grade.
    Child<QAction>(Main(), "acBlankAppearance")->trigger();
    QVERIFY(VisibleLineNames().isEmpty());
    QVERIFY(!Child<TPreviewImage>(Main(), "ImgPreview")->transparent());
    Child<QAction>(Main(), "acBlankAppearance")->trigger();
    QCOMPARE(VisibleLineNames(), visible);
  }

  void fieldsArePlacedByTheImitation()
  {
    Start(QSize(1700, 900));
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    const int facultX = Main().Document().Layout().Line(TLayoutItem::FacultFirstLine)->X();
    const double facultY = Main().Document().Layout().Line(TLayoutItem::FacultFirstLine)->Y();
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmFacults")->pos(),
             QPoint(RoundHalfEven(facultX * Main().Preview().Screen().ScreenScaleX),
                    RoundHalfEven((facultY - 5) * Main().Preview().Screen().ScreenScaleY)));
    QCOMPARE(Child<QLineEdit>(Main(), "edGet")->pos().y(),
             RoundHalfEven(Main().Document().Layout().Line(TLayoutItem::Get1Line)->Y() *
                           Main().Preview().Screen().ScreenScaleY));
  }

  // On a screen scaled to 200 % (this test again with QT_SCALE_FACTOR=2:
  // tst_preview_scaled) the preview is drawn in the screen's own pixels,
  // not drawn at 100 % and enlarged: its text is as sharp as the window's.
  void sharpOnAScaledScreen()
  {
    FMain = std::make_unique<TMainF>();
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    if (FMain->devicePixelRatioF() < 2)
      QSKIP("for a screen scaled to 200 %: tst_preview_scaled runs it with QT_SCALE_FACTOR=2");
    Import(QStringLiteral("class9.xlsx"));
    for (const char *name : {"ImgPreview", "ImgBlank"}) {
      const auto *image = Child<TPreviewImage>(Main(), name);
      QCOMPARE(image->picture().devicePixelRatio(), 2.0);
      QCOMPARE(image->picture().size(), image->size() * 2);
    }
    // Enlarged, every pixel of the picture would stand twice in a row and
    // twice in a column.
    const QImage shown = Child<TPreviewImage>(Main(), "ImgPreview")->grab().toImage();
    int ownPixels = 0;
    for (int y = 0; y + 1 < shown.height(); y += 2)
      for (int x = 0; x + 1 < shown.width(); x += 2)
        ownPixels += shown.pixel(x, y) != shown.pixel(x + 1, y) || shown.pixel(x, y) != shown.pixel(x, y + 1);
    QVERIFY2(ownPixels > 1000, qPrintable(QString::number(ownPixels)));
  }

  // Moved to a screen with twice the pixels to a point, the preview is
  // drawn anew in that screen's pixels at once (whether or not its room
  // changes there), as many steps below the fit as the user chose.
  void followsItsScreen()
  {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens.at(0)->devicePixelRatio() != 1 || screens.at(1)->devicePixelRatio() != 2)
      QSKIP("for two screens of 100 % and 200 % (the offscreen platform's screens of this test)");
    FMain = std::make_unique<TMainF>();
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    Import(QStringLiteral("class9.xlsx"));
    Wheel(Child<TPreviewImage>(Main(), "ImgPreview"), -120);
    const auto *preview = Child<TPreviewImage>(Main(), "ImgPreview");
    QCOMPARE(preview->picture().devicePixelRatio(), 1.0);
    QCOMPARE(Main().Preview().ZoomSteps(), 1);
    FMain->windowHandle()->setScreen(screens.at(1));
    for (const char *name : {"ImgPreview", "ImgBlank"}) {
      const auto *image = Child<TPreviewImage>(Main(), name);
      QCOMPARE(image->picture().devicePixelRatio(), 2.0);
      QCOMPARE(image->picture().size(), image->size() * 2);
    }
    QTest::qWait(100);
    QCOMPARE(Main().Preview().ZoomSteps(), 1);
    QCOMPARE(preview->picture().devicePixelRatio(), 2.0);
  }
};

int main(int argc, char *argv[])
{
  // The offscreen platform's own screen is 800 x 800: a full HD one for the
  // maximized window. Another platform keeps its screens.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORNAVEL_FIXTURES "/screen_1920x1080.json");
  QApplication app(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  TestPreview test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_preview.moc"
