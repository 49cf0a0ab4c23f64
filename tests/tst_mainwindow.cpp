// The main window driven as a user would: start state, modes, the ribbon,
// the workbook import and the template, with every dialog answered by script.

#include "app/frmMain.h"
#include "app/uAppStart.h"
#include "app/uHelpPane.h"
#include "app/uIcons.h"
#include "app/uPreviewImage.h"
#include "app/uPreviewPane.h"
#include "app/uSkin.h"
#include "app/uTitledMenu.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"

#include "TestSupport.h"
#include "TestWine.h"
#include "uVersion.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The fixture folder comes from the ORNAVEL_FIXTURES macro.
QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

QImage IconImage(const QIcon &icon)
{
  // Renders the icon at 32 by 32 so that two icons can be compared pixel for pixel with QCOMPARE.
  return icon.pixmap(32, 32).toImage();
}

/// How many dark pixels (text, lines) a rectangle of an image holds.
int InkIn(const QImage &image, const QRect &rect)
{
  // Counts pixels whose grey value is below 128. QRect's bottom and right are inclusive, so the
  // loops take every pixel of the rectangle.
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

/// Drags a splitter's handle sideways by `dx` as the mouse would.
void DragHandle(QSplitter *splitter, int dx)
{
  // Handle 1 lies between the splitter's first and second widgets. Index 0 is the handle Qt keeps
  // hidden before the first widget.
  QWidget *handle = splitter->handle(1);
  const QPoint from(handle->width() / 2, handle->height() / 2);
  const QPoint to = from + QPoint(dx, 0);
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  // A move with the left button held, then the release at the same target, is a whole drag by dx.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(handle->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
}

/// What a test does to the window before it looks.
using TWindowChange = std::function<void(TMainF &)>;

} // namespace

Q_DECLARE_METATYPE(TWindowChange)

class TestMainWindow : public QObject
{
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TMainF> FMain;
  // Every address the open handler received in this test; cleared in init.
  QStringList FOpened;

  TMainF &Main() { return *FMain; }

  /// Imports a workbook through the scripted open dialog.
  void Import(const QString &path)
  {
    // Queued before the trigger so the scripted open dialog returns it. An empty path acts as a
    // cancelled dialog.
    Dialogs::setNextFileName(path);
    Child<QAction>(Main(), "acImportFromExcel")->trigger();
  }

private slots:
  void initTestCase()
  {
    PrepareWindowTests();
    // The handler records every address and reports failure for any address containing "fail".
    // templateThatCannotOpen relies on this with its "fail-" folder.
    SetOpenUrlHandler([this](const QString &address) {
      FOpened << address;
      return !address.contains(QLatin1String("fail"));
    });
  }

