/*
 * Keeps a class's print record, checks the class and shows its problems, and drives printing
 * pupils one job each or the whole class into one PDF. Check stores its result in FProblems, which
 * MarkList and AskBeforePrinting read later, so the marks and questions follow the last check.
 * FRecord is read once (by LoadRecord, or lazily on the first import), consulted for what was
 * printed, extended by Record after each run and saved at once. Jobs recorded as only sent start a
 * five-second timer whose ConfirmSent asks the print system about them until none is left.
 */
#include "uClassPrinting.h"

#include "app/uAppGuard.h"
#include "app/uClassCheckPanel.h"
#include "app/uDialogs.h"
#include "app/uIcons.h"
#include "app/uWaitCursor.h"
#include "print/MyPrinterUtils.h"
#include "print/uJobWatcher.h"
#include "print/uPdfDevice.h"
#include "store/uAppError.h"
#include "web/CommonNetUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QPrinter>
#include <QScopeGuard>

namespace {

// The side's name as it appears inside questions and result messages.
QString SideName(bool backSide)
{
  return backSide ? QStringLiteral("задня сторона") : QStringLiteral("розворот з оцінками");
}

// One record entry as text: its time in the current locale with a fixed day-month-year pattern,
// then the printer queue's name.
QString EntryText(const TPrintEntry &entry)
{
  return QStringLiteral("%1 на принтері «%2»")
      .arg(QLocale().toString(entry.When, QStringLiteral("dd.MM.yyyy, HH:mm")), entry.Printer);
}

} // namespace

TClassPrinting::TClassPrinting(QWidget *window) : QObject(window), FWindow(window)
{
  // The panel belongs to the window; it is docked only when the window is a QMainWindow and stays
  // hidden until ShowPanel.
  FPanel = new TClassCheckPanel(window);
  if (auto *main = qobject_cast<QMainWindow *>(window))
    main->addDockWidget(Qt::BottomDockWidgetArea, FPanel);
  FPanel->hide();
  // Five seconds between asks to the print system about jobs only sent.
  FConfirmTimer.setInterval(5000);
  connect(&FConfirmTimer, &QTimer::timeout, this, &TClassPrinting::ConfirmSent);
}

void TClassPrinting::LoadRecord()
{
  QString problem;
  // Load reports trouble through `problem` while still giving a record to use, so the warning does
  // not stop loading.
  FRecord = TPrintRecord::Load(PrintRecordFileName(), &problem);
  // Set before anything else so ClassImported does not read the file a second time.
  FRecordLoaded = true;
  if (!problem.isEmpty())
    Dialogs::warning(FWindow, problem);
  // Jobs left as only sent in an earlier session are asked after from the start.
  WatchSentJobs();
}

void TClassPrinting::ClassImported(const QString &path, const TClassWorkbook &book)
{
  if (!FRecordLoaded)
    LoadRecord();
  // The record is tied to the workbook's path and its content hash, so later entries and queries
  // belong to this class.
  FRecord.SetClass(path, FileContentHash(path));
  // Kept for every later Check, which gets no workbook of its own.
  FColumns = TClassColumns{book.SubjectColumn, book.DpaColumn, book.AvgColumn};
}

void TClassPrinting::Check(const TClassPrint &print, QPrinter *printer, bool showPanel)
{
  // Without a usable printer the check runs with TCheckPrinter's defaults for resolution and
  // printable area.
  TCheckPrinter measure;
  if (printer && printer->isValid()) {
    // The blank's paper in landscape, as every job sets it.
    SetPaperSize(*printer, print.Layout.PageHeight(), print.Layout.PageWidth());
    // These change the caller's printer, so the printer is left set for the blank after the check.
    SetOrientation(*printer, OrientLandscape);
    measure.Dpi = printer->resolution();
    // The printable area is taken only from a real printer queue; for other output formats it
    // stays at its default.
    if (printer->outputFormat() == QPrinter::NativeFormat) {
      const QPageLayout layout = printer->pageLayout();
      measure.PrintableMm = layout.fullRect(QPageLayout::Millimeter).marginsRemoved(layout.minimumMargins());
    }
  }
  FProblems = CheckClass(print, FColumns, measure);
  // The panel is refilled even when hidden, so showing it later shows this result; it is opened
  // only when asked and something was found.
  FPanel->ShowProblems(FProblems, print.Pupils);
  if (showPanel && !FProblems.isEmpty())
    ShowPanel();
}

