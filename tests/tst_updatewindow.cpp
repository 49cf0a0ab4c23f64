// The update check as the main window runs it: silently in the background
// at start-up and on demand, against a web site on this machine (also a slow
// one); help and the about box. In a build without the update check only the
// test of its absence runs.

#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include "TestLoopbackSite.h"

#include "TestFiles.h"
#include "TestSupport.h"
#include "uVersion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

/// The program's own release and a later one, as the update list names them.
const QByteArray ThisRelease = ProgramReleaseVersion.toLatin1();
const QByteArray LaterRelease = "2013-" + QByteArray::number(ORNAVEL_VERSION_MAJOR + 1) + ".0.0.0";

#if ORNAVEL_UPDATE_CHECK
constexpr bool UpdateCheckBuilt = true;
#else
constexpr bool UpdateCheckBuilt = false;
#endif

QByteArray List(const QByteArray &lastVersion, const QByteArray &importance, const QByteArray &setupFileName)
{
  return "[Ornavel]\r\nLastVersion=" + lastVersion + "\r\nImportance=" + importance +
         "\r\nSetupFileName=" + setupFileName + "\r\n";
}

} // namespace

class TestUpdateWindow : public QObject
{
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TLoopbackSite> FSite;
  std::unique_ptr<TMainF> FMain;
  QStringList FOpened;

  TMainF &Main() { return *FMain; }

