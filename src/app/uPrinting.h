#pragma once

#include "store/uPrinterOffsets.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;
class TClassDocument;
class TClassPrinting;
class TPreviewPane;
class TPupilList;
class TStatusPane;

/**
 * The window's printer and what it prints: the side shown for the current
 * pupil (the questions first, the print record after, the next pupil
 * chosen), the pupils selected, the test page, and each printer's offset.
 */
class TPrinting : public QObject
{
  Q_OBJECT
public:
  /// Why the offset dialog does not open: no printer queue is chosen.
  static const QString NoQueueForOffsetText;
  /// Why a spread does not print: no pupil is chosen.
  static const QString NoPupilText;

  /// What printing reads and marks: the document, the preview's attestation
  /// rows, the list's marks and the status bar, with the class's record.
  struct TParts
  {
    TClassDocument &Document;
    TClassPrinting &Class;
    TPreviewPane &Preview;
    TPupilList &List;
    TStatusPane &Status;
  };
  TPrinting(const TParts &parts, QWidget *window);
  ~TPrinting() override;

  /// The current printer: the system's default until the print dialog
  /// chooses another (tests make it write a PDF file).
  QPrinter &CurrentPrinter();
  /// The current printer when one was made (the class check measures with it).
  QPrinter *PrinterIfMade() const { return FPrinter.get(); }
  /// Each printer's offset, applied to what goes to that printer alone.
  TPrinterOffsets Offsets;

  /// The side shown: for the selected pupils when several are, else for the
  /// current one.
  void Print();
  /// The print dialog first, then Print.
  void SelectPrinterAndPrint();
  /// The print dialog, then the test page of the side and grade shown.
  void PrintTestPage();
  /// The offset dialog for the current printer.
  void EditOffset();
  /// The status bar names a non-zero offset of the current printer.
  void ShowOffset();

signals:
  /// An offset was set: the settings keep it.
  void offsetsChanged();

private:
  void PrintSelection(const QList<int> &rows);

  TParts F;
  QWidget *FWindow;
  std::unique_ptr<QPrinter> FPrinter;
};
