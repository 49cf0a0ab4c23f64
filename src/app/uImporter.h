#pragma once

#include "pupils/uPupils.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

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
  /// Reads the workbook in that file without a word: true with `book` when
  /// it is a class workbook now (a file half written is none).
  bool ReadQuietly(const QString &fileName, TClassWorkbook &book);
  /// Opens the shipped workbook template in the spreadsheet program.
  void OpenTemplate();

  /// Follows that workbook (the one imported last): saved anew, it is read
  /// again after a quiet moment, when `readNow` allows (not while a print run
  /// or a question is open: what it is about stays as it was), and
  /// savedAnew() brings it. A file half written or unreadable
  /// then is passed over; the next save is read. A file gone for a while
  /// is looked for until it is back (MissingChecks).
  void Follow(const QString &fileName);
  void SetReadNow(std::function<bool()> readNow) { FReadNow = std::move(readNow); }
  /// How long a saved workbook is left alone: a program may write it in goes.
  static constexpr int QuietMs = 700;
  /// How many quiet moments a followed workbook may be missing (a program
  /// that removes it before writing it anew, on a slow disk or share)
  /// before it is no longer looked for: about 40 s.
  static constexpr int MissingChecks = 60;

signals:
  void savedAnew(const TClassWorkbook &book, const QString &fileName);

private:
  QWidget *FWindow;
  void ReadAgain();

  TApply FApply;
  bool FBusy = false;
  QFileSystemWatcher FWatcher;
  QTimer FQuiet;
  QString FFollowed;
  int FMissing = 0;
  std::function<bool()> FReadNow;
};
