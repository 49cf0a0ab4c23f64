// Downloads against a loopback HTTP server run inside the test: bodies
// arrive byte for byte, and every failure (error status, stalled or missing
// server, cut-off body, refused redirect, unwritable target, a body over its
// cap, a transfer past its deadline) gives false and leaves an existing
// target as it was.

#include "web/CommonNetUtils.h"

#include "store/uSafeFile.h"

#include "TestFiles.h"
#include "TestLoopbackSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Appends the 256 byte values from 0 to 255 in order, then the four-byte line-ending tail, so the
// 260-byte body shows whether any byte on the way to disk is dropped, altered or translated.
QByteArray AllByteValues()
{
  QByteArray bytes;
  for (int i = 0; i < 256; ++i)
    bytes.append(char(i));
  // A CR LF pair and a lone LF must not be translated either.
  return bytes + "\r\n\n\r";
}

// The fixed seed gives the same bytes on every run. A failing row can be repeated, and
// RandomBytes(Cap) and RandomBytes(Cap + 1) agree on their first Cap bytes.
QByteArray RandomBytes(int size)
{
  // No zero fill is needed because the loop below overwrites every byte.
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(20130222);
  for (char &b : bytes)
    b = char(generator.bounded(256));
  return bytes;
}

// Each test writes this to the target before downloading. Finding it unchanged after a failed
// download proves that the failure left the target alone.
const QByteArray OldContents = "old file that must survive";

/// The cap of the downloads that test caps.
constexpr qint64 Cap = 10000;

} // namespace

// init gives every test function a fresh loopback server and a fresh temporary folder. cleanup
// undoes the process-wide download timeout and free-space setting, so one test's values never
// reach the next.
class TestNetUtils : public QObject
{
  Q_OBJECT

  std::unique_ptr<TLoopbackSite> FServer;
  // Holds only the target and the local source files some rows write, so FolderEntries can show
  // that no partial or temporary file is left next to the target.
  std::unique_ptr<QTemporaryDir> FDir;

