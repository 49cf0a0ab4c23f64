#pragma once

#include "print/uPrintJob.h"
#include "store/uPrinterOffsets.h"

class QPrinter;

/**
 * The windows' printer as a print job's device: the queue the print dialog
 * chose (the system's default until then), or the PDF file chosen there. A
 * queue's print is moved by the offset calibrated for it; a file's never.
 */
class TPrinterDevice : public TPrintDevice
{
public:
  explicit TPrinterDevice(QPrinter &printer, const TPrinterOffsets &offsets = {}) : FPrinter(printer), FOffsets(offsets)
  {
  }

  QPagedPaintDevice &Paged() override;
  /// Without a printer Qt would quietly write a PDF file nobody asked for:
  /// a queue must exist and be valid, a file must have a name.
  bool Usable() const override;
  QString DisplayName() const override;
  QString QueueName() const override;
  void SetJobTitle(const QString &title) override;
  /// The system's watcher, for a queue.
  TJobWatcher *JobWatcher() override;
  /// The current queue's offset; none for a file.
  QPointF Shift() const override { return FOffsets.Of(QueueName()); }

private:
  QPrinter &FPrinter;
  TPrinterOffsets FOffsets;
  std::unique_ptr<TJobWatcher> FWatcher;
};
