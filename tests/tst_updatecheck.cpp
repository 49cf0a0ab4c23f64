// The update check against a loopback site: reading the update list, the
// fallbacks when it cannot be fetched (also when it is too long or too
// slow), refused installer names, what the window shows for each outcome,
// and the installer's address and size cap.

#include "store/uAppPaths.h"
#include "store/uCp1251.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include "TestLoopbackSite.h"

#include "TestFiles.h"
#include "uVersion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

/// The program's own release and a later one, as the update list names them.
const QByteArray ThisRelease = ProgramReleaseVersion.toLatin1();
// Runs the update check against a TLoopbackSite started fresh for each test, with the program
// folder redirected to a temporary folder so the saved list can be inspected. init points the
// product address and the program folder at these, and cleanup clears each override, so no setting
// leaks from one test into the next. GetLastVersionInfo fetches the list and parses it into an
// importance and an installer name, or gives the "000" marker when the fetch fails. DecideUpdate
// turns those outputs and the silent flag into a TUpdateAction, and UpdateQuestion gives the text
// for that action. InstallerAddress and DownloadInstaller fetch the installer to a path the user
// chose. LaterRelease differs from ThisRelease by a major number one higher.
const QByteArray LaterRelease = "2013-" + QByteArray::number(ORNAVEL_VERSION_MAJOR + 1) + ".0.0.0";

// Builds an update list as CRLF-separated INI text, with the three keys in one [Ornavel] section.
// Any value may be empty, which the rows use to test blanks.
QByteArray List(const QByteArray &lastVersion, const QByteArray &importance, const QByteArray &setupFileName)
{
  return "[Ornavel]\r\nLastVersion=" + lastVersion + "\r\nImportance=" + importance +
         "\r\nSetupFileName=" + setupFileName + "\r\n";
}

/// Every request asked for `path` (Qt may repeat a request on a fresh connection).
bool OnlyAskedFor(const QList<QByteArray> &paths, const QByteArray &path)
{
  // An empty list of requests fails, so a check that never reached the site cannot pass; repeats
  // of the same path still pass.
  return !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [&](const QByteArray &p) { return p == path; });
}

/// A list offering the installer `name` as an important update.
QByteArray Offering(const QByteArray &name)
{
  // The exact spelling Critical is what DecideUpdate turns into the important offer; other
  // spellings get the ordinary one.
  return List(LaterRelease, "Critical", name);
}

/// A list offering `name`, padded with a comment to `size` bytes.
QByteArray OfferingOfSize(const QByteArray &name, qint64 size)
{
  // leftJustified pads with ';' up to size and never cuts, so a size below the list's own length
  // leaves the list as it is. The padding comes after the last CRLF, which makes the tail one INI
  // comment line.
  return Offering(name).leftJustified(size, ';');
}

} // namespace

class TestUpdateCheck : public QObject
{
  Q_OBJECT

  std::unique_ptr<TLoopbackSite> FSite;
  // SetProgramFolderOverride points the program folder here, so the saved list and any leftover
  // files can be listed after each check.
  std::unique_ptr<QTemporaryDir> FProgramFolder;

