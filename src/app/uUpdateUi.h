#pragma once

#include "app/uDialogs.h"

#include <QObject>

#include <functional>

class QWidget;

/**
 * The update check as the windows show it. At start-up it runs in the
 * background and speaks only to offer an update; on demand it reports what
 * it found. An offer switches the ribbon to its help page first, then asks,
 * and downloads the installer where the user says.
 */
class TUpdateUi : public QObject
{
  Q_OBJECT
public:
  /// `showHelpPage` brings the ribbon's help page up before an offer.
  TUpdateUi(QWidget *window, std::function<void()> showHelpPage);

  /// Checks now: silently in the background, or on demand.
  void Check(bool silent);
  /// Ends a background check, if one runs: no answer comes.
  void Drop();

private:
  void Report(bool silent, const QString &importance, const QString &setupFileName);

  QWidget *FWindow;
  std::function<void()> FShowHelpPage;
  TFileDlg FSaveDlg;
};
