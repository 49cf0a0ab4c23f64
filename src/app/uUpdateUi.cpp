/*
 * Drives update checks for one window. A silent check runs in the background as a named
 * TUpdateCheck child and answers through its finished signal; an on-demand check asks
 * synchronously. Both end in Report, which turns the answer into nothing, a message, or an offer:
 * the offer shows the help page, asks the user, and downloads the installer to a file they choose.
 * When built without ORNAVEL_UPDATE_CHECK, Check does nothing.
 */
#include "uUpdateUi.h"

#include "app/uAppGuard.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {
/// The object name of the background update check while it runs.
const QString UpdateCheckName = QStringLiteral("UpdateCheck");

} // namespace

TUpdateUi::TUpdateUi(QWidget *window, std::function<void()> showHelpPage)
    : QObject(window), FWindow(window), FShowHelpPage(std::move(showHelpPage))
{
}

void TUpdateUi::Drop()
{
  // Finds a running check by its object name among the window's direct children; deleting null
  // does nothing, so the call is harmless when no check runs.
  delete FWindow->findChild<TUpdateCheck *>(UpdateCheckName, Qt::FindDirectChildrenOnly);
}

void TUpdateUi::Check(bool silent)
{
#if ORNAVEL_UPDATE_CHECK
  // One check at a time: both would write the same list file.
  Drop();
  if (silent) {
    // In the background: the window is up and usable meanwhile, and only an
    // offer is ever shown. Closing the window ends the check unanswered.
    auto *check = new TUpdateCheck(FWindow);
    check->setObjectName(UpdateCheckName);
    connect(check, &TUpdateCheck::finished, this,
            [this, check](const QString &importance, const QString &setupFileName) {
              // The name is cleared before deleteLater so that a later Drop cannot find this
              // already finishing check and delete it a second time.
              check->setObjectName(QString());
              check->deleteLater();
              // When the window is hidden, the answer is discarded without any dialog.
              if (FWindow->isVisible())
                RunGuarded(FWindow, [&] { Report(true, importance, setupFileName); });
            });
    check->Start();
    return;
  }
  QString importance;
  QString setupFileName;
  GetLastVersionInfo(importance, setupFileName);
  Report(false, importance, setupFileName);
#else
  Q_UNUSED(silent);
#endif
}

void TUpdateUi::Report(bool silent, const QString &importance, const QString &setupFileName)
{
  const TUpdateAction action = DecideUpdate(silent, importance, setupFileName);
  switch (action) {
  case TUpdateAction::Nothing:
    return;
  case TUpdateAction::ShowUpToDate:
    Dialogs::information(FWindow, UpToDateText);
    return;
  case TUpdateAction::ShowFailed:
    Dialogs::error(FWindow, CheckFailedText);
    return;
  case TUpdateAction::ShowDamaged:
    Dialogs::error(FWindow, ListDamagedText);
    return;
  case TUpdateAction::OfferImportant:
  case TUpdateAction::OfferOrdinary:
    break;
  }
  FShowHelpPage();
  if (!Dialogs::askYesNo(FWindow, UpdateQuestion(action), Dialogs::Icon::Warning))
    return;
  FSaveDlg.Filter = QStringLiteral("Всі файли|*.*");
  FSaveDlg.FileName = setupFileName;
  FSaveDlg.ConfirmOverwrite = true;
  // The save dialog starts at the installer's own file name and asks before overwriting;
  // cancelling it ends the offer without downloading.
  if (!Dialogs::executeSave(FWindow, FSaveDlg))
    return;
  if (DownloadInstaller(setupFileName, FSaveDlg.FileName))
    Dialogs::information(FWindow, InstallerDownloadedText + QStringLiteral("\r\r") +
                                      QDir::toNativeSeparators(QFileInfo(FSaveDlg.FileName).absoluteFilePath()));
}
