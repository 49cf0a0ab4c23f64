// Where the program keeps its settings (a portable copy beside itself, an
// installed one in the user's configuration folder, settings of an older
// version moved over once and never lost) and where it finds its shipped
// files (beside itself, or in ../share/ornavel when installed).

#include "store/uAppPaths.h"
#include "store/uSettings.h"

#include "TestFiles.h"
#include "TestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {

/// Files of a folder with their bytes: name=bytes, by name.
using TFiles = QMap<QString, QByteArray>;

void MakeFiles(const QString &folder, const TFiles &files)
{
  QVERIFY(QDir().mkpath(folder));
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    WriteBytes(QDir(folder).filePath(it.key()), it.value());
}

/// Every file of a folder with its bytes (none when the folder is missing).
TFiles FilesIn(const QString &folder)
{
  TFiles files;
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
    files.insert(name, ReadBytes(QDir(folder).filePath(name)));
  return files;
}

} // namespace

class TestAppPaths : public QObject
{
  Q_OBJECT

  TTestFolder FDir;

  /// The three places under the test's folder: "bin", "config", "old".
  TProgramPlaces Places() const { return {FDir.Path("bin"), FDir.Path("config"), FDir.Path("old")}; }

private slots:
  void init() { QVERIFY(FDir.Init()); }
  void cleanup() { FDir.Cleanup(); }

  void programFolderDecision_data()
  {
    QTest::addColumn<bool>("portable");
    QTest::addColumn<TFiles>("oldBefore");
    QTest::addColumn<TFiles>("configBefore");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<TFiles>("oldAfter");
    QTest::addColumn<TFiles>("configAfter");

    const TFiles none;
    const TFiles oldSettings{{"common.dat", "old settings"}, {"last_versions.ini", "old list"}};
    const TFiles newSettings{{"common.dat", "new settings"}};
    QTest::newRow("portable copy: beside the executable, old data left alone")
        << true << oldSettings << none << "bin" << oldSettings << none;
    QTest::newRow("installed, nothing from before") << false << none << none << "config" << none << none;
    QTest::newRow("installed, settings and update list moved over")
        << false << oldSettings << none << "config" << none << oldSettings;
    QTest::newRow("installed, an older version's plain copy moved over")
        << false << TFiles{{"common.ini", "[CommonData]"}} << none << "config" << none
        << TFiles{{"common.ini", "[CommonData]"}};
    QTest::newRow("installed, settings already here win, the old ones stay")
        << false << oldSettings << newSettings << "config" << TFiles{{"common.dat", "old settings"}}
        << TFiles{{"common.dat", "new settings"}, {"last_versions.ini", "old list"}};
    QTest::newRow("installed, other files of the data folder stay")
        << false << TFiles{{"common.dat", "old settings"}, {"notes.txt", "mine"}} << none << "config"
        << TFiles{{"notes.txt", "mine"}} << TFiles{{"common.dat", "old settings"}};
  }

  void programFolderDecision()
  {
    QFETCH(bool, portable);
    QFETCH(TFiles, oldBefore);
    QFETCH(TFiles, configBefore);
    QFETCH(QString, folder);
    QFETCH(TFiles, oldAfter);
    QFETCH(TFiles, configAfter);

    MakeFiles(FDir.Path("bin"), portable ? TFiles{{PortableMarkerName(), ""}} : TFiles{});
    if (!oldBefore.isEmpty())
      MakeFiles(FDir.Path("old"), oldBefore);
    if (!configBefore.isEmpty())
      MakeFiles(FDir.Path("config"), configBefore);

    QCOMPARE(ProgramFolderFor(Places()), FDir.Path(folder));
    QCOMPARE(FilesIn(FDir.Path("old")), oldAfter);
    QCOMPARE(FilesIn(FDir.Path("config")), configAfter);
    // Asking again moves nothing more.
    QCOMPARE(ProgramFolderFor(Places()), FDir.Path(folder));
    QCOMPARE(FilesIn(FDir.Path("old")), oldAfter);
    QCOMPARE(FilesIn(FDir.Path("config")), configAfter);
  }

