#pragma once

#include "print/uPrintJob.h"

class QPrinter;

/**
 * The windows' printer as a print job's device: the queue the print dialog
 * chose (the system's default until then), or the PDF file chosen there.
 */
class TPrinterDevice : public TPrintDevice
{
public:
  explicit TPrinterDevice(QPrinter &printer) : FPrinter(printer) {}

  QPagedPaintDevice &Paged() override;
  /// Without a printer Qt would quietly write a PDF file nobody asked for:
  /// a queue must exist and be valid, a file must have a name.
  bool Usable() const override;
  QString DisplayName() const override;
  QString QueueName() const override;
  void SetJobTitle(const QString &title) override;
  /// The system's watcher, for a queue.
  TJobWatcher *JobWatcher() override;

private:
  QPrinter &FPrinter;
  std::unique_ptr<TJobWatcher> FWatcher;
};
