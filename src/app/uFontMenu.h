#pragma once

#include <QFont>
#include <QObject>

class QMenu;
class QToolButton;
class QWidget;
class TClassDocument;

/**
 * The fonts of the printed text: the ribbon's menu of the five kinds and
 * the reset, the font dialog for a kind, and the choice written into the
 * class document. fontsApplied() follows each change kept.
 */
class TFontMenu : public QObject
{
  Q_OBJECT
public:
  /// `menu` holds the kinds (their data: 1..5, or -1 for the reset); the
  /// dialog leaves the left half of `preview` in sight.
  TFontMenu(TClassDocument &document, QMenu *menu, QWidget *window, QWidget *preview);

  /// Drops the menu down below the ribbon's button.
  void Popup(QToolButton *button);
  /// Edits the font of a kind (1..5) in the font dialog.
  void EditFont(int kind);
  /// The font dialog's choice (`chosen`) goes into the kind's font; kind -1
  /// asks to reset all five.
  void ApplyFont(int kind, const QFont &chosen = QFont());

signals:
  void fontsApplied();

private:
  TClassDocument &FDocument;
  QMenu *FMenu;
  QWidget *FWindow;
  QWidget *FPreview;
};
