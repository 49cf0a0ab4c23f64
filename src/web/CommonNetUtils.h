#pragma once

#include "store/uSafeFile.h"

#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

/// Asks the desktop to open a file or a web or mail address with its
/// default program. True when the desktop reports success.
bool OpenUrl(const QString &address);

/// Replaces the desktop call (tests record the addresses instead of
/// starting programs). An empty function restores the desktop call.
void SetOpenUrlHandler(const std::function<bool(const QString &)> &handler);

/// The product web site's address, always ending with "/". The packager sets
/// it when building (ORNAVEL_SITE_URL).
QString ProductSiteUrl();

/// Makes ProductSiteUrl answer `address` ("/" is added when missing); an
/// empty string restores the built-in address. Tests point it at a loopback
/// server.
void SetProductSiteUrl(const QString &address);

/// The support e-mail address, set when building (ORNAVEL_SUPPORT_EMAIL).
QString SupportEmail();

/// Makes SupportEmail answer `address`; an empty string restores the
/// built-in address.
void SetSupportEmail(const QString &address);

/// What a download may take: the longest body and the longest time, start
/// to end. A negative value sets no limit (the idle timeout still applies).
struct TDownloadLimits
{
  qint64 MaxBytes = -1;
  int DeadlineMs = -1;
};

/**
 * One download of an http or https address into the file at `targetPath`,
 * run by the event loop: Start() returns at once, and `finished` tells the
 * outcome later (never from within Start()). The request carries the
 * executable's file name as its user agent and goes through the system's
 * proxy settings.
 *
 * Success only for a complete body with a success status, written exactly as
 * received. The body goes through TSafeFile and replaces the target only
 * then: a failed download never leaves a partial file and never touches an
 * existing one. Redirects are followed (at most five) from http to http or
 * https and from https to https, never down to plain http or to another
 * scheme. A status other than 2xx, a refused redirect, a transfer idle for
 * longer than the timeout (15 s, see SetDownloadTimeout), a transfer still
 * running at the deadline, a body longer than the cap (refused as soon as its
 * announced length or the bytes received pass it), a body shorter than its
 * announced length and a target that cannot be written all fail.
 *
 * Deleting the object before `finished` abandons the download: the
 * connection is dropped, the target stays as it was, no signal comes.
 */
class TDownload : public QObject
{
  Q_OBJECT
public:
  TDownload(const QString &address, const QString &targetPath, const TDownloadLimits &limits,
            QObject *parent = nullptr);
  ~TDownload() override;

  void Start();
  /// True once `finished` has been emitted.
  bool IsFinished() const { return FFinished; }

signals:
  void finished(bool ok);

private:
  void CheckAnnouncedLength();
  void TakeAvailable();
  void ReplyFinished();
  void Finish(bool ok);
  void DropReply();

  QString FAddress;
  TDownloadLimits FLimits;
  TSafeFile FFile;
  QNetworkAccessManager *FManager = nullptr;
  QNetworkReply *FReply = nullptr;
  QTimer *FDeadline = nullptr;
  qint64 FReceived = 0;
  bool FFinished = false;
};

/// Downloads as TDownload does, blocking the caller until it ends (the
/// hourglass shows meanwhile; user input waits, painting goes on). True on
/// success.
bool DownloadFile(const QString &address, const QString &targetPath, const TDownloadLimits &limits = {});

/// Sets how many milliseconds a download may go without any data moving
/// before it is given up (tests shorten it); zero or less restores 15 s.
void SetDownloadTimeout(int milliseconds);
