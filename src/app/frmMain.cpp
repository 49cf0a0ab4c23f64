/*
 * Sets up the main window. It makes the actions, menus, ribbon, panels and the helper objects for
 * updates, class printing, import, printing and fonts, then wires their signals to the document
 * held in FDocument. The actions' commands run through RunGuarded. Settings are read on the first
 * show, through FormShow, LoadSettings and then InitLayout, and written back after changes that
 * affect them. Layout changes arrive either from the layout dialog, as a posted WM_LAYOUT_APPLIED
 * handled by event and LayoutApplied, or from a layout file opened here. FormCloseQuery asks about
 * unsaved layout changes before the window closes or a layout file is applied.
 */
#include "frmMain.h"

#include "app/frmAbout.h"
#include "app/frmBlankSettings.h"
#include "app/uAppGuard.h"
#include "app/uClassCheckPanel.h"
#include "app/uClassPrinting.h"
#include "app/uFontMenu.h"
#include "app/uHelpPane.h"
#include "app/uIcons.h"
#include "app/uImgLine.h"
#include "app/uImporter.h"
#include "app/uLayoutLines.h"
#include "app/uOpenedFile.h"
#include "app/uPreviewFields.h"
#include "app/uPreviewPane.h"
#include "app/uPrinting.h"
#include "app/uPupilList.h"
#include "app/uSharedDataPanel.h"
#include "app/uStatusPane.h"
#include "app/uTitledMenu.h"
#include "app/uUpdateUi.h"
#include "app/uWaitCursor.h"
#include "store/uBackData.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>

// Shown after an import whose workbook reports Overflow, right before the popup menu with the two
// extra-row options opens.
const QString TMainF::OverflowText = QStringLiteral(
    "У деяких учнів понад 24 оцінки, а на розвороті додатка 24 рядки для предметів.\r\r"
    "У меню, що відкриється, увімкніть «Використовувати місце знизу лівої сторінки» та (або) «Використовувати "
    "місце зверху правої сторінки», щоб усі предмети вмістилися. Це меню відкривається й пізніше: клацніть по "
    "розвороту правою кнопкою миші.");

namespace {

/// The least the pupil list and the work area are narrowed to.
constexpr int MinPupilListWidth = 100;
constexpr int MinWorkWidth = 120;

} // namespace

// Order matters here. The actions exist before the menus and ribbon use them. CreatePanels makes
// FPreview and FPupilList before TPrinting and TFontMenu take them. FClass and FStatus exist
// before TPrinting is made. The layout dialog exists before ConnectDocument wires layoutChanged to
// it.
TMainF::TMainF(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("MainF"));
  resize(1112, 713);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    // A screen smaller than the designed size shows the whole window.
    resize(size().boundedTo(screen->availableGeometry().size()));
    // After the bound, a 1024×700 available area gives a 1024×700 window, which is then centred on
    // that area.
    move(screen->availableGeometry().center() - rect().center());
  }
  setWindowTitle(QStringLiteral("%1 %2").arg(ApplicationTitle(), ProgramVersion()));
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
  // The main menu opens at the point the ribbon hands over.
  connect(FRibbon, &TRibbon::mainMenuRequested, FMenus.MainMenu,
          [this](const QPoint &at) { FMenus.MainMenu->popup(at); });
  // Clicking the notice of unsaved changes runs the same guarded SaveLayout as the save action.
  connect(FRibbon, &TRibbon::modifiedNoticeClicked, FActions.acSaveBlankSettings, &QAction::trigger);
  // A change to the auto-check option is written to the settings at once.
  connect(FRibbon, &TRibbon::autoCheckUpdateClicked, this, [this] { RunGuarded(this, [this] { SaveSettings(); }); });
  CreatePanels();
  FStatus = new TStatusPane(this);
  setStatusBar(FStatus);

  FUpdates = new TUpdateUi(this, [this] { FRibbon->ShowPage(TRibbonPage::Help); });
  FClass = new TClassPrinting(this);
  connect(FClass, &TClassPrinting::sentConfirmed, this, [this] { FClass->MarkList(FPupilList, FDocument.Pupils()); });
  FImporter = new TImporter(
      this, [this](const TClassWorkbook &book, const QString &fileName) { ApplyImportedWorkbook(book, fileName); });
  // The importer may read now only while no class printing runs and no modal window is open.
  FImporter->SetReadNow([this] { return !FClass->Running() && !QApplication::activeModalWidget(); });
  connect(FImporter, &TImporter::savedAnew, this, [this](const TClassWorkbook &book, const QString &path) {
    // [&] refers to book and path of the outer lambda, which stay valid because RunGuarded runs
    // the work before returning.
    RunGuarded(this, [&] { ApplyImportedWorkbook(book, path, true); });
  });
  // TPrinting is given the document, the class printing, the preview, the pupil list and the
  // status pane, all made above.
  FPrinting = new TPrinting({FDocument, *FClass, *FPreview, *FPupilList, *FStatus}, this);
  connect(FPrinting, &TPrinting::offsetsChanged, this, [this] { SaveSettings(); });
  FFontMenu = new TFontMenu(FDocument, FMenus.FontsMenu, this, FPreview);
  connect(FFontMenu, &TFontMenu::fontsApplied, this, [this] { SaveSettings(); });
  connect(FClass->Panel(), &TClassCheckPanel::problemChosen, this, [this](int pupil, bool back, TProblemMend mend) {
    RunGuarded(this, [=, this] { ShowProblemOf(pupil, back, mend); });
  });

  // The layout dialog follows the main window and lives as long as it.
  BlankSettingsF = new TBlankSettingsF(FDocument.Layout(), this);
  BlankSettingsF->setLayoutAppliedTarget(this);
  AboutBox = new TAboutBox(this);
  ConnectDocument();

  // Files dropped onto the window open as they would from the command line.
  setAcceptDrops(true);
}

