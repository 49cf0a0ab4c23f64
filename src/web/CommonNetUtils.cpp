#include "CommonNetUtils.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <utility>

#ifndef ORNAVEL_SITE_URL
#define ORNAVEL_SITE_URL "https://ornavel.example.org/"
#endif
#ifndef ORNAVEL_SUPPORT_EMAIL
#define ORNAVEL_SUPPORT_EMAIL "support@ornavel.example.org"
#endif

namespace {
std::function<bool(const QString &)> OpenUrlHandler;
QString SiteUrlOverride;
QString SupportEmailOverride;

constexpr int DefaultDownloadTimeout = 15000;
int DownloadTimeoutMs = DefaultDownloadTimeout;
constexpr int MaxRedirects = 5;

QString WithTrailingSlash(QString address)
{
  if (!address.endsWith(QLatin1Char('/')))
    address += QLatin1Char('/');
  return address;
}

bool IsWebScheme(const QUrl &url)
{
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

/// The hourglass for as long as it lives (a program without windows has no cursor).
class TWaitCursor
{
public:
  TWaitCursor() : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
  {
    if (FShown)
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TWaitCursor()
  {
    if (FShown)
      QGuiApplication::restoreOverrideCursor();
  }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
  bool FShown;
};

/// True when a body sent as stored is as long as its Content-Length says.
/// Qt 6.4 ends a chunked reply cut off by a closed connection without an
/// error; a reply with a length is checked here as well, so that a cut-off
/// body never counts whatever order Qt sees the close and the last bytes in.
/// (A compressed body is checked by the decompressor instead.) After a
/// redirect Qt 6.4 may keep the earlier responses' headers, with the last
/// response's values appended ("11, 9"): the last value is the body's.
bool BodyComplete(const QNetworkReply &reply, qint64 received)
{
  const QByteArray encoding = reply.rawHeader("Content-Encoding").split(',').last().trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity")
    return true;
  if (!reply.hasRawHeader("Content-Length"))
    return true;
  bool ok = false;
  const qint64 length = reply.rawHeader("Content-Length").split(',').last().trimmed().toLongLong(&ok);
  return ok && length == received;
}

bool SuccessStatus(const QNetworkReply &reply)
{
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return status >= 200 && status < 300;
}

} // namespace

bool OpenUrl(const QString &address)
{
  if (OpenUrlHandler)
    return OpenUrlHandler(address);
  // A local path is opened as a file; anything with a scheme as an address.
  const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address) : QUrl(address);
  return QDesktopServices::openUrl(url);
}

void SetOpenUrlHandler(const std::function<bool(const QString &)> &handler)
{
  OpenUrlHandler = handler;
}

QString ProductSiteUrl()
{
  return WithTrailingSlash(SiteUrlOverride.isEmpty() ? QStringLiteral(ORNAVEL_SITE_URL) : SiteUrlOverride);
}

void SetProductSiteUrl(const QString &address)
{
  SiteUrlOverride = address;
}

QString SupportEmail()
{
  return SupportEmailOverride.isEmpty() ? QStringLiteral(ORNAVEL_SUPPORT_EMAIL) : SupportEmailOverride;
}

void SetSupportEmail(const QString &address)
{
  SupportEmailOverride = address;
}

void SetDownloadTimeout(int milliseconds)
{
  DownloadTimeoutMs = milliseconds > 0 ? milliseconds : DefaultDownloadTimeout;
}

TDownload::TDownload(const QString &address, const QString &targetPath, const TDownloadLimits &limits, QObject *parent)
    : QObject(parent), FAddress(address), FLimits(limits), FFile(targetPath)
{
}

TDownload::~TDownload()
{
  DropReply();
  FFile.Cancel();
}

void TDownload::Start()
{
  const QUrl url(FAddress);
  if (!url.isValid() || !IsWebScheme(url) || url.host().isEmpty() || !FFile.Open()) {
    QTimer::singleShot(0, this, [this] { Finish(false); });
    return;
  }
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  FManager = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(MaxRedirects);
  request.setTransferTimeout(DownloadTimeoutMs);
  FReply = FManager->get(request);
  connect(FReply, &QNetworkReply::metaDataChanged, this, &TDownload::CheckAnnouncedLength);
  connect(FReply, &QNetworkReply::readyRead, this, &TDownload::TakeAvailable);
  connect(FReply, &QNetworkReply::finished, this, &TDownload::ReplyFinished);
  if (FLimits.DeadlineMs >= 0) {
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, [this] { Finish(false); });
    FDeadline->start(FLimits.DeadlineMs);
  }
}

void TDownload::CheckAnnouncedLength()
{
  // Redirects and error pages carry their own lengths; only the body counts.
  if (FLimits.MaxBytes < 0 || !SuccessStatus(*FReply) || !FReply->hasRawHeader("Content-Length"))
    return;
  bool ok = false;
  const qint64 length = FReply->rawHeader("Content-Length").split(',').last().trimmed().toLongLong(&ok);
  if (ok && length > FLimits.MaxBytes)
    Finish(false);
}

void TDownload::TakeAvailable()
{
  if (!FReply || !FReply->isOpen())
    return;
  const QByteArray chunk = FReply->readAll();
  if (chunk.isEmpty())
    return;
  FReceived += chunk.size();
  // Counted as the bytes come: a body without a length, or longer than it
  // said, is stopped as it passes the cap.
  if ((FLimits.MaxBytes >= 0 && FReceived > FLimits.MaxBytes) || !FFile.Write(chunk))
    Finish(false);
}

void TDownload::ReplyFinished()
{
  TakeAvailable();
  if (!FReply)
    return; // the last bytes were refused
  Finish(FReply->error() == QNetworkReply::NoError && SuccessStatus(*FReply) && BodyComplete(*FReply, FReceived));
}

void TDownload::Finish(bool ok)
{
  if (FFinished)
    return;
  FFinished = true;
  DropReply();
  if (FDeadline)
    FDeadline->stop();
  if (ok)
    ok = FFile.Commit();
  else
    FFile.Cancel();
  emit finished(ok);
}

void TDownload::DropReply()
{
  if (!FReply)
    return;
  // Disconnected first: an abort reports its end synchronously.
  QNetworkReply *reply = std::exchange(FReply, nullptr);
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

bool DownloadFile(const QString &address, const QString &targetPath, const TDownloadLimits &limits)
{
  // The download runs in a local event loop, which needs the application.
  if (!QCoreApplication::instance())
    return false;
  TWaitCursor hourglass;
  TDownload download(address, targetPath, limits);
  bool ok = false;
  QEventLoop loop;
  QObject::connect(&download, &TDownload::finished, &loop, [&](bool result) {
    ok = result;
    loop.quit();
  });
  download.Start();
  if (!download.IsFinished())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  return ok;
}