void TClassPrinting::ShowPanel()
{
  // The height is set only when the panel appears, so a height the user dragged is kept while it
  // stays open.
  if (FPanel->isHidden()) {
    FPanel->show();
    // A strip below the preview, not half the window.
    if (auto *main = qobject_cast<QMainWindow *>(FWindow))
      main->resizeDocks({FPanel}, {150}, Qt::Vertical);
  }
  FPanel->raise();
}

bool TClassPrinting::WasPrinted(const TPupil &pupil, bool backSide) const
{
  // The entry itself is not needed, only whether the record has one for that side.
  TPrintEntry entry;
  return FRecord.LastOf(RecordedPupilOf(pupil), backSide, entry);
}

void TClassPrinting::MarkList(QListWidget *list, const TPupils &pupils) const
{
  // Flags and notes per pupil index; problems of the class as a whole (Pupil below zero) or of an
  // unknown pupil are skipped.
  QList<bool> errors(pupils.size(), false);
  QList<bool> warnings(pupils.size(), false);
  QList<QStringList> notes(pupils.size());
  for (const TClassProblem &p : FProblems) {
    if (p.Pupil < 0 || p.Pupil >= pupils.size())
      continue;
    (p.Level == TProblemLevel::Error ? errors : warnings)[p.Pupil] = true;
    // For example, an error in cell B5 of pupil 2 sets errors[2] and adds "B5: " followed by its
    // text to that pupil's hint.
    notes[p.Pupil] << (p.Cell.isEmpty() ? p.Text : p.Cell + QStringLiteral(": ") + p.Text);
  }
  // List rows are matched to pupils by index, up to the shorter of the two.
  for (int row = 0; row < list->count() && row < pupils.size(); ++row) {
    const TRecordedPupil recorded = RecordedPupilOf(pupils.at(row));
    TPrintEntry spread;
    TPrintEntry back;
    const bool spreadPrinted = FRecord.LastOf(recorded, false, spread);
    const bool backPrinted = FRecord.LastOf(recorded, true, back);
    QStringList lines{pupils.at(row).FIO.simplified()};
    if (spreadPrinted)
      lines << (spread.Printed ? QStringLiteral("Розворот надруковано %1.")
                               : QStringLiteral("Розворот надіслано на друк %1 (принтер ще не сказав, що надрукував)."))
                   .arg(EntryText(spread));
    if (backPrinted)
      lines << (back.Printed
                    ? QStringLiteral("Задню сторону надруковано %1.")
                    : QStringLiteral("Задню сторону надіслано на друк %1 (принтер ще не сказав, що надрукував)."))
                   .arg(EntryText(back));
    // The pupil's current data hash against the one stored at printing: a differing hash on either
    // side means the printed blank no longer matches the data.
    if ((spreadPrinted && spread.DataHash != recorded.DataHash) || (backPrinted && back.DataHash != recorded.DataHash))
      lines << QStringLiteral("Дані учня змінилися після друку.");
    lines += notes.at(row);
    QListWidgetItem *item = list->item(row);
    // One icon sums up both problem levels and both printed sides.
    item->setIcon(PupilStateIcon(errors.at(row), warnings.at(row), spreadPrinted, backPrinted));
    item->setToolTip(lines.join(QLatin1Char('\n')));
  }
}

QString TClassPrinting::NameList(const TPupils &pupils, const QList<int> &rows)
{
  QStringList names;
  // At most eight names; for eleven rows the text is eight names and " та ще 3". A row outside
  // `pupils` gives a default pupil and so an empty name.
  for (int i = 0; i < rows.size() && i < 8; ++i)
    names << pupils.value(rows.at(i)).FIO.simplified();
  QString text = names.join(QStringLiteral(", "));
  if (rows.size() > 8)
    text += QStringLiteral(" та ще %1").arg(rows.size() - 8);
  return text;
}