TMainF::~TMainF()
{
  // The preview and the layout dialog work on the document, a member that
  // goes before the child widgets would: they go first.
  delete FPreview;
  FPreview = nullptr;
  delete BlankSettingsF;
  BlankSettingsF = nullptr;
}

// wire copies each handler into its connection, so the lambdas given here need not outlive this
// call.
void TMainF::ConnectActions()
{
  // Each command runs guarded: an error is shown, the window stays usable.
  const auto wire = [this](QAction *action, const std::function<void()> &handler) {
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(this, handler); });
  };
  wire(FActions.acImportFromExcel, [this] { FImporter->Ask(); });
  wire(FActions.acOpenTemplate, [this] { FImporter->OpenTemplate(); });
  wire(FActions.acSharedData, [this] { ToggleSharedData(); });
  wire(FActions.acSideSwitch, [this] { ToggleSide(); });
  wire(FActions.acSetClass, [this] { ToggleGrade(); });
  wire(FActions.acHelp, [this] { OpenHelp(); });
  wire(FActions.acSaveBlankSettings, [this] { SaveLayout(); });
  wire(FActions.acOpenBackData, [this] { FPreview->OpenBackData(); });
  wire(FActions.acSaveBackData, [this] { FPreview->SaveBackData(); });
  wire(FActions.acCheckClass, [this] { CheckClass(); });
  wire(FActions.acSaveClassPdf, [this] { SaveClassPdf(); });
  wire(FActions.acClearPrintRecord, [this] { ClearPrintRecord(); });
  // Reads the check mark after the action has toggled it, so the preview follows the new state.
  wire(FActions.acBlankAppearance, [this] { FPreview->SetBlankShown(FActions.acBlankAppearance->isChecked()); });
  wire(FActions.acUndo, [this] { FDocument.UndoStack().undo(); });
  wire(FActions.acShowAbout, [this] { AboutBox->exec(); });
  wire(FActions.acBlankSettings, [this] { BlankSettingsF->exec(); });
  wire(FActions.acCheckUpdate, [this] { FUpdates->Check(false); });
  wire(FActions.acPrint, [this] { FPrinting->Print(); });
  wire(FActions.acSelectPrinter, [this] { FPrinting->SelectPrinterAndPrint(); });
  wire(FActions.acPrintTestPage, [this] { FPrinting->PrintTestPage(); });
  wire(FActions.acPrinterOffset, [this] { FPrinting->EditOffset(); });
  wire(FActions.acFonts, [this] { FFontMenu->Popup(FRibbon->FontsButton()); });
}