  void Start()
  {
    FMain = std::make_unique<TMainF>();
    FMain->resize(1200, 800);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  /// True while the window's background check runs.
  bool CheckRunning() const { return FMain && FMain->findChild<QObject *>(QStringLiteral("UpdateCheck")); }

private slots:
  void initTestCase()
  {
    ApplySkin(*qApp);
    Dialogs::setScripted(true);
    SetOpenUrlHandler([this](const QString &address) {
      FOpened << address;
      return true;
    });
  }

  void init()
  {
    static const QByteArrayList everyBuild{"updateControlsFollowTheBuild", "helpAndAbout"};
    if (!UpdateCheckBuilt && !everyBuild.contains(QTest::currentTestFunction()))
      QSKIP("built without the update check");
    FFolder = std::make_unique<QTemporaryDir>();
    SetProgramFolderOverride(FFolder->path());
    FSite = std::make_unique<TLoopbackSite>();
    QVERIFY(FSite->Start());
    SetProductSiteUrl(FSite->Base());
    Dialogs::clearScript();
    Dialogs::clearShown();
    Dialogs::setOnShown({});
    FOpened.clear();
  }

  void cleanup()
  {
    FMain.reset();
    SetUpdateDeadline(0);
    SetInstallerMaxBytesForTests(-1);
    Dialogs::setOnShown({});
    SetProductSiteUrl(QString());
    SetProgramFolderOverride(QString());
  }

  void onDemandMessages_data()
  {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const int information = int(Dialogs::Icon::Information);
    const int error = int(Dialogs::Icon::Error);
    QTest::newRow("up to date") << List(ThisRelease, "", "setup.exe") << 0 << UpToDateText << information;
    QTest::newRow("newer without installer") << List(LaterRelease, "", "") << 0 << UpToDateText << information;
    QTest::newRow("no list") << QByteArray() << 0 << CheckFailedText << error;
    QTest::newRow("list over 64 KiB") << List(LaterRelease, "", "setup.exe").leftJustified(UpdateListMaxBytes + 1, ';')
                                      << 0 << CheckFailedText << error;
    // 7 s at one byte every 100 ms; the deadline is 1 s.
    QTest::newRow("list trickling past the deadline")
        << List(LaterRelease, "", "setup.exe") << 100 << CheckFailedText << error;
    // The list names an installer it must not: not "up to date", but damaged.
    QTest::newRow("installer name with a folder")
        << List(LaterRelease, "", "../setup.exe") << 0 << ListDamagedText << error;
    QTest::newRow("installer name of 256 characters")
        << List(LaterRelease, "", QByteArray(252, 'n') + ".exe") << 0 << ListDamagedText << error;
    QTest::newRow("installer name of 255 characters") << List(LaterRelease, "", QByteArray(251, 'n') + ".exe") << 0
                                                      << OrdinaryUpdateQuestion << int(Dialogs::Icon::Warning);
  }

  void onDemandMessages()
  {
    QFETCH(QByteArray, list);
    QFETCH(int, trickleMs);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TSettings settings;
    settings.IssueDate = QDate(2013, 5, 31);
    settings.AutoCheckUpdate = false;
    WriteSettingsFile(settings);
    if (trickleMs > 0)
      FSite->Trickle("/last_versions.ini", HttpResponse(200, list), trickleMs);
    else if (!list.isEmpty())
      FSite->Serve("/last_versions.ini", list);
    SetUpdateDeadline(1000);
    Start();
    Dialogs::clearShown();
    QElapsedTimer clock;
    clock.start();
    Child<QAction>(Main(), "acCheckUpdate")->trigger();
    QVERIFY2(clock.elapsed() < 4000, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(Messages(), QStringList{message});
    QCOMPARE(int(Dialogs::shown().first().MessageIcon), icon);
  }

  void silentCheckAtStartUpShowsOnlyOffers_data()
  {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("question");
    QTest::newRow("up to date") << List(ThisRelease, "", "setup.exe") << QString();
    QTest::newRow("no list") << QByteArray() << QString();
    QTest::newRow("important") << List(LaterRelease, "Critical", "setup.exe") << ImportantUpdateQuestion;
    QTest::newRow("critical in lower case") << List(LaterRelease, "critical", "setup.exe") << OrdinaryUpdateQuestion;
    QTest::newRow("refused installer name") << List(LaterRelease, "Critical", "../setup.exe") << QString();
  }

  void silentCheckAtStartUpShowsOnlyOffers()
  {
    QFETCH(QByteArray, list);
    QFETCH(QString, question);
    if (!list.isEmpty())
      FSite->Serve("/last_versions.ini", list);
    // The tab when the question comes up.
    QWidget *tabAtQuestion = nullptr;
    Dialogs::setOnShown([this, &tabAtQuestion](const Dialogs::TShown &) {
      tabAtQuestion = Child<QTabWidget>(*FMain, "sPageControl1")->currentWidget();
    });
    Dialogs::setNextAnswer(QMessageBox::No);
    Start();
    QTRY_VERIFY(!CheckRunning());
    QCOMPARE(Messages(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
      QCOMPARE(tabAtQuestion, Child<QWidget>(Main(), "tshHelp"));
      QCOMPARE(Dialogs::shown().last().MessageIcon, Dialogs::Icon::Warning);
    }
    QVERIFY(QFile::exists(ProgramFile(UpdateListFileName)) == !list.isEmpty());
  }

  void switchedOffMeansNoCheckAtStartUp()
  {
    TSettings settings;
    settings.IssueDate = QDate(2013, 5, 31);
    settings.AutoCheckUpdate = false;
    WriteSettingsFile(settings);
    FSite->Serve("/last_versions.ini", List(LaterRelease, "Critical", "setup.exe"));
    Start();
    QVERIFY(!CheckRunning());
    WaitIdle();
    QVERIFY(!Child<QCheckBox>(Main(), "cbAutoCheckUpdate")->isChecked());
    QVERIFY(FSite->Paths.isEmpty());
    QVERIFY(Messages().isEmpty());
    // Switching it on again is saved at once.
    Child<QCheckBox>(Main(), "cbAutoCheckUpdate")->click();
    QVERIFY(ReadSettingsFile().AutoCheckUpdate);
  }

  void downloadingTheInstaller()
  {
    QByteArray installer;
    for (int i = 0; i < 70000; ++i)
      installer.append(char(i * 7 % 256));
    FSite->Serve("/last_versions.ini", List(LaterRelease, "", "ornavel_setup_2.2.3.exe"));
    FSite->Serve("/downloads/ornavel_setup_2.2.3.exe", installer);
    Start(); // the silent check offers it: not now
    QTRY_VERIFY(!CheckRunning());
    Dialogs::clearShown();
    const QString target = FFolder->filePath(QStringLiteral("setup.exe"));
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setNextFileName(target);
    Child<QAction>(Main(), "acCheckUpdate")->trigger();
    // The save dialog proposed the list's name and offered every file.
    const Dialogs::TShown save = Dialogs::shown().at(1);
    QCOMPARE(save.Kind, QStringLiteral("save"));
    QCOMPARE(save.FileName, QStringLiteral("ornavel_setup_2.2.3.exe"));
    QCOMPARE(save.Text, QStringLiteral("Всі файли|*.*"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), installer);
    // It says where the installer is.
    QCOMPARE(Messages().last(), InstallerDownloadedText + QStringLiteral("\r\r") + QDir::toNativeSeparators(target));
  }

  void failedInstallerDownloadSaysNothing_data()
  {
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("missing on the site") << HttpResponse(404, "Not Found");
    // (The cap is lowered to 1000 bytes for the test.)
    QTest::newRow("over the cap, length unannounced") << ChunkedResponse(QByteArray(5000, 'x'));
  }

  void failedInstallerDownloadSaysNothing()
  {
    QFETCH(QByteArray, response);
    SetInstallerMaxBytesForTests(1000);
    FSite->Serve("/last_versions.ini", List(LaterRelease, "", "setup.exe"));
    FSite->Answer("/downloads/setup.exe", response);
    Start();
    QTRY_VERIFY(!CheckRunning());
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::setNextFileName(FFolder->filePath(QStringLiteral("setup.exe")));
    Child<QAction>(Main(), "acCheckUpdate")->trigger();
    QCOMPARE(Messages(), QStringList{OrdinaryUpdateQuestion});
    QVERIFY(!QFile::exists(FFolder->filePath(QStringLiteral("setup.exe"))));
  }

  void windowRespondsWhileTheCheckTrickles()
  {
    // An offer at one byte every 100 ms would take 8 s; the check's deadline is 2.5 s.
    FSite->Trickle("/last_versions.ini", HttpResponse(200, List(LaterRelease, "Critical", "setup.exe")), 100);
    SetUpdateDeadline(2500);
    QElapsedTimer clock;
    clock.start();
    Start();
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()).constData());
    QVERIFY(CheckRunning());
    // The window's own event loop goes on: a queued call runs at once.
    bool called = false;
    QMetaObject::invokeMethod(
        &Main(), [&called] { called = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(called, 1000);
    QVERIFY(CheckRunning());
    // The check gives up at its deadline, drops the connection, says nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!CheckRunning(), 5000);
    QVERIFY2(clock.elapsed() >= 2400, QByteArray::number(clock.elapsed()).constData());
    QTRY_COMPARE(FSite->HungUp, QList<QByteArray>{"/last_versions.ini"});
    WaitIdle();
    QVERIFY(Messages().isEmpty());
  }

  void closingDuringTheCheck_data()
  {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("window closed") << false;
    QTest::newRow("window destroyed") << true;
  }

  void closingDuringTheCheck()
  {
    QFETCH(bool, destroy);
    // An important offer that would arrive in about 4 s.
    FSite->Trickle("/last_versions.ini", HttpResponse(200, List(LaterRelease, "Critical", "setup.exe")), 50);
    Start();
    QVERIFY(CheckRunning());
    // The request has reached the site, so that closing has a connection to drop.
    QTRY_COMPARE(FSite->Paths, QList<QByteArray>{"/last_versions.ini"});
    if (destroy)
      FMain.reset();
    else
      QVERIFY(Main().close());
    QVERIFY(!CheckRunning());
    QTRY_COMPARE(FSite->HungUp, QList<QByteArray>{"/last_versions.ini"});
    WaitIdle();
    QVERIFY(Messages().isEmpty());
  }

  void onDemandCheckReplacesTheBackgroundOne()
  {
    // The background check's answer never comes; the one asked for does.
    FSite->Stall("/last_versions.ini");
    Start();
    QVERIFY(CheckRunning());
    FSite->Serve("/last_versions.ini", List(ThisRelease, "", ""));
    Child<QAction>(Main(), "acCheckUpdate")->trigger();
    QVERIFY(!CheckRunning());
    QCOMPARE(Messages(), QStringList{UpToDateText});
    QCOMPARE(ReadBytes(ProgramFile(UpdateListFileName)), List(ThisRelease, "", ""));
  }

  void updateControlsFollowTheBuild()
  {
    FSite->Serve("/last_versions.ini", List(LaterRelease, "Critical", "setup.exe"));
    Start();
    // The controls are there exactly when the check is built in; help stays.
    QCOMPARE(Child<QGroupBox>(Main(), "sGroupBox1")->isVisibleTo(Child<QWidget>(Main(), "tshHelp")), UpdateCheckBuilt);
    QCOMPARE(Child<QMenu>(Main(), "MainMenu")->actions().contains(Child<QAction>(Main(), "acCheckUpdate")),
             UpdateCheckBuilt);
    QVERIFY(Child<QMenu>(Main(), "MainMenu")->actions().contains(Child<QAction>(Main(), "acHelp")));
    if (UpdateCheckBuilt)
      return;
    Child<QAction>(Main(), "acCheckUpdate")->trigger();
    // Time enough for a request from start-up or from the action to arrive.
    QTest::qWait(300);
    QVERIFY(!CheckRunning());
    QVERIFY(FSite->Paths.isEmpty());
    QVERIFY(Messages().isEmpty());
  }

  void helpAndAbout()
  {
    Start();
    Child<QAction>(Main(), "acHelp")->trigger();
    QCOMPARE(FOpened, QStringList{FSite->Base() + QStringLiteral("index.php/help")});
    QTimer::singleShot(0, this, [this] { Child<TAboutBox>(Main(), "AboutBox")->accept(); });
    Child<QAction>(Main(), "acShowAbout")->trigger();
    QCOMPARE(Child<TAboutBox>(Main(), "AboutBox")->windowTitle(), QStringLiteral("About"));
  }
};

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
