#include "frmMain.h"

#include "app/frmAbout.h"
#include "app/frmBlankSettings.h"
#include "app/uAppStart.h"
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
#include "pupils/MyExcelUtils.h"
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
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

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
const QString TMainF::ModifiedStatusText = QStringLiteral("Зміни макету бланку не збережені !");
const QString TMainF::BackDataFilter = QStringLiteral("Файли даних задньої сторінки (*.bdf)|*.bdf");
const QString TMainF::HintZoom = QStringLiteral("Коліщатком миші можна налаштувати масштаб відображення");
const QString TMainF::HintClickFields = QStringLiteral("Клацніть по додатку, аби показати/сховати поля введення");

namespace {

/// The preview's zoom moves in these steps; it never goes below MinZoom.
constexpr double ZoomStep = 0.05;
constexpr int MaxZoomStepsDown = 17; // 1.0 - 17 * 0.05 = 0.15

const QString WorkbookFilter =
    QStringLiteral("Файли MS Excel (*.xls; *.xlsx)|*.xls;*.xlsx|Файли OpenDocument (*.ods)|*.ods");

} // namespace

TMainF::TMainF(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("MainF"));
  resize(1112, 713);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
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
  connect(FActions.acBlankSettings, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { BlankSettingsF->exec(); }); });
  connect(FActions.acCheckUpdate, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { CheckForUpdate(false); }); });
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

  PanelLeft = new QWidget(body);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  PanelLeft->setFixedWidth(201);
  auto *left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  lbPupils = new QListWidget(PanelLeft);
  lbPupils->setObjectName(QStringLiteral("lbPupils"));
  left->addWidget(lbPupils);
  connect(lbPupils, &QListWidget::currentRowChanged, this, [this] { RunGuarded(this, [this] { lbPupilsClick(); }); });
  row->addWidget(PanelLeft);

  PanelWork = new QWidget(body);
  PanelWork->setObjectName(QStringLiteral("PanelWork"));
  row->addWidget(PanelWork, 1);

  PanelPreview = new QWidget(PanelWork);
  PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
  PanelPreview->setAutoFillBackground(true);
  // The arrow keys move the selected layout line while the preview has the focus.
  PanelPreview->setFocusPolicy(Qt::ClickFocus);
  QPalette white = PanelPreview->palette();
  white.setColor(QPalette::Window, Qt::white);
  PanelPreview->setPalette(white);
  PanelPreview->move(208 - PanelLeft->width(), 8);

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

  // Fit the preview left of the help panel. A maximized window may not have
  // its final size yet (the window manager applies it later, or never): the
  // preview must fit both the present width and the width being given.
  auto previewRight = [this] { return PanelPreview->mapTo(this, QPoint(PanelPreview->width(), 0)).x(); };
  int clientWidth = width();
  if (isMaximized() && screen()) {
    const int frame = frameGeometry().width() - geometry().width();
    clientWidth = qMin(clientWidth, screen()->availableGeometry().width() - frame);
  }
  const int helpLeft = clientWidth - PanelRight->width();
  int stepsDown = 0;
  SetZoom(1.0);
  while (previewRight() >= helpLeft && stepsDown < MaxZoomStepsDown) {
    ++stepsDown;
    SetZoom(1.0 - stepsDown * ZoomStep);
  }
  ZoomMax = FScreen.ZoomFactor;
  ZoomSteps = 0;

  ResetPreviewImages();
  SharedDataPanel->ShowFilledExtraFields();
  if (FRibbon->AutoCheckUpdate()->isChecked())
    CheckForUpdate(true);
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
  RedrawBlankImitation();
  RedrawContent();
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
    FFields->ShowDpaMemo(ImgPreviewTag > 0);
    if (ImgPreviewTag < 0) {
      const int row = lbPupils->currentRow();
      if (row >= 0 && row < Pupils.size())
        Pupils[row].DpaMarks = FFields->DpaLines();
      RedrawContent();
    }
  }
}

void TMainF::SetZoomSteps(int steps)
{
  ZoomSteps = steps;
  SetZoom(ZoomMax - ZoomSteps * ZoomStep);
  ResetPreviewImages();
  RedrawContent();
}

void TMainF::FormMouseWheelDown()
{
  // The zoom stops at three steps above nothing.
  if (3 * ZoomStep >= FScreen.ZoomFactor - 1e-9)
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
  InitLayout();
}

void TMainF::SaveSettings()
{
  TSettings settings;
  settings.IssueDate = IssueDate();
  settings.Common = CommonData;
  settings.LastFileName = Layout.LayoutFileName();
  settings.Fonts = Fonts;
  settings.AutoCheckUpdate = FRibbon->AutoCheckUpdate()->isChecked();
  WriteSettingsFile(settings);
}

