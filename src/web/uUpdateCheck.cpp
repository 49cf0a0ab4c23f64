/*
 * Fetches the site's update list into the program's folder, reads it into an importance and an
 * installer name, turns that pair into what to show, and downloads the offered installer. The
 * blocking GetLastVersionInfo and the background TUpdateCheck build the same address and limits
 * and end in TakeList, so both give the same answers. The update deadline and the installer cap
 * are file-wide values that only the setters change.
 */
#include "uUpdateCheck.h"

#include "store/uAppPaths.h"
#include "store/uIniFile.h"
#include "web/CommonNetUtils.h"

#include <QUrl>

namespace {
// Every key of the list is read from this one section.
const QString ListSection = QStringLiteral("Ornavel");

constexpr int DefaultUpdateDeadline = 20000;
int UpdateDeadlineMs = DefaultUpdateDeadline;
// Read by DownloadInstaller on each call, so a changed cap applies to the next download.
qint64 InstallerCap = InstallerMaxBytes;

QString ListAddress()
{
  return ProductSiteUrl() + UpdateListFileName;
}

TDownloadLimits ListLimits()
{
  // The list may hold at most 64 KiB and must arrive before the deadline; past either, TDownload
  // fails and the list counts as not fetched.
  return {UpdateListMaxBytes, UpdateDeadlineMs};
}

/// What GetLastVersionInfo gives once the download of the list at
/// `listPath` has ended.
void TakeList(bool fetched, const QString &listPath, QString &importance, QString &setupFileName)
{
  importance.clear();
  // Preset so that a failed download reports "000" without ever reading the file; a stale copy
  // from an earlier check is never used.
  setupFileName = ListNotFetched;
  if (fetched)
    ReadUpdateList(listPath, importance, setupFileName);
}
} // namespace

void SetUpdateDeadline(int milliseconds)
{
  UpdateDeadlineMs = milliseconds > 0 ? milliseconds : DefaultUpdateDeadline;
}

void SetInstallerMaxBytesForTests(qint64 bytes)
{
  InstallerCap = bytes >= 0 ? bytes : InstallerMaxBytes;
}

void GetLastVersionInfo(QString &importance, QString &setupFileName)
{
  const QString listPath = ProgramFile(UpdateListFileName);
  TakeList(DownloadFile(ListAddress(), listPath, ListLimits()), listPath, importance, setupFileName);
}

void ReadUpdateList(const QString &listPath, QString &importance, QString &setupFileName)
{
  ReadUpdateListIni(TIniFile(listPath), importance, setupFileName);
}

void ReadUpdateListIni(const TIniFile &list, QString &importance, QString &setupFileName)
{
  importance.clear();
  setupFileName.clear();
  // A list naming this very release leaves both outputs empty, which a check on demand reports as
  // up to date.
  if (list.ReadString(ListSection, QStringLiteral("LastVersion"), QString()) == ProgramReleaseVersion)
    return;
  importance = list.ReadString(ListSection, QStringLiteral("Importance"), QString());
  setupFileName = list.ReadString(ListSection, QStringLiteral("SetupFileName"), QString());
  // The name becomes a proposed file name and part of an address: a path
  // smuggled in through the list must not steer either. Nothing is offered
  // then, and the list is taken for damaged rather than for "up to date":
  // a check on demand must not tell the user that all is well when the
  // site's list could not be understood.
  if (!setupFileName.isEmpty() && !IsPlainFileName(setupFileName))
    setupFileName = ListDamaged;
}

TUpdateCheck::TUpdateCheck(QObject *parent) : QObject(parent)
{
}

void TUpdateCheck::Start()
{
  const QString listPath = ProgramFile(UpdateListFileName);
  FDownload = new TDownload(ListAddress(), listPath, ListLimits(), this);
  // listPath is captured by value. The download is this object's child, so deleting the check
  // deletes it too and no signal follows.
  connect(FDownload, &TDownload::finished, this, [this, listPath](bool fetched) {
    QString importance;
    QString setupFileName;
    TakeList(fetched, listPath, importance, setupFileName);
    emit finished(importance, setupFileName);
  });
  FDownload->Start();
}

bool IsPlainFileName(const QString &name)
{
  // Any "..", even inside a name such as "a..b.exe", is refused.
  if (name.isEmpty() || name.size() > MaxInstallerNameLength || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
        c.category() == QChar::Other_Control)
      return false;
  }
  return name != QLatin1String(".");
}

TUpdateAction DecideUpdate(bool silent, const QString &importance, const QString &setupFileName)
{
  // The empty name is tested before the two markers, and these tests apply only on demand; a
  // silent check with "000" falls through to Nothing.
  if (!silent && setupFileName.isEmpty())
    return TUpdateAction::ShowUpToDate;
  if (!silent && setupFileName == ListNotFetched)
    return TUpdateAction::ShowFailed;
  if (!silent && setupFileName == ListDamaged)
    return TUpdateAction::ShowDamaged;
  if (!setupFileName.isEmpty() && setupFileName != ListNotFetched && setupFileName != ListDamaged)
    return importance == CriticalImportance ? TUpdateAction::OfferImportant : TUpdateAction::OfferOrdinary;
  return TUpdateAction::Nothing;
}

QString UpdateQuestion(TUpdateAction action)
{
  switch (action) {
  case TUpdateAction::OfferImportant:
    return ImportantUpdateQuestion;
  case TUpdateAction::OfferOrdinary:
    return OrdinaryUpdateQuestion;
  default:
    return QString();
  }
}

QString InstallerAddress(const QString &setupFileName)
{
  // Percent-encoding keeps the name within the last path segment; for example, "setup 1.exe"
  // becomes "setup%201.exe".
  return ProductSiteUrl() + QStringLiteral("downloads/") + QString::fromLatin1(QUrl::toPercentEncoding(setupFileName));
}

bool DownloadInstaller(const QString &setupFileName, const QString &targetPath)
{
  return DownloadFile(InstallerAddress(setupFileName), targetPath, {InstallerCap, InstallerDeadlineMs});
}

QString HelpAddress()
{
  return ProductSiteUrl() + QStringLiteral("index.php/help");
}
