#pragma once

#include "app/uDialogs.h"
#include "app/uRibbon.h"
#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "print/uPrintJob.h"
#include "pupils/uPupils.h"
#include "render/MyCanvasUtils.h"
#include "store/uCommonData.h"
#include "store/uFonts.h"
#include "store/uPrinterOffsets.h"

#include <QDate>

#include <memory>

#include <QMainWindow>

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QSplitter;
class QStatusBar;
class TAboutBox;
class TBlankSettingsF;
class TClassPrinting;
class TUpdateUi;
class TImgLine;
class TLayoutLines;
class TPreviewFields;
class TPreviewImage;
class TSharedDataPanel;
class TTitledMenu;

/**
 * The main window: the ribbon with its actions and menus, the pupil list,
 * the preview, the help panel and the status bar; the grade, side and
 * blank-imitation modes. It wires the actions to the core's import,
 * composition, print job and files, asks the questions and shows the
 * results. Its widgets are its own: tests find them by object name.
 */
class TMainF : public QMainWindow
{
  Q_OBJECT
public:
  explicit TMainF(QWidget *parent = nullptr);
  ~TMainF() override;

  // --- The state every other piece of the program reads ---
  TPupils Pupils;
  TArrayOfString SubjectNames;
  TArrayOfString DpaSubjectNames;
  /// 1 = the 9th grade, 2 = the 11th.
  int CurrentGrade = 1;
  /// What the last spread composition put into the state final attestation
  /// rows: 0 rows from the workbook, 1 nothing, 2 free lines.
  int DpaState = 0;
  /// The zoom at which the page fits the room left for the preview (fitted
  /// at start-up and again whenever that room changes); the wheel's steps
  /// count down from it.
  double ZoomMax = 1.0;
  /// The wheel's steps below ZoomMax: the zoom is ZoomMax - ZoomSteps * ZoomStep.
  int ZoomSteps = 0;
  /// The blank's layout: the 37 lines, the page size, the current file.
  TLayout Layout;
  /// The five fonts of the printed text.
  TFontSet Fonts;
  /// The common data as last accepted in the common data panel.
  TCommonData CommonData;
  /// The tag of the content image: negative = input fields hidden.
  int ImgPreviewTag = -1;
  /// Each printer's offset, applied to what goes to that printer alone.
  TPrinterOffsets PrinterOffsets;

  /// The preview's screen: its pixels per inch and the zoom.
  const TMmDevice &Screen() const { return FScreen; }
  /// The layout lines on the preview (made at start-up).
  TLayoutLines &LayoutLines() const { return *FLayoutLines; }

  /// The exact text last written into the help panel by ShowHelp.
  const QString &HelpText() const { return FHelpText; }
  /// Writes one or more help texts into the help panel, each followed by
  /// an empty line.
  void ShowHelp(const QStringList &texts);

  // --- Operations ---
  void FormShow();
  /// Asks for a workbook and imports it.
  void ImportWorkbook();
  /// Imports the class workbook in that file; a refused one changes nothing
  /// and says why.
  void ImportWorkbookFile(const QString &fileName);
  /// Opens a file given on the command line or dropped onto the window by its
  /// kind (OpenedFileKind): a workbook is imported, a layout file applied as
  /// the layout, back-side data loaded onto the back side. A file that cannot
  /// be read or is of no such kind changes nothing; a message says so.
  void OpenFile(const QString &path);
  /// OpenFile for each file, in order.
  void OpenFiles(const QStringList &paths);
  void btnOpenTemplateClick();
  void _acSetClassExecute();
  void acBlankAppearanceExecute();
  void acSideSwitchExecute();
  void acSharedDataExecute();
  void btnOKClick();
  void lbPupilsClick();
  void rgGenderClick();
  void N9Click();
  void ActionList32Update();

