/*
 * Writes a print job into a PDF through a QPdfWriter over a TSafeFile's device, created only when
 * that file opens. The file takes its place only through Finish; any other failure reports the
 * file's error text.
 */
#include "uPdfDevice.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>

TPdfFileDevice::TPdfFileDevice(const QString &path) : FPath(path), FFile(path)
{
  // When opening fails FWriter stays null, so Paged and SetJobTitle must not be called; Usable
  // reports false.
  FOpen = FFile.Open();
  if (!FOpen)
    return;
  FWriter = std::make_unique<QPdfWriter>(FFile.Device());
  FWriter->setResolution(1200);
  FWriter->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  FWriter->setCreator(QStringLiteral("Орнавел"));
}

TPdfFileDevice::~TPdfFileDevice()
{
  // The writer goes before the file it writes into.
  FWriter.reset();
}

QPagedPaintDevice &TPdfFileDevice::Paged()
{
  return *FWriter;
}

void TPdfFileDevice::SetJobTitle(const QString &title)
{
  FWriter->setTitle(title);
}

bool TPdfFileDevice::Finish(QString &error)
{
  // Commit is attempted only on an opened file.
  if (FOpen && FFile.Commit())
    return true;
  error = FFile.ErrorString();
  return false;
}
