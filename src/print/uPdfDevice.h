#pragma once

#include "print/uPrintJob.h"
#include "store/uSafeFile.h"

#include <QPointF>

#include <memory>

class QPdfWriter;

/**
 * A PDF file as a print job's device, at 1200 dots per inch with no
 * margins. The file is written whole or not at all: the document goes to a
 * temporary file that takes the target's place only when the job finished
 * (Finish), so a failure never leaves half a PDF.
 */
class TPdfFileDevice : public TPrintDevice
{
public:
  explicit TPdfFileDevice(const QString &path);
  ~TPdfFileDevice() override;

  QPagedPaintDevice &Paged() override;
  bool Usable() const override { return FOpen; }
  QString DisplayName() const override { return FPath; }
  QString QueueName() const override { return {}; }
  void SetJobTitle(const QString &title) override;
  QPointF Shift() const override { return FShift; }
  bool Finish(QString &error) override;

  /// Moves the whole print by this much (millimetres).
  void SetShift(const QPointF &shift) { FShift = shift; }
  /// Why the file could not be made (when not Usable).
  QString ErrorString() const { return FFile.ErrorString(); }
  /// Why the file could not be made or finished, in Ukrainian for the user
  /// (TSafeFile::FailureText); empty when nothing failed.
  QString FailureText() const { return FFile.FailureText(); }

private:
  QString FPath;
  TSafeFile FFile;
  std::unique_ptr<QPdfWriter> FWriter;
  bool FOpen = false;
  QPointF FShift;
};
