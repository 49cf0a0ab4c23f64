#pragma once

#include <QList>
#include <QListWidget>

class TClassDocument;

/**
 * The list of the class's pupils left of the preview: it shows the
 * document's class and current pupil, and makes the pupil and the rows
 * chosen (Shift, Ctrl, Ctrl+A: several print in one run) the document's.
 */
class TPupilList : public QListWidget
{
  Q_OBJECT
public:
  TPupilList(TClassDocument &document, QWidget *parent);

  /// The rows selected, in order.
  QList<int> SelectedRows() const;
  /// Selects these rows, the first of them current (none: no pupil).
  void SelectRows(const QList<int> &rows);

private:
  void Fill();

  TClassDocument &FDocument;
};
