#include "frmMain.h"

#include "app/frmAbout.h"
#include "app/frmBlankSettings.h"
#include "app/frmPrinterOffset.h"
#include "app/uAppStart.h"
#include "app/uClassCheckPanel.h"
#include "app/uClassPrinting.h"
#include "app/uIcons.h"
#include "app/uImgLine.h"
#include "app/uLayoutLines.h"
#include "app/uOpenedFile.h"
#include "app/uPreviewFields.h"
#include "app/uPreviewImage.h"
#include "app/uPrinterDevice.h"
#include "app/uRibbon.h"
#include "app/uSharedDataPanel.h"
#include "app/uTitledMenu.h"
#include "app/uUpdateUi.h"
#include "app/uWaitCursor.h"
#include "print/uTestPage.h"
#include "pupils/uWorkbookCells.h"
#include "render/uBlankImitation.h"
#include "render/uCompose.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

const QString TMainF::T1 = QStringLiteral(
    "Персональну інформацію щодо кожного випускника необхідно спочатку внести до таблиці MS Excel, "
    "використовуючи наданий шаблон (змінювати шаблон не варто!), а потім імпортувати до програми.\r\r"
    "Після імпорту даних з MS Excel у лівій частині вікна з'явиться список випускників. Попередній перегляд "
    "у центрі вікна показуватиме майбутній додаток виділеного в списку випускника.");
const QString TMainF::T2 =
    QStringLiteral("Попередній перегляд у центрі вікна показує майбутній додаток виділеного в списку випускника.");
const QString TMainF::T3 = QStringLiteral("Виведення на принтер здійснюється по одному додатку.\rПісля відправлення на "
                                          "друк поточного додатку виділення автоматично переходить до наступного.");
const QString TMainF::T4 = QStringLiteral("Клацніть по додатку, аби показати/сховати поля введення.");
const QString TMainF::T5 =
    QStringLiteral("Оскільки задня сторінка додатку у багатьох випускників однакова, вона заповнюється без "
                   "персоналізації та роздруковується у потрібній кількості.");
const QString TMainF::OverflowText = QStringLiteral(
    "У деяких учнів понад 24 оцінки, а на розвороті додатка 24 рядки для предметів.\r\r"
    "У меню, що відкриється, увімкніть «Використовувати місце знизу лівої сторінки» та (або) «Використовувати "
    "місце зверху правої сторінки», щоб усі предмети вмістилися. Це меню відкривається й пізніше: клацніть по "
    "розвороту правою кнопкою миші.");
const QString TMainF::ModifiedStatusText = QStringLiteral("Зміни макету бланку не збережені !");
const QString TMainF::BackDataFilter = QStringLiteral("Файли даних задньої сторінки (*.bdf)|*.bdf");
const QString TMainF::HintZoom = QStringLiteral("Коліщатком миші можна налаштувати масштаб відображення");
const QString TMainF::HintClickFields = QStringLiteral("Клацніть по додатку, аби показати/сховати поля введення");
const QString TMainF::NoQueueForOffsetText =
    QStringLiteral("Зсув друку задається для принтера, а зараз друк іде у файл або принтер не встановлено.\r\r"
                   "Виберіть принтер у діалозі друку (\"Друк тестової сторінки...\" або "
                   "\"Друк із вибором принтера...\").");

namespace {

/// The preview's zoom moves in steps of 0.05, from 3 of them (0.15) to 60 (3.0).
constexpr int StepsPerUnit = 20;
constexpr int MinZoomSteps = 3;
constexpr int MaxZoomSteps = 60;

/// The zoom of a whole number of steps, and back.
double ZoomOfSteps(int steps)
{
  return double(steps) / StepsPerUnit;
}
int StepsOfZoom(double zoom)
{
  return qRound(zoom * StepsPerUnit);
}

/// The room kept between the preview and the help panel, the ribbon and the
/// status bar; the splitter's handle keeps it from the pupil list.
constexpr int PreviewMargin = 8;
/// The least the pupil list and the work area are narrowed to.
constexpr int MinPupilListWidth = 100;
constexpr int MinWorkWidth = 120;

const QString WorkbookFilter =
    QStringLiteral("Файли MS Excel (*.xls; *.xlsx)|*.xls;*.xlsx|Файли OpenDocument (*.ods)|*.ods");

} // namespace

TMainF::TMainF(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("MainF"));
  resize(1112, 713);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    // A screen smaller than the designed size shows the whole window.
    resize(size().boundedTo(screen->availableGeometry().size()));
    move(screen->availableGeometry().center() - rect().center());
  }
  FormCreate();
  FActions = TMainActions::Create(this);
  ConnectActions();
  CreateMenus();

  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  setCentralWidget(client);
  FRibbon = new TRibbon(FActions, FMenus.PrintMenu, client);
  clientLayout->addWidget(FRibbon);
  connect(FRibbon, &TRibbon::mainMenuRequested, this, &TMainF::PopupMainMenu);
  connect(FRibbon, &TRibbon::modifiedNoticeClicked, FActions.acSaveBlankSettings, &QAction::trigger);
  connect(FRibbon, &TRibbon::autoCheckUpdateClicked, this, [this] { RunGuarded(this, [this] { SaveSettings(); }); });
  CreatePanels();
  FFields = new TPreviewFields(PanelPreview);
  connect(FFields, &TPreviewFields::genderChanged, this, [this] { RunGuarded(this, [this] { rgGenderClick(); }); });
  CreateStatusBar();

  FLayoutLines = std::make_unique<TLayoutLines>(Layout, FScreen, PanelPreview);
  FUpdates = new TUpdateUi(this, [this] { FRibbon->ShowPage(TRibbonPage::Help); });
  FClass = new TClassPrinting(this);
  connect(FClass->Panel(), &TClassCheckPanel::problemChosen, this,
          [this](int pupil, bool backSide) { RunGuarded(this, [=, this] { ShowProblemOf(pupil, backSide); }); });
  connect(FLayoutLines.get(), &TLayoutLines::lineMoved, this, &TMainF::LayoutLineMoved);
  connect(FLayoutLines.get(), &TLayoutLines::moveUndone, this, &TMainF::LayoutMoveUndone);

  // The layout dialog follows the main window and lives as long as it.
  BlankSettingsF = new TBlankSettingsF(Layout, this);
  BlankSettingsF->setLayoutAppliedTarget(this);
  AboutBox = new TAboutBox(this);

  // Files dropped onto the window open as they would from the command line.
  setAcceptDrops(true);

  // The wheel over any part of the window zooms the preview.
  qApp->installEventFilter(this);
  if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainF::ActionList32Update);
}

