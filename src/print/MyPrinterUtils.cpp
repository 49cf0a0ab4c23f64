#include "MyPrinterUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

void ReadPrinterResolution(QPagedPaintDevice &printer, TMmDevice &device)
{
  device.Target = dtPrinter;
  device.PrinterDpiX = printer.logicalDpiX();
  device.PrinterDpiY = printer.logicalDpiY();
}

void ReadPrinterOffsets(QPagedPaintDevice &printer, TMmDevice &device)
{
  // The paint rectangle is where the painter's origin lies: the full page in
  // full-page mode, inside the margins otherwise. Its corner less the paper's
  // corner, in device pixels, is the printing offset.
  const QPageLayout layout = printer.pageLayout();
  const int dpiX = printer.logicalDpiX();
  const int dpiY = printer.logicalDpiY();
  const int offsetX = layout.paintRectPixels(dpiX).left() - layout.fullRectPixels(dpiX).left();
  const int offsetY = layout.paintRectPixels(dpiY).top() - layout.fullRectPixels(dpiY).top();
  device.PrinterOffsetLeft = dpiX > 0 ? double(offsetX) / dpiX : 0.0;
  device.PrinterOffsetTop = dpiY > 0 ? double(offsetY) / dpiY : 0.0;
}

TMmDevice MeasurePrinter(QPagedPaintDevice &printer)
{
  TMmDevice device;
  ReadPrinterResolution(printer, device);
  ReadPrinterOffsets(printer, device);
  return device;
}

void SetPaperSize(QPagedPaintDevice &printer, int width, int length)
{
  const QPageSize paper(QSizeF(width, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  printer.setPageSize(paper);
}

void SetOrientation(QPagedPaintDevice &printer, int orientation)
{
  printer.setPageOrientation(orientation == OrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}
