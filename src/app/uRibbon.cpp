/*
 * Builds the main window's actions, the menus that hold them and the ribbon that shows them as
 * buttons. TMainActions::Create makes each action through MakeAction, then sets its icon and start
 * state. TMainMenus::Create and TRibbon place those same action objects in several menus and on
 * the tab pages, so one action's enabled or checked state shows in every place at once. TRibbon
 * treats its first tab as a trigger rather than a page: both a tab-bar event filter and a
 * currentChanged handler turn it into a mainMenuRequested signal and keep the last real page
 * shown.
 */
#include "uRibbon.h"

#include "app/uAppGuard.h"
#include "app/uIcons.h"
#include "app/uTitledMenu.h"
#include "store/uFonts.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes an action that `owner` parents, named from the Latin-1 `name` so the window can find it by
// that name. `hint` becomes its tooltip, and the status tip is left empty. The default empty
// shortcut leaves the action with none.
QAction *MakeAction(QObject *owner, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut = {})
{
  auto *action = new QAction(caption, owner);
  action->setObjectName(QString::fromLatin1(name));
  // A tool button shows the icon text, which drops a trailing "...": the
  // ribbon's buttons show the caption whole.
  action->setIconText(caption);
  action->setToolTip(hint);
  action->setStatusTip(QString());
  if (!shortcut.isEmpty())
    action->setShortcut(shortcut);
  return action;
}

// A ribbon button with its text under a 32×32 icon, at least 84 pixels wide. It is flat until
// hovered (auto-raise) and grows vertically to fill the page's height.
QToolButton *BigButton(QAction *action, QWidget *parent)
{
  auto *button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(32, 32));
  button->setMinimumWidth(84);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return button;
}

// A compact button with its text beside a 16×16 icon. It grows horizontally, so buttons stacked in
// one column line up at the same width.
QToolButton *SmallButton(QAction *action, QWidget *parent)
{
  auto *button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return button;
}

// A plain vertical line that separates groups of buttons on a page.
QFrame *Divider(QWidget *parent)
{
  auto *line = new QFrame(parent);
  line->setObjectName(QStringLiteral("RibbonDivider"));
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

// The row every ribbon page lays its groups in, with small margins so the fixed-height ribbon
// holds the 32-pixel buttons and their text.
QHBoxLayout *PageLayout(QWidget *page)
{
  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(4);
  return layout;
}

} // namespace

