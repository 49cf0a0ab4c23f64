#pragma once

#include "print/uClassCheck.h"
#include "print/uClassPages.h"
#include "store/uPrintRecord.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QListWidget;
class QPrinter;
class QWidget;
class TClassCheckPanel;

/// The question before a spread without the school's name.
inline const QString NoSchoolQuestion = QStringLiteral("Відсутня назва навчального закладу!\r\rВсе одно роздрукувати?");

/**
 * What the windows do for a whole class: the class check with its panel and
 * the marks in the pupil list, the print record, printing a selection of
 * pupils one job each, and the class PDF. The main window owns one and hands
 * it the class as it stands (TClassPrint) whenever it acts.
 */
class TClassPrinting : public QObject
{
  Q_OBJECT
public:
  /// The panel is docked into `window`.
  explicit TClassPrinting(QWidget *window);

  TClassCheckPanel *Panel() const { return FPanel; }

  /// Reads the print record (a damaged one is set aside with a message).
  void LoadRecord();
  /// A workbook was imported: its record and its columns.
  void ClassImported(const QString &path, const TClassWorkbook &book);

  /// Checks the class for the printer (its resolution and printable area);
  /// the panel shows the result when `showPanel` or when it is shown already.
  void Check(const TClassPrint &print, QPrinter *printer, bool showPanel);
  const QList<TClassProblem> &Problems() const { return FProblems; }
  /// Shows the panel as a strip below the preview.
  void ShowPanel();
  /// The list's icons and hints: problems and what was printed.
  void MarkList(QListWidget *list, const TPupils &pupils) const;
  /// Whether the record knows that side of the pupil as printed.
  bool WasPrinted(const TPupil &pupil, bool backSide) const;

  /**
   * The questions before printing `rows` (one side each): errors found by
   * the check, and pupils printed before (to print again, or to leave out).
   * False when the user stopped; `toPrint` holds the rows to print.
   */
  bool AskBeforePrinting(const TPupils &pupils, const QList<int> &rows, bool backSide, QList<int> &toPrint);
  /// Records the jobs a queue took (nothing for a file).
  void Record(const TPupils &pupils, const QList<int> &rows, const QList<int> &jobIds, const QList<bool> &completed,
              bool backSide, const QString &queue);
  /// While the record has jobs only sent, asks the print system now and
  /// then whether they printed (sentConfirmed() when some did).
  void WatchSentJobs();

  /// Prints the rows one job each with a progress window; the jobs taken
  /// are recorded. Says how it ended when it did not print them all.
  /// A run of many pupils is printing now.
  bool Running() const { return FRunning; }
  TPupilRunResult PrintRun(TPrintDevice &device, const TClassPrint &print, const QList<int> &rows, bool backSide);

  /**
   * Printing a selection of pupils, one side each: one question naming how
   * many, the side and the printer; for the spread the school's name and the
   * empty attestation rows asked about once for the run; then the check's
   * errors and the pupils printed before (AskBeforePrinting); then the run.
   * A file as the device is refused (every job would replace the last).
   * Empty when nothing was printed for want of an answer.
   */
  std::optional<TPupilRunResult> PrintSelection(TPrintDevice &device, const TClassPrint &print, const QList<int> &rows,
                                                bool backSide);

  /// "Зберегти клас у PDF...": asks what, and where, and writes it.
  void SaveClassPdf(const TClassPrint &print, const QList<int> &selected, const QString &suggestedName);
  /// Forgets the class's print record, after asking.
  void ClearRecord();

  /// A short list of names for a message: up to eight, then how many more.
  static QString NameList(const TPupils &pupils, const QList<int> &rows);

signals:
  /// The print system said that jobs only sent have printed.
  void sentConfirmed();

private:
  void ConfirmSent();
  /// Asks after the jobs only sent every few seconds.
  QTimer FConfirmTimer;
  QWidget *FWindow;
  TClassCheckPanel *FPanel;
  TPrintRecord FRecord;
  bool FRecordLoaded = false;
  bool FRunning = false;
  TClassColumns FColumns;
  QList<TClassProblem> FProblems;
};