void TMainF::CreateMenus()
{
  // Runs before the ribbon is made, because the ribbon is given FMenus.PrintMenu.
  FMenus = TMainMenus::Create(FActions, this);
  connect(FMenus.Exit, &QAction::triggered, this, &QWidget::close);
  // Either option passes both check states, so the document always gets the pair as shown in the
  // menu.
  for (QAction *option : {FMenus.mAllowDopBottomRow, FMenus.mAllowDopTopRow})
    connect(option, &QAction::triggered, this, [this] {
      RunGuarded(this, [this] {
        FDocument.SetExtraRows(FMenus.mAllowDopBottomRow->isChecked(), FMenus.mAllowDopTopRow->isChecked());
      });
    });
}

void TMainF::ConnectDocument()
{
  TClassDocument *document = &FDocument;
  // The save action, the ribbon's notice and the status pane all follow the document's modified
  // state.
  connect(document, &TClassDocument::modifiedChanged, this, [this](bool modified) {
    FActions.acSaveBlankSettings->setEnabled(modified);
    FRibbon->SetModifiedNoticeVisible(modified);
    FStatus->ShowModified(modified);
  });
  // The undo action is enabled exactly when the stack can undo.
  connect(&FDocument.UndoStack(), &QUndoStack::canUndoChanged, FActions.acUndo, &QAction::setEnabled);
  connect(document, &TClassDocument::layoutChanged, this, [this] {
    // Whatever changed the layout, the dialog's fields and the status line's active line are
    // brought up to date with it.
    BlankSettingsF->FieldsFromLayout();
    FStatus->ShowActiveLine(FPreview->ActiveLine() ? FPreview->ActiveLine()->Line() : nullptr);
  });
  connect(&FPreview->LayoutLines(), &TLayoutLines::activeLineChanged, this,
          [this] { FStatus->ShowActiveLine(FPreview->ActiveLine() ? FPreview->ActiveLine()->Line() : nullptr); });
  connect(FPreview, &TPreviewPane::lineMoved, this, [this] { FRibbon->ShowPage(TRibbonPage::Layout); });
  connect(FPreview, &TPreviewPane::menuRequested, this, [this](const QPoint &at) { FMenus.MainPopupMenu->popup(at); });
  connect(document, &TClassDocument::sideChanged, this, &TMainF::SideShown);
  connect(document, &TClassDocument::gradeChanged, this, &TMainF::ShowGrade);
  // What the class check measures changed: it looks again.
  for (auto changed :
       {&TClassDocument::commonDataChanged, &TClassDocument::fontsChanged, &TClassDocument::backDataChanged})
    connect(document, changed, this, &TMainF::RefreshClassCheck);
}