void TMainF::CheckForUpdate(bool silent)
{
  QString importance;
  QString setupFileName;
  GetLastVersionInfo(importance, setupFileName);
  const TUpdateAction action = DecideUpdate(silent, importance, setupFileName);
  switch (action) {
  case TUpdateAction::Nothing:
    return;
  case TUpdateAction::ShowUpToDate:
    Dialogs::information(this, UpToDateText);
    return;
  case TUpdateAction::ShowFailed:
    Dialogs::error(this, CheckFailedText);
    return;
  case TUpdateAction::OfferImportant:
  case TUpdateAction::OfferOrdinary:
    break;
  }
  FRibbon->ShowPage(TRibbonPage::Help);
  if (!Dialogs::askYesNo(this, UpdateQuestion(action), Dialogs::Icon::Warning))
    return;
  SaveDlg.Filter = QStringLiteral("Всі файли|*.*");
  SaveDlg.FileName = setupFileName;
  SaveDlg.ConfirmOverwrite = true;
  if (!Dialogs::executeSave(this, SaveDlg))
    return;
  if (DownloadFile(InstallerAddress(setupFileName), SaveDlg.FileName))
    Dialogs::information(this, InstallerDownloadedText);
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
  if (!BackSideShown()) {
    const bool noSchool = CurrentGrade == 1 ? CommonData.School1.isEmpty() || CommonData.School2.isEmpty()
                                            : CommonData.School1_11.isEmpty() || CommonData.School2_11.isEmpty();
    if (noSchool &&
        !Dialogs::askYesNo(this, QStringLiteral("Відсутня назва навчального закладу!\r\rВсе одно роздрукувати?")))
      return;
    if (DpaState == 1 && !Dialogs::askYesNo(this, QStringLiteral("Не заповнені поля ДПА!\r\rАби їх заповнити, "
                                                                 "клацніть по додатку.\r\rВсе одно роздрукувати?")))
      return;
  }

  TPrinterDevice device(CurrentPrinter());
  const TSpreadInput spread = SpreadInput();
  const TBackSideInput back = BackInput();
  const TPrintResult result = PrintPage(device, Layout, VisiblePage(spread, back));
  TakeOutcome(result.Outcome);
  if (!result.Printed())
    throw EAppError(result.Message);

  if (!BackSideShown() && lbPupils->currentRow() < lbPupils->count() - 1) {
    {
      QSignalBlocker block(lbPupils);
      lbPupils->setCurrentRow(lbPupils->currentRow() + 1);
    }
    lbPupilsClick();
  }
}

void TMainF::acSelectPrinterExecute()
{
  if (Dialogs::executePrint(this, &CurrentPrinter()))
    acPrintExecute();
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
  if (Dialogs::executeFont(this, dialogFont, [this, kind](const QFont &applied) {
        RunGuarded(this, [this, kind, &applied] { ApplyFont(kind, applied); });
      }))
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
  // A write that failed keeps the changes marked as unsaved.
  if (BlankSettingsF->btnApplyClick())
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
  SaveSettings();
  ShowHelp(lbPupils->count() > 0 ? QStringList{T2, T3} : QStringList{T1});
  SharedDataPanel->hide();
  FActions.acSharedData->setChecked(false);
}

void TMainF::lbPupilsClick()
{
  FLayoutLines->SelectLine(nullptr);
  RedrawContent();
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
  if (canClose)
    event->accept();
  else
    event->ignore();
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
  if (!QFileInfo::exists(path)) {
    Dialogs::error(this, QStringLiteral("Файл шаблону не знайдений!"));
    return;
  }
  if (!OpenUrl(path))
    throw EAppError(QStringLiteral("Не вдалося відкрити шаблон!"));
}

namespace {

/// Shows the hourglass for its lifetime.
class TWaitCursor
{
public:
  explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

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
      ~TSessionEnd()
      {
        QuitExcel();
        Importing = false;
      }
    } sessionEnd{FImporting};

    StartExcel();
    if (OpenWorkbook(fileName)) {
      // The window keeps painting while the rows are read; clicks wait until the end.
      problem =
          ReadOpenClassWorkbook(book, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } else {
      openError = ExcelLastError();
    }
    // Nothing of a refused workbook reaches the window.
    if (problem == TClassImportProblem::None)
      ApplyImportedWorkbook(book);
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

  if (book.Overflow) {
    TWaitCursor arrow(Qt::ArrowCursor);
    Dialogs::popupMenu(FMenus.MainPopupMenu, mapToGlobal(QPoint(width() / 2, height() / 2)));
  }

  {
    QSignalBlocker block(lbPupils);
    lbPupils->setCurrentRow(lbPupils->count() > 0 ? 0 : -1);
  }
  lbPupilsClick();

  FActions.acPrint->setEnabled(true);
  FActions.acSelectPrinter->setEnabled(true);
  ShowHelp(SchoolNamesFilled() ? QStringList{T2, T3} : QStringList{T2});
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
