/*
 * Every dialog of the program goes through these functions, so tests can run it without windows.
 * Each function first records what it would show into one shared script (Shown, with the OnShown
 * callback); when scripted mode is on it then takes its answer from the queue for its kind of
 * dialog instead of opening a window, and an empty queue gives the answer of a dialog closed
 * without a choice. Otherwise it builds the Qt dialog: message boxes with the texts' \r turned
 * into line breaks, file dialogs from a "|"-separated filter, a print dialog with options removed
 * and missing Ukrainian texts filled in, a font dialog placed beside a given rectangle, a progress
 * window whose stop button lets the current pupil finish, and the class PDF choice.
 */
#include "uDialogs.h"

#include "uAppTitle.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The answers for scripted mode, one queue per kind of dialog, each taken in the order of the
// calls; Shown keeps every dialog recorded until clearShown.
struct TScript
{
  bool Scripted = false;
  QQueue<QMessageBox::StandardButton> Answers;
  QQueue<QString> FileNames;
  QQueue<bool> PrintAnswers;
  QQueue<std::optional<QFont>> Fonts;
  QQueue<QFont> FontApplies;
  QQueue<QAction *> MenuChoices;
  QQueue<int> ProgressStops;
  QQueue<std::optional<TClassPdfChoice>> ClassPdfChoices;
  QStringList ProgressSteps;
  std::function<void(int)> OnProgressStep;
  QList<Dialogs::TShown> Shown;
  std::function<void(const Dialogs::TShown &)> OnShown;
};

// One script for the whole program, made on first use.
TScript &Script()
{
  static TScript script;
  return script;
}

// Called for every dialog, scripted or not, so Shown lists them in the order they were asked for.
void Record(const QString &kind, const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information,
            QMessageBox::StandardButtons buttons = {}, const QString &fileName = QString(),
            const QRect &keepClear = QRect(), const Dialogs::TQuestion *question = nullptr)
{
  Dialogs::TShown shown{kind, text, icon, buttons, fileName, keepClear};
  if (question) {
    shown.DefaultButton = question->Default;
    // Button texts in the order Yes, No and Cancel, the last only when the question has one.
    shown.ButtonTexts = QStringList{question->Yes, question->No};
    if (!question->Cancel.isEmpty())
      shown.ButtonTexts << question->Cancel;
  }
  Script().Shown.append(shown);
  // The callback sees the entry just added, while the dialog's answer is still to be taken.
  if (Script().OnShown)
    Script().OnShown(Script().Shown.constLast());
}

QMessageBox::Icon QtIcon(Dialogs::Icon icon)
{
  // Information breaks out to the final return, which also covers any value the switch does not
  // name.
  switch (icon) {
  case Dialogs::Icon::Error:
    return QMessageBox::Critical;
  case Dialogs::Icon::Warning:
    return QMessageBox::Warning;
  case Dialogs::Icon::Confirmation:
    return QMessageBox::Question;
  case Dialogs::Icon::Information:
    break;
  }
  return QMessageBox::Information;
}

/// The answer a box gives when it is closed without pressing a button.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons)
{
  // Cancel before No before Ok: Yes|No gives No, Yes|No|Cancel gives Cancel, and Ok alone gives
  // Ok.
  if (buttons & QMessageBox::Cancel)
    return QMessageBox::Cancel;
  if (buttons & QMessageBox::No)
    return QMessageBox::No;
  return QMessageBox::Ok;
}

QStringList Patterns(const QString &filter)
{
  // The filter alternates description and patterns, so the patterns are the odd parts:
  // "Text|*.txt;*.csv" gives "*.txt" and "*.csv". Empty patterns are dropped.
  QStringList patterns;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 1; i < parts.size(); i += 2)
    patterns += parts.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return patterns;
}