// Builds one row: a splitter holding the pupil list and the work area, then the help pane on the
// right. The common data panel floats over them.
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
  // Not collapsible, so neither side can shrink below its minimum width.
  ListSplitter->setChildrenCollapsible(false);
  // The handle is the gap between the list and the preview.
  ListSplitter->setHandleWidth(7);
  row->addWidget(ListSplitter, 1);

  PanelLeft = new QWidget(body);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  PanelLeft->setMinimumWidth(MinPupilListWidth);
  auto *left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  FPupilList = new TPupilList(FDocument, PanelLeft);
  left->addWidget(FPupilList);
  ListSplitter->addWidget(PanelLeft);

  PanelWork = new QWidget(body);
  PanelWork->setObjectName(QStringLiteral("PanelWork"));
  PanelWork->setMinimumWidth(MinWorkWidth);
  ListSplitter->addWidget(PanelWork);
  // A wider or narrower window changes the work area only.
  ListSplitter->setStretchFactor(0, 0);
  ListSplitter->setStretchFactor(1, 1);
  FPupilListWidth = TSettings::DefaultPupilListWidth;
  // The first sizes; the work area takes the rest. LoadSettings later sets the saved width.
  ListSplitter->setSizes({FPupilListWidth, width()});
  // FPupilListWidth follows each drag, so closeEvent can tell whether it differs from the width
  // last saved.
  connect(ListSplitter, &QSplitter::splitterMoved, this, [this] { FPupilListWidth = PanelLeft->width(); });

  // PanelWork has no layout of its own, so FormShow places the preview by hand.
  FPreview = new TPreviewPane(FDocument, PanelWork);
  FHelp = new THelpPane(body);
  row->addWidget(FHelp);

  // The common data panel floats over the left part of the window.
  SharedDataPanel = new TSharedDataPanel(centralWidget());
  SharedDataPanel->hide();
  SharedDataPanel->Bind(FDocument);
  connect(SharedDataPanel, &TSharedDataPanel::closed, this, [this] { FActions.acSharedData->setChecked(false); });
  // Accepting the panel saves the settings and shows the help that fits: preview and printing when
  // a class is loaded, otherwise the no-class help.
  connect(SharedDataPanel, &TSharedDataPanel::accepted, this, [this] {
    SaveSettings();
    FHelp->Show(FDocument.HasClass() ? QStringList{THelpPane::Preview, THelpPane::PrintOne}
                                     : QStringList{THelpPane::NoClass});
  });
  // The panel keeps OK and Cancel in sight whatever the room below the ribbon.
  centralWidget()->installEventFilter(this);
}

void TMainF::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // FShown makes FormShow run only on the first show, so hiding and showing the window again does
  // not reload the settings.
  if (!FShown) {
    FShown = true;
    RunGuarded(this, [this] { FormShow(); });
  }
}

void TMainF::FormShow()
{
  LoadSettings();
  FHelp->Show({THelpPane::NoClass});

  // The preview sits 8 pixels below the ribbon; the common data panel on it.
  const int ribbonBottom = FRibbon->mapTo(this, QPoint(0, FRibbon->height())).y();
  // ribbonBottom is in window coordinates; subtracting PanelWork's top turns it into PanelWork's
  // coordinates. With the ribbon's bottom at 120 and PanelWork's top at 120, the preview sits at y
  // 8.
  const int panelTop = ribbonBottom + 8 - PanelWork->mapTo(this, QPoint(0, 0)).y();
  FPreview->move(FPreview->x(), panelTop);
  // The panel sits 8 pixels from the left, its top at the ribbon's bottom in the central widget's
  // coordinates.
  SharedDataPanel->move(8, ribbonBottom - centralWidget()->mapTo(this, QPoint(0, 0)).y());
  FPreview->Fit();
  SharedDataPanel->ShowFilledExtraFields();
  // The automatic update check runs only when the saved option, already loaded above, is set.
  if (FRibbon->AutoCheckUpdate()->isChecked())
    FUpdates->Check(true);
}

const QString &TMainF::HelpText() const
{
  return FHelp->Text();
}

void TMainF::ShowStateHelp()
{
  // The back side comes first: its help shows whether or not a class is loaded.
  if (FDocument.BackSideShown())
    FHelp->Show({THelpPane::BackFields, THelpPane::BackSide});
  else if (FDocument.HasClass() && SchoolNamesFilled())
    FHelp->Show({THelpPane::Preview, THelpPane::PrintOne});
  else if (FDocument.HasClass())
    FHelp->Show({THelpPane::Preview});
  else
    FHelp->Show({THelpPane::NoClass});
}

bool TMainF::event(QEvent *event)
{
  if (event->type() == TBlankSettingsF::WM_LAYOUT_APPLIED) {
    // A dynamic_cast, so an event of this type that is not a TAppliedEvent reads as not saved.
    const auto *applied = dynamic_cast<const TBlankSettingsF::TAppliedEvent *>(event);
    const bool saved = applied && applied->Saved;
    RunGuarded(this, [this, saved] { LayoutApplied(saved); });
    // The event is consumed here and does not reach QMainWindow.
    return true;
  }
  return QMainWindow::event(event);
}

