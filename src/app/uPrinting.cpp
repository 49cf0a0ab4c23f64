#include "uPrinting.h"

#include "app/frmPrinterOffset.h"
#include "app/uClassPrinting.h"
#include "app/uDialogs.h"
#include "app/uPreviewPane.h"
#include "app/uPrinterDevice.h"
#include "app/uPupilList.h"
#include "app/uStatusPane.h"
#include "print/uClassDocument.h"
#include "print/uTestPage.h"
#include "render/uWording.h"
#include "store/uAppError.h"

#include <QPrinter>
#include <QScopeGuard>

const QString TPrinting::NoQueueForOffsetText =
    QStringLiteral("Зсув друку задається для принтера, а зараз друк іде у файл або принтер не встановлено.\r\r"
                   "Виберіть принтер у діалозі друку (\"Друк тестової сторінки...\" або "
                   "\"Друк із вибором принтера...\").");

const QString TPrinting::NoPupilText = QStringLiteral("Виберіть у списку учня, чий додаток друкувати.");

TPrinting::TPrinting(const TParts &parts, QWidget *window) : QObject(window), F(parts), FWindow(window)
{
}

TPrinting::~TPrinting() = default;

QPrinter &TPrinting::CurrentPrinter()
{
  if (!FPrinter)
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *FPrinter;
}

void TPrinting::Print()
{
  const QList<int> rows = F.List.SelectedRows();
  if (rows.size() > 1) {
    PrintSelection(rows);
    return;
  }
  TClassDocument &document = F.Document;
  const bool back = document.BackSideShown();
  if (!back) {
    if (SchoolNameMissing(document.CommonData(), GradeIndex(document.Grade())) &&
        !Dialogs::askToPrint(FWindow, NoSchoolQuestion))
      return;
    if (F.Preview.DpaState() == 1 &&
        !Dialogs::askToPrint(FWindow, QStringLiteral("Не заповнені поля ДПА!\r\rАби їх заповнити, "
                                                     "клацніть по додатку.\r\rВсе одно роздрукувати?")))
      return;
  }

  const int row = document.CurrentPupil();
  if (!back && row < 0 && document.HasClass()) {
    // A spread without a pupil would spend a blank on the school's lines alone.
    Dialogs::information(FWindow, NoPupilText);
    return;
  }
  QList<int> toPrint;
  if (back) {
    // The back side as it stands now, through the same check and question.
    F.Class.Check(document.ClassPrint(), &CurrentPrinter(), false);
    if (!F.Class.AskBeforePrinting(document.Pupils(), {}, true, toPrint))
      return;
  } else if (row >= 0 && !F.Class.AskBeforePrinting(document.Pupils(), {row}, false, toPrint)) {
    return;
  }

  TPrinterDevice device(CurrentPrinter(), Offsets);
  const TSpreadInput spread = document.SpreadInput();
  const TBackSideInput backSide = document.BackInput();
  const TPrintResult result =
      PrintPage(device, document.Layout(), back ? TPageContent{nullptr, &backSide} : TPageContent{&spread, nullptr});
  // A job the queue took counts, printed or held at a stopped printer.
  if (!back && row >= 0 && result.Sent()) {
    F.Class.Record(document.Pupils(), {row}, {result.JobId}, {result.Completed}, false, device.QueueName());
    F.Class.MarkList(&F.List, document.Pupils());
    F.Class.WatchSentJobs();
  }
  if (!result.Printed())
    throw EAppError(result.Message);
  // Said in the status bar: whose blank went where.
  const QString what = back ? QStringLiteral("задня сторона")
                            : (row >= 0 ? FioWithInitials(document.Pupils().at(row).FIO) + QStringLiteral(", розворот")
                                        : QStringLiteral("розворот"));
  F.Status.showMessage(
      (result.Completed ? QStringLiteral("Надруковано: %1") : QStringLiteral("Надіслано на друк: %1")).arg(what),
      15000);
  if (back)
    return;
  // The next blank is for the next pupil.
  if (row < document.Pupils().size() - 1)
    document.SetCurrentPupil(row + 1);
}

void TPrinting::PrintSelection(const QList<int> &rows)
{
  TPrinterDevice device(CurrentPrinter(), Offsets);
  const bool back = F.Document.BackSideShown();
  const std::optional<TPupilRunResult> run = F.Class.PrintSelection(device, F.Document.ClassPrint(), rows, back);
  if (!run)
    return;
  F.Class.MarkList(&F.List, F.Document.Pupils());
  if (!back) {
    // A run cut short leaves the pupils it did not print selected, to go on
    // with; a whole run, the first pupil of the class not printed yet (none
    // when all are): a second press never prints the same blanks again.
    QList<int> unprinted;
    for (const int row : rows)
      if (!run->Taken().contains(row))
        unprinted << row;
    if (unprinted.isEmpty()) {
      const TPupils &pupils = F.Document.Pupils();
      for (int row = 0; row < pupils.size() && unprinted.isEmpty(); ++row)
        if (!F.Class.WasPrinted(pupils.at(row), false))
          unprinted << row;
    }
    F.List.SelectRows(unprinted);
  }
  F.Status.showMessage(RunTally(*run, rows.size()), 15000);
}

void TPrinting::SelectPrinterAndPrint()
{
  // Copies chosen in the printer dialog are for this job alone, whatever
  // becomes of it.
  const auto oneCopy = qScopeGuard([this] { CurrentPrinter().setCopyCount(1); });
  // The dialog's file name says whose blank and which side it is.
  if (F.List.SelectedRows().size() <= 1) {
    const TSpreadInput spread = F.Document.SpreadInput();
    const TBackSideInput backSide = F.Document.BackInput();
    CurrentPrinter().setDocName(
        TSinglePage(F.Document.BackSideShown() ? TPageContent{nullptr, &backSide} : TPageContent{&spread, nullptr})
            .Title());
  }
  if (!Dialogs::executePrint(FWindow, &CurrentPrinter()))
    return;
  ShowOffset();
  Print();
}

void TPrinting::PrintTestPage()
{
  const auto oneCopy = qScopeGuard([this] { CurrentPrinter().setCopyCount(1); });
  const TLayout &layout = F.Document.Layout();
  const TTestPage page(layout, GradeIndex(F.Document.Grade()), F.Document.BackSideShown());
  CurrentPrinter().setDocName(page.Title());
  if (!Dialogs::executePrint(FWindow, &CurrentPrinter()))
    return;
  ShowOffset();
  TPrinterDevice device(CurrentPrinter(), Offsets);
  const TPrintResult result = PrintDocument(device, layout, page);
  if (!result.Printed())
    throw EAppError(result.Message);
}

void TPrinting::EditOffset()
{
  const QString queue = TPrinterDevice(CurrentPrinter()).QueueName();
  if (queue.isEmpty()) {
    Dialogs::information(FWindow, NoQueueForOffsetText);
    return;
  }
  TPrinterOffsetF dialog(queue, Offsets.Of(queue), FWindow);
  if (dialog.exec() != QDialog::Accepted)
    return;
  Offsets.Set(queue, dialog.Offset());
  emit offsetsChanged();
  ShowOffset();
}

void TPrinting::ShowOffset()
{
  // No printer is looked up for nothing: that asks the print system.
  QString text;
  if (!Offsets.IsEmpty()) {
    const QString queue = TPrinterDevice(CurrentPrinter()).QueueName();
    text = PrinterOffsetStatusText(queue, Offsets.Of(queue));
  }
  F.Status.ShowPrinterOffset(text);
}