  void LoadSettings();
  void SaveSettings();
  void ApplyZoom();
  void ResetPreviewImages();
  void RedrawBlankImitation();
  /// Recomposes the visible side onto the preview.
  void RedrawContent();
  void ShowLayoutLines(bool blankShown);
  void ShowFrontLines(bool flag);
  void ShowBackLines();
  /// Whether a layout line is shown on the preview now.
  bool LineVisible(const TLayoutLine *line) const;
  /// The image of a layout line on the preview (null before start-up).
  TImgLine *ImgLineOf(const TLayoutLine *line) const;
  /// The selected layout line, or null.
  TImgLine *ActiveLine() const;
  /// The layout's field texts changed (a moved line, an undo): the layout
  /// dialog shows them.
  void LayoutFieldsChanged();
  void acUndoExecute();

  // Fonts
  void acFontsExecute();
  /// Edits the font of a kind (1..5) in the font dialog.
  void EditFont(int kind);
  /// The font dialog's choice (`chosen`) goes into the kind's font; kind -1
  /// asks to reset all five. Then the preview is redrawn and the settings saved.
  void ApplyFont(int kind, const QFont &chosen = QFont());

  // Back-side data files
  void acOpenBackDataExecute();
  /// Shows the back-side data of that file in the back side's fields.
  void LoadBackDataFile(const QString &fileName);
  void acSaveBackDataExecute();
  static const QString BackDataFilter;
  /// The unsaved-layout state: the save action, the red notice, the status bar.
  void SetLayoutModified(bool modified);
  bool LayoutModified() const;

  static const QString ModifiedStatusText;
  /// Why the preview's menu pops up after an import with more than 24 marks.
  static const QString OverflowText;
  void InitLayout();
  /// The layout dialog applied the layout (its posted notice).
  void LayoutApplied();
  /// Makes the layout in that file the current one and applies it (after
  /// asking what to do with unsaved layout changes); the file itself is not
  /// written.
  void ApplyLayoutFile(const QString &fileName);
  void SetWindowTitles(bool fileApplies);
  void ImgPreviewClick();
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  /// The issue date of the common data panel.
  QDate IssueDate() const;
  /// The current printer: the system's default until the print dialog
  /// chooses another (tests make it write a PDF file).
  QPrinter &CurrentPrinter();
  void acPrintExecute();
  void acSelectPrinterExecute();
  /// The print dialog, then the test page of the side and grade shown.
  void acPrintTestPageExecute();
  /// The offset dialog for the current printer; saved with the settings.
  void acPrinterOffsetExecute();
  /// The status bar names a non-zero offset of the current printer.
  void ShowPrinterOffset();
  void acSaveBlankSettingsExecute();
  void acCheckClassExecute();
  void acSaveClassPdfExecute();
  void acClearPrintRecordExecute();
  /// The class as it stands, for the class tools and the print of many.
  TClassPrint ClassPrint() const;
  /// The rows selected in the pupil list, in order.
  QList<int> SelectedRows() const;
  void _acHelpExecute();
  void btnShowAboutClick();
  bool FormCloseQuery();

  /// True while the back side is shown.
  bool BackSideShown() const;
  /// True while all four main school-name fields hold text.
  bool SchoolNamesFilled() const;
  /// The selected pupil, or nullptr.
  const TPupil *SelectedPupil() const;