void TMainF::LayoutApplied(bool saved)
{
  FDocument.LayoutEdited(QStringLiteral("Налаштування макета"));
  // Marked saved only when the layout reached its file.
  if (saved)
    FDocument.MarkLayoutSaved();
  RefreshClassCheck();
  // The titles name the layout file only when the layout has one.
  SetWindowTitles(!FDocument.Layout().LayoutFileName().isEmpty());
  SaveSettings();
}

void TMainF::ApplyLayoutFile(const QString &fileName)
{
  // Unsaved moves of the lines: saved, dropped, or the file is not applied.
  if (!FormCloseQuery())
    return;
  // Loads the file into the layout, makes it current and refreshes the dialog's fields before the
  // document records the change.
  BlankSettingsF->OpenLayoutFile(fileName);
  FDocument.LayoutEdited(QStringLiteral("Макет із файлу"));
  FDocument.MarkLayoutSaved();
  LayoutApplied(true);
}

void TMainF::InitLayout()
{
  // The lines are made before any layout is loaded.
  FPreview->CreateLines();
  TLayout &layout = FDocument.Layout();
  const QString fileName = layout.LayoutFileName();
  // A remembered file that no longer exists falls back to the default layout, with its caption.
  if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
    layout.LoadLayoutFile(fileName);
    SetWindowTitles(true);
  } else {
    SetWindowTitles(false);
    layout.DialogToLayout();
  }
  // The history is reset after the layout has been loaded or set.
  FDocument.ResetLayoutHistory();
}

void TMainF::SetWindowTitles(bool fileApplies)
{
  const QString name = fileApplies ? TBlankSettingsF::LayoutDisplayName(FDocument.Layout().LayoutFileName())
                                   : TBlankSettingsF::DefaultLayoutName();
  // With a layout file named blank.blf, the title ends in: "blank".
  setWindowTitle(QStringLiteral("%1 %2 - Налаштування макету: \"%3\"").arg(ApplicationTitle(), ProgramVersion(), name));
  BlankSettingsF->SetLayoutCaption(name);
}

void TMainF::LoadSettings()
{
  const TSettings settings = ReadSettingsFile();
  FDocument.Layout().SetLayoutFileName(settings.LastFileName);
  FDocument.SetFonts(settings.Fonts);
  SharedDataPanel->Load(settings.Common, settings.IssueDate);
  {
    // The check box's signals are blocked while it is set, so loading it is not taken as a user
    // change.
    QSignalBlocker block(FRibbon->AutoCheckUpdate());
    FRibbon->AutoCheckUpdate()->setChecked(settings.AutoCheckUpdate);
  }
  FPrinting->Offsets = settings.PrinterOffsets;
  FPrinting->ShowOffset();
  // Both widths are made equal, so closeEvent sees no change until the user drags the splitter.
  FPupilListWidth = FSavedPupilListWidth = settings.PupilListWidth;
  // A splitter 1000 pixels wide with a saved width of 250 gives sizes of 250 and 750.
  ListSplitter->setSizes({FPupilListWidth, ListSplitter->width() - FPupilListWidth});
  // Runs after SetLayoutFileName, so InitLayout sees the last file from the settings.
  InitLayout();
  FClass->LoadRecord();
}

void TMainF::SaveSettings()
{
  TSettings settings;
  settings.IssueDate = SharedDataPanel->IssueDate();
  settings.Common = FDocument.CommonData();
  settings.LastFileName = FDocument.Layout().LayoutFileName();
  settings.Fonts = FDocument.Fonts();
  settings.AutoCheckUpdate = FRibbon->AutoCheckUpdate()->isChecked();
  settings.PrinterOffsets = FPrinting->Offsets;
  settings.PupilListWidth = FPupilListWidth;
  WriteSettingsFile(settings);
  // From here, closeEvent writes the settings again only if the list's width changes.
  FSavedPupilListWidth = FPupilListWidth;
}

void TMainF::OpenHelp()
{
  OpenUrl(HelpAddress());
}

void TMainF::SaveLayout()
{
  // A write that failed, or a save dialog cancelled, keeps the changes
  // marked as unsaved.
  bool saved = false;
  BlankSettingsF->btnApplyClick(&saved);
  if (saved)
    FDocument.MarkLayoutSaved();
}

