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
 * pupil. Clicking a problem asks the window to show that pupil's side
 * (problemChosen).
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

signals:
  /// A problem was clicked: its pupil (-1: the class) and side.
  void problemChosen(int pupil, bool backSide);

private:
  QLabel *FSummary = nullptr;
  QTreeWidget *FList = nullptr;
};
