/*
 * Imports class workbooks and follows the last one imported. Import and ReadQuietly each hold
 * FBusy for their whole run through a scope guard, so one read cannot start inside another. Import
 * reports every problem and hands an accepted book to the apply callback; ReadQuietly says
 * nothing. Follow watches a single file: each change restarts the single-shot quiet timer, so a
 * burst of writes leads to one ReadAgain 700 ms after the last. ReadAgain emits savedAnew only
 * when the file reads as a valid workbook.
 */
#include "uImporter.h"

#include "app/uDialogs.h"
#include "app/uWaitCursor.h"
#include "pupils/uWorkbookCells.h"
#include "store/uAppError.h"
#include "store/uAppPaths.h"
#include "web/CommonNetUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

const QString TImporter::WorkbookFilter =
    QStringLiteral("Книги класу (*.xls; *.xlsx; *.ods)|*.xls;*.xlsx;*.ods|Файли MS Excel (*.xls; *.xlsx)|*.xls;*.xlsx|"
                   "Файли OpenDocument (*.ods)|*.ods");

TImporter::TImporter(QWidget *window, TApply apply) : QObject(window), FWindow(window), FApply(std::move(apply))
{
  FQuiet.setSingleShot(true);
  FQuiet.setInterval(QuietMs);
  // Each change restarts the timer, so only the calm after the last write triggers a read. A file
  // that is replaced drops out of the watcher, so it is added again here.
  connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
    // A program saving a file may replace it: the new one is followed too.
    if (!FWatcher.files().contains(FFollowed) && QFileInfo::exists(FFollowed))
      FWatcher.addPath(FFollowed);
    FQuiet.start();
  });
  connect(&FQuiet, &QTimer::timeout, this, &TImporter::ReadAgain);
}

void TImporter::Follow(const QString &fileName)
{
  // Only one file is followed at a time; removePaths is not called with an empty list.
  if (!FWatcher.files().isEmpty())
    FWatcher.removePaths(FWatcher.files());
  FFollowed = fileName;
  FMissing = 0;
  FWatcher.addPath(fileName);
}

void TImporter::ReadAgain()
{
  if (FFollowed.isEmpty())
    return;
  // While busy, or while readNow refuses, the read is put off by another quiet moment rather than
  // lost.
  if (FBusy || (FReadNow && !FReadNow())) {
    FQuiet.start();
    return;
  }
  if (!QFileInfo::exists(FFollowed)) {
    // Removed and not written anew yet: the watcher has let it go, so it is
    // looked for again after another quiet moment.
    if (++FMissing <= MissingChecks)
      FQuiet.start();
    return;
  }
  FMissing = 0;
  // The file is back after being missing, so it is watched again.
  if (!FWatcher.files().contains(FFollowed))
    FWatcher.addPath(FFollowed);
  TClassWorkbook book;
  // A failed read emits nothing; the next save tries again.
  if (ReadQuietly(FFollowed, book))
    emit savedAnew(book, FFollowed);
}

void TImporter::Ask()
{
  if (FBusy)
    return;
  TFileDlg dialog;
  dialog.Filter = WorkbookFilter;
  dialog.MustExist = true;
  if (!Dialogs::executeOpen(FWindow, dialog))
    return;
  Import(dialog.FileName);
}

bool TImporter::Import(const QString &fileName)
{
  if (FBusy)
    return false;
  const QString shownName = QDir::toNativeSeparators(fileName);
  TClassWorkbook book;
  // Starts as CannotOpen, so a file that does not open leads to that message with the reason in
  // openError.
  TClassImportProblem problem = TClassImportProblem::CannotOpen;
  TWorkbookError openError = TWorkbookError::None;
  {
    FBusy = true;
    // The block closes before the messages below, so FBusy is already false and the wait cursor is
    // gone when a dialog shows. The guard also clears FBusy when an exception leaves the block.
    const auto done = qScopeGuard([this] { FBusy = false; });
    TWaitCursor wait;
    TWorkbookCells cells;
    if (cells.Open(fileName)) {
      // The window keeps painting while the rows are read; clicks wait until the end.
      problem = ReadOpenClassWorkbook(cells, book,
                                      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } else {
      openError = cells.Error();
    }
    // Nothing of a refused workbook reaches the window.
    if (problem == TClassImportProblem::None)
      FApply(book, fileName);
  }

  // A refused workbook returns false after its message.
  switch (problem) {
  case TClassImportProblem::CannotOpen:
    Dialogs::error(
        FWindow,
        QStringLiteral("Не вдалося відкрити книгу \"%1\".\r\r%2").arg(shownName, WorkbookErrorText(openError)));
    return false;
  case TClassImportProblem::BadGrade:
    Dialogs::error(FWindow, QStringLiteral("У клітинці B1 книги \"%1\" вказано клас \"%2\".\rДопускається лише 9 "
                                           "або 11.\r\rДані не імпортовано.")
                                .arg(shownName, book.GradeText));
    return false;
  case TClassImportProblem::None:
    break;
  }

  // Only one warning is shown; a missing subject marker is reported in place of a missing DPA
  // marker.
  if (book.SubjectMarkerMissing)
    Dialogs::warning(FWindow, QStringLiteral("У другому рядку книги \"%1\" немає позначки \"*\" після назв "
                                             "предметів.\rНазви предметів прочитано до останнього заповненого "
                                             "стовпця аркуша, предметів ДПА та середнього балу не знайдено.\r\r"
                                             "Перевірте книгу за шаблоном та повторіть імпорт.")
                                  .arg(shownName));
  else if (book.DpaMarkerMissing)
    Dialogs::warning(FWindow, QStringLiteral("У другому рядку книги \"%1\" немає другої позначки \"*\" після назв "
                                             "предметів ДПА.\rНазви предметів ДПА прочитано до останнього "
                                             "заповненого стовпця аркуша, середнього балу не знайдено.\r\r"
                                             "Перевірте книгу за шаблоном та повторіть імпорт.")
                                  .arg(shownName));
  return true;
}

bool TImporter::ReadQuietly(const QString &fileName, TClassWorkbook &book)
{
  if (FBusy)
    return false;
  FBusy = true;
  const auto done = qScopeGuard([this] { FBusy = false; });
  TWorkbookCells cells;
  // Fails without a message when the file does not open or the workbook has any problem.
  return cells.Open(fileName) && ReadOpenClassWorkbook(cells, book) == TClassImportProblem::None;
}

void TImporter::OpenTemplate()
{
  const QString path = ShippedFile(TemplateFileName());
  const QString shownPath = QDir::toNativeSeparators(path);
  if (!QFileInfo::exists(path)) {
    Dialogs::error(FWindow, QStringLiteral("Файл шаблону не знайдений!\r\rШаблон має лежати тут:\r%1").arg(shownPath));
    return;
  }
  // A missing template gets an error message; a failure to open an existing one is thrown as
  // EAppError for the caller.
  if (!OpenUrl(path))
    throw EAppError(QStringLiteral("Не вдалося відкрити шаблон!\r\rФайл шаблону: %1\rВідкрийте його вручну в "
                                   "MS Excel або LibreOffice Calc.")
                        .arg(shownPath));
}