  void settingsReadAfterTheMove()
  {
    // Settings written by an older version into its data folder are what the
    // installed program reads from its configuration folder.
    SetProgramFolderOverride(FDir.Path("old"));
    QVERIFY(QDir().mkpath(FDir.Path("old")));
    TSettings saved;
    saved.Common.School1 = QStringLiteral("Ліцей № 7");
    WriteSettingsFile(saved);
    SetProgramFolderOverride(ProgramFolderFor(Places()));
    const TSettings read = ReadSettingsFile();
    SetProgramFolderOverride(QString());
    QCOMPARE(read.Common.School1, saved.Common.School1);
    QVERIFY(!QFile::exists(FDir.Path("old/common.dat")));
  }

  void moveThatCannotWriteKeepsTheOriginal()
  {
    // The configuration folder cannot be made: a file stands in its way.
    MakeFiles(FDir.Path("old"), {{"common.dat", "old settings"}});
    WriteBytes(FDir.Path("config"), "a file, not a folder");
    QCOMPARE(ProgramFolderFor(Places()), FDir.Path("config"));
    QCOMPARE(FilesIn(FDir.Path("old")), (TFiles{{"common.dat", "old settings"}}));
    QCOMPARE(MoveSettingsFiles(FDir.Path("old"), FDir.Path("config")), QStringList());
    QCOMPARE(FilesIn(FDir.Path("old")), (TFiles{{"common.dat", "old settings"}}));
  }

  void buildTreeIsAPortableCopy()
  {
    // The build puts the marker and the template beside the program.
    const QString bin = QStringLiteral(ORNAVEL_PROGRAM_DIR);
    QVERIFY2(QFileInfo(QDir(bin).filePath(PortableMarkerName())).isFile(), qPrintable(bin));
    QCOMPARE(ProgramFolderFor({bin, FDir.Path("config"), FDir.Path("old")}), bin);
    QVERIFY(!QFileInfo::exists(FDir.Path("config")));
    QCOMPARE(ShippedFileIn(bin, TemplateFileName()), QDir(bin).filePath(TemplateFileName()));
    QVERIFY(QFileInfo(ShippedFileIn(bin, TemplateFileName())).isFile());
  }

  void installedProgramUsesTheConfigurationFolder()
  {
    // These tests' executables carry no marker: they stand for an installed
    // program. Test mode keeps the user's own folders out of it. On Windows
    // the settings follow the user in the roaming profile (%APPDATA%).
    QStandardPaths::setTestModeEnabled(true);
    const bool windows = QSysInfo::productType() == QLatin1String("windows");
    const QString config =
        QStandardPaths::writableLocation(windows ? QStandardPaths::AppDataLocation : QStandardPaths::AppConfigLocation);
    if (windows)
      QVERIFY2(config.contains(QLatin1String("/Roaming/")), qPrintable(config));
    QVERIFY(!config.isEmpty());
    QCOMPARE(ProgramFolder(), config);
    QCOMPARE(ProgramFile(QStringLiteral("common.dat")), QDir(config).filePath(QStringLiteral("common.dat")));
    SetProgramFolderOverride(FDir.Path());
    QCOMPARE(ProgramFolder(), FDir.Path());
    SetProgramFolderOverride(QString());
    QStandardPaths::setTestModeEnabled(false);
  }

  void shippedFiles_data()
  {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the executable") << QStringList{"bin/t.xlt"} << "bin/t.xlt";
    QTest::newRow("installed") << QStringList{"share/ornavel/t.xlt"} << "share/ornavel/t.xlt";
    QTest::newRow("both: the one beside wins") << QStringList{"bin/t.xlt", "share/ornavel/t.xlt"} << "bin/t.xlt";
    QTest::newRow("nowhere: the path beside, missing") << QStringList{} << "bin/t.xlt";
    QTest::newRow("another program's data is not ours") << QStringList{"share/other/t.xlt"} << "bin/t.xlt";
  }

  void shippedFiles()
  {
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QVERIFY(QDir().mkpath(FDir.Path("bin")));
    for (const QString &file : present) {
      QVERIFY(QDir().mkpath(QFileInfo(FDir.Path(file)).path()));
      WriteBytes(FDir.Path(file), "template");
    }
    QCOMPARE(ShippedFileIn(FDir.Path("bin"), QStringLiteral("t.xlt")), FDir.Path(found));
  }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
