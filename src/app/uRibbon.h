#pragma once

#include <QList>
#include <QTabWidget>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class TTitledMenu;

/**
 * The main window's actions with their captions, hints, shortcuts, icons and
 * start states, each named as the window knows it. The window connects them
 * to its handlers.
 */
struct TMainActions
{
  QAction *acImportFromExcel = nullptr;
  QAction *acBlankAppearance = nullptr;
  QAction *acBlankSettings = nullptr;
  QAction *acSharedData = nullptr;
  QAction *acPrint = nullptr;
  QAction *acSideSwitch = nullptr;
  QAction *acSelectPrinter = nullptr;
  QAction *acOpenTemplate = nullptr;
  QAction *acSetClass = nullptr;
  QAction *acFonts = nullptr;
  QAction *acHelp = nullptr;
  QAction *acShowAbout = nullptr;
  QAction *acSaveBlankSettings = nullptr;
  QAction *acUndo = nullptr;
  QAction *acCheckUpdate = nullptr;
  QAction *acOpenBackData = nullptr;
  QAction *acSaveBackData = nullptr;
  /// The test page and the printer's offset (the print tab and both print menus).
  QAction *acPrintTestPage = nullptr;
  QAction *acPrinterOffset = nullptr;
  QAction *acCheckClass = nullptr;
  QAction *acSaveClassPdf = nullptr;
  QAction *acClearPrintRecord = nullptr;

  /// Makes every action as a child of `owner`, which also takes them all so
  /// that their shortcuts work wherever the focus is in it.
  static TMainActions Create(QWidget *owner);
  QList<QAction *> All() const;
};

/**
 * The main window's menus: the main menu that "Файл" drops down (with the
 * program's name on its strip), the print drop-down, the preview's pop-up
 * menu with the two extra-row options, and the font menu, whose items carry
 * their font kind (fkResetAll for "Повернути всі шрифти за замовчуванням").
 */
struct TMainMenus
{
  TTitledMenu *MainMenu = nullptr;
  QAction *Exit = nullptr; ///< "Вихід"
  QMenu *PrintMenu = nullptr;
  QMenu *MainPopupMenu = nullptr;
  QMenu *FontsMenu = nullptr;
  QAction *mDefaultFonts = nullptr;
  QAction *mAllowDopBottomRow = nullptr;
  QAction *mAllowDopTopRow = nullptr;

  /// Makes the menus as children of `owner`.
  static TMainMenus Create(const TMainActions &actions, QWidget *owner);
};

/// The ribbon's pages, in the order of their tabs.
enum class TRibbonPage { File, Data, View, Layout, Print, Help };

/**
 * The ribbon: a tab per group of the window's actions, with big and small
 * buttons. The "Файл" tab is no page of its own: choosing it drops the main
 * menu down (mainMenuRequested) and the page shown stays. The "Макет" page
 * carries the red notice of unsaved layout changes; the "Допомога" page the
 * update group with its automatic switch.
 */
class TRibbon : public QTabWidget
{
  Q_OBJECT
public:
  /// `printMenu` drops down from the two print buttons.
  TRibbon(const TMainActions &actions, QMenu *printMenu, QWidget *parent = nullptr);

  void ShowPage(TRibbonPage page);
  TRibbonPage CurrentPage() const;

  /// The "Шрифти..." button (the font menu drops from its lower left).
  QToolButton *FontsButton() const { return FFontsButton; }
  /// "Перевіряти автоматично".
  QCheckBox *AutoCheckUpdate() const { return FAutoCheckUpdate; }
  /// Shows or hides "Зміни не збережені !".
  void SetModifiedNoticeVisible(bool visible);

signals:
  /// The "Файл" tab was chosen: the main menu drops down at this screen point.
  void mainMenuRequested(const QPoint &globalPos);
  /// The red notice of unsaved layout changes was clicked.
  void modifiedNoticeClicked();
  /// The user switched "Перевіряти автоматично".
  void autoCheckUpdateClicked();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *AddPage(const char *name, const QString &caption);
  void RequestMainMenu();

  QToolButton *FFontsButton = nullptr;
  QCheckBox *FAutoCheckUpdate = nullptr;
  QLabel *FModified = nullptr;
  int FLastPage = 1;
};