bool TMainF::SchoolNamesFilled() const
{
  return SharedDataPanel->SchoolNamesFilled();
}

void TMainF::ToggleGrade()
{
  FDocument.SetGrade(OtherGrade(FDocument.Grade()));
}

void TMainF::ShowGrade(TGrade grade)
{
  // The grade is kept in the action's data as an int, beside the matching icon.
  FActions.acSetClass->setData(int(grade));
  FActions.acSetClass->setIcon(RibbonImage(grade == TGrade::Eleventh ? TRibbonImage::Grade11 : TRibbonImage::Grade9));
}

void TMainF::ToggleSide()
{
  // The action has toggled its own check mark.
  FDocument.SetBackSideShown(FActions.acSideSwitch->isChecked());
}

void TMainF::SideShown(bool back)
{
  // The mark is set only when it differs, as when ShowProblemOf or OpenFile changed the side
  // rather than the action.
  if (FActions.acSideSwitch->isChecked() != back)
    FActions.acSideSwitch->setChecked(back);
  // The back side prints without a class; the front side needs one.
  const bool canPrint = back || FDocument.HasClass();
  FActions.acPrint->setEnabled(canPrint);
  FActions.acSelectPrinter->setEnabled(canPrint);
  // Back data can be opened and saved only while the back side is shown, and the pupil list is
  // usable only on the front side.
  FActions.acOpenBackData->setEnabled(back);
  FActions.acSaveBackData->setEnabled(back);
  FPupilList->setEnabled(!back);
  ShowStateHelp();
}

void TMainF::ToggleSharedData()
{
  // The action has toggled its own check mark.
  if (FActions.acSharedData->isChecked())
    SharedDataPanel->Open();
  else if (!SharedDataPanel->CloseAsking())
    FActions.acSharedData->setChecked(true);
}

bool TMainF::FormCloseQuery()
{
  // With no unsaved layout changes, nothing is asked.
  if (!FDocument.LayoutModified())
    return true;
  switch (Dialogs::askYesNoCancel(this, QStringLiteral("Зміни макету бланку не збережені! Зберегти?"))) {
  case QMessageBox::Yes:
    SaveLayout();
    // A save that failed leaves the changes unsaved: the window stays open.
    return !FDocument.LayoutModified();
  case QMessageBox::No:
    return true;
  // Cancel, or closing the question, keeps the window open and leaves the layout as it is.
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
  // Runs only once the close is certain.
  FUpdates->Drop();
  event->accept();
}

bool TMainF::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == centralWidget() && event->type() == QEvent::Resize && SharedDataPanel)
    SharedDataPanel->FitHeight(centralWidget()->height() - SharedDataPanel->y() - 8);
  return QMainWindow::eventFilter(watched, event);
}

void TMainF::ApplyImportedWorkbook(const TClassWorkbook &book, const QString &fileName, bool savedAnew)
{
  // Saved anew: the same pupil stays chosen, the record stays the class's.
  const QString current = FDocument.SelectedPupil() ? FDocument.SelectedPupil()->FIO : QString();
  FClass->ClassImported(fileName, book);
  FDocument.SetClass(book, fileName);
  // Runs only when the workbook was saved anew. The first pupil with the same FIO is chosen; with
  // no match, the selection stays as SetClass left it.
  for (int row = 0; savedAnew && row < FDocument.Pupils().size(); ++row)
    if (FDocument.Pupils().at(row).FIO == current) {
      FPupilList->SelectRows({row});
      break;
    }
  // Only a new import follows the file, warns of overflow, enables the class actions and turns to
  // the print page.
  if (!savedAnew) {
    FImporter->Follow(fileName);
    if (book.Overflow) {
      // The arrow cursor shows while the message and menu are up.
      TWaitCursor arrow(Qt::ArrowCursor);
      Dialogs::information(this, OverflowText);
      Dialogs::popupMenu(FMenus.MainPopupMenu, mapToGlobal(QPoint(width() / 2, height() / 2)));
    }
    for (QAction *action : {FActions.acPrint, FActions.acSelectPrinter, FActions.acCheckClass, FActions.acSaveClassPdf,
                            FActions.acClearPrintRecord})
      action->setEnabled(true);
    FHelp->Show(SchoolNamesFilled() ? QStringList{THelpPane::Preview, THelpPane::PrintOne}
                                    : QStringList{THelpPane::Preview});
    FRibbon->ShowPage(TRibbonPage::Print);
  }
  // What would print wrongly shows at once.
  FClass->Check(FDocument.ClassPrint(), &FPrinting->CurrentPrinter(), !savedAnew);
  FClass->MarkList(FPupilList, FDocument.Pupils());
  const QString check = QStringLiteral("Перевірка класу: ") + TClassCheckPanel::Summary(FClass->Problems());
  // The message stays for 15 seconds; a workbook saved anew also names its file.
  FStatus->showMessage(
      savedAnew ? QStringLiteral("Книгу оновлено: %1. %2").arg(QFileInfo(fileName).fileName(), check) : check, 15000);
}

