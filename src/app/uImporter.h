#pragma once

#include "pupils/uPupils.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

/**
 * The import of a class workbook into the window: the open dialog, the
 * reading (the window keeps painting, clicks wait), and every message of an
 * import — why a workbook was refused, what a workbook read with gaps lacks.
 * A refused workbook changes nothing; an accepted one goes to `apply`.
 */
class TImporter : public QObject
{
  Q_OBJECT
public:
  /// The open dialog's filter: every workbook first, then each kind.
  static const QString WorkbookFilter;

  using TApply = std::function<void(const TClassWorkbook &book, const QString &fileName)>;
  TImporter(QWidget *window, TApply apply);

  /// An import is under way (files dropped then wait).
  bool Busy() const { return FBusy; }
  /// Asks for a workbook and imports it.
  void Ask();
  /// Imports the workbook in that file; true when it was taken.
  bool Import(const QString &fileName);
  /// Opens the shipped workbook template in the spreadsheet program.
  void OpenTemplate();

private:
  QWidget *FWindow;
  TApply FApply;
  bool FBusy = false;
};
