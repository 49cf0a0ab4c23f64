#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

/**
 * The help panel right of the preview: what to do next, for the state the
 * window is in, above the note on the grey imitation of the blank.
 */
class THelpPane : public QWidget
{
  Q_OBJECT
public:
  /// Before a class is imported: how the workbook comes in.
  static const QString NoClass;
  /// With a class: what the preview shows.
  static const QString Preview;
  /// With a class and the school named: how printing goes on.
  static const QString PrintOne;
  /// On the back side: the fields open with a click.
  static const QString BackFields;
  /// On the back side: why it is the same for everyone.
  static const QString BackSide;

  explicit THelpPane(QWidget *parent = nullptr);

  /// Shows one or more texts, each followed by an empty line.
  void Show(const QStringList &texts);
  /// The exact text last shown.
  const QString &Text() const { return FText; }

private:
  QLabel *lblHelp1 = nullptr;
  QString FText;
};