bool RunFileDialog(QWidget *parent, TFileDlg &dlg, bool save)
{
  // The filter and the proposed name are recorded as the dialog's text and file name.
  Record(save ? QStringLiteral("save") : QStringLiteral("open"), dlg.Filter, Dialogs::Icon::Information, {},
         dlg.FileName);
  if (Script().Scripted) {
    // An empty or missing scripted name stands for Cancel.
    const QString name = Script().FileNames.isEmpty() ? QString() : Script().FileNames.dequeue();
    if (name.isEmpty())
      return false;
    QString chosen = name;
    // A saved name without an extension gets the default one: "клас" with DefaultExt "pdf" becomes
    // "клас.pdf".
    if (save && !dlg.DefaultExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
      chosen += QLatin1Char('.') + dlg.DefaultExt;
    dlg.FileName = chosen;
    return true;
  }
  QFileDialog fd(parent, dlg.Title);
  fd.setOption(QFileDialog::HideNameFilterDetails, true);
  // Qt's option is the opposite of the field, hence the negation.
  fd.setOption(QFileDialog::DontConfirmOverwrite, !dlg.ConfirmOverwrite);
  fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only an open dialog with MustExist insists on an existing file.
  fd.setFileMode(save ? QFileDialog::AnyFile : (dlg.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  fd.setNameFilter(Dialogs::qtFilter(dlg.Filter));
  if (!dlg.DefaultExt.isEmpty())
    fd.setDefaultSuffix(dlg.DefaultExt);
  if (!dlg.FileName.isEmpty()) {
    const QFileInfo info(dlg.FileName);
    // A relative name sets no folder; only the name is proposed.
    if (info.isAbsolute())
      fd.setDirectory(info.absolutePath());
    fd.selectFile(info.fileName());
  }
  // Closing the dialog or choosing nothing counts as Cancel and leaves dlg.FileName as it was.
  if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
    return false;
  dlg.FileName = fd.selectedFiles().constFirst();
  return true;
}

/// Gives the widgets of a print dialog (or of the printer properties dialog
/// it makes) the texts Qt's Ukrainian translation lacks.
void TranslatePrintWidgets(QWidget &root)
{
  // Object names of the widgets to retitle and their texts; a name not present in the dialog is
  // skipped.
  static const struct
  {
    const char *Name;
    const char *Text;
  } texts[] = {
      {"duplex", "Двосторонній друк"},     {"noDuplex", "Вимкнено"},
      {"duplexLong", "По довгій стороні"}, {"duplexShort", "По короткій стороні"},
      {"cupsPropertiesPage", "Додатково"}, {"conflictsLabel", "Деякі параметри суперечать один одному. Виправте їх."},
  };
  // Gathered once: a widget that is neither group, button nor label is retitled through the tab
  // widget that holds it as a page.
  const QList<QTabWidget *> tabs = root.findChildren<QTabWidget *>();
  for (const auto &entry : texts) {
    QWidget *widget = root.findChild<QWidget *>(QLatin1String(entry.Name));
    const QString text = QString::fromUtf8(entry.Text);
    if (auto *group = qobject_cast<QGroupBox *>(widget))
      group->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
      button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
      label->setText(text);
    else if (widget)
      for (QTabWidget *tab : tabs)
        if (tab->indexOf(widget) >= 0)
          tab->setTabText(tab->indexOf(widget), text);
  }
}

/// Keeps a print dialog as the program wants it: Qt shows the page range
/// again (with the page set) each time the dialog is shown, as CUPS could
/// pick the pages, and the reverse order too; none of them applies to a job
/// here. The printer properties dialog is made when asked for: its texts are
/// given when it is first polished.
class TPrintDialogTrim : public QObject
{
public:
  // Parented to the dialog, so it is destroyed with it.
  explicit TPrintDialogTrim(QWidget *dialog) : QObject(dialog), FDialog(dialog) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // Events of the dialog's children pass untouched; only the dialog's own are looked at.
    if (watched != FDialog)
      return false;
    // Hidden on every show, since Qt shows them again each time.
    if (event->type() == QEvent::Show)
      for (const char *name : {"gbPrintRange", "reverse"})
        if (auto *widget = FDialog->findChild<QWidget *>(QLatin1String(name)))
          widget->hide();
    // The properties dialog appears as a polished child, the moment its widgets exist to be
    // retitled.
    if (event->type() == QEvent::ChildPolished)
      if (auto *child = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child()))
        TranslatePrintWidgets(*child);
    // Events are never consumed, so the dialog handles them as usual.
    return false;
  }

private:
  QWidget *FDialog;
};

} // namespace

