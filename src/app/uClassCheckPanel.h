#pragma once

#include "print/uClassCheck.h"

#include <QDockWidget>

class QLabel;
class QTreeWidget;

/// A count with the Ukrainian form of its noun: 1 помилка, 2 помилки, 5 помилок.
QString Counted(int count, const QString &one, const QString &few, const QString &many);

/**
 * "Перевірка класу": the problems of the class as a list, each naming the
 * pupil, the workbook cell and the problem, errors before warnings of a
 * pupil. Clicking a problem asks the window to show that pupil's side,
 * or for the class as a whole to open what mends it (problemChosen).
 */
class TClassCheckPanel : public QDockWidget
{
  Q_OBJECT
public:
  explicit TClassCheckPanel(QWidget *parent = nullptr);

  /// Shows the problems of the class `pupils`.
  void ShowProblems(const QList<TClassProblem> &problems, const TPupils &pupils);
  /// "2 помилки, 1 попередження" or that there is none.
  static QString Summary(const QList<TClassProblem> &problems);
  /// What a click on a problem of the class opens, or which cell mends it.
  static QString MendHint(const TClassProblem &problem);

signals:
  /// A problem was clicked: its pupil (-1: the class), side and what mends it.
  void problemChosen(int pupil, bool backSide, TProblemMend mend);

private:
  QLabel *FSummary = nullptr;
  QTreeWidget *FList = nullptr;
};
