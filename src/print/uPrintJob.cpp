/*
 * Runs one print job from a TPageSource onto a TPrintDevice and turns the outcome into a
 * TPrintResult with a Ukrainian message. PrintDocument checks the device, sets paper and
 * orientation, and measures the device. It asks the job watcher, when there is one, whether the
 * queue would hold the job, then records the queue before drawing. After the pages and Finish, the
 * watcher's verdict decides between Refused, Held and sent. The helpers build job titles and the
 * refused or held texts.
 */
#include "uPrintJob.h"

#include "layout/uLayout.h"
#include "print/MyPrinterUtils.h"
#include "render/uWording.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The result keeps its defaults otherwise: no outcome, JobId 0, Completed false.
TPrintResult Failed(TPrintFailure failure, const QString &message)
{
  TPrintResult result;
  result.Failure = failure;
  result.Message = message;
  return result;
}

} // namespace

QString RefusedText(const QString &queue, const QString &reason)
{
  // An empty reason is replaced by a generic text; "\r\r" separates the paragraphs.
  return QStringLiteral("Принтер \"%1\" не прийняв завдання друку, додаток не надруковано.\r\r"
                        "Відповідь системи друку: %2")
      .arg(queue, reason.isEmpty() ? QStringLiteral("невідома помилка") : reason);
}

QString JobTitle(const QString &fio, const QString &what)
{
  const QString name = FioWithInitials(fio);
  if (name.isEmpty() && what.isEmpty())
    return PrintJobTitle;
  // Both parts present are joined with ", "; if only one is present it stands alone, for example
  // just "задня сторона".
  const QString detail = name.isEmpty() || what.isEmpty() ? name + what : name + QStringLiteral(", ") + what;
  return PrintJobTitle + QStringLiteral(" — ") + detail;
}

QString TSinglePage::Title() const
{
  // A spread page names its pupil, or nobody if it has no pupil; any other page names only the
  // back side, and only when Back is set.
  if (FPage.Spread)
    return JobTitle(FPage.Spread->Pupil ? FPage.Spread->Pupil->FIO : QString(), SpreadSideName);
  return JobTitle(QString(), FPage.Back ? BackSideName : QString());
}

QString HeldText(const QString &queue, const QString &reason, int jobId)
{
  QString text = QStringLiteral("Принтер \"%1\" прийняв завдання друку, але не друкує: додаток надіслано, та ще не "
                                "надруковано.")
                     .arg(queue);
  if (!reason.isEmpty())
    text += QStringLiteral("\r\r") + reason;
  // The job number sentence is added only when the id is known and the reason does not already
  // quote it. With jobId 12 and a reason containing "№ 12", nothing is appended.
  if (jobId > 0 && !reason.contains(QStringLiteral("№ %1").arg(jobId)))
    text += QStringLiteral("\r\rЗавдання № %1 чекає в черзі й надрукується, щойно принтер буде готовий; якщо цей "
                           "бланк там не потрібен, видаліть завдання з черги.")
                .arg(jobId);
  return text;
}

TSpreadOutcome TSinglePage::DrawPage(int, QPainter &canvas, const TMmDevice &device) const
{
  return ComposePage(canvas, device, FPage);
}

TPrintResult PrintDocument(TPrintDevice &device, const TLayout &layout, const TPageSource &pages)
{
  if (!device.Usable())
    return Failed(TPrintFailure::NoPrinter, QStringLiteral("Не удалось инициализировать структуру TDeviceMode"));

  QPagedPaintDevice &paged = device.Paged();
  // The layout's height goes before its width and the paper is then turned; the device is measured
  // only after both.
  SetPaperSize(paged, layout.PageHeight(), layout.PageWidth());
  SetOrientation(paged, OrientLandscape);
  TMmDevice measured = MeasurePrinter(paged);
  measured.ShiftXMm = device.Shift().x();
  measured.ShiftYMm = device.Shift().y();
  device.SetJobTitle(pages.Title());

  // A device with an empty queue name gets no watcher even if JobWatcher would return one.
  TJobWatcher *watcher = device.QueueName().isEmpty() ? nullptr : device.JobWatcher();
  if (watcher) {
    const TQueueState queue = watcher->QueueState(device.QueueName());
    // Checked before BeforeJob and before painting begins, so a queue that would hold the job
    // receives nothing.
    if (queue.Holds())
      return Failed(TPrintFailure::NotReady,
                    queue.Text(device.QueueName()) + QStringLiteral("\r\rДодаток не надіслано."));
    watcher->BeforeJob(device.QueueName());
  }
  QPainter canvas;
  if (!canvas.begin(&paged))
    return Failed(TPrintFailure::CannotStart,
                  QStringLiteral("Не вдалося розпочати друк на принтері \"%1\".").arg(device.DisplayName()));
  TPrintResult result;
  for (int i = 0; i < pages.PageCount(); ++i) {
    // A new page is started before every page but the first; on failure the painter is ended and
    // Finish is never called.
    if (i > 0 && !paged.newPage()) {
      canvas.end();
      return Failed(TPrintFailure::CannotFinish, QStringLiteral("Не вдалося завершити друк."));
    }
    canvas.save();
    canvas.setFont(QFont(QStringLiteral("Times New Roman")));
    // Each page overwrites Outcome, so the result carries the last page's.
    result.Outcome = pages.DrawPage(i, canvas, measured);
    canvas.restore();
  }
  QString error;
  // Finish runs only if the painter ended, so `error` is empty when ending failed, and the generic
  // message is used.
  if (!canvas.end() || !device.Finish(error))
    return Failed(TPrintFailure::CannotFinish, error.isEmpty()
                                                   ? QStringLiteral("Не вдалося завершити друк.")
                                                   : QStringLiteral("Не вдалося завершити друк: %1").arg(error));
  if (!watcher) {
    // Without a watcher only a file counts as completed; a printer queue's job is merely sent.
    result.Completed = device.QueueName().isEmpty();
    return result;
  }
  const TJobFate fate = watcher->AfterJob(device.QueueName());
  // A fate that is not Known counts as sent rather than refused.
  if (fate.Known && !fate.Accepted) {
    TPrintResult refused = Failed(TPrintFailure::Refused, RefusedText(device.QueueName(), fate.Reason));
    refused.Outcome = result.Outcome;
    return refused;
  }
  result.JobId = fate.JobId;
  result.Completed = fate.Completed;
  // A held job keeps its JobId, so Sent() is true while Printed() is false.
  if (fate.Held) {
    result.Failure = TPrintFailure::Held;
    result.Message = HeldText(device.QueueName(), fate.Reason, fate.JobId);
  }
  return result;
}

TPrintResult PrintPage(TPrintDevice &device, const TLayout &layout, const TPageContent &page)
{
  return PrintDocument(device, layout, TSinglePage(page));
}