QString DisplayText(const QString &text)
{
  // "\r\n" is turned first, so the pair gives one line break and not two; then a lone \r gives
  // one: "a\r\rb" becomes "a\n\nb".
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QMessageBox::StandardButton Dialogs::message(QWidget *parent, const QString &text, Icon icon,
                                             QMessageBox::StandardButtons buttons)
{
  // A scripted answer counts only if it is among the box's buttons; anything else, or no answer,
  // gives the escape answer.
  Record(QStringLiteral("message"), text, icon, buttons);
  if (Script().Scripted) {
    if (Script().Answers.isEmpty())
      return EscapeAnswer(buttons);
    const QMessageBox::StandardButton answer = Script().Answers.dequeue();
    return (buttons & answer) ? answer : EscapeAnswer(buttons);
  }
  // Titled with the program's title; closing the box gives the escape answer through
  // setEscapeButton.
  QMessageBox box(QtIcon(icon), ApplicationTitle(), DisplayText(text), buttons, parent);
  box.setEscapeButton(EscapeAnswer(buttons));
  const int result = box.exec();
  const auto pressed = QMessageBox::StandardButton(result);
  // A result that is not one of the offered buttons is turned into the escape answer, so callers
  // see only buttons they offered.
  return (buttons & pressed) ? pressed : EscapeAnswer(buttons);
}

void Dialogs::error(QWidget *parent, const QString &text)
{
  message(parent, text, Icon::Error, QMessageBox::Ok);
}

void Dialogs::warning(QWidget *parent, const QString &text)
{
  message(parent, text, Icon::Warning, QMessageBox::Ok);
}

void Dialogs::information(QWidget *parent, const QString &text)
{
  message(parent, text, Icon::Information, QMessageBox::Ok);
}

bool Dialogs::askYesNo(QWidget *parent, const QString &text, Icon icon)
{
  // Only Yes gives true; No and closing the box give false.
  return message(parent, text, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QMessageBox::StandardButton Dialogs::askYesNoCancel(QWidget *parent, const QString &text)
{
  return message(parent, text, Icon::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

namespace {

QMessageBox::StandardButtons QuestionButtons(const Dialogs::TQuestion &question)
{
  // Cancel is offered only when the question gives it a text.
  return question.Cancel.isEmpty() ? QMessageBox::Yes | QMessageBox::No
                                   : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
}

} // namespace

void Dialogs::prepareQuestion(QMessageBox &box, const TQuestion &question)
{
  box.setStandardButtons(QuestionButtons(question));
  // Standard buttons keep their roles and results; only their texts change, so callers compare
  // with Yes, No and Cancel.
  box.button(QMessageBox::Yes)->setText(question.Yes);
  box.button(QMessageBox::No)->setText(question.No);
  if (!question.Cancel.isEmpty())
    box.button(QMessageBox::Cancel)->setText(question.Cancel);
  box.setDefaultButton(question.Default);
  // Closing the box answers Cancel when it is offered, otherwise No.
  box.setEscapeButton(EscapeAnswer(QuestionButtons(question)));
}

QMessageBox::StandardButton Dialogs::ask(QWidget *parent, const QString &text, const TQuestion &question)
{
  const QMessageBox::StandardButtons buttons = QuestionButtons(question);
  // Recorded with the question, so tests see the button texts and the default button.
  Record(QStringLiteral("message"), text, Icon::Confirmation, buttons, QString(), QRect(), &question);
  if (Script().Scripted) {
    if (Script().Answers.isEmpty())
      return EscapeAnswer(buttons);
    const QMessageBox::StandardButton answer = Script().Answers.dequeue();
    return (buttons & answer) ? answer : EscapeAnswer(buttons);
  }
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), DisplayText(text), QMessageBox::NoButton, parent);
  prepareQuestion(box, question);
  const auto pressed = QMessageBox::StandardButton(box.exec());
  return (buttons & pressed) ? pressed : EscapeAnswer(buttons);
}

bool Dialogs::askToPrint(QWidget *parent, const QString &text)
{
  // True only for "Друкувати"; "Не друкувати" and closing the box give false.
  return ask(parent, text, {QStringLiteral("Друкувати"), QStringLiteral("Не друкувати")}) == QMessageBox::Yes;
}

bool Dialogs::executeOpen(QWidget *parent, TFileDlg &dlg)
{
  return RunFileDialog(parent, dlg, false);
}

bool Dialogs::executeSave(QWidget *parent, TFileDlg &dlg)
{
  return RunFileDialog(parent, dlg, true);
}

bool Dialogs::executePrint(QWidget *parent, QPrinter *printer)
{
  Record(QStringLiteral("print"), QString());
  if (Script().Scripted)
    return !Script().PrintAnswers.isEmpty() && Script().PrintAnswers.dequeue();
  QPrintDialog dlg(printer, parent);
  preparePrintDialog(dlg);
  return dlg.exec() == QDialog::Accepted;
}

void Dialogs::preparePrintDialog(QPrintDialog &dialog)
{
  // Page range, current page, selection and collating are not offered.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  // The filter takes care of what appears later: the hidden options on each show and the
  // properties dialog when it is made.
  dialog.installEventFilter(new TPrintDialogTrim(&dialog));
  // The texts of widgets present now are given at once.
  TranslatePrintWidgets(dialog);
}

void Dialogs::prepareFontDialog(QFontDialog &dialog)
{
  dialog.setOption(QFontDialog::ScalableFonts, true);
  dialog.setOption(QFontDialog::NonScalableFonts, false);
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  // Underline, strike-out and colour are not part of a printed font here.
  for (QCheckBox *effect : dialog.findChildren<QCheckBox *>())
    if (auto *group = qobject_cast<QGroupBox *>(effect->parentWidget()))
      group->hide();
  // The sample: the line in the "Sample" group, tall enough to read a
  // font of any size the blank takes, in the letters it is printed in.
  QLineEdit *sample = dialog.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
  // The sample is looked for by Qt's object name first; failing that, the last line edit inside a
  // group box is taken.
  if (!sample)
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
      if (qobject_cast<QGroupBox *>(edit->parentWidget()))
        sample = edit;
  if (sample) {
    // Five lines of the dialog's own font high.
    sample->setMinimumHeight(5 * dialog.fontMetrics().height());
    sample->setText(QStringLiteral("Аа Бб Ґґ Єє Її Яя 12"));
  }
}

QRect Dialogs::placeBeside(const QSize &size, const QSize &minimum, const QRect &keepClear, const QRect &window,
                           const QRect &screen)
{
  // Gap in pixels kept between the placed window and keepClear.
  constexpr int gap = 8;
  const int screenRight = screen.x() + screen.width();
  const int screenBottom = screen.y() + screen.height();
  // The top is level with keepClear, moved up so the bottom stays on the screen, and never above
  // the screen's top.
  const int y = std::clamp(keepClear.y(), screen.y(), std::max(screen.y(), screenBottom - size.height()));
  const int clearRight = keepClear.x() + keepClear.width() + gap;
  const int clearLeft = keepClear.x() - gap;
  const int roomRight = screenRight - clearRight;
  const int roomLeft = clearLeft - screen.x();
  // Example: screen 1920 by 1080 at the origin, keepClear at x 100 with width 800 and y 200, size
  // 600 by 400, window from 0 to 1600: clearRight is 908 and roomRight 1012, so it fits on the
  // right at x max(908, 1600 − 600) = 1000 and y 200.
  if (size.width() <= roomRight) {
    const int atWindowRight = std::min(window.x() + window.width(), screenRight) - size.width();
    return {QPoint(std::max(clearRight, atWindowRight), y), size};
  }
  // Too wide for the right but able to shrink there: it takes all the room to the right.
  if (minimum.width() <= roomRight)
    return {clearRight, y, roomRight, size.height()};
  // Otherwise the left side, as wide as wanted but no wider than the room.
  if (minimum.width() <= roomLeft) {
    const int width = std::min(size.width(), roomLeft);
    return {clearLeft - width, y, width, size.height()};
  }
  // No room beside: against the screen's right edge, where it may cover keepClear.
  return {std::max(screen.x(), screenRight - size.width()), y, size.width(), size.height()};
}

bool Dialogs::executeFont(QWidget *parent, QFont &font, const std::function<void(const QFont &)> &apply,
                          const QRect &keepClear)
{
  // The font's family is recorded as the dialog's text.
  Record(QStringLiteral("font"), font.family(), Icon::Information, {}, QString(), keepClear);
  if (Script().Scripted) {
    // A queued apply is passed to the callback once, before the dialog's answer, as if Apply had
    // been pressed.
    if (!Script().FontApplies.isEmpty()) {
      const QFont applied = Script().FontApplies.dequeue();
      if (apply)
        apply(applied);
    }
    // No queued font, or an empty one, counts as Cancel and leaves `font` as it was.
    if (Script().Fonts.isEmpty())
      return false;
    const std::optional<QFont> chosen = Script().Fonts.dequeue();
    if (!chosen)
      return false;
    font = *chosen;
    return true;
  }
  // A face known to the system only by an alias ("Times New Roman" served by
  // a metric-compatible font) is shown as the face that really draws it;
  // otherwise the dialog would select some other face and style.
  QFont shown = font;
  // Families are compared without regard to case.
  if (!QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
    shown.setFamily(QFontInfo(font).family());
  QFontDialog dlg(shown, parent);
  prepareFontDialog(dlg);
  if (apply) {
    // QFontDialog has no Apply button of its own: add one to its button box.
    if (auto *box = dlg.findChild<QDialogButtonBox *>()) {
      QPushButton *applyButton = box->addButton(QDialogButtonBox::Apply);
      // The lambda holds `apply` by reference, which stays valid while exec runs inside this call.
      QObject::connect(applyButton, &QPushButton::clicked, &dlg, [&dlg, &apply] { apply(dlg.currentFont()); });
    }
  }
  // Sized to its contents first, so placeBeside gets the real size.
  dlg.adjustSize();
  if (parent && keepClear.isValid())
    if (const QScreen *screen = parent->window()->screen()) {
      // The dialog's frame is taken to be as wide as its parent's.
      const QWidget *window = parent->window();
      // Frame thickness: the parent window's outer size less its inner size, added to the dialog's
      // sizes and taken off again after placing.
      const QSize frame = window->frameGeometry().size() - window->geometry().size();
      const QRect place = placeBeside(dlg.size() + frame, dlg.minimumSizeHint() + frame, keepClear,
                                      window->frameGeometry(), screen->availableGeometry());
      dlg.resize(place.size() - frame);
      dlg.move(place.topLeft());
    }
  if (dlg.exec() != QDialog::Accepted)
    return false;
  // Only an accepted dialog changes `font`.
  font = dlg.selectedFont();
  return true;
}

QAction *Dialogs::popupMenu(QMenu *menu, const QPoint &screenPos)
{
  // Recorded by the menu's object name.
  Record(QStringLiteral("menu"), menu->objectName());
  if (Script().Scripted) {
    QAction *choice = Script().MenuChoices.isEmpty() ? nullptr : Script().MenuChoices.dequeue();
    // The queued action is triggered here, as choosing it from the menu would; a null or missing
    // choice means the menu was closed.
    if (choice)
      choice->trigger();
    return choice;
  }
  return menu->exec(screenPos);
}

namespace {

/// A progress that only takes notes (tests) and stops where it was told to.
class TScriptedProgress : public Dialogs::TProgress
{
public:
  // A stopAt below zero never stops.
  explicit TScriptedProgress(int stopAt) : FStopAt(stopAt) {}
  void Step(int done, const QString &label) override
  {
    FDone = done;
    Script().ProgressSteps << label;
    if (Script().OnProgressStep)
      Script().OnProgressStep(done);
  }
  // True once the last reported step reached stopAt: with stopAt 2, after Step(2, ...) the
  // progress reads as stopped.
  bool Stopped() override { return FStopAt >= 0 && FDone >= FStopAt; }

private:
  int FStopAt;
  int FDone = 0;
};

const QString StoppingText = QStringLiteral("Зупиняю після поточного учня…");

/// The progress window: the step and its label, and "Зупинити".
class TWindowProgress : public Dialogs::TProgress
{
public:
  // Range 0 to total, with "Зупинити" as its button.
  TWindowProgress(QWidget *parent, const QString &title, int total)
      : FDialog(QString(), QStringLiteral("Зупинити"), 0, total, parent)
  {
    FDialog.setObjectName(QStringLiteral("ProgressDialog"));
    FDialog.setWindowTitle(title);
    FDialog.setWindowModality(Qt::WindowModal);
    // Shown at once, with no delay.
    FDialog.setMinimumDuration(0);
    FDialog.setMinimumWidth(420);
    // Kept open, with its value, when it reaches total; it closes only when the object is
    // destroyed.
    FDialog.setAutoClose(false);
    FDialog.setAutoReset(false);
    // "Зупинити" is heard at once: the window stays and says so, and the
    // pupil being printed is finished first.
    QObject::disconnect(&FDialog, SIGNAL(canceled()), &FDialog, SLOT(cancel()));
    QObject::connect(&FDialog, &QProgressDialog::canceled, &FDialog, [this] {
      FStopping = true;
      FDialog.setLabelText(StoppingText);
      // The first push button found is taken for the stop button and disabled, so it can be
      // pressed only once.
      if (auto *stop = FDialog.findChild<QPushButton *>())
        stop->setEnabled(false);
    });
    FDialog.show();
  }
  void Step(int done, const QString &label) override
  {
    FDialog.setValue(done);
    // Once stopping, the stopping text stays instead of the next pupil's name.
    if (!FStopping)
      FDialog.setLabelText(label);
    // Lets the window redraw and take a click on "Зупинити" while the caller's run keeps control
    // without returning to the event loop.
    QCoreApplication::processEvents();
  }
  bool Stopped() override
  {
    // A click waiting in the queue is handled before the answer is given.
    QCoreApplication::processEvents();
    return FStopping;
  }

private:
  QProgressDialog FDialog;
  bool FStopping = false;
};

} // namespace

std::unique_ptr<Dialogs::TProgress> Dialogs::progress(QWidget *parent, const QString &title, int total)
{
  Record(QStringLiteral("progress"), title);
  if (Script().Scripted) {
    // Each new scripted progress starts with an empty list of step labels.
    Script().ProgressSteps.clear();
    return std::make_unique<TScriptedProgress>(Script().ProgressStops.isEmpty() ? -1
                                                                                : Script().ProgressStops.dequeue());
  }
  // The window shows as soon as it is made and closes when the returned object is destroyed.
  return std::make_unique<TWindowProgress>(parent, title, total);
}

bool Dialogs::askClassPdf(QWidget *parent, TClassPdfChoice &choice)
{
  Record(QStringLiteral("classpdf"), QString());
  if (Script().Scripted) {
    if (Script().ClassPdfChoices.isEmpty())
      return false;
    const std::optional<TClassPdfChoice> answer = Script().ClassPdfChoices.dequeue();
    if (!answer)
      return false;
    // Scripted choices keep the counts the caller set; only the answers come from the queue.
    const int selected = choice.SelectedCount;
    const int all = choice.AllCount;
    choice = *answer;
    choice.SelectedCount = selected;
    choice.AllCount = all;
    return true;
  }
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("ClassPdfDialog"));
  dlg.setWindowTitle(QStringLiteral("Зберегти клас у PDF"));
  auto *column = new QVBoxLayout(&dlg);
  auto *sides = new QGroupBox(QStringLiteral("Що зберегти"), &dlg);
  auto *sidesColumn = new QVBoxLayout(sides);
  auto *spread = new QRadioButton(QStringLiteral("Розворот з оцінками"), sides);
  auto *back = new QRadioButton(QStringLiteral("Задню сторону"), sides);
  auto *both = new QRadioButton(QStringLiteral("Обидві сторони"), sides);
  // The radio button for choice.Sides is checked right after; a value other than Back or Both
  // checks the spread.
  for (QRadioButton *b : {spread, back, both})
    sidesColumn->addWidget(b);
  (choice.Sides == TClassSides::Back ? back : choice.Sides == TClassSides::Both ? both : spread)->setChecked(true);
  column->addWidget(sides);
  auto *pupils = new QGroupBox(QStringLiteral("Учні"), &dlg);
  auto *pupilsColumn = new QVBoxLayout(pupils);
  auto *all = new QRadioButton(QStringLiteral("Усі учні класу (%1)").arg(choice.AllCount), pupils);
  auto *selected = new QRadioButton(QStringLiteral("Виділені у списку (%1)").arg(choice.SelectedCount), pupils);
  pupilsColumn->addWidget(all);
  pupilsColumn->addWidget(selected);
  (choice.SelectedOnly ? selected : all)->setChecked(true);
  // With nothing selected the selection cannot be chosen.
  selected->setEnabled(choice.SelectedCount > 0);
  column->addWidget(pupils);
  auto *blank = new QCheckBox(QStringLiteral("З сірою імітацією бланка (для вичитування)"), &dlg);
  blank->setChecked(choice.Blank);
  blank->setToolTip(QStringLiteral("Без імітації у файлі лише те, що друкується на бланку (для архіву)."));
  column->addWidget(blank);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  column->addWidget(buttons);
  // The choice is changed only when the dialog is accepted.
  if (dlg.exec() != QDialog::Accepted)
    return false;
  choice.Sides = back->isChecked() ? TClassSides::Back : both->isChecked() ? TClassSides::Both : TClassSides::Spread;
  choice.SelectedOnly = selected->isChecked();
  choice.Blank = blank->isChecked();
  return true;
}

QString Dialogs::qtFilter(const QString &filter)
{
  QStringList entries;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Description and patterns in pairs; an unpaired trailing part is ignored. "Text|*.txt;*.csv"
  // becomes "Text (*.txt *.csv)", and several pairs are joined with ";;".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = Patterns(parts.at(i) + QLatin1Char('|') + parts.at(i + 1));
    entries += parts.at(i) + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QLatin1String(";;"));
}

void Dialogs::setScripted(bool scripted)
{
  // Takes effect from the next dialog on; queued answers are kept.
  Script().Scripted = scripted;
}

bool Dialogs::isScripted()
{
  return Script().Scripted;
}

void Dialogs::setNextAnswer(QMessageBox::StandardButton answer)
{
  // These answers feed message and ask in call order.
  Script().Answers.enqueue(answer);
}

void Dialogs::setNextFileName(const QString &fileName)
{
  Script().FileNames.enqueue(fileName);
}

void Dialogs::setNextPrintAccepted(bool accepted)
{
  Script().PrintAnswers.enqueue(accepted);
}

void Dialogs::setNextFont(const std::optional<QFont> &font)
{
  Script().Fonts.enqueue(font);
}

void Dialogs::setNextFontApply(const QFont &font)
{
  Script().FontApplies.enqueue(font);
}

void Dialogs::setNextMenuChoice(QAction *action)
{
  Script().MenuChoices.enqueue(action);
}

void Dialogs::setNextProgressStop(int done)
{
  Script().ProgressStops.enqueue(done);
}

void Dialogs::setNextClassPdfChoice(const std::optional<TClassPdfChoice> &choice)
{
  Script().ClassPdfChoices.enqueue(choice);
}

const QStringList &Dialogs::progressSteps()
{
  // The labels of the last scripted progress, one per Step.
  return Script().ProgressSteps;
}

void Dialogs::setOnProgressStep(const std::function<void(int)> &callback)
{
  Script().OnProgressStep = callback;
}

const QList<Dialogs::TShown> &Dialogs::shown()
{
  return Script().Shown;
}

void Dialogs::setOnShown(const std::function<void(const TShown &)> &callback)
{
  Script().OnShown = callback;
}

void Dialogs::clearShown()
{
  // Shown is emptied only here; clearScript leaves it.
  Script().Shown.clear();
}

void Dialogs::clearScript()
{
  // Only the answer queues are emptied; Shown, the step labels, the callbacks and the scripted
  // flag stay.
  Script().Answers.clear();
  Script().FileNames.clear();
  Script().PrintAnswers.clear();
  Script().Fonts.clear();
  Script().FontApplies.clear();
  Script().MenuChoices.clear();
  Script().ProgressStops.clear();
  Script().ClassPdfChoices.clear();
}