  // The list is saved under the same file name it is fetched by from the site.
  QString ListPath() const { return FProgramFolder->filePath(QStringLiteral("last_versions.ini")); }

private slots:
  void init()
  {
    FSite = std::make_unique<TLoopbackSite>();
    QVERIFY(FSite->Start());
    SetProductSiteUrl(FSite->Base());
    FProgramFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FProgramFolder->isValid());
    SetProgramFolderOverride(FProgramFolder->path());
    // The download timeout is kept short so failing fetches end quickly; listNotFetched and
    // installerOverTheCap time their own calls against it.
    SetDownloadTimeout(2000);
  }

  // Clears each override set by init or by a test, so a deadline or a size cap from one test never
  // reaches the next.
  void cleanup()
  {
    SetProductSiteUrl(QString());
    SetProgramFolderOverride(QString());
    SetDownloadTimeout(0);
    SetUpdateDeadline(0);
    SetInstallerMaxBytesForTests(-1);
    FSite.reset();
    FProgramFolder.reset();
  }

  void readsList_data()
  {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("importance");
    QTest::addColumn<QString>("setupFileName");

    const QString name = QStringLiteral("Ornavel_2013_2.2.3.exe");
    // The same version means up to date: both outputs come back empty, even though the list names
    // an important installer.
    QTest::newRow("same version") << List(ThisRelease, "Critical", name.toLatin1()) << ""
                                  << "";
    // Section and key names match in any case, the blanks around a value are dropped, and bare LF
    // line endings are read.
    QTest::newRow("same version, names in other case, blanks, LF")
        << "[ornavel]\nlastversion = " + ThisRelease + " \nSETUPFILENAME=x.exe\n"
        << ""
        << "";
    QTest::newRow("newer version") << List(LaterRelease, "Critical", name.toLatin1()) << "Critical" << name;
    // An older version is offered as well, and so is one with a suffix, so only an exact match
    // with this release counts as up to date.
    QTest::newRow("older version") << List("2012-1.0.0.0", "Normal", name.toLatin1()) << "Normal" << name;
    QTest::newRow("version with a suffix") << List(ThisRelease + " beta", "", name.toLatin1()) << "" << name;
    QTest::newRow("no LastVersion") << QByteArray("[Ornavel]\r\nSetupFileName=" + name.toLatin1() + "\r\n") << ""
                                    << name;
    QTest::newRow("lower-case critical") << List(LaterRelease, "critical", name.toLatin1()) << "critical" << name;
    // A missing or empty installer name leaves the importance as listed. DecideUpdate then still
    // reports up to date, despite the Critical left over.
    QTest::newRow("empty SetupFileName") << List(LaterRelease, "Critical", "") << "Critical"
                                         << "";
    QTest::newRow("no SetupFileName") << "[Ornavel]\r\nLastVersion=" + LaterRelease + "\r\nImportance=Critical\r\n"
                                      << "Critical"
                                      << "";
    QTest::newRow("other section only") << QByteArray("[Other]\r\nLastVersion=9\r\nSetupFileName=x.exe\r\n") << ""
                                        << "";
    // An empty list was still fetched, so both outputs are empty rather than the "000" failure
    // marker.
    QTest::newRow("empty list") << QByteArray() << ""
                                << "";
    // The list is INI text in Windows-1251, as every INI file of the program.
    QTest::newRow("name with blanks and Cyrillic")
        << Offering(EncodeWindows1251(QStringLiteral("Орнавел 2013 (2.2.3).exe"))) << "Critical"
        << QStringLiteral("Орнавел 2013 (2.2.3).exe");
    QTest::newRow("name with dots") << Offering("setup.v2.2.3.exe") << "Critical"
                                    << "setup.v2.2.3.exe";
    // 251 n's and ".exe" make 255 characters, the longest name accepted; one more n is refused in
    // the last row.
    const QByteArray longest = QByteArray(251, 'n') + ".exe";
    QTest::newRow("name of 255 characters") << Offering(longest) << "Critical" << QString::fromLatin1(longest);
    // The size cap is inclusive: a list of exactly UpdateListMaxBytes is read, while one byte more
    // makes the fetch fail in listNotFetched.
    QTest::newRow("list of exactly 64 KiB") << OfferingOfSize("setup.exe", UpdateListMaxBytes) << "Critical"
                                            << "setup.exe";

    // An installer name is a file name, never a path; the list naming one
    // that is refused is damaged.
    const QString damaged = ListDamaged;
    // Each refused name keeps the importance and replaces the name with the ListDamaged marker,
    // which DecideUpdate maps to ShowDamaged.
    QTest::newRow("parent folder") << Offering("../setup.exe") << "Critical" << damaged;
    QTest::newRow("bare parent") << Offering("..") << "Critical" << damaged;
    QTest::newRow("current folder") << Offering(".") << "Critical" << damaged;
    QTest::newRow("sub-folder") << Offering("downloads/setup.exe") << "Critical" << damaged;
    QTest::newRow("backslash folder") << Offering("..\\..\\Windows\\setup.exe") << "Critical" << damaged;
    QTest::newRow("absolute Unix path") << Offering("/tmp/setup.exe") << "Critical" << damaged;
    QTest::newRow("drive letter") << Offering("C:\\setup.exe") << "Critical" << damaged;
    QTest::newRow("drive-relative") << Offering("C:setup.exe") << "Critical" << damaged;
    QTest::newRow("network share") << Offering("\\\\server\\share\\setup.exe") << "Critical" << damaged;
    QTest::newRow("control character") << Offering("setup\x01.exe") << "Critical" << damaged;
    QTest::newRow("name of 256 characters") << Offering("n" + longest) << "Critical" << damaged;
  }

  void readsList()
  {
    QFETCH(QByteArray, list);
    QFETCH(QString, importance);
    QFETCH(QString, setupFileName);
    FSite->Serve("/last_versions.ini", list);

    // Both outputs start non-empty, so the comparisons prove GetLastVersionInfo overwrites each of
    // them, even with an empty string.
    QString gotImportance = QStringLiteral("stale");
    QString gotSetup = QStringLiteral("stale");
    GetLastVersionInfo(gotImportance, gotSetup);
    QCOMPARE(gotSetup, setupFileName);
    QCOMPARE(gotImportance, importance);
    QVERIFY2(OnlyAskedFor(FSite->Paths, "/last_versions.ini"), FSite->Paths.join(" ").constData());
    // The list stays in the program's folder as it came.
    QCOMPARE(ReadBytes(ListPath()), list);
  }

  void listNotFetched_data()
  {
    QTest::addColumn<QByteArray>("response"); // none: nothing listens
    QTest::addColumn<int>("trickleMs");
    const QByteArray overCap = OfferingOfSize("setup.exe", UpdateListMaxBytes + 1);
    QTest::newRow("list missing on the site (404)") << HttpResponse(404, "Not Found") << 0;
    // An empty response makes the test destroy the site, so the request meets a closed port.
    QTest::newRow("site unreachable") << QByteArray() << 0;
    QTest::newRow("list over 64 KiB, length announced") << HttpResponse(200, overCap) << 0;
    QTest::newRow("list over 64 KiB, chunked") << ChunkedResponse(overCap) << 0;
    // With no length and no chunks, the body ends only when the connection closes, so the cap has
    // to be kept by counting bytes as they arrive.
    QTest::newRow("list over 64 KiB, length given by the closing connection")
        << "HTTP/1.0 200 OK\r\n\r\n" + overCap << 0;
    // 8 s at one byte every 100 ms: never idle, but past the deadline.
    QTest::newRow("list trickling past the deadline") << HttpResponse(200, Offering("setup.exe")) << 100;
  }

  void listNotFetched()
  {
    QFETCH(QByteArray, response);
    QFETCH(int, trickleMs);
    if (response.isEmpty())
      FSite.reset(); // its port is closed now
    else if (trickleMs > 0)
      FSite->Trickle("/last_versions.ini", response, trickleMs);
    else
      FSite->Answer("/last_versions.ini", response);
    // The overall deadline of 1000 is shorter than the download timeout of 2000 from init. Only
    // this deadline can end the trickling row, and it has to do so within the 4000 ms the test
    // allows.
    SetUpdateDeadline(1000);
    // A list left by an earlier check offers an update; it must not be read.
    const QByteArray earlier = Offering("old_setup.exe");
    // The earlier list is written before the check, so the comparison below shows that a failed
    // fetch neither reads it nor overwrites it.
    WriteBytes(ListPath(), earlier);

    QElapsedTimer clock;
    clock.start();
    QString importance = QStringLiteral("stale");
    QString setup;
    GetLastVersionInfo(importance, setup);
    QVERIFY2(clock.elapsed() < 4000, QByteArray::number(clock.elapsed()).constData());
    // "000" is the failure marker given in place of an installer name; the importance is cleared
    // from "stale".
    QCOMPARE(setup, QStringLiteral("000"));
    QCOMPARE(importance, QString());
    QCOMPARE(ReadBytes(ListPath()), earlier);
    // Only the list file may remain, so a failed or oversize fetch leaves no partial or extra file
    // beside it.
    QCOMPARE(QDir(FProgramFolder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{UpdateListFileName});
    QCOMPARE(DecideUpdate(false, importance, setup), TUpdateAction::ShowFailed);
  }

  // No list is served and none was saved before. The check still reports "000" and creates no file
  // at all.
  void listNotFetchedWithoutEarlierList()
  {
    QString importance;
    QString setup;
    GetLastVersionInfo(importance, setup);
    QCOMPARE(setup, QStringLiteral("000"));
    QVERIFY(!QFileInfo::exists(ListPath()));
    QCOMPARE(QDir(FProgramFolder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  // An address that ends in a folder name without a slash keeps that name: the list is asked for
  // under /ornavel/, not at the site root.
  void siteAddressWithoutTrailingSlash()
  {
    SetProductSiteUrl(FSite->Base() + QStringLiteral("ornavel"));
    FSite->Serve("/ornavel/last_versions.ini", List(ThisRelease, "", ""));

    QString importance;
    QString setup;
    GetLastVersionInfo(importance, setup);
    // The list names this release, so the installer name comes back empty.
    QCOMPARE(setup, QString());
    QVERIFY2(OnlyAskedFor(FSite->Paths, "/ornavel/last_versions.ini"), FSite->Paths.join(" ").constData());
  }

  void decision_data()
  {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("importance");
    QTest::addColumn<QString>("setupFileName");
    QTest::addColumn<TUpdateAction>("action");
    QTest::addColumn<QString>("question");

    const QString important = QStringLiteral("Є доступні ВАЖЛИВІ оновлення програми!\rДля коректного заповнення "
                                             "додатків ВКРАЙ НЕОБХІДНО оновити версію!\r\rСкачати?");
    const QString ordinary =
        QStringLiteral("Є доступні оновлення програми! Рекомендується оновити версію!\r\rСкачати?");
    // Up-to-date and failed checks show a message on demand but nothing when silent; offers are
    // made either way.
    QTest::newRow("on demand, up to date") << false << ""
                                           << "" << TUpdateAction::ShowUpToDate << "";
    QTest::newRow("on demand, up to date, importance left over") << false << "Critical"
                                                                 << "" << TUpdateAction::ShowUpToDate << "";
    QTest::newRow("on demand, list not fetched") << false << ""
                                                 << "000" << TUpdateAction::ShowFailed << "";
    QTest::newRow("silent, up to date") << true << ""
                                        << "" << TUpdateAction::Nothing << "";
    QTest::newRow("silent, list not fetched") << true << ""
                                              << "000" << TUpdateAction::Nothing << "";
    QTest::newRow("silent, Critical") << true << "Critical"
                                      << "setup.exe" << TUpdateAction::OfferImportant << important;
    QTest::newRow("on demand, Critical") << false << "Critical"
                                         << "setup.exe" << TUpdateAction::OfferImportant << important;
    // Only the exact spelling Critical earns the important offer; critical, CRITICAL and a blank
    // importance all get the ordinary one.
    QTest::newRow("silent, critical") << true << "critical"
                                      << "setup.exe" << TUpdateAction::OfferOrdinary << ordinary;
    QTest::newRow("on demand, CRITICAL") << false << "CRITICAL"
                                         << "setup.exe" << TUpdateAction::OfferOrdinary << ordinary;
    QTest::newRow("on demand, no importance") << false << ""
                                              << "setup.exe" << TUpdateAction::OfferOrdinary << ordinary;
    // Only the exact string "000" marks a failed fetch; "0000" is taken as an installer name and
    // offered.
    QTest::newRow("installer named like the marker's digits") << false << ""
                                                              << "0000" << TUpdateAction::OfferOrdinary << ordinary;
    // A refused name is reported on demand and passed over when silent.
    QTest::newRow("on demand, refused installer name")
        << false << "Critical" << ListDamaged << TUpdateAction::ShowDamaged << "";
    QTest::newRow("silent, refused installer name")
        << true << "Critical" << ListDamaged << TUpdateAction::Nothing << "";
  }

  void decision()
  {
    QFETCH(bool, silent);
    QFETCH(QString, importance);
    QFETCH(QString, setupFileName);
    QFETCH(TUpdateAction, action);
    QFETCH(QString, question);
    QCOMPARE(DecideUpdate(silent, importance, setupFileName), action);
    // In these rows UpdateQuestion gives text only for the two offers, and an empty string for
    // every other action.
    QCOMPARE(UpdateQuestion(action), question);
  }

  void installerDownload_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("requestPath");
    // The name goes under downloads/ and is percent-encoded as one path segment: a blank becomes
    // %20, and '#', '?', '=' and '%' are escaped so that none of them starts a fragment or a
    // query.
    QTest::newRow("plain") << "Ornavel_2013_2.2.3.exe" << QByteArray("/downloads/Ornavel_2013_2.2.3.exe");
    QTest::newRow("blanks") << "Ornavel setup.exe" << QByteArray("/downloads/Ornavel%20setup.exe");
    QTest::newRow("characters with a meaning in addresses")
        << "setup#1?x=%.exe" << QByteArray("/downloads/setup%231%3Fx%3D%25.exe");
    QTest::newRow("Cyrillic") << "Орнавел.exe"
                              << QByteArray("/downloads/%D0%9E%D1%80%D0%BD%D0%B0%D0%B2%D0%B5%D0%BB.exe");
  }

  void installerDownload()
  {
    QFETCH(QString, name);
    QFETCH(QByteArray, requestPath);
    // A 5008-byte body, compared byte for byte once it is saved.
    const QByteArray installer = QByteArray("MZ\x90\0\3\0\0\0", 8) + QByteArray(5000, '\xCC');
    FSite->Serve(requestPath, installer);
    // The file is saved where the user chose, under a name unrelated to the served one.
    const QString chosen = FProgramFolder->filePath(QStringLiteral("saved by the user.exe"));

    // Base() ends in a slash, so the path's leading slash is dropped to build the expected
    // address.
    QCOMPARE(InstallerAddress(name), FSite->Base() + QString::fromLatin1(requestPath.mid(1)));
    QVERIFY(DownloadInstaller(name, chosen));
    QVERIFY2(OnlyAskedFor(FSite->Paths, requestPath), FSite->Paths.join(" ").constData());
    QCOMPARE(ReadBytes(chosen), installer);
  }

  void installerOverTheCap_data()
  {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<qint64>("cap"); // the installer's own when negative
    QTest::addColumn<bool>("accepted");
    const QByteArray installer(5000, '\xCC');
    // Announced at 512 MiB and a byte: refused before a byte of it is fetched.
    QTest::newRow("length announced over 512 MiB")
        << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(InstallerMaxBytes + 1) + "\r\n\r\nMZ"
        << qint64(-1) << false;
    // Without a length the bytes are counted; a smaller cap spares a 512 MiB transfer.
    QTest::newRow("chunked over the cap") << ChunkedResponse(installer) << qint64(4999) << false;
    // The installer cap is inclusive: a 5000-byte body passes a cap of 5000 and fails a cap of
    // 4999.
    QTest::newRow("chunked at the cap") << ChunkedResponse(installer) << qint64(5000) << true;
  }

  void installerOverTheCap()
  {
    QFETCH(QByteArray, response);
    QFETCH(qint64, cap);
    QFETCH(bool, accepted);
    // A negative cap restores the installer's own limit, as cleanup also does for the next test.
    SetInstallerMaxBytesForTests(cap);
    // The held-open row would fail on the idle timeout too, but only later.
    SetDownloadTimeout(5000);
    // The last argument keeps the connection open after the response. The announced-length row
    // sends two bytes and then waits, so only a refusal on the header can end it inside 3000 ms,
    // before the 5000 timeout.
    FSite->Answer("/downloads/setup.exe", response, true);
    const QString chosen = FProgramFolder->filePath(QStringLiteral("setup.exe"));
    // An older file at the chosen path must come through a refused download unchanged.
    WriteBytes(chosen, "an older installer");

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DownloadInstaller(QStringLiteral("setup.exe"), chosen), accepted);
    QVERIFY2(clock.elapsed() < 3000, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(ReadBytes(chosen), accepted ? QByteArray(5000, '\xCC') : QByteArray("an older installer"));
    // Accepted or not, only the chosen file remains in the folder, so a refused download leaves no
    // partial file behind.
    QCOMPARE(QDir(FProgramFolder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("setup.exe")});
  }
};

// QtTest runs each slot between init and cleanup, in the order the slots are declared.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