bool TClassPrinting::AskBeforePrinting(const TPupils &pupils, const QList<int> &rows, bool backSide,
                                       QList<int> &toPrint)
{
  // The rows start as chosen; only the answer about pupils printed before can shorten them.
  toPrint = rows;
  // Errors the check found (on the side being printed). Those of the class
  // as a whole (the back side, a subject's name, the year) spoil every blank
  // of that side.
  QList<int> faulty;
  // At most five lines of each kind go into a question, and each faulty pupil is counted once.
  QStringList first;
  QStringList classErrors;
  for (const TClassProblem &p : FProblems) {
    // Warnings, and errors of the other side, do not stop this print.
    if (p.Level != TProblemLevel::Error || p.BackSide != backSide)
      continue;
    const QString line =
        QStringLiteral("• %1%2").arg(p.Cell.isEmpty() ? QString() : p.Cell + QStringLiteral(": "), p.Text);
    // A negative Pupil marks a problem of the class as a whole; a pupil's error counts only when
    // that pupil is among the rows being printed.
    if (p.Pupil < 0) {
      // A missing school name has its question of its own.
      if (classErrors.size() < 5 && !p.Text.startsWith(NoSchoolNameProblem))
        classErrors << line;
    } else if (rows.contains(p.Pupil)) {
      if (!faulty.contains(p.Pupil))
        faulty << p.Pupil;
      if (first.size() < 5)
        first << line;
    }
  }
  // The class-wide question comes first; declining it ends the whole print without asking about
  // single pupils.
  if (!classErrors.isEmpty() &&
      !Dialogs::askToPrint(FWindow, (backSide ? QStringLiteral("На задній стороні є помилки, бланк вийде "
                                                               "неправильним:\r%1\r\rВсе одно роздрукувати?")
                                              : QStringLiteral("На розвороті є помилки, спільні для всього класу, "
                                                               "бланк вийде неправильним:\r%1\r\rВсе одно "
                                                               "роздрукувати?"))
                                        .arg(classErrors.join(QLatin1Char('\r')))))
    return false;
  if (!faulty.isEmpty()) {
    // For one pupil the question lists the error lines; for several it gives their count and names
    // and points to the panel.
    const QString question =
        rows.size() == 1
            ? QStringLiteral("У додатку «%1» є помилки, бланк вийде неправильним:\r%2\r\rВсе одно роздрукувати?")
                  .arg(pupils.value(rows.constFirst()).FIO.simplified(), first.join(QLatin1Char('\r')))
            : QStringLiteral("У додатках %1 учнів є помилки (див. «Перевірка класу»): %2.\r\rВсе одно роздрукувати?")
                  .arg(faulty.size())
                  .arg(NameList(pupils, faulty));
    if (!Dialogs::askToPrint(FWindow, question))
      return false;
  }

  // Printed before: again (a spoilt blank) or not.
  QList<int> printed;
  // Filled by LastOf for each row; only the rows with an entry are kept.
  TPrintEntry last;
  for (const int row : rows)
    if (FRecord.LastOf(RecordedPupilOf(pupils.value(row)), backSide, last))
      printed << row;
  // No pupil printed before: every row is printed without a further question.
  if (printed.isEmpty())
    return true;
  if (rows.size() == 1) {
    FRecord.LastOf(RecordedPupilOf(pupils.value(rows.constFirst())), backSide, last);
    // A single pupil gets a two-button question with the date and printer of its last print; only
    // the first button prints.
    return Dialogs::ask(FWindow,
                        QStringLiteral("Цей бланк уже надруковано: «%1», %2, %3.\r\r"
                                       "Надрукувати ще раз (наприклад, замість зіпсованого бланка)?")
                            .arg(pupils.value(rows.constFirst()).FIO.simplified(), SideName(backSide), EntryText(last)),
                        {QStringLiteral("Друкувати ще раз"), QStringLiteral("Не друкувати")}) == QMessageBox::Yes;
  }
  // Three answers: Yes prints all rows, No prints only those never printed, and Cancel (also given
  // when the box is closed) stops; No is the default button.
  switch (Dialogs::ask(FWindow,
                       QStringLiteral("%1 із %2 учнів уже надруковано (%3): %4.\r\r«Друкувати всі» — надрукувати їх "
                                      "ще раз, «Пропустити надруковані» — надрукувати лише решту.")
                           .arg(printed.size())
                           .arg(rows.size())
                           .arg(SideName(backSide), NameList(pupils, printed)),
                       {QStringLiteral("Друкувати всі"), QStringLiteral("Пропустити надруковані"),
                        QStringLiteral("Скасувати"), QMessageBox::No})) {
  case QMessageBox::Yes:
    return true;
  case QMessageBox::No:
    // If every row was printed before, toPrint ends empty and PrintSelection then prints nothing.
    for (const int row : printed)
      toPrint.removeAll(row);
    return true;
  default:
    return false;
  }
}