// Every action gets `owner` as parent, and each one is also added to `owner` at the end. Actions
// that depend on loaded data or on pending changes start disabled.
TMainActions TMainActions::Create(QWidget *owner)
{
  TMainActions a;

  a.acImportFromExcel =
      MakeAction(owner, "acImportFromExcel", QStringLiteral("Імпорт з MS Excel..."),
                 QStringLiteral("Імпортувати дані з MS Excel..."), QKeySequence(QStringLiteral("Ctrl+O")));
  a.acImportFromExcel->setIcon(RibbonImage(TRibbonImage::ImportFromExcel));

  a.acBlankAppearance = MakeAction(owner, "acBlankAppearance", QStringLiteral("Показати бланк"),
                                   QStringLiteral("Показати / Сховати бланк додатку"));
  a.acBlankAppearance->setCheckable(true);
  a.acBlankAppearance->setChecked(true);
  a.acBlankAppearance->setIcon(RibbonImage(TRibbonImage::BlankAppearance));

  a.acBlankSettings = MakeAction(owner, "acBlankSettings", QStringLiteral("Налаштувати макет бланку..."),
                                 QStringLiteral("Налаштувати макет бланку..."));
  a.acBlankSettings->setIcon(RibbonImage(TRibbonImage::BlankSettings));

  a.acSharedData = MakeAction(owner, "acSharedData", QStringLiteral("Спільні дані..."),
                              QStringLiteral("Редагування загальних для всіх учнів даних..."));
  a.acSharedData->setCheckable(true);
  a.acSharedData->setIcon(RibbonImage(TRibbonImage::SharedData));

  a.acPrint = MakeAction(owner, "acPrint", QStringLiteral("Друк на поточний принтер"),
                         QStringLiteral("Виведення на поточний принтер"), QKeySequence(QStringLiteral("Ctrl+P")));
  a.acPrint->setIcon(RibbonImage(TRibbonImage::Print));
  // Print starts disabled, like Select printer below.
  a.acPrint->setEnabled(false);

  a.acSideSwitch = MakeAction(owner, "acSideSwitch", QStringLiteral("Перегорнути додаток"),
                              QStringLiteral("Розворот з оцінками або задня сторона"));
  a.acSideSwitch->setCheckable(true);
  a.acSideSwitch->setIcon(RibbonImage(TRibbonImage::SideSwitch));

  a.acSelectPrinter =
      MakeAction(owner, "acSelectPrinter", QStringLiteral("Друк із вибором принтера..."),
                 QStringLiteral("Друк після діалогу вибору принтера"), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
  a.acSelectPrinter->setIcon(RibbonImage(TRibbonImage::SelectPrinter));
  a.acSelectPrinter->setEnabled(false);

  a.acOpenTemplate = MakeAction(owner, "acOpenTemplate", QStringLiteral("Відкрити шаблон Excel..."),
                                QStringLiteral("Відкрити шаблон Excel для введення/редагування даних..."));
  a.acOpenTemplate->setIcon(RibbonImage(TRibbonImage::OpenTemplate));

  a.acSetClass = MakeAction(owner, "acSetClass", QStringLiteral("Поточний клас"), QStringLiteral("Перемикання класу"));
  // The data holds the grade shown; 9 matches the Grade9 icon this action starts with.
  a.acSetClass->setData(9);
  a.acSetClass->setIcon(RibbonImage(TRibbonImage::Grade9));

  a.acFonts = MakeAction(owner, "acFonts", QStringLiteral("Шрифти..."), QStringLiteral("Налаштування шрифтів..."));
  a.acFonts->setIcon(RibbonImage(TRibbonImage::Fonts));

  a.acHelp =
      MakeAction(owner, "acHelp", QStringLiteral("Допомога..."), QStringLiteral("Більше допомоги в Інтернеті..."));
  a.acHelp->setIcon(RibbonImage(TRibbonImage::Help));

  a.acShowAbout =
      MakeAction(owner, "acShowAbout", QStringLiteral("Про програму..."), QStringLiteral("Про програму..."));
  a.acShowAbout->setIcon(RibbonImage(TRibbonImage::About));

  a.acSaveBlankSettings = MakeAction(owner, "acSaveBlankSettings", QStringLiteral("Зберегти зміни макету"),
                                     QStringLiteral("Зберегти зміни макету"), QKeySequence(QStringLiteral("Ctrl+S")));
  a.acSaveBlankSettings->setIcon(RibbonImage(TRibbonImage::SaveBlankSettings));
  a.acSaveBlankSettings->setEnabled(false);

  a.acUndo = MakeAction(owner, "acUndo", QStringLiteral("Скасувати"), QStringLiteral("Скасувати останню зміну макета"),
                        QKeySequence(QStringLiteral("Ctrl+Z")));
  a.acUndo->setIcon(RibbonImage(TRibbonImage::Undo));
  a.acUndo->setEnabled(false);

  a.acCheckUpdate = MakeAction(
      owner, "acCheckUpdate", QStringLiteral("Перевірити доступні оновлення зараз..."),
      QStringLiteral("Перевірити наявність нової версії зараз!<p>Необхідно активне підключення до Інтернету"));
  a.acCheckUpdate->setIcon(RibbonImage(TRibbonImage::CheckUpdate));
#if !ORNAVEL_UPDATE_CHECK
  // Built without the update check: the action stays, but nowhere to be seen.
  a.acCheckUpdate->setVisible(false);
#endif

  a.acOpenBackData = MakeAction(owner, "acOpenBackData", QStringLiteral("Відкрити дані задньої сторінки..."),
                                QStringLiteral("Відкрити збережені дані задньої сторінки..."));
  a.acOpenBackData->setIcon(RibbonImage(TRibbonImage::OpenBackData));
  // The back-page data actions start disabled, both open and save.
  a.acOpenBackData->setEnabled(false);
  a.acSaveBackData = MakeAction(owner, "acSaveBackData", QStringLiteral("Зберегти дані задньої сторінки..."),
                                QStringLiteral("Зберегти дані задньої сторінки..."));
  a.acSaveBackData->setIcon(RibbonImage(TRibbonImage::SaveBackData));
  a.acSaveBackData->setEnabled(false);

  a.acPrintTestPage = MakeAction(owner, "acPrintTestPage", QStringLiteral("Друк тестової сторінки..."),
                                 QStringLiteral("Друк тестової сторінки на звичайному папері: лінії макету, рамка, "
                                                "перехрестя та лінійки, щоб накласти її на бланк"));
  a.acPrintTestPage->setIcon(RibbonImage(TRibbonImage::TestPage));
  // Test page and offset start enabled; the printing code explains itself when no queue is chosen.
  a.acPrinterOffset = MakeAction(owner, "acPrinterOffset", QStringLiteral("Зсув друку для принтера..."),
                                 QStringLiteral("Зсунути весь друк на поточному принтері, не змінюючи макет бланку"));
  a.acPrinterOffset->setIcon(RibbonImage(TRibbonImage::PrinterOffset));

  a.acCheckClass = MakeAction(owner, "acCheckClass", QStringLiteral("Перевірити клас"),
                              QStringLiteral("Перевірити, чи всі додатки класу надрукуються правильно: оцінки, стать, "
                                             "серія й номер, середній бал, ДПА, тексти, що не вміщуються"),
                              QKeySequence(QStringLiteral("F7")));
  a.acCheckClass->setIcon(RibbonImage(TRibbonImage::CheckClass));
  a.acCheckClass->setEnabled(false);
  a.acSaveClassPdf = MakeAction(owner, "acSaveClassPdf", QStringLiteral("Зберегти клас у PDF..."),
                                QStringLiteral("Усі додатки класу (або виділених учнів) в одному PDF: з сірою "
                                               "імітацією бланка для вичитування або без неї для архіву"));
  a.acSaveClassPdf->setIcon(RibbonImage(TRibbonImage::ClassPdf));
  a.acSaveClassPdf->setEnabled(false);
  a.acClearPrintRecord = MakeAction(owner, "acClearPrintRecord", QStringLiteral("Очистити записи друку класу..."),
                                    QStringLiteral("Забути, які додатки цього класу вже надруковано"));
  a.acClearPrintRecord->setEnabled(false);

  // Shortcuts work wherever the focus is in the window.
  owner->addActions(a.All());
  return a;
}

// Lists every action in field order. Create relies on it to register shortcuts with the owner, so
// a new field must be added here as well.
QList<QAction *> TMainActions::All() const
{
  return {acImportFromExcel,
          acBlankAppearance,
          acBlankSettings,
          acSharedData,
          acPrint,
          acSideSwitch,
          acSelectPrinter,
          acOpenTemplate,
          acSetClass,
          acFonts,
          acHelp,
          acShowAbout,
          acSaveBlankSettings,
          acUndo,
          acCheckUpdate,
          acOpenBackData,
          acSaveBackData,
          acPrintTestPage,
          acPrinterOffset,
          acCheckClass,
          acSaveClassPdf,
          acClearPrintRecord};
}

// Builds four menus from the actions already made. The same QAction objects go into several menus,
// so enabling or checking one changes every menu that holds it.
TMainMenus TMainMenus::Create(const TMainActions &a, QWidget *owner)
{
  TMainMenus m;
  // The main menu shows the program's title on its strip; it is what the "Файл" tab drops down.
  m.MainMenu = new TTitledMenu(ApplicationTitle(), owner);
  m.MainMenu->setObjectName(QStringLiteral("MainMenu"));
  m.MainMenu->setToolTipsVisible(true);
  m.MainMenu->addAction(a.acSharedData);
  m.MainMenu->addSeparator();
  m.MainMenu->addAction(a.acOpenTemplate);
  m.MainMenu->addAction(a.acImportFromExcel);
  m.MainMenu->addAction(a.acBlankSettings);
  // The print submenu repeats PrintMenu's items and order: both show the same actions.
  QMenu *printSub = m.MainMenu->addMenu(QStringLiteral("Друк"));
  printSub->setObjectName(QStringLiteral("N10"));
  printSub->addAction(a.acPrint);
  printSub->addAction(a.acSelectPrinter);
  printSub->addSeparator();
  printSub->addAction(a.acPrintTestPage);
  printSub->addAction(a.acPrinterOffset);
  printSub->addSeparator();
  printSub->addAction(a.acCheckClass);
  printSub->addAction(a.acSaveClassPdf);
  printSub->addAction(a.acClearPrintRecord);
  m.MainMenu->addSeparator();
  m.MainMenu->addAction(a.acHelp);
#if ORNAVEL_UPDATE_CHECK
  m.MainMenu->addAction(a.acCheckUpdate);
#endif
  m.MainMenu->addAction(a.acShowAbout);
  m.MainMenu->addSeparator();
  // "Вихід" is the one item made here rather than in TMainActions; the window connects it through
  // Exit.
  m.Exit = m.MainMenu->addAction(QStringLiteral("Вихід"));
  m.Exit->setObjectName(QStringLiteral("mExit"));

  m.PrintMenu = new QMenu(owner);
  m.PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
  m.PrintMenu->addAction(a.acPrint);
  m.PrintMenu->addAction(a.acSelectPrinter);
  m.PrintMenu->addSeparator();
  m.PrintMenu->addAction(a.acPrintTestPage);
  m.PrintMenu->addAction(a.acPrinterOffset);
  m.PrintMenu->addSeparator();
  m.PrintMenu->addAction(a.acCheckClass);
  m.PrintMenu->addAction(a.acSaveClassPdf);
  m.PrintMenu->addAction(a.acClearPrintRecord);
  // acPrint is the default item, which the menu shows emphasised.
  m.PrintMenu->setDefaultAction(a.acPrint);

  m.MainPopupMenu = new QMenu(owner);
  m.MainPopupMenu->setObjectName(QStringLiteral("MainPopupMenu"));
  m.MainPopupMenu->addAction(a.acUndo);
  m.MainPopupMenu->addSeparator();
  // The two extra-row options are plain checkable menu actions owned by the pop-up menu, not by
  // TMainActions.
  m.mAllowDopBottomRow = m.MainPopupMenu->addAction(QStringLiteral("Використовувати місце знизу лівої сторінки"));
  m.mAllowDopBottomRow->setObjectName(QStringLiteral("mAllowDopBottomRow"));
  m.mAllowDopBottomRow->setCheckable(true);
  m.mAllowDopTopRow = m.MainPopupMenu->addAction(QStringLiteral("Використовувати місце зверху правої сторінки"));
  m.mAllowDopTopRow->setObjectName(QStringLiteral("mAllowDopTopRow"));
  m.mAllowDopTopRow->setCheckable(true);
  m.FontsMenu = new QMenu(owner);
  m.FontsMenu->setObjectName(QStringLiteral("FontsMenu"));
  // Each font item carries its font kind as data, so one handler can read from the triggered
  // action which font to edit.
  auto fontItem = [&m](const char *name, int kind, const QString &caption) {
    QAction *item = m.FontsMenu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setData(kind);
  };
  fontItem("N5", fkSeriaNumb, QStringLiteral("Серія та номер документа..."));
  fontItem("mFont", fkFIO, QStringLiteral("Прізвище, ім'я та по батькові..."));
  fontItem("N3", fkSchool, QStringLiteral("Назва навчального закладу..."));
  fontItem("N4", fkSubjMark, QStringLiteral("Предмети та оцінки..."));
  // Separators are actions too, and they are named like the items around them.
  m.FontsMenu->addSeparator()->setObjectName(QStringLiteral("N7"));
  fontItem("N6", fkBackSide, QStringLiteral("Задня сторінка..."));
  m.FontsMenu->addSeparator()->setObjectName(QStringLiteral("N8"));
  m.mDefaultFonts = m.FontsMenu->addAction(QStringLiteral("Повернути всі шрифти за замовчуванням"));
  m.mDefaultFonts->setObjectName(QStringLiteral("mDefaultFonts"));
  // The reset item uses fkResetAll as its kind, so the same data-reading handler can tell it from
  // a single font.
  m.mDefaultFonts->setData(fkResetAll);
  return m;
}

// The page is made without a parent, and addTab reparents it. Tab indexes therefore follow the
// order of the AddPage calls, which must match TRibbonPage.
QWidget *TRibbon::AddPage(const char *name, const QString &caption)
{
  auto *page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  addTab(page, caption);
  return page;
}

TRibbon::TRibbon(const TMainActions &a, QMenu *printMenu, QWidget *parent) : QTabWidget(parent)
{
  setObjectName(QStringLiteral("sPageControl1"));
  // The height is fixed as the tab strip (24) plus a page (78), so the ribbon never grows or
  // shrinks with the window.
  setFixedHeight(24 + 78);
  setDocumentMode(false);

  // The "Файл" page stays empty, since choosing it only drops the main menu. The trailing spaces
  // widen its tab.
  AddPage("tshFile", QStringLiteral("Файл        "));

  QWidget *data = AddPage("tshData", QStringLiteral("Дані"));
  {
    QHBoxLayout *row = PageLayout(data);
    row->addWidget(BigButton(a.acSharedData, data));
    row->addWidget(Divider(data));
    row->addWidget(BigButton(a.acOpenTemplate, data));
    row->addWidget(BigButton(a.acImportFromExcel, data));
    row->addWidget(Divider(data));
    // The back-data open and save buttons stack in one column as small buttons.
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(SmallButton(a.acOpenBackData, data));
    column->addWidget(SmallButton(a.acSaveBackData, data));
    row->addLayout(column);
    row->addStretch(1);
  }

  QWidget *view = AddPage("tshView", QStringLiteral("Вигляд"));
  {
    QHBoxLayout *row = PageLayout(view);
    row->addWidget(BigButton(a.acBlankAppearance, view));
    row->addWidget(BigButton(a.acSideSwitch, view));
    row->addWidget(BigButton(a.acSetClass, view));
    row->addStretch(1);
  }

  QWidget *layoutPage = AddPage("tshLayout", QStringLiteral("Макет"));
  {
    QHBoxLayout *row = PageLayout(layoutPage);
    row->addWidget(BigButton(a.acBlankSettings, layoutPage));
    // The fonts button is kept so the font menu can drop from it.
    FFontsButton = BigButton(a.acFonts, layoutPage);
    FFontsButton->setObjectName(QStringLiteral("btnFonts"));
    row->addWidget(FFontsButton);
    // Undo shows only its icon, so it gets a narrower minimum than the 84 set by BigButton.
    QToolButton *undo = BigButton(a.acUndo, layoutPage);
    undo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    undo->setMinimumWidth(44);
    row->addWidget(undo);
    row->addWidget(BigButton(a.acSaveBlankSettings, layoutPage));
    // The unsaved-changes notice starts hidden. SetModifiedNoticeVisible shows it, and the event
    // filter turns a click on it into modifiedNoticeClicked.
    FModified = new QLabel(QStringLiteral("Зміни не збережені !"), layoutPage);
    FModified->setObjectName(QStringLiteral("lblModified"));
    FModified->setToolTip(QStringLiteral("Зберегти зміни макету"));
    FModified->setCursor(Qt::PointingHandCursor);
    FModified->setVisible(false);
    FModified->installEventFilter(this);
    row->addWidget(FModified);
    row->addStretch(1);
  }

  QWidget *print = AddPage("tshPrint", QStringLiteral("Друк"));
  {
    QHBoxLayout *row = PageLayout(print);
    // Both print buttons share printMenu in MenuButtonPopup mode: the main part triggers the
    // button's action and the arrow drops the menu. Their wider minimum fits the caption beside
    // the icon.
    for (QAction *action : {a.acPrint, a.acSelectPrinter}) {
      QToolButton *button = BigButton(action, print);
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      button->setMinimumWidth(230);
      button->setMenu(printMenu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
      row->addWidget(button);
    }
    row->addWidget(Divider(print));
    auto *calibration = new QVBoxLayout;
    calibration->setSpacing(2);
    for (QAction *action : {a.acPrintTestPage, a.acPrinterOffset}) {
      QToolButton *button = SmallButton(action, print);
      // They take their width when there is room: the ribbon must not make
      // a narrow window wider.
      button->setMinimumWidth(1);
      calibration->addWidget(button);
    }
    row->addLayout(calibration);
    row->addWidget(Divider(print));
    auto *classTools = new QVBoxLayout;
    classTools->setSpacing(2);
    for (QAction *action : {a.acCheckClass, a.acSaveClassPdf}) {
      QToolButton *button = SmallButton(action, print);
      // Class check and class PDF use the same width of 1 as the calibration pair, so they never
      // force the window wider.
      button->setMinimumWidth(1);
      classTools->addWidget(button);
    }
    row->addLayout(classTools);
    row->addStretch(1);
  }

  QWidget *help = AddPage("tshHelp", QStringLiteral("Допомога"));
  {
    QHBoxLayout *row = PageLayout(help);
    row->addWidget(BigButton(a.acHelp, help));
    auto *updates = new QGroupBox(QStringLiteral("Доступні оновлення"), help);
    updates->setObjectName(QStringLiteral("sGroupBox1"));
    auto *group = new QHBoxLayout(updates);
    group->setContentsMargins(6, 2, 6, 2);
    auto *image = new QLabel(updates);
    image->setObjectName(QStringLiteral("Image2"));
    image->setPixmap(RibbonImage(TRibbonImage::CheckUpdate).pixmap(32, 32));
    image->setToolTip(QStringLiteral(
        "Для коректного заповнення додатків<br><u>напередодні</u> роздрукування <b>обов'язково перевірте наявність "
        "нової версії</b> програми<br>та за необхідності <b>оновіть</b> її."));
    group->addWidget(image);
    auto *column = new QVBoxLayout;
    auto *checkNow = new QToolButton(updates);
    checkNow->setObjectName(QStringLiteral("sBitBtn2"));
    checkNow->setText(QStringLiteral("Перевірити зараз..."));
    checkNow->setToolTip(
        QStringLiteral("Перевірити наявність нової версії зараз!<p>(Необхідно активне підключення до Інтернету)"));
    // The group's own button triggers acCheckUpdate, so it runs the same handler as the menu item.
    connect(checkNow, &QToolButton::clicked, a.acCheckUpdate, &QAction::trigger);
    column->addWidget(checkNow);
    FAutoCheckUpdate = new QCheckBox(QStringLiteral("Перевіряти автоматично"), updates);
    FAutoCheckUpdate->setObjectName(QStringLiteral("cbAutoCheckUpdate"));
    FAutoCheckUpdate->setToolTip(QStringLiteral("Перевіряти наявність нової версії <b>при кожному старті програми "
                                                "(рекомендується)</b><p>(Необхідно активне підключення до Інтернету)"));
    // Automatic checking starts on; the window may set the saved choice later.
    FAutoCheckUpdate->setChecked(true);
    // The clicked signal fires only on the user's clicks. A setChecked call from code does not
    // emit autoCheckUpdateClicked, so loading a setting does not look like a user change.
    connect(FAutoCheckUpdate, &QCheckBox::clicked, this, &TRibbon::autoCheckUpdateClicked);
    column->addWidget(FAutoCheckUpdate);
    group->addLayout(column);
    row->addWidget(updates);
#if !ORNAVEL_UPDATE_CHECK
    // Built without the update check, the whole group is hidden; the help and about buttons stay.
    updates->setVisible(false);
#endif
    row->addWidget(BigButton(a.acShowAbout, help));
    row->addStretch(1);
  }

  // The first addTab made "Файл" current. Data is shown and remembered before currentChanged is
  // connected, so this start-up switch never runs the handler below and never drops the menu.
  ShowPage(TRibbonPage::Data);
  FLastPage = currentIndex();
  // The tab-bar filter catches mouse presses on "Файл" before the tab switches. The currentChanged
  // handler covers any other way of reaching that tab, such as from the keyboard.
  tabBar()->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == int(TRibbonPage::File)) {
      // "Файл" is no page of its own: it drops the main menu down.
      {
        // The blocker stops the switch back from re-entering this handler. Its scope ends before
        // RequestMainMenu, so the signal emitted there is not blocked.
        QSignalBlocker block(this);
        setCurrentIndex(FLastPage);
      }
      RequestMainMenu();
      return;
    }
    // Only real pages are remembered, so leaving "Файл" always returns to the last page the user
    // saw; FLastPage is never File.
    FLastPage = index;
  });
}

