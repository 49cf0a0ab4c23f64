#pragma once

#include "print/uClassPages.h"

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QAction;
class QFontDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

/// The state of one of the program's shared file dialogs: what it offers,
/// and the name it holds (which it proposes the next time it is shown).
struct TFileDlg
{
  QString Title;
  /// Filter in the "Description|*.a;*.b|Description|*.c" form.
  QString Filter;
  QString FileName;
  QString DefaultExt;
  bool MustExist = false;        ///< open: only an existing file can be chosen
  bool ConfirmOverwrite = false; ///< save: ask before replacing a file
};

/// What the class PDF holds, as asked before it is written.
struct TClassPdfChoice
{
  TClassSides Sides = TClassSides::Spread;
  /// With the grey imitation of the blank drawn in (to proof-read).
  bool Blank = true;
  /// Only the pupils selected in the list (otherwise all).
  bool SelectedOnly = false;
  /// How many pupils are selected and how many there are (shown, not changed).
  int SelectedCount = 0;
  int AllCount = 0;
};

/**
 * Every message box, question and file, print and font dialog of the program
 * goes through here.
 *
 * In scripted mode (tests) nothing is shown: each call takes the next
 * scripted answer, or a cancelling default when none is queued, and records
 * what would have been shown.
 */
class Dialogs
{
public:
  enum class Icon { Error, Warning, Confirmation, Information };

  /// One dialog that was (or in scripted mode would have been) shown.
  struct TShown
  {
    QString Kind; ///< "message", "open", "save", "print", "font", "menu", "progress", "classpdf"
    QString Text; ///< message text, or the file dialog's filter
    Icon MessageIcon = Icon::Information;
    QMessageBox::StandardButtons Buttons;
    /// The name a file dialog proposed when it opened.
    QString FileName;
    /// The part of the screen a font dialog was to leave uncovered.
    QRect KeepClear;
    /// A question's button that Enter presses, and the texts of its buttons
    /// (yes, no, cancel) when they say what they do.
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QStringList ButtonTexts{};
  };

  /// The buttons of a question that says what each does: a question whose
  /// "yes" spends a blank or forgets a record has the safe answer as its
  /// default, so that Enter spends nothing.
  struct TQuestion
  {
    QString Yes;      ///< the "yes" button's text
    QString No;       ///< the "no" button's text
    QString Cancel{}; ///< a third button that calls everything off (empty: none)
    QMessageBox::StandardButton Default = QMessageBox::No;
  };
  /// Asks with those buttons: Yes, No or Cancel (closed: Cancel, or No
  /// without a third button).
  static QMessageBox::StandardButton ask(QWidget *parent, const QString &text, const TQuestion &question);
  /// Whether to spend a blank: "Друкувати" or "Не друкувати" (the default).
  static bool askToPrint(QWidget *parent, const QString &text);
  /// What ask does to the message box before showing it.
  static void prepareQuestion(QMessageBox &box, const TQuestion &question);

  /// A message box; returns the button pressed (Cancel/No when closed otherwise).
  static QMessageBox::StandardButton message(QWidget *parent, const QString &text, Icon icon,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok);
  static void error(QWidget *parent, const QString &text);
  static void warning(QWidget *parent, const QString &text);
  static void information(QWidget *parent, const QString &text);
  /// A question with Yes and No: true only for Yes.
  static bool askYesNo(QWidget *parent, const QString &text, Icon icon = Icon::Confirmation);
  /// A question with Yes, No and Cancel.
  static QMessageBox::StandardButton askYesNoCancel(QWidget *parent, const QString &text);

  /// Runs an open dialog; on confirmation dlg.FileName holds the choice.
  static bool executeOpen(QWidget *parent, TFileDlg &dlg);
  /// Runs a save dialog; the default extension is added to a bare name.
  static bool executeSave(QWidget *parent, TFileDlg &dlg);
  /// The standard print dialog for `printer`. A job prints its pages whole
  /// and in order: no page range, page set, collation or reverse order is
  /// offered, only the printer, its properties and the copies.
  static bool executePrint(QWidget *parent, QPrinter *printer);
  /// The standard font dialog; `apply` is offered as its Apply button. The
  /// dialog is placed so as to leave `keepClear` (screen coordinates: what
  /// the user watches while trying fonts) uncovered where the screen allows.
  static bool executeFont(QWidget *parent, QFont &font, const std::function<void(const QFont &)> &apply = {},
                          const QRect &keepClear = QRect());
  /// Where a dialog of `size` (that may narrow down to `minimum`) goes to
  /// leave `keepClear` uncovered, all inside `screen` and level with the top
  /// of `keepClear`: right of it, at the right edge of `window` (the parent
  /// window's frame) as far as that allows; else right of it narrowed;
  /// else left of it, narrowed if need be; else, covering what it must, at
  /// the right edge of `screen`.
  static QRect placeBeside(const QSize &size, const QSize &minimum, const QRect &keepClear, const QRect &window,
                           const QRect &screen);
  /// What executePrint does to the standard print dialog before showing it.
  static void preparePrintDialog(QPrintDialog &dialog);
  /// What executeFont does to the standard font dialog before showing it
  /// (its Apply button aside).
  static void prepareFontDialog(QFontDialog &dialog);
  /// Pops a menu up at a screen point and waits until it closes.
  static QAction *popupMenu(QMenu *menu, const QPoint &screenPos);

  /// The progress of a run of steps (printing pupils one by one), which the
  /// user can stop between two steps.
  class TProgress
  {
  public:
    virtual ~TProgress() = default;
    /// `done` steps are done; `label` says what comes next.
    virtual void Step(int done, const QString &label) = 0;
    /// The user asked to stop.
    virtual bool Stopped() = 0;
  };
  /// A progress window for `total` steps, shown while the returned object lives.
  static std::unique_ptr<TProgress> progress(QWidget *parent, const QString &title, int total);
  /// What the class PDF should hold; false when cancelled.
  static bool askClassPdf(QWidget *parent, TClassPdfChoice &choice);

  /// Converts a "Desc|*.a;*.b|..." filter into Qt's "Desc (*.a *.b);;..." form.
  static QString qtFilter(const QString &filter);

  // Scripting for tests.
  static void setScripted(bool scripted);
  static bool isScripted();
  static void setNextAnswer(QMessageBox::StandardButton answer);
  /// The next file dialog confirms this name; an empty name cancels it.
  static void setNextFileName(const QString &fileName);
  static void setNextPrintAccepted(bool accepted);
  /// The next font dialog confirms this font; nullopt cancels it.
  static void setNextFont(const std::optional<QFont> &font);
  /// The next font dialog first presses Apply with this font.
  static void setNextFontApply(const QFont &font);
  /// The next popped-up menu triggers this action (nullptr: dismissed).
  static void setNextMenuChoice(QAction *action);
  /// The next progress is stopped by the user once `done` steps are done.
  static void setNextProgressStop(int done);
  /// The next class PDF question is answered with this (nullopt: cancelled).
  static void setNextClassPdfChoice(const std::optional<TClassPdfChoice> &choice);
  /// The labels of the last progress's steps, in order.
  static const QStringList &progressSteps();
  /// Called as each step of a scripted progress is reached (tests act between steps).
  static void setOnProgressStep(const std::function<void(int done)> &callback);
  static const QList<TShown> &shown();
  /// Called as each dialog is (or would be) shown, before its answer.
  static void setOnShown(const std::function<void(const TShown &)> &callback);
  static void clearShown();
  /// Drops any scripted answers not used yet.
  static void clearScript();
};

/// Makes message texts written with "\r" line breaks display as lines.
QString DisplayText(const QString &text);