void TClassPrinting::Record(const TPupils &pupils, const QList<int> &rows, const QList<int> &jobIds,
                            const QList<bool> &completed, bool backSide, const QString &queue)
{
  // An empty queue name means output to a file, which is not recorded.
  if (queue.isEmpty() || rows.isEmpty())
    return;
  // rows, jobIds and completed are matched by index; a missing job id reads as 0 and a missing
  // completion flag as not printed.
  for (int i = 0; i < rows.size(); ++i) {
    const TRecordedPupil recorded = RecordedPupilOf(pupils.value(rows.at(i)));
    TPrintEntry entry;
    entry.BackSide = backSide;
    // All entries of one call get the time they are added, not the time each job finished.
    entry.When = QDateTime::currentDateTime();
    entry.Printer = queue;
    entry.JobId = jobIds.value(i);
    entry.DataHash = recorded.DataHash;
    // A job the queue holds or still works on is sent, not yet printed.
    entry.Printed = completed.value(i, false);
    FRecord.Add(recorded, entry);
  }
  QString error;
  // Saved once after all entries are added; a failure is reported but the entries stay in the
  // record in memory.
  if (!FRecord.Save(PrintRecordFileName(), &error))
    Dialogs::error(FWindow, QStringLiteral("Записи друку не збережено (%1): %2")
                                .arg(QDir::toNativeSeparators(PrintRecordFileName()), error));
}

TPupilRunResult TClassPrinting::PrintRun(TPrintDevice &device, const TClassPrint &print, const QList<int> &rows,
                                         bool backSide)
{
  // Running() is true for the whole run; the scope guard clears it on every way out, an exception
  // included.
  FRunning = true;
  const auto runEnd = qScopeGuard([this] { FRunning = false; });
  const std::unique_ptr<Dialogs::TProgress> progress =
      Dialogs::progress(FWindow, QStringLiteral("Друк додатків"), int(rows.size()));
  // The callback gets the index of the pupil about to print: for done 0 of 3 rows the label starts
  // "Друкується 1 із 3". Returning false asks the run to stop.
  const TPupilRunResult run = PrintPupils(device, print, rows, backSide, [&](int done) {
    progress->Step(done, QStringLiteral("Друкується %1 із %2: %3")
                             .arg(done + 1)
                             .arg(rows.size())
                             .arg(print.Pupils.value(rows.at(done)).FIO.simplified()));
    return !progress->Stopped();
  });
  // The bar is moved to the number actually printed, so a stopped or failed run does not end on
  // the last announced pupil.
  progress->Step(int(run.Printed.size()), QString());
  // Jobs taken are recorded with their completion flags; the held job, if any, is recorded apart
  // as only sent.
  Record(print.Pupils, run.Printed, run.JobIds, run.Completed, backSide, device.QueueName());
  if (run.Held >= 0)
    Record(print.Pupils, {run.Held}, {run.HeldJobId}, {false}, backSide, device.QueueName());
  // Starts asking the print system about any job now recorded as only sent.
  WatchSentJobs();

  // Counted as the status bar counts; a held job is on its way, not left.
  QList<int> left = rows;
  // The rows not taken are named in the message as not printed.
  for (const int row : run.Taken())
    left.removeAll(row);
  const QString printed = run.Taken().isEmpty() ? QStringLiteral("Не надруковано жодного.")
                                                : QStringLiteral("%1: %2.").arg(RunTally(run, rows.size()),
                                                                                NameList(print.Pupils, run.Taken()));
  const QString notPrinted =
      left.isEmpty() ? QString() : QStringLiteral("\r\rНе надруковано: %1.").arg(NameList(print.Pupils, left));
  // A failure is shown as an error, a stop as information; a run that printed everything shows
  // nothing here.
  if (!run.Failure.Printed())
    Dialogs::error(FWindow, run.Failure.Message + QStringLiteral("\r\r") + printed + notPrinted);
  else if (run.Stopped)
    Dialogs::information(FWindow, QStringLiteral("Друк зупинено.\r\r") + printed + notPrinted);
  return run;
}