TMainF::~TMainF()
{
  qApp->removeEventFilter(this);
  // The line images and the layout dialog work on Layout, a member that goes
  // before the child widgets would: they go first.
  FLayoutLines.reset();
  delete BlankSettingsF;
  BlankSettingsF = nullptr;
}

void TMainF::FormCreate()
{
  setWindowTitle(QStringLiteral("%1 %2").arg(ApplicationTitle(), ProgramVersion()));
  CurrentGrade = 1;
  // The default layout holds until start-up applies the remembered one, so
  // the preview is sound even when the settings cannot be read.
  Layout.DialogToLayout();
}

void TMainF::ConnectActions()
{
  const auto wire = [this](QAction *action, void (TMainF::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); });
  };
  wire(FActions.acImportFromExcel, &TMainF::ImportWorkbook);
  wire(FActions.acBlankAppearance, &TMainF::acBlankAppearanceExecute);
  wire(FActions.acSharedData, &TMainF::acSharedDataExecute);
  wire(FActions.acPrint, &TMainF::acPrintExecute);
  wire(FActions.acSideSwitch, &TMainF::acSideSwitchExecute);
  wire(FActions.acSelectPrinter, &TMainF::acSelectPrinterExecute);
  wire(FActions.acOpenTemplate, &TMainF::btnOpenTemplateClick);
  wire(FActions.acSetClass, &TMainF::_acSetClassExecute);
  wire(FActions.acFonts, &TMainF::acFontsExecute);
  wire(FActions.acHelp, &TMainF::_acHelpExecute);
  wire(FActions.acShowAbout, &TMainF::btnShowAboutClick);
  wire(FActions.acSaveBlankSettings, &TMainF::acSaveBlankSettingsExecute);
  wire(FActions.acUndo, &TMainF::acUndoExecute);
  wire(FActions.acOpenBackData, &TMainF::acOpenBackDataExecute);
  wire(FActions.acSaveBackData, &TMainF::acSaveBackDataExecute);
  wire(FActions.acPrintTestPage, &TMainF::acPrintTestPageExecute);
  wire(FActions.acPrinterOffset, &TMainF::acPrinterOffsetExecute);
  wire(FActions.acCheckClass, &TMainF::acCheckClassExecute);
  wire(FActions.acSaveClassPdf, &TMainF::acSaveClassPdfExecute);
  wire(FActions.acClearPrintRecord, &TMainF::acClearPrintRecordExecute);
  connect(FActions.acBlankSettings, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { BlankSettingsF->exec(); }); });
  connect(FActions.acCheckUpdate, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { FUpdates->Check(false); }); });
}

void TMainF::CreateMenus()
{
  FMenus = TMainMenus::Create(FActions, this);
  connect(FMenus.N9, &QAction::triggered, this, &TMainF::N9Click);
  connect(FMenus.FontsMenu, &QMenu::triggered, this, [this](QAction *item) {
    const int kind = item->data().toInt();
    RunGuarded(this, [this, kind] { kind == fkResetAll ? ApplyFont(fkResetAll) : EditFont(kind); });
  });
  for (QAction *option : {FMenus.mAllowDopBottomRow, FMenus.mAllowDopTopRow})
    connect(option, &QAction::triggered, this, [this] { RunGuarded(this, [this] { RedrawContent(); }); });
}

void TMainF::PopupMainMenu(const QPoint &globalPos)
{
  FMenus.MainMenu->popup(globalPos);
}

void TMainF::CreatePanels()
{
  auto *body = new QWidget(centralWidget());
  body->setObjectName(QStringLiteral("PanelBody"));
  auto *row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  centralWidget()->layout()->addWidget(body);

  ListSplitter = new QSplitter(Qt::Horizontal, body);
  ListSplitter->setObjectName(QStringLiteral("ListSplitter"));
  ListSplitter->setChildrenCollapsible(false);
  // The handle is the gap between the list and the preview.
  ListSplitter->setHandleWidth(7);
  row->addWidget(ListSplitter, 1);

  PanelLeft = new QWidget(body);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  PanelLeft->setMinimumWidth(MinPupilListWidth);
  auto *left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  lbPupils = new QListWidget(PanelLeft);
  lbPupils->setObjectName(QStringLiteral("lbPupils"));
  // Several pupils (Shift, Ctrl, Ctrl+A) print in one run.
  lbPupils->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbPupils->setIconSize(QSize(32, 16));
  left->addWidget(lbPupils);
  connect(lbPupils, &QListWidget::currentRowChanged, this, [this] { RunGuarded(this, [this] { lbPupilsClick(); }); });
  ListSplitter->addWidget(PanelLeft);

  PanelWork = new QWidget(body);
  PanelWork->setObjectName(QStringLiteral("PanelWork"));
  PanelWork->setMinimumWidth(MinWorkWidth);
  ListSplitter->addWidget(PanelWork);
  // A wider or narrower window changes the work area only.
  ListSplitter->setStretchFactor(0, 0);
  ListSplitter->setStretchFactor(1, 1);
  FPupilListWidth = TSettings::DefaultPupilListWidth;
  ListSplitter->setSizes({FPupilListWidth, width()});
  connect(ListSplitter, &QSplitter::splitterMoved, this, [this] { FPupilListWidth = PanelLeft->width(); });

  PanelPreview = new QWidget(PanelWork);
  PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
  PanelPreview->setAutoFillBackground(true);
  // The arrow keys move the selected layout line while the preview has the focus.
  PanelPreview->setFocusPolicy(Qt::ClickFocus);
  QPalette white = PanelPreview->palette();
  white.setColor(QPalette::Window, Qt::white);
  PanelPreview->setPalette(white);
  PanelPreview->move(0, PreviewMargin);

  ImgBlank = new TPreviewImage(PanelPreview);
  ImgBlank->setObjectName(QStringLiteral("ImgBlank"));
  ImgPreview = new TPreviewImage(PanelPreview);
  ImgPreview->setObjectName(QStringLiteral("ImgPreview"));
  ImgPreview->setTransparent(true);
  ImgPreview->setToolTip(HintZoom);
  ImgPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ImgPreview, &TPreviewImage::clicked, this, [this] { RunGuarded(this, [this] { ImgPreviewClick(); }); });
  connect(ImgPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    if (!BackSideShown())
      FMenus.MainPopupMenu->popup(ImgPreview->mapToGlobal(pos));
  });

  PanelRight = new QWidget(body);
  PanelRight->setObjectName(QStringLiteral("PanelRight"));
  PanelRight->setAttribute(Qt::WA_StyledBackground, true);
  PanelRight->setFixedWidth(231);
  auto *right = new QVBoxLayout(PanelRight);
  right->setContentsMargins(8, 8, 8, 8);
  auto *icon = new QLabel(PanelRight);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  right->addWidget(icon);
  lblHelp1 = new QLabel(PanelRight);
  lblHelp1->setObjectName(QStringLiteral("lblHelp1"));
  lblHelp1->setWordWrap(true);
  lblHelp1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  right->addWidget(lblHelp1);
  lblHelp2 = new QLabel(QStringLiteral("Зображені сірим кольором надписи та лінії імітують бланк додатку та "
                                       "показуються тільки для зручності. На принтер вони, звісно, виводитися не "
                                       "будуть. Ви можете сховати або відобразити їх відповідною кнопкою."),
                        PanelRight);
  lblHelp2->setObjectName(QStringLiteral("lblHelp2"));
  lblHelp2->setWordWrap(true);
  right->addWidget(lblHelp2);
  right->addStretch(1);
  row->addWidget(PanelRight);

  // The common data panel floats over the left part of the window.
  SharedDataPanel = new TSharedDataPanel(centralWidget());
  SharedDataPanel->hide();
  connect(SharedDataPanel->btnOK, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnOKClick(); }); });
  connect(SharedDataPanel->btnCancel, &QPushButton::clicked, FActions.acSharedData, &QAction::trigger);
}

