#include "uPrintJob.h"

#include "layout/uLayout.h"
#include "print/MyPrinterUtils.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

TPrintResult Failed(TPrintFailure failure, const QString &message)
{
  TPrintResult result;
  result.Failure = failure;
  result.Message = message;
  return result;
}

} // namespace

TPrintResult PrintPage(TPrintDevice &device, const TLayout &layout, const TPageContent &page)
{
  if (!device.Usable())
    return Failed(TPrintFailure::NoPrinter, QStringLiteral("Не удалось инициализировать структуру TDeviceMode"));

  QPagedPaintDevice &paged = device.Paged();
  SetPaperSize(paged, layout.PageHeight(), layout.PageWidth());
  SetOrientation(paged, OrientLandscape);
  const TMmDevice measured = MeasurePrinter(paged);
  device.SetJobTitle(PrintJobTitle);

  QPainter canvas;
  if (!canvas.begin(&paged))
    return Failed(TPrintFailure::CannotStart,
                  QStringLiteral("Не вдалося розпочати друк на принтері \"%1\".").arg(device.DisplayName()));
  canvas.setFont(QFont(QStringLiteral("Times New Roman")));
  TPrintResult result;
  result.Outcome = ComposePage(canvas, measured, page);
  if (!canvas.end())
    return Failed(TPrintFailure::CannotFinish, QStringLiteral("Не вдалося завершити друк."));
  return result;
}