std::optional<TPupilRunResult> TClassPrinting::PrintSelection(TPrintDevice &device, const TClassPrint &print,
                                                              const QList<int> &rows, bool backSide)
{
  // A device that cannot be set up is an error for the caller, not a question.
  if (!device.Usable())
    throw EAppError(QStringLiteral("Не удалось инициализировать структуру TDeviceMode"));
  // An empty queue name marks a file device, refused here for a selection.
  if (device.QueueName().isEmpty()) {
    Dialogs::information(FWindow, QStringLiteral("Додатки кількох учнів у файл не друкуються: кожен наступний "
                                                 "замінив би попередній.\r\rЩоб отримати їх в одному PDF, "
                                                 "скористайтеся «Зберегти клас у PDF...»."));
    return std::nullopt;
  }
  const QString count =
      Counted(int(rows.size()), QStringLiteral("додаток"), QStringLiteral("додатки"), QStringLiteral("додатків"));
  if (!Dialogs::askToPrint(FWindow, QStringLiteral("Надрукувати %1 (%2) на принтері «%3»?\r\rКожен додаток "
                                                   "друкується окремим завданням на окремому бланку.")
                                        .arg(count, SideName(backSide), device.QueueName())))
    return std::nullopt;
  if (!backSide) {
    // The school's name and empty attestation rows are asked about once for the whole run, before
    // the check's errors.
    if (SchoolNameMissing(print.Common, print.CurrentGrade) && !Dialogs::askToPrint(FWindow, NoSchoolQuestion))
      return std::nullopt;
    QList<int> noDpa;
    // Pupils for whom DpaStateOf gives 1 are the ones named in the question about empty
    // attestation fields.
    for (const int row : rows)
      if (DpaStateOf(print, print.Pupils.at(row)) == 1)
        noDpa << row;
    if (!noDpa.isEmpty() &&
        !Dialogs::askToPrint(FWindow, QStringLiteral("Не заповнені поля ДПА у %1: %2.\r\rАби їх заповнити, виділіть "
                                                     "учня і клацніть по додатку.\r\rВсе одно роздрукувати?")
                                          .arg(Counted(int(noDpa.size()), QStringLiteral("учня"),
                                                       QStringLiteral("учнів"), QStringLiteral("учнів")),
                                               NameList(print.Pupils, noDpa))))
      return std::nullopt;
  }
  QList<int> toPrint;
  // Nothing is printed when a question was declined or every row was left out.
  if (!AskBeforePrinting(print.Pupils, rows, backSide, toPrint) || toPrint.isEmpty())
    return std::nullopt;
  return PrintRun(device, print, toPrint, backSide);
}