void TMainF::CreateStatusBar()
{
  sStatusBar = new QStatusBar(this);
  sStatusBar->setObjectName(QStringLiteral("sStatusBar"));
  sStatusBar->setSizeGripEnabled(true);
  StatusPanel0 = new QLabel(sStatusBar);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel0->setFixedWidth(100);
  StatusPanel0->setAlignment(Qt::AlignCenter);
  StatusPanel1 = new QLabel(sStatusBar);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusPanel1->setFixedWidth(400);
  StatusPanel1->setAlignment(Qt::AlignCenter);
  StatusPanel2 = new QLabel(sStatusBar);
  StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
  sStatusBar->addWidget(StatusPanel0);
  sStatusBar->addWidget(StatusPanel1);
  sStatusBar->addWidget(StatusPanel2, 1);
  StatusPrinterOffset = new QLabel(sStatusBar);
  StatusPrinterOffset->setObjectName(QStringLiteral("StatusPrinterOffset"));
  StatusPrinterOffset->hide();
  sStatusBar->addPermanentWidget(StatusPrinterOffset);
  setStatusBar(sStatusBar);
}

void TMainF::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  if (!FShown) {
    FShown = true;
    RunGuarded(this, [this] { FormShow(); });
  }
}

void TMainF::FormShow()
{
  LoadSettings();
  ShowHelp({T1});

  // The preview sits 8 pixels below the ribbon; the common data panel on it.
  const int ribbonBottom = FRibbon->mapTo(this, QPoint(0, FRibbon->height())).y();
  const int panelTop = ribbonBottom + 8 - PanelWork->mapTo(this, QPoint(0, 0)).y();
  PanelPreview->move(PanelPreview->x(), panelTop);
  SharedDataPanel->move(8, ribbonBottom - centralWidget()->mapTo(this, QPoint(0, 0)).y());

  // Fit the preview to the room it has now. A maximized window may not have
  // its final size yet (the window manager gives it later): the preview is
  // fitted again whenever its room changes.
  ZoomMax = FittedZoom();
  ZoomSteps = 0;
  SetZoom(ZoomMax);
  FPreviewFitted = true;

  ResetPreviewImages();
  SharedDataPanel->ShowFilledExtraFields();
  if (FRibbon->AutoCheckUpdate()->isChecked())
    FUpdates->Check(true);
}

void TMainF::ShowHelp(const QStringList &texts)
{
  FHelpText.clear();
  for (const QString &text : texts)
    FHelpText += text + QLatin1String("\r\r");
  lblHelp1->setText(DisplayText(FHelpText));
}

QSize TMainF::SizePreviewToPage()
{
  const QSize page = BlankImageSize(Layout, FScreen);
  PanelPreview->resize(page);
  ImgBlank->setGeometry(0, 0, page.width(), page.height());
  ImgPreview->setGeometry(0, 0, page.width(), page.height());
  return page;
}

double TMainF::FittedZoom() const
{
  const QSize room(PanelWork->width() - PanelPreview->x() - PreviewMargin,
                   PanelWork->height() - PanelPreview->y() - PreviewMargin);
  int steps = MaxZoomSteps;
  while (steps > MinZoomSteps) {
    const QSize page = BlankImageSize(Layout, ScreenDevice(ZoomOfSteps(steps)));
    if (page.width() <= room.width() && page.height() <= room.height())
      break;
    --steps;
  }
  return ZoomOfSteps(steps);
}

void TMainF::RefitPreview()
{
  ZoomMax = FittedZoom();
  const int fit = StepsOfZoom(ZoomMax);
  const int steps = std::clamp(ZoomSteps, 0, fit - MinZoomSteps);
  if (fit - steps == StepsOfZoom(FScreen.ZoomFactor)) {
    ZoomSteps = steps;
    return;
  }
  SetZoomSteps(steps);
}

void TMainF::SetZoom(double zoom)
{
  FScreen = ScreenDevice(zoom);
  ApplyZoom();
}

void TMainF::ApplyZoom()
{
  SizePreviewToPage();

  FFields->ApplyZoom(FScreen.ZoomFactor);
  FLayoutLines->RepositionAll();
}

void TMainF::ResetPreviewImages()
{
  ImgPreview->resetPicture();
  RedrawBlankImitation();
  if (!BackSideShown()) {
    QPainter canvas(&ImgPreview->picture());
    canvas.setRenderHint(QPainter::TextAntialiasing);
    ComposeCommonBlock(canvas, FScreen, Layout, Fonts, CommonData, CurrentGrade);
    ImgPreview->update();
  }
}

void TMainF::RedrawBlankImitation()
{
  const QSize page = SizePreviewToPage();
  if (ImgPreview->picture().size() != page)
    ImgPreview->resetPicture();
  ShowFrontLines(false);
  ShowBackLines();
  const TFieldPlaces places =
      ::RedrawBlankImitation(ImgBlank->picture(), FScreen, Layout, CurrentGrade, BackSideShown());
  if (!BackSideShown())
    ShowFrontLines(FActions.acBlankAppearance->isChecked());
  FFields->Place(places);
  ImgBlank->update();
}

