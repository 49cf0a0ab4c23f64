#pragma once

#include "uVersion.h"

#include <QObject>
#include <QString>

class TDownload;
class TIniFile;

/// The program's version as the update list names releases.
inline const QString ProgramReleaseVersion = QStringLiteral("2013-" ORNAVEL_VERSION ".0");

/// The installer name GetLastVersionInfo gives when the list could not be fetched.
inline const QString ListNotFetched = QStringLiteral("000");

/// The installer name GetLastVersionInfo gives when the list names an
/// installer that is refused (IsPlainFileName): no plain file name looks
/// like it.
inline const QString ListDamaged = QStringLiteral("/damaged");

/// The longest update list accepted; a longer one counts as not fetched.
inline constexpr qint64 UpdateListMaxBytes = 64 * 1024;
/// The longest installer accepted; a longer one is not saved.
inline constexpr qint64 InstallerMaxBytes = qint64(512) * 1024 * 1024;
/// The longest an installer download may take, start to end (15 minutes).
inline constexpr int InstallerDeadlineMs = 15 * 60 * 1000;
/// The longest installer name accepted, as most file systems allow.
inline constexpr int MaxInstallerNameLength = 255;

/// The update list's file name, on the site and in the program's folder.
inline const QString UpdateListFileName = QStringLiteral("last_versions.ini");

/// The importance that marks an important update (compared case-sensitively).
inline const QString CriticalImportance = QStringLiteral("Critical");

inline const QString UpToDateText = QStringLiteral("Ви використовуєте саму останню версію програми");
inline const QString CheckFailedText = QStringLiteral("Oops! Не склалося... ((");
inline const QString ListDamagedText = QStringLiteral("Список оновлень на сайті пошкоджений. Спробуйте пізніше.");
inline const QString ImportantUpdateQuestion =
    QStringLiteral("Є доступні ВАЖЛИВІ оновлення програми!\rДля коректного заповнення додатків ВКРАЙ НЕОБХІДНО "
                   "оновити версію!\r\rСкачати?");
inline const QString OrdinaryUpdateQuestion =
    QStringLiteral("Є доступні оновлення програми! Рекомендується оновити версію!\r\rСкачати?");
inline const QString InstallerDownloadedText =
    QStringLiteral("Нову версію програми завантажено.\r\rВийдіть із програми та запустіть скачаний інсталятор.");

/**
 * Fetches the site's update list into the program's folder and reads it,
 * blocking the caller as DownloadFile does.
 *
 * `setupFileName` is "000" (ListNotFetched) when the list could not be
 * downloaded (also when it is longer than UpdateListMaxBytes or still coming
 * at the deadline, see SetUpdateDeadline), empty when the program is up to
 * date or nothing is offered, otherwise the installer's file name.
 * `importance` is the list's Importance when the list names a version other
 * than ProgramReleaseVersion, otherwise empty. An installer name that is not
 * a plain file name (IsPlainFileName) is refused: nothing is offered, and
 * `setupFileName` is ListDamaged.
 */
void GetLastVersionInfo(QString &importance, QString &setupFileName);

/// Reads the update list at `listPath` as GetLastVersionInfo does after
/// fetching it.
void ReadUpdateList(const QString &listPath, QString &importance, QString &setupFileName);
/// The same over a list already read (or held in memory).
void ReadUpdateListIni(const TIniFile &list, QString &importance, QString &setupFileName);

/// Sets the longest time, start to end, that fetching the update list may
/// take, whatever the server does (tests shorten it); zero or less restores
/// 20 s.
void SetUpdateDeadline(int milliseconds);

/**
 * The update check run in the background: Start() returns at once, and
 * `finished` brings what GetLastVersionInfo would have given. Deleting the
 * object before then abandons the check: the connection is dropped, no
 * signal comes.
 */
class TUpdateCheck : public QObject
{
  Q_OBJECT
public:
  explicit TUpdateCheck(QObject *parent = nullptr);
  void Start();

signals:
  void finished(const QString &importance, const QString &setupFileName);

private:
  TDownload *FDownload = nullptr;
};

/// True for a bare file name that can be proposed in a save dialog and put
/// under the site's "downloads/": no folder part ("/" or "\"), no drive or
/// stream (":"), no "..", no control characters, not empty and at most
/// MaxInstallerNameLength characters long.
bool IsPlainFileName(const QString &name);

/// What CheckForUpdate shows after GetLastVersionInfo.
enum class TUpdateAction {
  Nothing,        ///< a silent check that found nothing to offer, or failed
  ShowUpToDate,   ///< UpToDateText (information)
  ShowFailed,     ///< CheckFailedText (error)
  ShowDamaged,    ///< ListDamagedText (error)
  OfferImportant, ///< switch to the help tab, ask ImportantUpdateQuestion (warning, Yes/No)
  OfferOrdinary,  ///< switch to the help tab, ask OrdinaryUpdateQuestion (warning, Yes/No)
};

/// The first matching rule: an update on offer is asked about (important
/// only for the importance "Critical"), whether silent or not; otherwise a
/// check on demand reports "up to date", the failure or the damaged list, a
/// silent one nothing.
TUpdateAction DecideUpdate(bool silent, const QString &importance, const QString &setupFileName);

/// The question asked for an offer; empty for the other actions.
QString UpdateQuestion(TUpdateAction action);

/// The installer's address: the site's "downloads/" and the name, encoded.
QString InstallerAddress(const QString &setupFileName);

/// Downloads the installer into `targetPath` as DownloadFile does, within
/// InstallerMaxBytes and InstallerDeadlineMs. True on success.
bool DownloadInstaller(const QString &setupFileName, const QString &targetPath);

/// Tests only: the installer's cap in bytes (negative: InstallerMaxBytes again).
void SetInstallerMaxBytesForTests(qint64 bytes);

/// The help pages' address.
QString HelpAddress();