  void init()
  {
    FFolder = std::make_unique<QTemporaryDir>();
    // The folder is checked before use, because every later path in the test lives under it.
    QVERIFY(FFolder->isValid());
    ResetWindowTest(*FFolder);
    FOpened.clear();
    FMain = std::make_unique<TMainF>();
    FMain->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  void cleanup()
  {
    FMain.reset();
    SetProgramFolderOverride(QString());
  }

  void firstStartState()
  {
    // Grade index 1 is shown on acSetClass as 9, index 2 as 11 (see gradeToggleTwiceReturns).
    QCOMPARE(GradeIndex(Main().Document().Grade()), 1);
    QCOMPARE(Child<QAction>(Main(), "acSetClass")->data().toInt(), 9);
    QCOMPARE(IconImage(Child<QAction>(Main(), "acSetClass")->icon()), IconImage(RibbonImage(TRibbonImage::Grade9)));
    QVERIFY(!Child<QAction>(Main(), "acSideSwitch")->isChecked());
    QVERIFY(Child<QAction>(Main(), "acBlankAppearance")->isChecked());
    QVERIFY(Child<TPreviewImage>(Main(), "ImgBlank")->isVisible());
    QVERIFY(Child<TPreviewImage>(Main(), "ImgPreview")->transparent());
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), 0);
    QVERIFY(!Child<QAction>(Main(), "acPrint")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSelectPrinter")->isEnabled());
    // The back-side file actions are updated later, so the window is left to go idle before they
    // are read.
    WaitIdle();
    QVERIFY(!Child<QAction>(Main(), "acOpenBackData")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSaveBackData")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acUndo")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSaveBlankSettings")->isEnabled());
    QVERIFY(Child<QLabel>(Main(), "lblModified")->isHidden());
    // Each help text is followed by two carriage returns.
    QCOMPARE(Main().HelpText(), THelpPane::NoClass + QStringLiteral("\r\r"));
    QCOMPARE(Main().windowTitle(),
             QStringLiteral("Орнавел 2013 " ORNAVEL_VERSION " - Налаштування макету: \"За замовчуванням\""));
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshData"));
    // The preview starts with its input fields down.
    QCOMPARE(Main().Preview().FieldsShown(), false);
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->toolTip(), TPreviewPane::HintZoom);
    QCOMPARE(ApplicationTitle(), QStringLiteral("Орнавел 2013"));
    // A first start shows no dialog at all.
    QVERIFY(Dialogs::shown().isEmpty());
  }

  void interfaceFontAndIcon()
  {
    // The interface draws in the face it names, whatever else is installed;
    // the window carries the program's icon.
    QCOMPARE(QFontInfo(Main().font()).family(), InterfaceFontFamily());
    QCOMPARE(QFontInfo(Child<QLabel>(Main(), "lblHelp2")->font()).family(), InterfaceFontFamily());
    // The window icon comes in a single size, 256 by 256.
    QCOMPARE(Main().windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
  }

  void ribbonTabs()
  {
    // The first caption carries trailing spaces, and the comparison includes them.
    const QStringList expected{QStringLiteral("Файл        "), QStringLiteral("Дані"), QStringLiteral("Вигляд"),
                               QStringLiteral("Макет"),        QStringLiteral("Друк"), QStringLiteral("Допомога")};
    QStringList captions;
    for (int i = 0; i < Child<QTabWidget>(Main(), "sPageControl1")->count(); ++i)
      captions << Child<QTabWidget>(Main(), "sPageControl1")->tabText(i);
    QCOMPARE(captions, expected);
    // Tab 1 is 24 pixels high and 100 wide.
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->tabBar()->tabRect(1).height(), 24);
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->tabBar()->tabRect(1).width(), 100);
  }

  void fileTabDropsMainMenu()
  {
    Child<QTabWidget>(Main(), "sPageControl1")->setCurrentWidget(Child<QWidget>(Main(), "tshView"));
    QTabBar *bar = Child<QTabWidget>(Main(), "sPageControl1")->tabBar();
    // A click on the first tab shows the main menu but leaves the page that was current. QTRY
    // waits because the menu shows later.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTRY_VERIFY(Child<TTitledMenu>(Main(), "MainMenu")->isVisible());
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshView"));
    Child<TTitledMenu>(Main(), "MainMenu")->hide();
    // Reaching the tab by keyboard drops the menu too, and the page stays.
    Child<QTabWidget>(Main(), "sPageControl1")->setCurrentIndex(0);
    QTRY_VERIFY(Child<TTitledMenu>(Main(), "MainMenu")->isVisible());
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshView"));
    Child<TTitledMenu>(Main(), "MainMenu")->hide();
  }

  void mainMenuOrder()
  {
    QStringList items;
    for (QAction *action : Child<TTitledMenu>(Main(), "MainMenu")->actions())
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    const QStringList expected{QStringLiteral("Спільні дані..."),
                               QStringLiteral("-"),
                               QStringLiteral("Відкрити шаблон Excel..."),
                               QStringLiteral("Імпорт з MS Excel..."),
                               QStringLiteral("Налаштувати макет бланку..."),
                               QStringLiteral("Друк"),
                               QStringLiteral("-"),
                               QStringLiteral("Допомога..."),
                               QStringLiteral("Перевірити доступні оновлення зараз..."),
                               QStringLiteral("Про програму..."),
                               QStringLiteral("-"),
                               QStringLiteral("Вихід")};
    // The expected list drops the update check item when the build has none.
    QStringList shown = expected;
#if !ORNAVEL_UPDATE_CHECK
    // A build without the update check has no item for it.
    shown.removeOne(QStringLiteral("Перевірити доступні оновлення зараз..."));
#endif
    QCOMPARE(items, shown);
    QCOMPARE(Child<TTitledMenu>(Main(), "MainMenu")->stripTitle(), QStringLiteral("Орнавел 2013"));
    // Index 5 is the print item, counting separators, in the order listed above.
    QMenu *print = Child<TTitledMenu>(Main(), "MainMenu")->actions().at(5)->menu();
    QVERIFY(print);
    // The print submenu and the print buttons' drop-down hold the same.
    for (QMenu *menu : {print, Child<QMenu>(Main(), "PrintMenu")}) {
      const QList<QAction *> items = menu->actions();
      QCOMPARE(items.size(), 9);
      QCOMPARE(items.at(0), Child<QAction>(Main(), "acPrint"));
      QCOMPARE(items.at(1), Child<QAction>(Main(), "acSelectPrinter"));
      QVERIFY(items.at(2)->isSeparator());
      QCOMPARE(items.at(3), Child<QAction>(Main(), "acPrintTestPage"));
      QCOMPARE(items.at(4), Child<QAction>(Main(), "acPrinterOffset"));
      QVERIFY(items.at(5)->isSeparator());
      QCOMPARE(items.at(6), Child<QAction>(Main(), "acCheckClass"));
      QCOMPARE(items.at(7), Child<QAction>(Main(), "acSaveClassPdf"));
      QCOMPARE(items.at(8), Child<QAction>(Main(), "acClearPrintRecord"));
    }
    QCOMPARE(Child<QMenu>(Main(), "PrintMenu")->defaultAction(), Child<QAction>(Main(), "acPrint"));
    QList<QAction *> printTab;
    // The print page's buttons, in the order findChildren returns them, carry these six actions.
    for (QToolButton *button : Child<QWidget>(Main(), "tshPrint")->findChildren<QToolButton *>())
      printTab << button->defaultAction();
    QCOMPARE(printTab,
             (QList<QAction *>{Child<QAction>(Main(), "acPrint"), Child<QAction>(Main(), "acSelectPrinter"),
                               Child<QAction>(Main(), "acPrintTestPage"), Child<QAction>(Main(), "acPrinterOffset"),
                               Child<QAction>(Main(), "acCheckClass"), Child<QAction>(Main(), "acSaveClassPdf")}));
    QStringList popup;
    for (QAction *action : Child<QMenu>(Main(), "MainPopupMenu")->actions())
      popup << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The preview's popup menu holds undo, a separator and the two extra-row options, both
    // unchecked at start.
    QCOMPARE(popup, (QStringList{QStringLiteral("Скасувати"), QStringLiteral("-"),
                                 QStringLiteral("Використовувати місце знизу лівої сторінки"),
                                 QStringLiteral("Використовувати місце зверху правої сторінки")}));
    QVERIFY(!Child<QAction>(Main(), "mAllowDopBottomRow")->isChecked());
    QVERIFY(!Child<QAction>(Main(), "mAllowDopTopRow")->isChecked());
  }

  void actionTable_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    // Names and shortcuts are ASCII, read as Latin-1; captions and hints are read as UTF-8. An
    // empty shortcut gives an empty QKeySequence, meaning none.
    auto row = [](const char *name, const char *caption, const char *hint, const char *shortcut, bool enabled,
                  bool checked = false) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << QString::fromUtf8(hint)
                          << QString::fromLatin1(shortcut) << enabled << checked;
    };
    row("acImportFromExcel", "Імпорт з MS Excel...", "Імпортувати дані з MS Excel...", "Ctrl+O", true);
    row("acBlankAppearance", "Показати бланк", "Показати / Сховати бланк додатку", "", true, true);
    row("acBlankSettings", "Налаштувати макет бланку...", "Налаштувати макет бланку...", "", true);
    row("acSharedData", "Спільні дані...", "Редагування загальних для всіх учнів даних...", "", true);
    row("acPrint", "Друк на поточний принтер", "Виведення на поточний принтер", "Ctrl+P", false);
    row("acSideSwitch", "Перегорнути додаток", "Розворот з оцінками або задня сторона", "", true);
    row("acSelectPrinter", "Друк із вибором принтера...", "Друк після діалогу вибору принтера", "Ctrl+Alt+P", false);
    row("acOpenTemplate", "Відкрити шаблон Excel...", "Відкрити шаблон Excel для введення/редагування даних...", "",
        true);
    row("acSetClass", "Поточний клас", "Перемикання класу", "", true);
    row("acFonts", "Шрифти...", "Налаштування шрифтів...", "", true);
    row("acHelp", "Допомога...", "Більше допомоги в Інтернеті...", "", true);
    row("acShowAbout", "Про програму...", "Про програму...", "", true);
    row("acSaveBlankSettings", "Зберегти зміни макету", "Зберегти зміни макету", "Ctrl+S", false);
    row("acUndo", "Скасувати", "Скасувати останню зміну макета", "Ctrl+Z", false);
    // (A build without the update check hides the action, which disables it.)
    row("acCheckUpdate", "Перевірити доступні оновлення зараз...",
        "Перевірити наявність нової версії зараз!<p>Необхідно активне підключення до Інтернету", "",
        bool(ORNAVEL_UPDATE_CHECK));
    row("acOpenBackData", "Відкрити дані задньої сторінки...", "Відкрити збережені дані задньої сторінки...", "",
        false);
    row("acSaveBackData", "Зберегти дані задньої сторінки...", "Зберегти дані задньої сторінки...", "", false);
    // Plain paper needs no pupils: both are there from the start.
    row("acPrintTestPage", "Друк тестової сторінки...",
        "Друк тестової сторінки на звичайному папері: лінії макету, рамка, перехрестя та лінійки, щоб накласти її "
        "на бланк",
        "", true);
    row("acPrinterOffset", "Зсув друку для принтера...",
        "Зсунути весь друк на поточному принтері, не змінюючи макет бланку", "", true);
  }

  void actionTable()
  {
    QFETCH(QString, name);
    auto *action = Main().findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), hint);
    // Comparing as QKeySequence ignores how the shortcut text is spelled.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->isChecked(), checked);
  }

  void ribbonShowsCaptionsWhole_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("acSharedData") << "acSharedData" << QStringLiteral("Спільні дані...");
    QTest::newRow("acOpenTemplate") << "acOpenTemplate" << QStringLiteral("Відкрити шаблон Excel...");
    QTest::newRow("acImportFromExcel") << "acImportFromExcel" << QStringLiteral("Імпорт з MS Excel...");
    QTest::newRow("acOpenBackData") << "acOpenBackData" << QStringLiteral("Відкрити дані задньої сторінки...");
    QTest::newRow("acBlankSettings") << "acBlankSettings" << QStringLiteral("Налаштувати макет бланку...");
    QTest::newRow("acFonts") << "acFonts" << QStringLiteral("Шрифти...");
    QTest::newRow("acSelectPrinter") << "acSelectPrinter" << QStringLiteral("Друк із вибором принтера...");
    QTest::newRow("acHelp") << "acHelp" << QStringLiteral("Допомога...");
    QTest::newRow("acShowAbout") << "acShowAbout" << QStringLiteral("Про програму...");
  }

  void ribbonShowsCaptionsWhole()
  {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    auto *action = Main().findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QList<QToolButton *> buttons;
    // An action can sit on more than one ribbon button, so all buttons carrying it are collected
    // and each must show the whole caption.
    for (QToolButton *button : Child<QTabWidget>(Main(), "sPageControl1")->findChildren<QToolButton *>())
      if (button->defaultAction() == action)
        buttons << button;
    QVERIFY(!buttons.isEmpty());
    for (QToolButton *button : buttons)
      QCOMPARE(button->text(), caption);
    // A change of the action's state sets the buttons' texts again.
    action->setEnabled(!action->isEnabled());
    action->setEnabled(!action->isEnabled());
    for (QToolButton *button : buttons)
      QCOMPARE(button->text(), caption);
  }

  void printMenuDefaultItemInBold()
  {
    if (RunningUnderWine())
      QSKIP("Wine draws the menu font's bold with no more ink than its regular (mean grey 0.894 both)");
    auto *menu = Child<QMenu>(Main(), "PrintMenu");
    QAction *print = Child<QAction>(Main(), "acPrint");
    // Enabled for the grab so the item is drawn in full colour.
    print->setEnabled(true);
    // Resized before each grab so the item's geometry matches the font it is drawn with.
    menu->adjustSize();
    const QRect item = menu->actionGeometry(print);
    const int bold = InkIn(menu->grab().toImage(), item);
    // The same item is measured without being the default, and the default is restored afterwards.
    menu->setDefaultAction(nullptr);
    menu->adjustSize();
    const int regular = InkIn(menu->grab().toImage(), menu->actionGeometry(print));
    menu->setDefaultAction(print);
    // Bold must put down at least 15% more dark pixels than regular; a regular count of zero fails
    // as well.
    QVERIFY2(regular > 0 && bold > regular * 1.15, qPrintable(QStringLiteral("%1 / %2").arg(bold).arg(regular)));
  }

  void gradeToggleTwiceReturns()
  {
    // Each trigger toggles between grades 9 and 11, updating the number, the icon and the caption
    // together.
    Child<QAction>(Main(), "acSetClass")->trigger();
    QCOMPARE(GradeIndex(Main().Document().Grade()), 2);
    QCOMPARE(Child<QAction>(Main(), "acSetClass")->data().toInt(), 11);
    QCOMPARE(IconImage(Child<QAction>(Main(), "acSetClass")->icon()), IconImage(RibbonImage(TRibbonImage::Grade11)));
    QCOMPARE(Child<QAction>(Main(), "acSetClass")->text(), QStringLiteral("Поточний клас"));
    Child<QAction>(Main(), "acSetClass")->trigger();
    QCOMPARE(GradeIndex(Main().Document().Grade()), 1);
    QCOMPARE(Child<QAction>(Main(), "acSetClass")->data().toInt(), 9);
    QCOMPARE(IconImage(Child<QAction>(Main(), "acSetClass")->icon()), IconImage(RibbonImage(TRibbonImage::Grade9)));
  }

  void turnOverWithoutPupils()
  {
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    QVERIFY(Main().Document().BackSideShown());
    // The back side can be printed without pupils, while the pupil list is disabled there.
    QVERIFY(Child<QAction>(Main(), "acPrint")->isEnabled());
    QVERIFY(Child<QAction>(Main(), "acSelectPrinter")->isEnabled());
    QVERIFY(!Child<QListWidget>(Main(), "lbPupils")->isEnabled());
    QCOMPARE(Main().HelpText(),
             THelpPane::BackFields + QStringLiteral("\r\r") + THelpPane::BackSide + QStringLiteral("\r\r"));
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->toolTip(), TPreviewPane::HintClickFields);
    // On the back side the preview takes clicks for its fields and offers no context menu; on the
    // spread the context menu is custom.
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->contextMenuPolicy(), Qt::PreventContextMenu);
    QVERIFY(Child<QGroupBox>(Main(), "rgGender")->isVisibleTo(Child<QWidget>(Main(), "PanelPreview")));
    // The back-side file actions follow at once.
    QVERIFY(Child<QAction>(Main(), "acOpenBackData")->isEnabled());
    QVERIFY(Child<QAction>(Main(), "acSaveBackData")->isEnabled());

    Child<QAction>(Main(), "acSideSwitch")->trigger();
    QVERIFY(!Main().Document().BackSideShown());
    QVERIFY(!Child<QAction>(Main(), "acPrint")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSelectPrinter")->isEnabled());
    QVERIFY(Child<QListWidget>(Main(), "lbPupils")->isEnabled());
    QCOMPARE(Main().HelpText(), THelpPane::NoClass + QStringLiteral("\r\r"));
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->toolTip(), TPreviewPane::HintZoom);
    QCOMPARE(Child<TPreviewImage>(Main(), "ImgPreview")->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(!Child<QGroupBox>(Main(), "rgGender")->isVisibleTo(Child<QWidget>(Main(), "PanelPreview")));
    WaitIdle();
    QVERIFY(!Child<QAction>(Main(), "acOpenBackData")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSaveBackData")->isEnabled());
  }

  void turnOverHidesShownFields_data()
  {
    QTest::addColumn<bool>("fromBack");
    QTest::newRow("back to spread") << true;
    QTest::newRow("spread to back") << false;
  }

  void turnOverHidesShownFields()
  {
    QFETCH(bool, fromBack);
    if (fromBack)
      Child<QAction>(Main(), "acSideSwitch")->trigger();
    // Every input the back side can show over the preview.
    const QList<QWidget *> backFields{Child<QPlainTextEdit>(Main(), "mmFacults"), Child<QLineEdit>(Main(), "edGet"),
                                      Child<QLineEdit>(Main(), "edAward"),        Child<QLineEdit>(Main(), "edMedal"),
                                      Child<QLineEdit>(Main(), "edDirector"),     Child<QLineEdit>(Main(), "edRegNum")};
    // The fields of the side shown are up, as a click on the preview leaves
    // them; on the spread, a pupil without attestation rows offers them.
    if (!fromBack) {
      // A pupil whose attestation marks are cleared offers the attestation field on the spread.
      Import(Fixture(QStringLiteral("class9.xlsx")));
      Main().Document().SetDpaMarks(0, {});
    }
    // A click on the content puts the current side's fields up.
    Main().Preview().ContentClicked();
    QVERIFY(Main().Preview().FieldsShown());
    if (fromBack)
      QVERIFY(std::any_of(backFields.cbegin(), backFields.cend(), [](QWidget *field) { return !field->isHidden(); }));
    else
      QVERIFY(!Child<QPlainTextEdit>(Main(), "mmDPA")->isHidden());

    // Turning over in either direction takes down every field that was up.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    QCOMPARE(Main().Preview().FieldsShown(), false);
    if (fromBack)
      for (QWidget *field : backFields)
        QVERIFY2(field->isHidden(), qPrintable(field->objectName()));
    else
      QVERIFY(Child<QPlainTextEdit>(Main(), "mmDPA")->isHidden());
  }

  void blankAppearanceHidden()
  {
    // Hiding the blank also makes the preview image opaque; showing the blank restores
    // transparency.
    Child<QAction>(Main(), "acBlankAppearance")->trigger();
    QVERIFY(!Child<QAction>(Main(), "acBlankAppearance")->isChecked());
    QVERIFY(Child<TPreviewImage>(Main(), "ImgBlank")->isHidden());
    QVERIFY(!Child<TPreviewImage>(Main(), "ImgPreview")->transparent());
    Child<QAction>(Main(), "acBlankAppearance")->trigger();
    QVERIFY(Child<TPreviewImage>(Main(), "ImgBlank")->isVisible());
    QVERIFY(Child<TPreviewImage>(Main(), "ImgPreview")->transparent());
  }

  void previewFitsLeftOfHelpPanel()
  {
    const int previewRight = Child<QWidget>(Main(), "PanelPreview")
                                 ->mapTo(&Main(), QPoint(Child<QWidget>(Main(), "PanelPreview")->width(), 0))
                                 .x();
    const int helpLeft = Child<QWidget>(Main(), "PanelRight")->mapTo(&Main(), QPoint(0, 0)).x();
    // The preview ends left of the help panel.
    QVERIFY2(previewRight < helpLeft, qPrintable(QStringLiteral("%1 >= %2").arg(previewRight).arg(helpLeft)));
    // In a maximised window the preview starts 208 pixels from the left: 201 for the list plus 7
    // (see pupilListWidthKeptForTheNextRun).
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->mapTo(&Main(), QPoint(0, 0)).x(), 208);
    const int previewBottom = Child<QWidget>(Main(), "PanelPreview")
                                  ->mapTo(&Main(), QPoint(0, Child<QWidget>(Main(), "PanelPreview")->height()))
                                  .y();
    QVERIFY(previewBottom < Child<QStatusBar>(Main(), "sStatusBar")->y());
    // The zoom is at its maximum and within 0.15 to 3.0.
    QCOMPARE(Main().Preview().Screen().ZoomFactor, Main().Preview().ZoomMax());
    QVERIFY(Main().Preview().Screen().ZoomFactor >= 0.15 && Main().Preview().Screen().ZoomFactor <= 3.0);
    // The panel keeps the blank's proportions.
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->width(),
             RoundHalfEven(210 * Main().Preview().Screen().ScreenScaleX));
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->height(),
             RoundHalfEven(148 * Main().Preview().Screen().ScreenScaleY));
  }

  // A name longer than the list is is shortened in the middle, whole in its
  // hint; no row runs past the list's edge behind a scroll bar.
  void longNamesFitTheList()
  {
    Import(Fixture(QStringLiteral("class9.xlsx")));
    auto *list = Child<QListWidget>(Main(), "lbPupils");
    // The list is narrowed to 110 pixels, and the rest goes to the other side.
    Child<QSplitter>(Main(), "ListSplitter")->setSizes({110, Main().width()});
    // Lets the list lay out again at the new width before it is measured.
    QCoreApplication::processEvents();
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    for (int row = 0; row < list->count(); ++row) {
      QVERIFY(list->visualItemRect(list->item(row)).right() <= list->viewport()->width());
      // The hint's first line is the full name, equal to the item's text once whitespace is
      // collapsed.
      QCOMPARE(list->item(row)->toolTip().section(QLatin1Char('\n'), 0, 0), list->item(row)->text().simplified());
    }
  }

  void narrowWindowKeepsAZoom()
  {
    // A separate window that lives only inside this test.
    TMainF narrow;
    narrow.resize(500, 400);
    narrow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&narrow));
    // At 500 by 400 the zoom stays at its floor of 0.15, with a small tolerance, and below 0.2.
    QVERIFY(narrow.Preview().ZoomMax() >= 0.15 - 1e-9);
    QVERIFY(narrow.Preview().ZoomMax() < 0.2);
  }

  void pupilListWidthKeptForTheNextRun_data()
  {
    QTest::addColumn<int>("drag");
    QTest::newRow("widened") << 150;
    QTest::newRow("narrowed") << -60;
    QTest::newRow("left as it was") << 0;
  }

  void pupilListWidthKeptForTheNextRun()
  {
    QFETCH(int, drag);
    // The list starts 201 pixels wide.
    QCOMPARE(Child<QWidget>(Main(), "PanelLeft")->width(), 201);
    const double zoomBefore = Main().Preview().ZoomMax();
    if (drag != 0)
      DragHandle(Child<QSplitter>(Main(), "ListSplitter"), drag);
    const int width = Child<QWidget>(Main(), "PanelLeft")->width();
    // The drag changes the width by exactly its amount. With 150, for example, the width is 351
    // and the preview starts at 358.
    QCOMPARE(width, 201 + drag);
    // The preview follows the list, and shrinks only for a wider one.
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->mapTo(&Main(), QPoint(0, 0)).x(), width + 7);
    // A wider list can only lower the zoom, and a narrower one can only raise it.
    QVERIFY(drag > 0 ? Main().Preview().ZoomMax() <= zoomBefore : Main().Preview().ZoomMax() >= zoomBefore);
    QVERIFY(Main().close());
    // The settings file is written only when the width changed.
    QCOMPARE(QFileInfo::exists(SettingsFileName()), drag != 0);

    FMain = std::make_unique<TMainF>();
    FMain->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    // The next window restores the width and the preview's place.
    QCOMPARE(Child<QWidget>(Main(), "PanelLeft")->width(), width);
    QCOMPARE(Child<QWidget>(Main(), "PanelPreview")->mapTo(&Main(), QPoint(0, 0)).x(), width + 7);
  }

  void importCancelChangesNothing()
  {
    Dialogs::setNextFileName(QString());
    Child<QAction>(Main(), "acImportFromExcel")->trigger();
    // The cancelled open dialog is recorded once, with its filter text in pipe-separated form.
    QCOMPARE(CountShown(QStringLiteral("open")), 1);
    QCOMPARE(Dialogs::shown().constFirst().Text,
             QStringLiteral("Книги класу (*.xls; *.xlsx; *.ods)|*.xls;*.xlsx;*.ods|Файли MS Excel (*.xls; *.xlsx)|"
                            "*.xls;*.xlsx|Файли OpenDocument (*.ods)|*.ods"));
    // After a cancel, nothing moves: the page, the empty list, the disabled printing and the help
    // text all stay.
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshData"));
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), 0);
    QVERIFY(!Child<QAction>(Main(), "acPrint")->isEnabled());
    QCOMPARE(Main().HelpText(), THelpPane::NoClass + QStringLiteral("\r\r"));
  }

  void importClass_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("grade");
    QTest::newRow("xls 9") << QStringLiteral("class9.xls") << 1;
    QTest::newRow("xlsx 9") << QStringLiteral("class9.xlsx") << 1;
    QTest::newRow("ods 9") << QStringLiteral("class9.ods") << 1;
    QTest::newRow("xlsx 11") << QStringLiteral("grade_11.xlsx") << 2;
  }

  void importClass()
  {
    QFETCH(QString, file);
    QFETCH(int, grade);
    Import(Fixture(file));
    // A good workbook raises no message at all.
    QVERIFY2(Messages().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
    QCOMPARE(GradeIndex(Main().Document().Grade()), grade);
    // A grade 9 workbook sets index 1 and shows 9; a grade 11 workbook sets index 2 and shows 11.
    QCOMPARE(Child<QAction>(Main(), "acSetClass")->data().toInt(), grade == 1 ? 9 : 11);
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), Main().Document().Pupils().size());
    for (int i = 0; i < Main().Document().Pupils().size(); ++i) {
      QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->item(i)->text(), Main().Document().Pupils().at(i).FIO);
      // A name the list cuts is read whole in the item's hint, above what
      // the class check and the print record have to say.
      QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->item(i)->toolTip().section(QLatin1Char('\n'), 0, 0),
               Main().Document().Pupils().at(i).FIO);
    }
    // The first pupil is selected, or no row when there are no pupils.
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), Main().Document().Pupils().isEmpty() ? -1 : 0);
    QVERIFY(Child<QAction>(Main(), "acPrint")->isEnabled());
    QVERIFY(Child<QAction>(Main(), "acSelectPrinter")->isEnabled());
    // A finished import enables printing and brings up the print page.
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshPrint"));
    QCOMPARE(Main().HelpText(), THelpPane::Preview + QStringLiteral("\r\r"));
    QCOMPARE(CountShown(QStringLiteral("menu")), 0);
    // No busy cursor is left behind.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void importNoPupilsStillEnablesPrinting()
  {
    Import(Fixture(QStringLiteral("no_pupils.xlsx")));
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), 0);
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), -1);
    QVERIFY(Child<QAction>(Main(), "acPrint")->isEnabled());
    QCOMPARE(Main().HelpText(), THelpPane::Preview + QStringLiteral("\r\r"));
    // The subject names are read even when the workbook has no pupils.
    QVERIFY(!Main().Document().SubjectNames().isEmpty());
  }

  void overflowMenuOncePerImport_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("menus");
    QTest::newRow("24 marks") << QStringLiteral("marks24.xls") << 0;
    QTest::newRow("25 marks") << QStringLiteral("marks25.xls") << 1;
    QTest::newRow("25 marks xlsx") << QStringLiteral("marks25.xlsx") << 1;
  }

  void overflowMenuOncePerImport()
  {
    QFETCH(QString, file);
    QFETCH(int, menus);
    // The scripted menu answer is taken only if the menu appears.
    Dialogs::setNextMenuChoice(Child<QAction>(Main(), "mAllowDopBottomRow"));
    Import(Fixture(file));
    QCOMPARE(CountShown(QStringLiteral("menu")), menus);
    // With 24 marks nothing is asked. With 25 the question comes once, and the answer checks
    // mAllowDopBottomRow.
    QCOMPARE(Child<QAction>(Main(), "mAllowDopBottomRow")->isChecked(), menus == 1);
    // The menu does not pop up unexplained: a message says why, first.
    QStringList kinds;
    // Only the menu and the overflow message are kept, in the order they appeared, so the message
    // must come first.
    for (const Dialogs::TShown &shown : Dialogs::shown())
      if (shown.Kind == QLatin1String("menu") || shown.Text == TMainF::OverflowText)
        kinds << shown.Kind;
    QCOMPARE(kinds, menus ? (QStringList{"message", "menu"}) : QStringList());
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->currentRow(), 0);
  }

  void refusedWorkbookChangesNothing_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Message paths use the platform's native separators.
    const QString missing = Fixture(QStringLiteral("no_such_class.xls"));
    QTest::newRow("grade 10") << Fixture(QStringLiteral("grade_10.xls"))
                              << QStringLiteral("У клітинці B1 книги \"%1\" вказано клас \"10\".\rДопускається лише 9 "
                                                "або 11.\r\rДані не імпортовано.")
                                     .arg(QDir::toNativeSeparators(Fixture(QStringLiteral("grade_10.xls"))));
    QTest::newRow("missing") << missing
                             << QStringLiteral("Не вдалося відкрити книгу \"%1\".\r\rФайл не знайдено.")
                                    .arg(QDir::toNativeSeparators(missing));
    // For these two only the common start of the message is compared.
    QTest::newRow("not a workbook") << Fixture(QStringLiteral("text.xlsx"))
                                    << QStringLiteral("Не вдалося відкрити книгу \"%1\".\r\r")
                                           .arg(QDir::toNativeSeparators(Fixture(QStringLiteral("text.xlsx"))));
    QTest::newRow("truncated") << Fixture(QStringLiteral("truncated.xls"))
                               << QStringLiteral("Не вдалося відкрити книгу \"%1\".\r\r")
                                      .arg(QDir::toNativeSeparators(Fixture(QStringLiteral("truncated.xls"))));
  }

  void refusedWorkbookChangesNothing()
  {
    QFETCH(QString, file);
    QFETCH(QString, message);
    // A grade 11 class and the view page give state that a refused import must leave alone.
    Import(Fixture(QStringLiteral("grade_11.xlsx")));
    Child<QTabWidget>(Main(), "sPageControl1")->setCurrentWidget(Child<QWidget>(Main(), "tshView"));
    const TPupils before = Main().Document().Pupils();
    const QStringList subjects = Main().Document().SubjectNames();
    const QString help = Main().HelpText();
    // Cleared so that Messages returns only what the second import showed.
    Dialogs::clearShown();

    Import(file);
    const QStringList messages = Messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().startsWith(message), qPrintable(messages.constFirst()));
    // A refusal shows exactly one message with the error icon. The grade, the pupils, the
    // subjects, the list, the page and the help text are all kept.
    QCOMPARE(Dialogs::shown().last().MessageIcon, Dialogs::Icon::Error);
    QCOMPARE(GradeIndex(Main().Document().Grade()), 2);
    QCOMPARE(Main().Document().Pupils().size(), before.size());
    QCOMPARE(Main().Document().SubjectNames(), subjects);
    QCOMPARE(Child<QListWidget>(Main(), "lbPupils")->count(), before.size());
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshView"));
    QCOMPARE(Main().HelpText(), help);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void missingMarkerWarnsAfterImport_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("start");
    QTest::newRow("no marker") << QStringLiteral("no_marker.xlsx")
                               << QStringLiteral("У другому рядку книги \"%1\" немає позначки \"*\"");
    QTest::newRow("one marker") << QStringLiteral("one_marker.xls")
                                << QStringLiteral("У другому рядку книги \"%1\" немає другої позначки \"*\"");
  }

  void missingMarkerWarnsAfterImport()
  {
    QFETCH(QString, file);
    QFETCH(QString, start);
    Import(Fixture(file));
    const QStringList messages = Messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().startsWith(start.arg(QDir::toNativeSeparators(Fixture(file)))),
             qPrintable(messages.constFirst()));
    // A missing marker gives a warning, not an error, and the import still completes.
    QCOMPARE(Dialogs::shown().last().MessageIcon, Dialogs::Icon::Warning);
    // The import itself finished.
    QVERIFY(Child<QListWidget>(Main(), "lbPupils")->count() > 0);
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshPrint"));
  }

  void templateOpening()
  {
    // No template in the program's folder: the message says where it belongs.
    const QString path = ProgramFile(TemplateFileName());
    Child<QAction>(Main(), "acOpenTemplate")->trigger();
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().constFirst().startsWith(QStringLiteral("Файл шаблону не знайдений!\r")),
             qPrintable(Messages().constFirst()));
    QVERIFY2(Messages().constFirst().contains(QDir::toNativeSeparators(path)), qPrintable(Messages().constFirst()));
    // A missing template opens nothing.
    QVERIFY(FOpened.isEmpty());

    QFile file(path);
    // An empty file is enough for the template to be found and passed to the open handler.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Dialogs::clearShown();
    Child<QAction>(Main(), "acOpenTemplate")->trigger();
    QCOMPARE(FOpened, QStringList{path});
    QVERIFY(Messages().isEmpty());
  }

  void templateThatCannotOpen()
  {
    // The folder's name contains "fail", so the open handler set in initTestCase reports failure.
    QTemporaryDir failing(QDir::tempPath() + QStringLiteral("/fail-XXXXXX"));
    // Pointing the program folder here places the template under the failing path; cleanup clears
    // the override.
    SetProgramFolderOverride(failing.path());
    QFile file(ProgramFile(TemplateFileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Child<QAction>(Main(), "acOpenTemplate")->trigger();
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().constFirst().startsWith(QStringLiteral("Не вдалося відкрити шаблон!\r")),
             qPrintable(Messages().constFirst()));
    QVERIFY2(Messages().constFirst().contains(QDir::toNativeSeparators(ProgramFile(TemplateFileName()))),
             qPrintable(Messages().constFirst()));
    QCOMPARE(Dialogs::shown().last().MessageIcon, Dialogs::Icon::Error);
  }

  void closingAsksOnlyWithUnsavedLayout_data()
  {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // With nothing to save there is no question, so even a queued Cancel lets the window close.
    QTest::newRow("nothing to save") << false << int(QMessageBox::Cancel) << true;
    QTest::newRow("no") << true << int(QMessageBox::No) << true;
    QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << false;
  }

  void closingAsksOnlyWithUnsavedLayout()
  {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    if (modified) {
      TLayoutLine *seria = Main().Document().Layout().Line(TLayoutItem::SeriaLine);
      // A direct change followed by LayoutEdited is what marks the layout as unsaved.
      seria->SetX(seria->X() + 1);
      Main().Document().LayoutEdited(QStringLiteral("Переміщення лінії"));
    }
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(Main().close(), closes);
    QCOMPARE(Messages(),
             modified ? QStringList{QStringLiteral("Зміни макету бланку не збережені! Зберегти?")} : QStringList{});
  }

  void exitItemCloses()
  {
    Child<QAction>(Main(), "mExit")->trigger();
    QVERIFY(!Main().isVisible());
  }

  // A problem of the whole class, clicked in the check, opens what mends it:
  // the common data panel with the empty school line in focus, the back side
  // with its fields, the layout dialog.
  void classProblemsOpenWhatMendsThem_data()
  {
    QTest::addColumn<TWindowChange>("change");
    QTest::addColumn<QString>("starts"); ///< how the problem's text starts
    QTest::addColumn<QString>("opens");
    // Fills in the year and both school lines so that the school name problem does not come up.
    const auto named = [](TMainF &main) {
      TCommonData common;
      common.GraduationYear = QStringLiteral("26");
      common.School1 = QStringLiteral("Загальноосвітня школа №5");
      common.School2 = QStringLiteral("м. Житомира");
      main.Document().SetCommonData(common);
    };
    // An empty change leaves the school name unset.
    QTest::newRow("no school name") << TWindowChange([](TMainF &) {}) << "Не вказано назву"
                                    << "edSchool1_9";
    QTest::newRow("a director's name too long") << TWindowChange([named](TMainF &main) {
      named(main);
      TBackData back;
      back.Director = QStringLiteral("Костянтиненко-Старовойтенко Олександра Володимирівна");
      main.Document().SetBackData(back);
    }) << "«Костянтиненко"
                                                << "back side";
    // The name's line moved right: the school's name, centred on the same
    // span, runs off the paper.
    QTest::newRow("the school's name off the paper") << TWindowChange([named](TMainF &main) {
      named(main);
      // Moving the name's line to X 150 makes the centred school name run off the paper.
      main.Document().Layout().SetFieldText(QStringLiteral("edFio1X"), QStringLiteral("150"));
      main.Document().Layout().DialogToLayout();
    }) << "«Загальноосвітня школа №5» виходить за межі"
                                                     << "BlankSettingsF";
  }

  void classProblemsOpenWhatMendsThem()
  {
    QFETCH(TWindowChange, change);
    QFETCH(QString, starts);
    QFETCH(QString, opens);
    Import(Fixture(QStringLiteral("class9.xlsx")));
    // QTRY waits until the import has produced a class.
    QTRY_VERIFY(Main().Document().HasClass());
    change(Main());
    Child<QAction>(Main(), "acCheckClass")->trigger();
    auto *list = Child<QTreeWidget>(Main(), "twProblems");
    QTreeWidgetItem *problem = nullptr;
    // The first top-level problem whose text in column 2 begins with the expected words.
    for (int i = 0; i < list->topLevelItemCount() && !problem; ++i)
      if (list->topLevelItem(i)->text(2).startsWith(starts))
        problem = list->topLevelItem(i);
    QVERIFY2(problem, qPrintable(starts));
    // A problem of the whole class has "Увесь клас" as the first two words of column 0.
    QCOMPARE(problem->text(0).section(QLatin1Char(' '), 0, 1), QStringLiteral("Увесь клас"));
    QVERIFY(!problem->toolTip(0).isEmpty());
    // A modal dialog that opens is seen and closed; nothing is left waiting.
    QString modal;
    QTimer watch;
    // Every 20 ms the timer records and rejects any modal dialog that is up, so the click below
    // cannot block the test.
    connect(&watch, &QTimer::timeout, this, [&modal] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        modal = dialog->objectName();
        dialog->reject();
      }
    });
    watch.start(20);
    list->scrollToItem(problem);
    // Scrolled into view first so the click lands on the problem's row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(problem).center());
    if (opens == QLatin1String("BlankSettingsF")) {
      QTRY_COMPARE(modal, opens);
    } else if (opens == QLatin1String("back side")) {
      QVERIFY(Main().Document().BackSideShown());
    } else {
      QVERIFY(Child<QWidget>(Main(), "SharedDataPanel")->isVisible());
      QVERIFY(Child<QAction>(Main(), "acSharedData")->isChecked());
      // The window's own focus: typing goes there once the window is active
      // (another test's window on the same display may hold the activation).
      QCOMPARE(Main().focusWidget(), Child<QWidget>(Main(), qPrintable(opens)));
    }
    // Nothing else opened.
    QTest::qWait(100);
    QCOMPARE(modal, opens == QLatin1String("BlankSettingsF") ? opens : QString());
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