TSpreadInput TMainF::SpreadInput() const
{
  return TSpreadInput{Layout,
                      Fonts,
                      CommonData,
                      CurrentGrade,
                      SelectedPupil(),
                      SubjectNames,
                      DpaSubjectNames,
                      FMenus.mAllowDopBottomRow->isChecked(),
                      FMenus.mAllowDopTopRow->isChecked()};
}

TBackSideInput TMainF::BackInput() const
{
  TBackSideInput input{Layout, Fonts, CurrentGrade};
  const TBackData data = FFields->BackData();
  input.Facults = data.Facults;
  input.Get = data.Get;
  input.Award = data.Award;
  input.Medal = data.Medal;
  input.Director = data.Director;
  input.RegNum = data.RegNum;
  input.GenderIndex = FFields->GenderIndex();
  input.IssueDate = IssueDate();
  return input;
}

TPageContent TMainF::VisiblePage(const TSpreadInput &spread, const TBackSideInput &back) const
{
  return BackSideShown() ? TPageContent{nullptr, &back} : TPageContent{&spread, nullptr};
}

void TMainF::TakeOutcome(const TSpreadOutcome &outcome)
{
  if (!outcome.PupilComposed)
    return;
  DpaState = outcome.DpaState;
  ImgPreview->setToolTip(DpaState == 0 ? HintZoom : HintClickFields);
}

void TMainF::RedrawContent()
{
  ImgPreview->resetPicture();
  {
    QPainter canvas(&ImgPreview->picture());
    canvas.setRenderHint(QPainter::TextAntialiasing);
    const TSpreadInput spread = SpreadInput();
    const TBackSideInput back = BackInput();
    TakeOutcome(ComposePage(canvas, FScreen, VisiblePage(spread, back)));
  }
  ImgPreview->update();
  FFields->ShowGender(BackSideShown());
}

void TMainF::ShowBackLines()
{
  FLayoutLines->ShowBack(BackSideShown() && FActions.acBlankAppearance->isChecked(), CurrentGrade);
}

void TMainF::ShowFrontLines(bool flag)
{
  FLayoutLines->ShowFront(flag, CurrentGrade);
}

bool TMainF::LineVisible(const TLayoutLine *line) const
{
  return FLayoutLines->LineVisible(line);
}

TImgLine *TMainF::ImgLineOf(const TLayoutLine *line) const
{
  return FLayoutLines->ImgLineOf(line);
}

TImgLine *TMainF::ActiveLine() const
{
  return FLayoutLines->ActiveLine();
}

void TMainF::SetLayoutModified(bool modified)
{
  FActions.acSaveBlankSettings->setEnabled(modified);
  FRibbon->SetModifiedNoticeVisible(modified);
  StatusPanel1->setText(modified ? ModifiedStatusText : QString());
}

bool TMainF::LayoutModified() const
{
  return FActions.acSaveBlankSettings->isEnabled();
}

void TMainF::LayoutLineMoved()
{
  FRibbon->ShowPage(TRibbonPage::Maket);
  SetLayoutModified(true);
  FActions.acUndo->setEnabled(true);
  LayoutFieldsChanged();
  ResetPreviewImages();
  RedrawContent();
}

void TMainF::acUndoExecute()
{
  FLayoutLines->Undo();
}

void TMainF::LayoutMoveUndone(bool nothingLeft)
{
  LayoutFieldsChanged();
  ResetPreviewImages();
  RedrawContent();
  if (nothingLeft) {
    FActions.acUndo->setEnabled(false);
    SetLayoutModified(false);
  }
}

void TMainF::ShowLayoutLines(bool blankShown)
{
  ShowBackLines();
  ShowFrontLines(blankShown && !BackSideShown());
}

QDate TMainF::IssueDate() const
{
  return SharedDataPanel->IssueDate();
}

void TMainF::LayoutFieldsChanged()
{
  BlankSettingsF->FieldsFromLayout();
}

bool TMainF::event(QEvent *event)
{
  if (event->type() == TBlankSettingsF::WM_LAYOUT_APPLIED) {
    RunGuarded(this, [this] { LayoutApplied(); });
    return true;
  }
  return QMainWindow::event(event);
}

void TMainF::LayoutApplied()
{
  // The page's size may have changed.
  RefitPreview();
  RedrawBlankImitation();
  RedrawContent();
  RefreshClassCheck();
  SetWindowTitles(!Layout.LayoutFileName().isEmpty());
  SaveSettings();
}

void TMainF::ApplyLayoutFile(const QString &fileName)
{
  // Unsaved moves of the lines: saved, dropped, or the file is not applied.
  if (!FormCloseQuery())
    return;
  BlankSettingsF->OpenLayoutFile(fileName);
  SetLayoutModified(false);
  LayoutApplied();
}

void TMainF::InitLayout()
{
  FLayoutLines->Create();
  // The in-place fields lie over the lines.
  FFields->Raise();
  const QString fileName = Layout.LayoutFileName();
  if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
    Layout.LoadLayoutFile(fileName);
    SetWindowTitles(true);
  } else {
    SetWindowTitles(false);
    Layout.DialogToLayout();
  }
}

void TMainF::SetWindowTitles(bool fileApplies)
{
  const QString name =
      fileApplies ? TBlankSettingsF::LayoutDisplayName(Layout.LayoutFileName()) : TBlankSettingsF::DefaultLayoutName();
  setWindowTitle(QStringLiteral("%1 %2 - Налаштування макету: \"%3\"").arg(ApplicationTitle(), ProgramVersion(), name));
  BlankSettingsF->SetLayoutCaption(name);
}

void TMainF::ImgPreviewClick()
{
  FLayoutLines->SelectLine(nullptr);
  if (BackSideShown()) {
    ImgPreviewTag = -ImgPreviewTag;
    FFields->ShowBackFields(ImgPreviewTag > 0, CurrentGrade);
    if (ImgPreviewTag < 0)
      RedrawContent();
  } else if (DpaState != 0) {
    ImgPreviewTag = -ImgPreviewTag;
    if (ImgPreviewTag > 0) {
      ShowDpaMemoOfSelected();
    } else {
      StoreDpaMemo();
      FFields->ShowDpaMemo(false);
      RedrawContent();
    }
  }
}

