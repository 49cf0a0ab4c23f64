#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;
class TLayoutLine;

/**
 * The main window's status bar: the unsaved layout, the selected layout
 * line's place, a printer's offset, and passing messages.
 */
class TStatusPane : public QStatusBar
{
  Q_OBJECT
public:
  /// Said while the layout differs from what was saved.
  static const QString ModifiedText;

  explicit TStatusPane(QWidget *parent = nullptr);

  void ShowModified(bool modified);
  /// The selected line's place (null: none selected).
  void ShowActiveLine(const TLayoutLine *line);
  /// The current printer's offset (empty: none, hidden).
  void ShowPrinterOffset(const QString &text);

private:
  QLabel *FModified = nullptr;
  QLabel *FActiveLine = nullptr;
  QLabel *FPrinterOffset = nullptr;
};