void TClassPrinting::SaveClassPdf(const TClassPrint &print, const QList<int> &selected, const QString &suggestedName)
{
  TClassPdfChoice choice;
  choice.SelectedCount = int(selected.size());
  choice.AllCount = int(print.Pupils.size());
  // The selection is offered first only when more than one pupil is selected.
  choice.SelectedOnly = selected.size() > 1;
  if (!Dialogs::askClassPdf(FWindow, choice))
    return;
  TFileDlg dlg;
  dlg.Filter = QStringLiteral("Файли PDF (*.pdf)|*.pdf");
  dlg.DefaultExt = QStringLiteral("pdf");
  dlg.FileName = suggestedName;
  dlg.ConfirmOverwrite = true;
  if (!Dialogs::executeSave(FWindow, dlg))
    return;
  // With "all pupils" the rows are every index of the class in order.
  QList<int> rows = choice.SelectedOnly ? selected : QList<int>();
  if (!choice.SelectedOnly)
    for (int i = 0; i < print.Pupils.size(); ++i)
      rows << i;
  TPrintResult result;
  {
    // The wait cursor and the device live only while the document is written; both are gone before
    // any message is shown.
    TWaitCursor wait;
    TPdfFileDevice device(dlg.FileName);
    // A file that cannot be created ends here with its error, before anything is written.
    if (!device.Usable()) {
      Dialogs::error(FWindow, QStringLiteral("Не вдалося створити файл \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(dlg.FileName), device.ErrorString()));
      return;
    }
    result = PrintDocument(device, print.Layout, TClassPages(print, rows, choice.Sides, choice.Blank));
  }
  if (!result.Printed()) {
    Dialogs::error(
        FWindow,
        QStringLiteral("Файл \"%1\" не записано.\r\r%2").arg(QDir::toNativeSeparators(dlg.FileName), result.Message));
    return;
  }
  // Where the file is, and its folder at hand.
  if (Dialogs::ask(FWindow, QStringLiteral("PDF класу збережено:\r%1").arg(QDir::toNativeSeparators(dlg.FileName)),
                   {QStringLiteral("Відкрити теку"), QStringLiteral("Закрити"), QString(), QMessageBox::No}) ==
      QMessageBox::Yes)
    OpenUrl(QFileInfo(dlg.FileName).absolutePath());
}

void TClassPrinting::WatchSentJobs()
{
  // Nothing to ask about, or the timer already runs: no second start.
  if (FRecord.SentJobs().isEmpty() || FConfirmTimer.isActive())
    return;
  FConfirmTimer.start();
}

void TClassPrinting::ConfirmSent()
{
  const std::unique_ptr<TJobWatcher> watcher = SystemJobWatcher();
  // Without a watcher for this system, or with no job left to ask about, polling stops.
  if (!watcher || FRecord.SentJobs().isEmpty()) {
    FConfirmTimer.stop();
    return;
  }
  // The record is saved and the window told only when some job was confirmed; a save error here is
  // not reported.
  if (ConfirmSentJobs(FRecord, *watcher) > 0) {
    QString error;
    FRecord.Save(PrintRecordFileName(), &error);
    emit sentConfirmed();
  }
  // Polling ends once every sent job has been confirmed.
  if (FRecord.SentJobs().isEmpty())
    FConfirmTimer.stop();
}

void TClassPrinting::ClearRecord()
{
  // Only entries of the current class are counted and cleared.
  const int entries = FRecord.ClassEntryCount();
  if (entries == 0) {
    Dialogs::information(FWindow, QStringLiteral("Для цього класу записів друку немає."));
    return;
  }
  if (Dialogs::ask(FWindow,
                   QStringLiteral("Забути, які додатки цього класу вже надруковано (записів: %1)?\r\r"
                                  "Позначки в списку учнів зникнуть.")
                       .arg(entries),
                   {QStringLiteral("Забути"), QStringLiteral("Не забувати")}) != QMessageBox::Yes)
    return;
  // Cleared in memory first, then saved; a failed save is reported.
  FRecord.ClearClass();
  QString error;
  if (!FRecord.Save(PrintRecordFileName(), &error))
    Dialogs::error(FWindow, QStringLiteral("Записи друку не збережено (%1): %2")
                                .arg(QDir::toNativeSeparators(PrintRecordFileName()), error));
}