void TMainF::ShowDpaMemoOfSelected()
{
  // The selected pupil's own free lines; nothing when the spread printed none.
  FMemoPupil = lbPupils->currentRow();
  const TPupil *pupil = SelectedPupil();
  FFields->SetDpaLines(pupil && DpaState == 2 ? pupil->DpaMarks : QStringList());
  FFields->ShowDpaMemo(true);
}

void TMainF::StoreDpaMemo()
{
  // The lines belong to the pupil they were typed for.
  if (FMemoPupil >= 0 && FMemoPupil < Pupils.size())
    Pupils[FMemoPupil].DpaMarks = FFields->DpaLines();
  FMemoPupil = -1;
}

void TMainF::SetZoomSteps(int steps)
{
  ZoomSteps = steps;
  SetZoom(ZoomOfSteps(StepsOfZoom(ZoomMax) - ZoomSteps));
  ResetPreviewImages();
  RedrawContent();
}

void TMainF::FormMouseWheelDown()
{
  // The zoom stops at three steps above nothing.
  if (StepsOfZoom(FScreen.ZoomFactor) <= MinZoomSteps)
    return;
  SetZoomSteps(ZoomSteps + 1);
}

void TMainF::FormMouseWheelUp()
{
  if (ZoomSteps == 0)
    return;
  SetZoomSteps(ZoomSteps - 1);
}

void TMainF::LoadSettings()
{
  const TSettings settings = ReadSettingsFile();
  CommonData = settings.Common;
  Layout.SetLayoutFileName(settings.LastFileName);
  Fonts = settings.Fonts;
  SharedDataPanel->SetCommonData(CommonData, settings.IssueDate);
  {
    QSignalBlocker block(FRibbon->AutoCheckUpdate());
    FRibbon->AutoCheckUpdate()->setChecked(settings.AutoCheckUpdate);
  }
  PrinterOffsets = settings.PrinterOffsets;
  ShowPrinterOffset();
  FPupilListWidth = FSavedPupilListWidth = settings.PupilListWidth;
  ListSplitter->setSizes({FPupilListWidth, ListSplitter->width() - FPupilListWidth});
  InitLayout();
  FClass->LoadRecord();
}

void TMainF::SaveSettings()
{
  TSettings settings;
  settings.IssueDate = IssueDate();
  settings.Common = CommonData;
  settings.LastFileName = Layout.LayoutFileName();
  settings.Fonts = Fonts;
  settings.AutoCheckUpdate = FRibbon->AutoCheckUpdate()->isChecked();
  settings.PrinterOffsets = PrinterOffsets;
  settings.PupilListWidth = FPupilListWidth;
  WriteSettingsFile(settings);
  FSavedPupilListWidth = FPupilListWidth;
}

void TMainF::_acHelpExecute()
{
  OpenUrl(HelpAddress());
}

void TMainF::btnShowAboutClick()
{
  AboutBox->exec();
}

QPrinter &TMainF::CurrentPrinter()
{
  if (!FPrinter)
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *FPrinter;
}

void TMainF::acPrintExecute()
{
  const QList<int> rows = SelectedRows();
  if (rows.size() > 1) {
    PrintSelection(rows);
    return;
  }
  if (!BackSideShown()) {
    if (SchoolNameMissing(CommonData, CurrentGrade) && !Dialogs::askYesNo(this, NoSchoolQuestion))
      return;
    if (DpaState == 1 && !Dialogs::askYesNo(this, QStringLiteral("Не заповнені поля ДПА!\r\rАби їх заповнити, "
                                                                 "клацніть по додатку.\r\rВсе одно роздрукувати?")))
      return;
  }

  const int row = lbPupils->currentRow();
  QList<int> toPrint;
  if (!BackSideShown() && row >= 0 && !FClass->AskBeforePrinting(Pupils, {row}, false, toPrint))
    return;

  TPrinterDevice device(CurrentPrinter(), PrinterOffsets);
  const TSpreadInput spread = SpreadInput();
  const TBackSideInput back = BackInput();
  const TPrintResult result = PrintPage(device, Layout, VisiblePage(spread, back));
  TakeOutcome(result.Outcome);
  if (!result.Printed())
    throw EAppError(result.Message);
  if (!BackSideShown() && row >= 0) {
    FClass->Record(Pupils, {row}, {result.JobId}, false, device.QueueName());
    FClass->MarkList(lbPupils, Pupils);
  }

  if (!BackSideShown() && lbPupils->currentRow() < lbPupils->count() - 1) {
    {
      QSignalBlocker block(lbPupils);
      lbPupils->setCurrentRow(lbPupils->currentRow() + 1);
    }
    lbPupilsClick();
  }
}

void TMainF::PrintSelection(const QList<int> &rows)
{
  TPrinterDevice device(CurrentPrinter(), PrinterOffsets);
  const std::optional<TPupilRunResult> run = FClass->PrintSelection(device, ClassPrint(), rows, BackSideShown());
  if (!run)
    return;
  FClass->MarkList(lbPupils, Pupils);
  // The next blank is for the pupil after the last one printed.
  if (!BackSideShown() && !run->Printed.isEmpty() && run->Printed.constLast() + 1 < lbPupils->count())
    lbPupils->setCurrentRow(run->Printed.constLast() + 1);
  sStatusBar->showMessage(QStringLiteral("Надруковано %1 із %2").arg(run->Printed.size()).arg(rows.size()), 15000);
}

void TMainF::acSelectPrinterExecute()
{
  // Copies chosen in the printer dialog are for this job alone, whatever
  // becomes of it.
  const auto oneCopy = qScopeGuard([this] { CurrentPrinter().setCopyCount(1); });
  if (!Dialogs::executePrint(this, &CurrentPrinter()))
    return;
  ShowPrinterOffset();
  acPrintExecute();
}

void TMainF::acPrintTestPageExecute()
{
  const auto oneCopy = qScopeGuard([this] { CurrentPrinter().setCopyCount(1); });
  if (!Dialogs::executePrint(this, &CurrentPrinter()))
    return;
  ShowPrinterOffset();
  TPrinterDevice device(CurrentPrinter(), PrinterOffsets);
  const TPrintResult result = PrintDocument(device, Layout, TTestPage(Layout, CurrentGrade, BackSideShown()));
  if (!result.Printed())
    throw EAppError(result.Message);
}

