#pragma once

// A private CUPS server for the print tests: its own folder, its own local
// socket and cups-pdf queues of its own; the system's queues and settings
// are never touched. CUPS_SERVER is set in this process (and so in every
// tool it runs and every printer look-up it makes) to the private socket.
//
// Needs root (cupsd runs its filters as the lp user and must own its
// folders) and the cups and printer-driver-cups-pdf packages.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace TestCups {

/// A tool of the print system, by its name.
inline QString Tool(const QString &name)
{
  return QStandardPaths::findExecutable(
      name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

inline QByteArray ReadFile(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString &path, const QString &text)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

/// A CUPS command-line tool's exit code and output.
struct TRun
{
  int ExitCode = -1;
  QString Output;
};

/// Runs a CUPS command-line tool against the private server.
inline TRun RunCups(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(Tool(program), arguments);
  TRun run;
  if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(5000);
    run.Output = program + QStringLiteral(" did not run to its end");
    return run;
  }
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Output = QString::fromLocal8Bit(process.readAll());
  return run;
}

/// The server. Start() says why it cannot run here (a reason to skip) or
/// why it failed; the destructor stops it.
class TServer
{
public:
  ~TServer() { Stop(); }

  /// Empty when the server runs; otherwise why not, with `skip` set when
  /// this machine cannot run it at all.
  QString Start(const QStringList &queues, bool &skip)
  {
    skip = true;
#ifdef Q_OS_UNIX
    if (geteuid() != 0)
      return QStringLiteral("a private CUPS server needs root: it runs its filters as the lp user");
#else
    return QStringLiteral("the private print server is CUPS, which runs on Unix systems only");
#endif
    for (const QString &tool : {QStringLiteral("cupsd"), QStringLiteral("lpadmin"), QStringLiteral("lpstat")})
      if (Tool(tool).isEmpty())
        return tool + QStringLiteral(" is not installed (package cups)");
    if (!QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) ||
        !QFile::exists(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")))
      return QStringLiteral("the cups-pdf backend or its PPD is not installed (package printer-driver-cups-pdf)");
    skip = false;

    // cupsd itself gives its folders to the lp user as it needs them; lp
    // must only be able to pass through the folder above them.
    FFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ornavel-cups-XXXXXX"));
    if (!FFolder->isValid() ||
        !QFile::setPermissions(FFolder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                    QFileDevice::ExeOther))
      return QStringLiteral("no private folder for the server");
    for (const QString &folder : {QStringLiteral("etc/ppd"), QStringLiteral("run"), QStringLiteral("spool/tmp"),
                                  QStringLiteral("cache"), QStringLiteral("state"), QStringLiteral("log")})
      if (!QDir().mkpath(Path(folder)))
        return QStringLiteral("cannot make ") + folder;
    const QString c = FFolder->path();
    const QString filesConf = QStringLiteral("ServerRoot %1/etc\n"
                                             "RequestRoot %1/spool\n"
                                             "TempDir %1/spool/tmp\n"
                                             "CacheDir %1/cache\n"
                                             "StateDir %1/state\n"
                                             "AccessLog %1/log/access_log\n"
                                             "ErrorLog %1/log/error_log\n"
                                             "PageLog %1/log/page_log\n"
                                             "Printcap %1/state/printcap\n"
                                             "User lp\n"
                                             "Group lp\n"
                                             "SystemGroup root\n")
                                  .arg(c);
    // Only the local socket, reachable by root alone (its folder is root's);
    // whoever reaches it may submit jobs and administer.
    const QString conf = QStringLiteral("Listen %1/run/cups.sock\n"
                                        "Browsing Off\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "PreserveJobFiles Yes\n"
                                        "PreserveJobHistory Yes\n"
                                        "DirtyCleanInterval 0\n"
                                        "LogLevel info\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n"
                                        "  JobPrivateAccess all\n  JobPrivateValues none\n"
                                        "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                        "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                                        "</Policy>\n")
                             .arg(c);
    if (!WriteFile(Path(QStringLiteral("etc/cups-files.conf")), filesConf) ||
        !WriteFile(Path(QStringLiteral("etc/cupsd.conf")), conf) ||
        !QFile::setPermissions(Path(QStringLiteral("run")),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      return QStringLiteral("cannot write the server's configuration");

    // The server, and every printer look-up of this process, on that socket;
    // before the first printer look-up. No other default printer may interfere.
    const QString socket = Path(QStringLiteral("run/cups.sock"));
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    FCupsd = std::make_unique<QProcess>();
    FCupsd->setProcessChannelMode(QProcess::MergedChannels);
    FCupsd->start(Tool(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("etc/cupsd.conf")),
                   QStringLiteral("-s"), Path(QStringLiteral("etc/cups-files.conf"))});
    if (!FCupsd->waitForStarted(10000))
      return FCupsd->errorString();
    qInfo("cupsd started, PID %lld, socket %s", FCupsd->processId(), qPrintable(socket));

    bool running = false;
    QElapsedTimer waited;
    waited.start();
    while (!running && waited.elapsed() < 20000 && FCupsd->state() == QProcess::Running) {
      running = RunCups(QStringLiteral("lpstat"), {QStringLiteral("-r")}).Output.contains(QLatin1String("is running"));
      if (!running)
        QThread::msleep(50);
    }
    if (!running)
      return QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(FCupsd->readAll()) +
             QString::fromLocal8Bit(ReadFile(Path(QStringLiteral("log/error_log"))));

    for (const QString &queue : queues) {
      const TRun added =
          RunCups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                              QStringLiteral("cups-pdf:/") + queue, QStringLiteral("-m"),
                                              QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
      if (added.ExitCode != 0)
        return added.Output;
    }
    if (!queues.isEmpty()) {
      const TRun defaulted = RunCups(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queues.constFirst()});
      if (defaulted.ExitCode != 0)
        return defaulted.Output;
    }
    return {};
  }

  void Stop()
  {
    if (!FCupsd || FCupsd->state() == QProcess::NotRunning)
      return;
    FCupsd->terminate();
    if (!FCupsd->waitForFinished(10000)) {
      FCupsd->kill();
      FCupsd->waitForFinished(5000);
    }
  }

  bool Running() const
  {
    return FCupsd && FCupsd->state() == QProcess::Running;
  }

  /// A path inside the server's folder.
  QString Path(const QString &relative) const
  {
    return FFolder->filePath(relative);
  }

  /// The spooled documents (d<job>-001), in job order.
  QStringList SpooledDocuments() const
  {
    QStringList files =
        QDir(Path(QStringLiteral("spool"))).entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name);
    for (QString &file : files)
      file = Path(QStringLiteral("spool/") + file);
    return files;
  }

private:
  // The folder outlives the server: members are destroyed in reverse order,
  // and a QProcess that is destroyed kills its process.
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<QProcess> FCupsd;
};

} // namespace TestCups