// ShowPage(TRibbonPage::File) passes through currentChanged like any switch, so it drops the main
// menu and leaves the current page as it was.
void TRibbon::ShowPage(TRibbonPage page)
{
  if (currentIndex() != int(page))
    setCurrentIndex(int(page));
}

TRibbonPage TRibbon::CurrentPage() const
{
  // The index is cast as it is. It is never File once built, because every switch to that tab is
  // undone.
  return TRibbonPage(currentIndex());
}

void TRibbon::SetModifiedNoticeVisible(bool visible)
{
  FModified->setVisible(visible);
}

void TRibbon::RequestMainMenu()
{
  // The bottom-left corner of the "Файл" tab, mapped to the screen, puts the menu just under that
  // tab. For example, a tab at x 0 to 60 and y 0 to 24 gives the point (0, 24) in tab-bar
  // coordinates.
  const QRect tab = tabBar()->tabRect(int(TRibbonPage::File));
  emit mainMenuRequested(tabBar()->mapToGlobal(tab.bottomLeft()));
}

bool TRibbon::eventFilter(QObject *watched, QEvent *event)
{
  // A left press on the "Файл" tab is consumed by returning true, so the tab bar never switches to
  // it. Other buttons and other tabs fall through to the base class.
  if (watched == tabBar() && event->type() == QEvent::MouseButtonPress) {
    auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() == Qt::LeftButton && tabBar()->tabAt(press->position().toPoint()) == int(TRibbonPage::File)) {
      RequestMainMenu();
      return true;
    }
  }
  // The notice acts on release, as a button does, and the event is consumed so the label does not
  // handle it too.
  if (watched == FModified && event->type() == QEvent::MouseButtonRelease) {
    // The notice shows only while there is something to save.
    emit modifiedNoticeClicked();
    return true;
  }
  // Events for anything else, and any other event type, go to the base class unchanged.
  return QTabWidget::eventFilter(watched, event);
}
