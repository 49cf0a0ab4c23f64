/*
 * Adapts a QPrinter to a print job's device: whether it prints to a native queue or to a file
 * decides which name it reports and whether it counts as usable, and the job watcher is made on
 * first request.
 */
#include "uPrinterDevice.h"

#include <QPrinter>

QPagedPaintDevice &TPrinterDevice::Paged()
{
  return FPrinter;
}

bool TPrinterDevice::Usable() const
{
  return FPrinter.outputFormat() == QPrinter::NativeFormat ? !FPrinter.printerName().isEmpty() && FPrinter.isValid()
                                                           : !FPrinter.outputFileName().isEmpty();
}

QString TPrinterDevice::DisplayName() const
{
  return FPrinter.outputFormat() == QPrinter::NativeFormat ? FPrinter.printerName() : FPrinter.outputFileName();
}

QString TPrinterDevice::QueueName() const
{
  // File output has no queue, so the name is empty.
  return FPrinter.outputFormat() == QPrinter::NativeFormat ? FPrinter.printerName() : QString();
}

void TPrinterDevice::SetJobTitle(const QString &title)
{
  FPrinter.setDocName(title);
}

TJobWatcher *TPrinterDevice::JobWatcher()
{
  // Made on first use and reused by every later call.
  if (!FWatcher)
    FWatcher = SystemJobWatcher();
  return FWatcher.get();
}
