#pragma once

#include "app/uDialogs.h"
#include "app/uRibbon.h"
#include "print/uClassCheck.h"
#include "print/uClassDocument.h"
#include "print/uPrintJob.h"

#include <QDate>

#include <memory>

#include <QMainWindow>

class QDragEnterEvent;
class QDropEvent;
class QSplitter;
class TAboutBox;
class TBlankSettingsF;
class TClassPrinting;
class TFontMenu;
class TPrinting;
class THelpPane;
class TImgLine;
class TImporter;
class TLayoutLines;
class TPreviewPane;
class TPupilList;
class TSharedDataPanel;
class TStatusPane;
class TUpdateUi;

/**
 * The main window: a shell around the class document. The ribbon's actions
 * and menus are wired to the document and to the panes (the pupil list, the
 * preview, the help panel, the status bar, the common data panel); the panes
 * follow the document's signals. The window asks the questions and shows
 * the results. Its widgets are its own: tests find them by object name.
 */
class TMainF : public QMainWindow
{
  Q_OBJECT
public:
  explicit TMainF(QWidget *parent = nullptr);
  ~TMainF() override;

  /// The class, the layout and everything printed.
  TClassDocument &Document() { return FDocument; }
  const TClassDocument &Document() const { return FDocument; }
  TPreviewPane &Preview() const { return *FPreview; }
  /// The printer and what it prints.
  TPrinting &Printing() const { return *FPrinting; }
  TFontMenu &FontMenu() const { return *FFontMenu; }

  /// The exact text last written into the help panel.
  const QString &HelpText() const;

  /// Opens a file given on the command line or dropped onto the window by its
  /// kind (OpenedFileKind): a workbook is imported, a layout file applied as
  /// the layout, back-side data loaded onto the back side. A file that cannot
  /// be read or is of no such kind changes nothing; a message says so.
  void OpenFile(const QString &path);
  /// OpenFile for each file, in order.
  void OpenFiles(const QStringList &paths);

  void LoadSettings();
  void SaveSettings();
  bool LayoutModified() const { return FDocument.LayoutModified(); }
  /// Why the preview's menu pops up after an import with more than 24 marks.
  static const QString OverflowText;
  /// Makes the layout in that file the current one and applies it (after
  /// asking what to do with unsaved layout changes); the file itself is not
  /// written.
  void ApplyLayoutFile(const QString &fileName);
  /// The rows selected in the pupil list, in order.
  QList<int> SelectedRows() const;
  /// True while all four main school-name fields hold text.
  bool SchoolNamesFilled() const;
  /// Whether the window may close: unsaved layout changes are saved,
  /// dropped, or the close is called off.
  bool FormCloseQuery();

protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ConnectActions();
  void ConnectDocument();
  void CreateMenus();
  void CreatePanels();
  void FormShow();
  void InitLayout();
  /// The layout dialog applied the layout (`saved`: into its file).
  void LayoutApplied(bool saved);
  void SetWindowTitles(bool fileApplies);
  /// The help for the state the window is in.
  void ShowStateHelp();
  /// The side shown changed: what the actions and the list allow.
  void SideShown(bool back);
  void ShowGrade(TGrade grade);
  /// A class imported, or its workbook read again after it was saved anew.
  void ApplyImportedWorkbook(const TClassWorkbook &book, const QString &fileName, bool savedAnew = false);
  /// The class check again, after what it measures changed; the list's marks.
  void RefreshClassCheck();
  /// A problem of the class check was chosen: its pupil and side on the
  /// preview; for the class as a whole, what mends it opens too.
  void ShowProblemOf(int pupil, bool backSide, TProblemMend mend);

  // The ribbon's commands
  void SaveLayout();
  void CheckClass();
  void SaveClassPdf();
  void ClearPrintRecord();
  void ToggleGrade();
  void ToggleSide();
  void ToggleSharedData();

  void OpenHelp();

  TClassDocument FDocument;
  TMainActions FActions;
  TMainMenus FMenus;
  TRibbon *FRibbon = nullptr;
  /// The update check at start-up and on demand.
  TUpdateUi *FUpdates = nullptr;
  /// The class check, the print record, printing many and the class PDF.
  TClassPrinting *FClass = nullptr;
  TPrinting *FPrinting = nullptr;
  TImporter *FImporter = nullptr;
  TFontMenu *FFontMenu = nullptr;

  /// Between the pupil list and the work area: the user widens the list.
  QSplitter *ListSplitter = nullptr;
  QWidget *PanelLeft = nullptr;
  TPupilList *FPupilList = nullptr;
  QWidget *PanelWork = nullptr;
  TPreviewPane *FPreview = nullptr;
  THelpPane *FHelp = nullptr;
  TStatusPane *FStatus = nullptr;
  TSharedDataPanel *SharedDataPanel = nullptr;
  /// The layout dialog: made once at start-up, it lives for the whole run.
  TBlankSettingsF *BlankSettingsF = nullptr;
  /// The about box: made once at start-up after the layout dialog.
  TAboutBox *AboutBox = nullptr;

  bool FShown = false;
  /// The pupil list's width as the user left it, and as the settings hold it.
  int FPupilListWidth = 0;
  int FSavedPupilListWidth = 0;
};