  // Every test downloads to this same path inside the current temporary folder.
  QString Target() const { return FDir->filePath(QStringLiteral("target.bin")); }
  // Drops the leading '/' of the path before appending it to Base(); for example, "/file" appends
  // "file".
  QString Address(const QByteArray &path) const { return FServer->Base() + QString::fromLatin1(path.mid(1)); }
  QStringList FolderEntries() const
  {
    // Hidden entries are listed too, so a hidden leftover file would still make the comparisons
    // fail.
    return QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  /// A port nothing listens on.
  static quint16 ClosedPort()
  {
    // Binds a free localhost port and releases it at once. The port number is then one that no
    // server in the test listens on.
    QTcpServer probe;
    // Returns 0 when no port can be bound. The caller checks for 0 and fails the row instead of
    // connecting anywhere.
    if (!probe.listen(QHostAddress::LocalHost))
      return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
  }

private slots:
  void init()
  {
    // A new server per test means answers, stalls and recorded requests from one test never leak
    // into another.
    FServer = std::make_unique<TLoopbackSite>();
    QVERIFY(FServer->Start());
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // A short idle timeout of 500 ms lets the stalled rows fail within a fraction of a second.
    SetDownloadTimeout(500);
  }

  void cleanup()
  {
    // Both process-wide settings are reset before the server and folder go away. A test that
    // failed halfway still leaves no timeout or space limit behind.
    SetDownloadTimeout(0);
    SetSafeFileSpaceForTests(-1);
    FServer.reset();
    FDir.reset();
  }

  void downloadsBodyExactly_data()
  {
    // Each row pairs the raw bytes the server sends with the body that must end up on disk.
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("body");

    const QByteArray binary = AllByteValues();
    QTest::newRow("every byte value") << HttpResponse(200, binary) << binary;
    const QByteArray large = RandomBytes(3 * 1024 * 1024 + 17);
    QTest::newRow("several megabytes") << HttpResponse(200, large) << large;
    QTest::newRow("empty body") << HttpResponse(200, QByteArray()) << QByteArray();
    // The chunks of 4 and 6 bytes, "[Orn" and "avel]\n", join into the 10-byte body; the zero-size
    // chunk ends it.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                           "4\r\n[Orn\r\n6\r\navel]\n\r\n0\r\n\r\n")
                             << QByteArray("[Ornavel]\n");
    // With HTTP/1.0 and no Content-Length, only the server closing the connection marks the end of
    // the body.
    QTest::newRow("length given by the closing connection") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") + binary << binary;
  }

  void downloadsBodyExactly()
  {
    QFETCH(QByteArray, response);
    QFETCH(QByteArray, body);
    FServer->Answer("/file", response);
    // Filling the target first means success must replace the old contents entirely, with no
    // leftover tail.
    WriteBytes(Target(), OldContents);

    QVERIFY(DownloadFile(Address("/file"), Target()));
    QCOMPARE(ReadBytes(Target()), body);
    // Only the target may remain in the folder after success, with no temporary file beside it.
    QCOMPARE(FolderEntries(), QStringList{QFileInfo(Target()).fileName()});
  }

  void followsRedirectsWithinTheSite()
  {
    // The redirect's own body must not end up in the file.
    FServer->Answer("/old", HttpResponse(301, "moved", "Location: /new\r\n"));
    // The first hop uses a relative Location and the second an absolute one on the same server.
    // The 301 and the 302 are each followed.
    FServer->Answer("/new", HttpResponse(302, "moved again", "Location: " + Address("/file").toLatin1() + "\r\n"));
    FServer->Answer("/file", HttpResponse(200, "installer"));

    QVERIFY(DownloadFile(Address("/old"), Target()));
    QCOMPARE(ReadBytes(Target()), QByteArray("installer"));
  }

  void failureKeepsTarget_data()
  {
    // Each kind selects a different way for the download to fail in failureKeepsTarget.
    QTest::addColumn<QString>("kind");
    QTest::newRow("404") << "404";
    QTest::newRow("500") << "500";
    QTest::newRow("stalled server") << "stalled";
    QTest::newRow("headers then stall") << "stalled body";
    QTest::newRow("closed port") << "closed port";
    QTest::newRow("body shorter than its length") << "short body";
    QTest::newRow("redirect to another scheme") << "ftp redirect";
    QTest::newRow("redirect to a local file") << "file redirect";
    QTest::newRow("endless redirects") << "redirect loop";
    QTest::newRow("300 without a redirect") << "300";
    QTest::newRow("local file address") << "file address";
    QTest::newRow("disk full") << "disk full";
  }

  void failureKeepsTarget()
  {
    QFETCH(QString, kind);
    // Most kinds keep this address; "closed port" and "file address" replace it.
    QString address = Address("/file");
    if (kind == QLatin1String("404")) {
      FServer->Answer("/file", HttpResponse(404, "<html>Not Found</html>"));
    } else if (kind == QLatin1String("500")) {
      FServer->Answer("/file", HttpResponse(500, "<html>Internal Server Error</html>"));
    } else if (kind == QLatin1String("stalled")) {
      FServer->Stall("/file");
    } else if (kind == QLatin1String("stalled body")) {
      // The response announces 100 bytes but sends 11 and keeps the connection open, so only the
      // idle timeout can end the transfer.
      FServer->Answer("/file", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst bytes", true);
    } else if (kind == QLatin1String("closed port")) {
      const quint16 port = ClosedPort();
      QVERIFY(port != 0);
      address = QStringLiteral("http://127.0.0.1:%1/file").arg(port);
    } else if (kind == QLatin1String("short body")) {
      // The server closes after 9 bytes of the 1000 announced, so the body arrives cut off.
      FServer->Answer("/file", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly this");
    } else if (kind == QLatin1String("ftp redirect")) {
      FServer->Answer("/file", HttpResponse(302, QByteArray(), "Location: ftp://127.0.0.1/file\r\n"));
    } else if (kind == QLatin1String("file redirect")) {
      const QString source = FDir->filePath(QStringLiteral("source.txt"));
      WriteBytes(source, "local");
      FServer->Answer("/file",
                      HttpResponse(302, QByteArray(), "Location: " + QUrl::fromLocalFile(source).toEncoded() + "\r\n"));
    } else if (kind == QLatin1String("redirect loop")) {
      // The page redirects to itself, so the chain never reaches a body.
      FServer->Answer("/file", HttpResponse(302, QByteArray(), "Location: /file\r\n"));
    } else if (kind == QLatin1String("300")) {
      FServer->Answer("/file", HttpResponse(300, "choose one yourself"));
    } else if (kind == QLatin1String("file address")) {
      const QString source = FDir->filePath(QStringLiteral("source.txt"));
      WriteBytes(source, "local");
      address = QUrl::fromLocalFile(source).toString();
    } else if (kind == QLatin1String("disk full")) {
      FServer->Answer("/file", HttpResponse(200, RandomBytes(5000)));
      // The space allowed, 1000 bytes, is less than the 5000-byte body.
      SetSafeFileSpaceForTests(1000);
    }
    WriteBytes(Target(), OldContents);
    // Taken after the target is written, so any file the failed download adds or removes changes
    // the listing.
    const QStringList before = FolderEntries();

    QVERIFY(!DownloadFile(address, Target()));
    QCOMPARE(ReadBytes(Target()), OldContents);
    QCOMPARE(FolderEntries(), before);
  }

  void bodyOverTheCapIsRefused_data()
  {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("holdOpen");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");

    // A body of exactly Cap bytes must pass, and one of Cap + 1 bytes must be refused. This checks
    // both sides of the limit.
    const QByteArray atCap = RandomBytes(Cap);
    const QByteArray overCap = RandomBytes(Cap + 1);
    // A response with no length: its end is known only when the connection closes.
    const QByteArray closing = "HTTP/1.0 200 OK\r\n\r\n";
    QTest::newRow("length at the cap") << HttpResponse(200, atCap) << false << atCap << true;
    QTest::newRow("chunked, at the cap") << ChunkedResponse(atCap) << false << atCap << true;
    QTest::newRow("closing connection, at the cap") << closing + atCap << false << atCap << true;
    QTest::newRow("length over the cap") << HttpResponse(200, overCap) << false << QByteArray() << false;
    QTest::newRow("chunked, over the cap") << ChunkedResponse(overCap) << false << QByteArray() << false;
    QTest::newRow("closing connection, over the cap") << closing + overCap << false << QByteArray() << false;
    // Refused on its announced length, before the body comes.
    QTest::newRow("length over the cap, body held back")
        << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Cap + 1) + "\r\n\r\nfirst bytes" << true
        << QByteArray() << false;
    // Refused as the bytes pass the cap, not when the server stops sending.
    QTest::newRow("chunked past the cap, then held")
        << ChunkedResponse(overCap).chopped(5) << true << QByteArray() << false;
  }

  void bodyOverTheCapIsRefused()
  {
    QFETCH(QByteArray, response);
    QFETCH(bool, holdOpen);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    // The held-open rows would fail on the idle timeout too, but only later.
    SetDownloadTimeout(5000);
    FServer->Answer("/file", response, holdOpen);
    WriteBytes(Target(), OldContents);

    QElapsedTimer clock;
    clock.start();
    // The first limit is the body cap. The second is the one overallDeadline sets to 800.
    QCOMPARE(DownloadFile(Address("/file"), Target(), TDownloadLimits{Cap, -1}), accepted);
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()).constData());
    // A refused body must leave the old contents; an accepted one must match exactly.
    QCOMPARE(ReadBytes(Target()), accepted ? body : OldContents);
    QCOMPARE(FolderEntries(), QStringList{QFileInfo(Target()).fileName()});
  }