  /// The texts of the help panel.
  static const QString T1, T2, T3, T4, T5;
  /// The hints of the content image.
  static const QString HintZoom, HintClickFields;
  /// Why the offset dialog does not open: no printer queue is chosen.
  static const QString NoQueueForOffsetText;

protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FormCreate();
  void ConnectActions();
  void CreateMenus();
  void CreatePanels();
  void CreateStatusBar();
  void PopupMainMenu(const QPoint &globalPos);
  void ApplyImportedWorkbook(const TClassWorkbook &book);
  /// Sizes the preview panel and its two images to the page at the current scale.
  QSize SizePreviewToPage();
  void SetZoom(double zoom);
  void SetZoomSteps(int steps);
  /// The largest zoom, in whole steps, at which the page fits left of the
  /// help panel, below the ribbon and above the status bar.
  double FittedZoom() const;
  /// Fits the preview again to the room it has now: ZoomMax follows, the
  /// wheel's steps below it stay as far as the smallest zoom allows.
  void RefitPreview();
  /// A layout line was moved or a move undone: the unsaved state and the redraw.
  void LayoutLineMoved();
  void LayoutMoveUndone(bool nothingLeft);
  /// The class check again, after what it measures changed; the list's marks.
  void RefreshClassCheck();
  /// A problem of the class check was chosen: its pupil and side on the preview.
  void ShowProblemOf(int pupil, bool backSide);
  /// Prints the selected pupils one job each (with the questions once).
  void PrintSelection(const QList<int> &rows);
  /// The inputs of the spread of the selected pupil and of the back side.
  TSpreadInput SpreadInput() const;
  TBackSideInput BackInput() const;
  /// The visible side's page, made of these inputs.
  TPageContent VisiblePage(const TSpreadInput &spread, const TBackSideInput &back) const;
  /// Takes over what a spread composition left behind.
  void TakeOutcome(const TSpreadOutcome &outcome);
  /// The memo of free attestation lines, shown with the selected pupil's lines.
  void ShowDpaMemoOfSelected();
  /// The memo's lines go to the pupil it was opened for.
  void StoreDpaMemo();
  /// The pupil the memo of free attestation lines was opened for (-1: none).
  int FMemoPupil = -1;

  TMmDevice FScreen;
  TMainActions FActions;
  TRibbon *FRibbon = nullptr;
  std::unique_ptr<TLayoutLines> FLayoutLines;

  TMainMenus FMenus;
  /// The update check at start-up and on demand.
  TUpdateUi *FUpdates = nullptr;
  /// The class check, the print record, printing many and the class PDF.
  TClassPrinting *FClass = nullptr;
  /// The workbook imported last.
  QString FWorkbookPath;

  // Panels
  /// Between the pupil list and the work area: the user widens the list.
  QSplitter *ListSplitter = nullptr;
  QWidget *PanelLeft = nullptr;
  QListWidget *lbPupils = nullptr;
  QWidget *PanelWork = nullptr;
  QWidget *PanelPreview = nullptr;
  TPreviewImage *ImgBlank = nullptr;
  TPreviewImage *ImgPreview = nullptr;
  QWidget *PanelRight = nullptr;
  QLabel *lblHelp1 = nullptr;
  QLabel *lblHelp2 = nullptr;
  TSharedDataPanel *SharedDataPanel = nullptr;
  /// The layout dialog: made once at start-up, it lives for the whole run.
  TBlankSettingsF *BlankSettingsF = nullptr;
  /// The about box: made once at start-up after the layout dialog.
  TAboutBox *AboutBox = nullptr;

  /// The input fields laid over the preview.
  TPreviewFields *FFields = nullptr;

  // Status bar panels
  QStatusBar *sStatusBar = nullptr;
  QLabel *StatusPanel0 = nullptr;
  QLabel *StatusPanel1 = nullptr;
  QLabel *StatusPanel2 = nullptr;
  QLabel *StatusPrinterOffset = nullptr;

  // Shared file dialogs
  TFileDlg OpenDlg;
  TFileDlg SaveDlg;

  bool FShown = false;
  /// The preview has been fitted once: from then on it follows the room it has.
  bool FPreviewFitted = false;
  /// The pupil list's width as the user left it, and as the settings hold it.
  int FPupilListWidth = 0;
  int FSavedPupilListWidth = 0;
  bool FImporting = false;
  QString FHelpText;
  std::unique_ptr<QPrinter> FPrinter;
  const QEvent *FLastWheel = nullptr;
  quint64 FLastWheelTime = 0;
};