QList<int> TMainF::SelectedRows() const
{
  return FPupilList->SelectedRows();
}

void TMainF::RefreshClassCheck()
{
  // With no class loaded there is nothing to check.
  if (!FDocument.HasClass())
    return;
  FClass->Check(FDocument.ClassPrint(), FPrinting->PrinterIfMade(), false);
  FClass->MarkList(FPupilList, FDocument.Pupils());
}

void TMainF::ShowProblemOf(int pupil, bool backSide, TProblemMend mend)
{
  // A valid pupil index wins. Otherwise, by mend, the common data panel or the layout dialog
  // opens, unless it is already visible.
  FDocument.SetBackSideShown(backSide);
  if (pupil >= 0 && pupil < FDocument.Pupils().size())
    FDocument.SetCurrentPupil(pupil);
  else if (mend == TProblemMend::CommonData && !SharedDataPanel->isVisible())
    FActions.acSharedData->trigger();
  else if (mend == TProblemMend::Layout && !BlankSettingsF->isVisible())
    // Once the click is over, and once for a click that also activates.
    QMetaObject::invokeMethod(FActions.acBlankSettings, &QAction::trigger, Qt::QueuedConnection);
}

void TMainF::CheckClass()
{
  FClass->Check(FDocument.ClassPrint(), &FPrinting->CurrentPrinter(), false);
  FClass->MarkList(FPupilList, FDocument.Pupils());
  FClass->ShowPanel();
}

void TMainF::SaveClassPdf()
{
  // The PDF goes next to the workbook, named after its base name with a fixed suffix.
  const QFileInfo workbook(FDocument.WorkbookPath());
  FClass->SaveClassPdf(
      FDocument.ClassPrint(), SelectedRows(),
      QDir(workbook.absolutePath()).filePath(workbook.completeBaseName() + QStringLiteral(" - додатки.pdf")));
}

void TMainF::ClearPrintRecord()
{
  FClass->ClearRecord();
  FClass->MarkList(FPupilList, FDocument.Pupils());
}

void TMainF::OpenFile(const QString &path)
{
  const QString shownName = QDir::toNativeSeparators(path);
  // Each kind goes to its handler. An unreadable or unknown file only gets an error naming it with
  // native separators.
  switch (OpenedFileKind(path)) {
  case TOpenedFileKind::Workbook:
    FImporter->Import(path);
    return;
  case TOpenedFileKind::Layout:
    ApplyLayoutFile(path);
    return;
  case TOpenedFileKind::BackData:
    FDocument.SetBackSideShown(true);
    FPreview->LoadBackData(path);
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

void TMainF::dragEnterEvent(QDragEnterEvent *event)
{
  // Drags are refused while the importer is busy or when they carry no file it takes.
  if (!FImporter->Busy() && !DroppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent *event)
{
  const QStringList files = DroppedFiles(event->mimeData());
  if (FImporter->Busy() || files.isEmpty())
    return;
  event->acceptProposedAction();
  // Opened once the drop is over: the dragging program is not kept waiting
  // while a message is shown.
  QMetaObject::invokeMethod(
      this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
}