void TMainF::acPrinterOffsetExecute()
{
  const QString queue = TPrinterDevice(CurrentPrinter()).QueueName();
  if (queue.isEmpty()) {
    Dialogs::information(this, NoQueueForOffsetText);
    return;
  }
  TPrinterOffsetF dialog(queue, PrinterOffsets.Of(queue), this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  PrinterOffsets.Set(queue, dialog.Offset());
  SaveSettings();
  ShowPrinterOffset();
}

void TMainF::ShowPrinterOffset()
{
  // No printer is looked up for nothing: that asks the print system.
  QString text;
  if (!PrinterOffsets.IsEmpty()) {
    const QString queue = TPrinterDevice(CurrentPrinter()).QueueName();
    text = PrinterOffsetStatusText(queue, PrinterOffsets.Of(queue));
  }
  StatusPrinterOffset->setText(text);
  StatusPrinterOffset->setVisible(!text.isEmpty());
}

void TMainF::acFontsExecute()
{
  QToolButton *button = FRibbon->FontsButton();
  Dialogs::popupMenu(FMenus.FontsMenu, button->mapToGlobal(QPoint(0, button->height())));
}

void TMainF::EditFont(int kind)
{
  const TDtkFont *current = Fonts.OfKind(kind);
  if (!current)
    return;
  QFont dialogFont = *current;
  // The dialog leaves the preview's left page, where the name is, in sight.
  const QRect leftPage(PanelPreview->mapToGlobal(QPoint(0, 0)),
                       QSize(PanelPreview->width() / 2, PanelPreview->height()));
  if (Dialogs::executeFont(
          this, dialogFont,
          [this, kind](const QFont &applied) {
            RunGuarded(this, [this, kind, &applied] { ApplyFont(kind, applied); });
          },
          leftPage))
    ApplyFont(kind, dialogFont);
}

void TMainF::ApplyFont(int kind, const QFont &chosen)
{
  if (kind == fkResetAll) {
    if (Dialogs::askYesNo(this,
                          QStringLiteral("Ви дійсно бажаєте повернути всі шрифти до налаштувань за замовчуванням?")))
      Fonts = TFontSet();
  } else if (TDtkFont *font = Fonts.OfKind(kind)) {
    // The face, size and style; colour and effects are not the dialog's.
    font->setFamily(chosen.family());
    font->setPointSizeF(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : font->pointSizeF());
    font->setBold(chosen.bold());
    font->setItalic(chosen.italic());
  } else {
    return;
  }
  RedrawContent();
  RefreshClassCheck();
  SaveSettings();
}

void TMainF::acOpenBackDataExecute()
{
  OpenDlg.Filter = BackDataFilter;
  OpenDlg.MustExist = false;
  if (!Dialogs::executeOpen(this, OpenDlg))
    return;
  LoadBackDataFile(OpenDlg.FileName);
}

void TMainF::LoadBackDataFile(const QString &fileName)
{
  FFields->SetBackData(ReadBackDataFile(fileName));
  RedrawContent();
}

void TMainF::acSaveBackDataExecute()
{
  SaveDlg.Filter = BackDataFilter;
  SaveDlg.DefaultExt = QStringLiteral("bdf");
  SaveDlg.ConfirmOverwrite = false;
  if (!Dialogs::executeSave(this, SaveDlg))
    return;
  WriteBackDataFile(SaveDlg.FileName, FFields->BackData());
}

void TMainF::acSaveBlankSettingsExecute()
{
  // A write that failed, or a save dialog cancelled, keeps the changes
  // marked as unsaved.
  bool saved = false;
  BlankSettingsF->btnApplyClick(&saved);
  if (saved)
    SetLayoutModified(false);
}

bool TMainF::BackSideShown() const
{
  return FActions.acSideSwitch->isChecked();
}

bool TMainF::SchoolNamesFilled() const
{
  return !SharedDataPanel->edSchool1_9->text().isEmpty() && !SharedDataPanel->edSchool2_9->text().isEmpty() &&
         !SharedDataPanel->edSchool1_11->text().isEmpty() && !SharedDataPanel->edSchool2_11->text().isEmpty();
}

const TPupil *TMainF::SelectedPupil() const
{
  const int row = lbPupils->currentRow();
  if (row < 0 || row >= Pupils.size())
    return nullptr;
  return &Pupils.at(row);
}

void TMainF::_acSetClassExecute()
{
  if (CurrentGrade == 1) {
    CurrentGrade = 2;
    FActions.acSetClass->setData(11);
    FActions.acSetClass->setIcon(RibbonImage(TRibbonImage::Grade11));
  } else if (CurrentGrade == 2) {
    CurrentGrade = 1;
    FActions.acSetClass->setData(9);
    FActions.acSetClass->setIcon(RibbonImage(TRibbonImage::Grade9));
  }
  RedrawBlankImitation();
  RedrawContent();
}

void TMainF::acBlankAppearanceExecute()
{
  ImgBlank->setVisible(FActions.acBlankAppearance->isChecked());
  ImgPreview->setTransparent(ImgBlank->isVisible());
  ShowLayoutLines(FActions.acBlankAppearance->isChecked());
}

void TMainF::acSideSwitchExecute()
{
  const bool back = BackSideShown();
  if (!back && ImgPreviewTag > 0) {
    FFields->ShowBackFields(false, CurrentGrade);
    ImgPreviewTag = -ImgPreviewTag;
  }
  if (back && ImgPreviewTag > 0) {
    StoreDpaMemo();
    FFields->ShowDpaMemo(false);
    ImgPreviewTag = -ImgPreviewTag;
  }
  if (back) {
    ImgPreview->setToolTip(HintClickFields);
    ImgPreview->setContextMenuPolicy(Qt::PreventContextMenu);
  } else {
    ImgPreview->setToolTip(HintZoom);
    ImgPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  ShowLayoutLines(FActions.acBlankAppearance->isChecked());
  RedrawBlankImitation();
  RedrawContent();

  const bool canPrint = back || lbPupils->count() > 0;
  FActions.acPrint->setEnabled(canPrint);
  FActions.acSelectPrinter->setEnabled(canPrint);
  lbPupils->setEnabled(!back);

  if (back)
    ShowHelp({T4, T5});
  else if (lbPupils->count() > 0 && SchoolNamesFilled())
    ShowHelp({T2, T3});
  else if (lbPupils->count() > 0)
    ShowHelp({T2});
  else
    ShowHelp({T1});
}

void TMainF::acSharedDataExecute()
{
  // The action has toggled its own check mark.
  SharedDataPanel->setVisible(FActions.acSharedData->isChecked());
  if (SharedDataPanel->isVisible())
    SharedDataPanel->raise();
}

void TMainF::btnOKClick()
{
  if (!SharedDataPanel->GetCommonData(CommonData)) {
    Dialogs::error(this, QStringLiteral("Неприпустимий формат року!"));
    return;
  }
  RedrawContent();
  RefreshClassCheck();
  SaveSettings();
  ShowHelp(lbPupils->count() > 0 ? QStringList{T2, T3} : QStringList{T1});
  SharedDataPanel->hide();
  FActions.acSharedData->setChecked(false);
}

void TMainF::lbPupilsClick()
{
  FLayoutLines->SelectLine(nullptr);
  const bool memoOpen = !BackSideShown() && ImgPreviewTag > 0;
  if (memoOpen)
    StoreDpaMemo();
  RedrawContent();
  if (!memoOpen)
    return;
  if (DpaState != 0) {
    ShowDpaMemoOfSelected();
  } else {
    // The new pupil's spread has its attestation rows from the workbook.
    FFields->ShowDpaMemo(false);
    ImgPreviewTag = -ImgPreviewTag;
  }
}

void TMainF::rgGenderClick()
{
  RedrawContent();
}

void TMainF::N9Click()
{
  close();
}

void TMainF::ActionList32Update()
{
  const bool back = BackSideShown();
  if (FActions.acOpenBackData->isEnabled() != back)
    FActions.acOpenBackData->setEnabled(back);
  if (FActions.acSaveBackData->isEnabled() != back)
    FActions.acSaveBackData->setEnabled(back);
  const QString active =
      ActiveLine() ? QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм")
                         .arg(ActiveLine()->Line()->X())
                         .arg(QLocale().toString(ActiveLine()->Line()->Y(), 'f', 1).rightJustified(4, QLatin1Char(' ')))
                   : QString();
  if (StatusPanel2->text() != active)
    StatusPanel2->setText(active);
}

bool TMainF::FormCloseQuery()
{
  if (!FActions.acSaveBlankSettings->isEnabled())
    return true;
  switch (Dialogs::askYesNoCancel(this, QStringLiteral("Зміни макету бланку не збережені! Зберегти?"))) {
  case QMessageBox::Yes:
    acSaveBlankSettingsExecute();
    // A save that failed leaves the changes unsaved: the window stays open.
    return !FActions.acSaveBlankSettings->isEnabled();
  case QMessageBox::No:
    return true;
  default:
    return false;
  }
}

void TMainF::closeEvent(QCloseEvent *event)
{
  bool canClose = true;
  RunGuarded(this, [&] { canClose = FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  // The list's width is kept for the next run.
  if (FPupilListWidth != FSavedPupilListWidth)
    RunGuarded(this, [this] { SaveSettings(); });
  FUpdates->Drop();
  event->accept();
}

bool TMainF::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyRelease) {
    // The window sees the keys before its controls; a release reaches the
    // filter once per widget it travels through, so take it at the focus.
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget && widget->window() == this && widget == focus)
      FLayoutLines->KeyReleased(static_cast<QKeyEvent *>(event));
  }
  if (watched == PanelWork && event->type() == QEvent::Resize && FPreviewFitted)
    RunGuarded(this, [this] { RefitPreview(); });
  if (event->type() == QEvent::Wheel && FShown) {
    // The same turn of the wheel travels up from the widget under the mouse
    // to its parents: zoom once, and leave the event to them.
    auto *wheel = static_cast<QWheelEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->window() == this && !(FLastWheel == event && FLastWheelTime == wheel->timestamp())) {
      FLastWheel = event;
      FLastWheelTime = wheel->timestamp();
      const int delta = wheel->angleDelta().y();
      RunGuarded(this, [this, delta] {
        if (delta < 0)
          FormMouseWheelDown();
        else if (delta > 0)
          FormMouseWheelUp();
      });
    }
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainF::btnOpenTemplateClick()
{
  const QString path = ShippedFile(TemplateFileName());
  const QString shownPath = QDir::toNativeSeparators(path);
  if (!QFileInfo::exists(path)) {
    Dialogs::error(this, QStringLiteral("Файл шаблону не знайдений!\r\rШаблон має лежати тут:\r%1").arg(shownPath));
    return;
  }
  if (!OpenUrl(path))
    throw EAppError(QStringLiteral("Не вдалося відкрити шаблон!\r\rФайл шаблону: %1\rВідкрийте його вручну в "
                                   "MS Excel або LibreOffice Calc.")
                        .arg(shownPath));
}

void TMainF::ImportWorkbook()
{
  if (FImporting)
    return;
  OpenDlg.Filter = WorkbookFilter;
  OpenDlg.MustExist = true;
  if (!Dialogs::executeOpen(this, OpenDlg))
    return;
  ImportWorkbookFile(OpenDlg.FileName);
}

void TMainF::ImportWorkbookFile(const QString &fileName)
{
  if (FImporting)
    return;
  const QString shownName = QDir::toNativeSeparators(fileName);
  TClassWorkbook book;
  TClassImportProblem problem = TClassImportProblem::CannotOpen;
  TWorkbookError openError = TWorkbookError::None;
  {
    FImporting = true;
    TWaitCursor wait;
    struct TSessionEnd
    {
      bool &Importing;
      ~TSessionEnd() { Importing = false; }
    } sessionEnd{FImporting};

    TWorkbookCells cells;
    if (cells.Open(fileName)) {
      // The window keeps painting while the rows are read; clicks wait until the end.
      problem = ReadOpenClassWorkbook(cells, book,
                                      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } else {
      openError = cells.Error();
    }
    // Nothing of a refused workbook reaches the window.
    if (problem == TClassImportProblem::None) {
      FClass->ClassImported(fileName, book);
      FWorkbookPath = fileName;
      ApplyImportedWorkbook(book);
    }
  }

  switch (problem) {
  case TClassImportProblem::CannotOpen:
    Dialogs::error(
        this, QStringLiteral("Не вдалося відкрити книгу \"%1\".\r\r%2").arg(shownName, WorkbookErrorText(openError)));
    return;
  case TClassImportProblem::BadGrade:
    Dialogs::error(this, QStringLiteral("У клітинці B1 книги \"%1\" вказано клас \"%2\".\rДопускається лише 9 або 11."
                                        "\r\rДані не імпортовано.")
                             .arg(shownName, book.GradeText));
    return;
  case TClassImportProblem::None:
    break;
  }

  FRibbon->ShowPage(TRibbonPage::Print);

  if (book.SubjectMarkerMissing)
    Dialogs::warning(this, QStringLiteral("У другому рядку книги \"%1\" немає позначки \"*\" після назв предметів.\r"
                                          "Назви предметів прочитано до останнього заповненого стовпця аркуша, "
                                          "предметів ДПА та середнього балу не знайдено.\r\r"
                                          "Перевірте книгу за шаблоном та повторіть імпорт.")
                               .arg(shownName));
  else if (book.DpaMarkerMissing)
    Dialogs::warning(this, QStringLiteral("У другому рядку книги \"%1\" немає другої позначки \"*\" після назв "
                                          "предметів ДПА.\rНазви предметів ДПА прочитано до останнього заповненого "
                                          "стовпця аркуша, середнього балу не знайдено.\r\r"
                                          "Перевірте книгу за шаблоном та повторіть імпорт.")
                               .arg(shownName));
}

void TMainF::ApplyImportedWorkbook(const TClassWorkbook &book)
{
  SubjectNames.clear();
  DpaSubjectNames.clear();
  {
    QSignalBlocker block(lbPupils);
    lbPupils->clear();
  }

  // The grade switch flips the grade: start from the other one.
  CurrentGrade = book.Grade == 9 ? 2 : 1;
  _acSetClassExecute();

  SubjectNames = book.SubjectNames;
  DpaSubjectNames = book.DpaSubjectNames;
  Pupils = book.Pupils;
  {
    QSignalBlocker block(lbPupils);
    for (const TPupil &pupil : Pupils)
      lbPupils->addItem(pupil.FIO);
  }
  // A name too long for the list is read whole in its hint.
  for (int row = 0; row < lbPupils->count() && row < Pupils.size(); ++row)
    lbPupils->item(row)->setToolTip(Pupils.at(row).FIO);

  if (book.Overflow) {
    TWaitCursor arrow(Qt::ArrowCursor);
    Dialogs::information(this, OverflowText);
    Dialogs::popupMenu(FMenus.MainPopupMenu, mapToGlobal(QPoint(width() / 2, height() / 2)));
  }

  {
    QSignalBlocker block(lbPupils);
    lbPupils->setCurrentRow(lbPupils->count() > 0 ? 0 : -1);
  }
  lbPupilsClick();

  FActions.acPrint->setEnabled(true);
  FActions.acSelectPrinter->setEnabled(true);
  for (QAction *action : {FActions.acCheckClass, FActions.acSaveClassPdf, FActions.acClearPrintRecord})
    action->setEnabled(true);
  ShowHelp(SchoolNamesFilled() ? QStringList{T2, T3} : QStringList{T2});
  // What would print wrongly shows at once.
  FClass->Check(ClassPrint(), &CurrentPrinter(), true);
  FClass->MarkList(lbPupils, Pupils);
  sStatusBar->showMessage(QStringLiteral("Перевірка класу: ") + TClassCheckPanel::Summary(FClass->Problems()), 15000);
}

TClassPrint TMainF::ClassPrint() const
{
  TClassPrint print{Layout,
                    Fonts,
                    CommonData,
                    CurrentGrade,
                    Pupils,
                    SubjectNames,
                    DpaSubjectNames,
                    FMenus.mAllowDopBottomRow->isChecked(),
                    FMenus.mAllowDopTopRow->isChecked()};
  print.Back = FFields->BackData();
  print.IssueDate = IssueDate();
  print.BackGenderIndex = FFields->GenderIndex();
  return print;
}

QList<int> TMainF::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : lbPupils->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TMainF::RefreshClassCheck()
{
  if (Pupils.isEmpty())
    return;
  FClass->Check(ClassPrint(), FPrinter.get(), false);
  FClass->MarkList(lbPupils, Pupils);
}

void TMainF::ShowProblemOf(int pupil, bool backSide)
{
  if (BackSideShown() != backSide)
    FActions.acSideSwitch->trigger();
  if (pupil >= 0 && pupil < lbPupils->count())
    lbPupils->setCurrentRow(pupil);
}

void TMainF::acCheckClassExecute()
{
  FClass->Check(ClassPrint(), &CurrentPrinter(), false);
  FClass->MarkList(lbPupils, Pupils);
  FClass->ShowPanel();
}

void TMainF::acSaveClassPdfExecute()
{
  const QString base = QFileInfo(FWorkbookPath).completeBaseName();
  const QString folder = QFileInfo(FWorkbookPath).absolutePath();
  FClass->SaveClassPdf(ClassPrint(), SelectedRows(), QDir(folder).filePath(base + QStringLiteral(" - додатки.pdf")));
}

void TMainF::acClearPrintRecordExecute()
{
  FClass->ClearRecord();
  FClass->MarkList(lbPupils, Pupils);
}

void TMainF::OpenFile(const QString &path)
{
  const QString shownName = QDir::toNativeSeparators(path);
  switch (OpenedFileKind(path)) {
  case TOpenedFileKind::Workbook:
    ImportWorkbookFile(path);
    return;
  case TOpenedFileKind::Layout:
    ApplyLayoutFile(path);
    return;
  case TOpenedFileKind::BackData:
    if (!BackSideShown()) {
      FActions.acSideSwitch->setChecked(true);
      acSideSwitchExecute();
    }
    LoadBackDataFile(path);
    return;
  case TOpenedFileKind::Unreadable:
    Dialogs::error(this, QStringLiteral("Не вдалося прочитати файл \"%1\".").arg(shownName));
    return;
  case TOpenedFileKind::Unknown:
    Dialogs::error(this, QStringLiteral("Файл \"%1\" не є ні книгою MS Excel чи OpenDocument, ні макетом бланку "
                                        "(.blf), ні даними задньої сторінки (.bdf).\r\rЙого не відкрито.")
                             .arg(shownName));
    return;
  }
}

void TMainF::OpenFiles(const QStringList &paths)
{
  for (const QString &path : paths)
    RunGuarded(this, [this, &path] { OpenFile(path); });
}

namespace {

/// The local files among the dropped addresses.
QStringList DroppedFiles(const QMimeData *data)
{
  QStringList files;
  if (data && data->hasUrls())
    for (const QUrl &url : data->urls())
      if (url.isLocalFile())
        files << url.toLocalFile();
  return files;
}

} // namespace

void TMainF::dragEnterEvent(QDragEnterEvent *event)
{
  if (!FImporting && !DroppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent *event)
{
  const QStringList files = DroppedFiles(event->mimeData());
  if (FImporting || files.isEmpty())
    return;
  event->acceptProposedAction();
  // Opened once the drop is over: the dragging program is not kept waiting
  // while a message is shown.
  QMetaObject::invokeMethod(
      this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
}