  void overallDeadline_data()
  {
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<bool>("accepted");
    // 40 bytes of body: 4 s at one byte every 100 ms, 0.2 s at one every 5 ms.
    QTest::newRow("body trickling past the deadline") << 100 << false;
    // At 5 ms per byte the 40 bytes take about 0.2 s, well inside the deadline.
    QTest::newRow("body trickling in before the deadline") << 5 << true;
  }

  void overallDeadline()
  {
    QFETCH(int, intervalMs);
    QFETCH(bool, accepted);
    const QByteArray body(40, 'x');
    // Bytes keep moving: the idle timeout never fires, only the deadline can.
    SetDownloadTimeout(1000);
    FServer->Trickle("/file", HttpResponse(200, body), intervalMs);
    WriteBytes(Target(), OldContents);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DownloadFile(Address("/file"), Target(), TDownloadLimits{-1, 800}), accepted);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(ReadBytes(Target()), accepted ? body : OldContents);
    QCOMPARE(FolderEntries(), QStringList{QFileInfo(Target()).fileName()});
    if (!accepted) {
      // The bounds bracket the 800 ms deadline: the transfer must end near it, long before the 4 s
      // the body needs.
      QVERIFY2(elapsed >= 700 && elapsed < 2500, QByteArray::number(elapsed).constData());
      // The transfer was dropped, not left running.
      QTRY_COMPARE(FServer->HungUp, QList<QByteArray>{"/file"});
    }
  }

  void failureCreatesNoFile()
  {
    // Unlike failureKeepsTarget, no target exists beforehand.
    FServer->Answer("/file", HttpResponse(404, "missing"));
    QVERIFY(!DownloadFile(Address("/file"), Target()));
    QVERIFY(!QFileInfo::exists(Target()));
    // The folder must stay empty, so even a temporary file would fail the test.
    QVERIFY(FolderEntries().isEmpty());
  }

  void targetInMissingFolder()
  {
    FServer->Answer("/file", HttpResponse(200, "body"));
    const QString target = FDir->filePath(QStringLiteral("no such folder/target.bin"));
    // The download must fail without creating the missing folder; the next two lines check that.
    QVERIFY(!DownloadFile(Address("/file"), target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(QFileInfo(target).path()));
  }

  void requestCarriesProgramNameAndShowsHourglass()
  {
    FServer->Answer("/file", HttpResponse(200, "body"));
    // No override cursor may be set beforehand, so any cursor seen later comes from the download.
    QVERIFY(!QGuiApplication::overrideCursor());

    QVERIFY(DownloadFile(Address("/file"), Target()));
    // (Qt may send a request again on a fresh connection; each one counts.)
    QVERIFY(!FServer->Requests.isEmpty());
    // Expects the executable's file name as the agent value. The check below accepts it either
    // followed by CRLF or as the last header of the head.
    const QByteArray agent =
        "\r\nUser-Agent: " + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    for (const QByteArray &head : std::as_const(FServer->Requests)) {
      QVERIFY2(head.startsWith("GET /file HTTP/1.1\r\n"), head.constData());
      QVERIFY2(head.contains(agent + "\r\n") || head.endsWith(agent), head.constData());
    }
    // The server records an entry for each request; none may be false. The next line checks that
    // the cursor is gone after the download.
    QVERIFY(!FServer->WaitCursorShown.contains(false));
    QVERIFY(!QGuiApplication::overrideCursor());
  }
};

QTEST_MAIN(TestNetUtils)
#include "tst_netutils.moc"
