// Files written whole or not at all: a write that runs out of room (on a
// real full file system when the tests may mount one, and by an injected
// limit everywhere) fails, says so, leaves the old file byte for byte and no
// temporary file; stale temporary files of a killed save are cleared.

#include "layout/uLayout.h"
#include "store/uAppError.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uIniFile.h"
#include "store/uSafeFile.h"
#include "store/uSettings.h"

#include "TestFiles.h"
#include "TestFixture.h"
#include "TestMount.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(TWriteFailure)

namespace {

const QByteArray OldBytes = "[Old]\r\nKept=byte for byte\r\n";

/// A save that goes through one of the program's writers.
using TSave = std::function<void(const QString &path)>;

struct TWriter
{
  const char *Name;
  const char *FileName;
  TSave Save;
};

QList<TWriter> Writers()
{
  return {
      {"whole file", "plain.bin",
       [](const QString &path) {
         if (!WriteWholeFile(path, QByteArray(4000, 'x')))
           throw EAppError(QStringLiteral("failed"));
       }},
      {"INI file", "file.ini",
       [](const QString &path) {
         TIniFile ini(path);
         ini.WriteString(QStringLiteral("New"), QStringLiteral("Text"), QString(3000, QLatin1Char('y')));
         ini.UpdateFile();
       }},
      {"layout", "layout.blf",
       [](const QString &path) {
         TLayout layout;
         layout.SaveLayoutFile(path);
       }},
      {"back-side data", "back.bdf",
       [](const QString &path) {
         TBackData data;
         data.Facults = QStringList(5, QString(200, QLatin1Char('z')));
         data.Director = QStringLiteral("Іваненко І. І.");
         WriteBackDataFile(path, data);
       }},
      {"settings", "common.dat",
       [](const QString &path) {
         SetProgramFolderOverride(QFileInfo(path).path());
         TSettings settings;
         settings.Common.School1 = QString(2000, QLatin1Char('s'));
         WriteSettingsFile(settings);
       }},
  };
}

/// Every name in the folder.
QStringList Names(const QString &folder)
{
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestSafeFile : public QObject
{
  Q_OBJECT

  TTestFolder FDir;
  /// A small file system of its own, filled to the last byte; empty when
  /// none could be mounted here.
  QString FFull;
  TTestMount FMount;

  /// Fills the small file system up, leaving `oldFile` with OldBytes.
  void FillUp(const QString &oldFile)
  {
    for (const QString &name : Names(FFull))
      QVERIFY(QFile::remove(QDir(FFull).filePath(name)));
    WriteBytes(oldFile, OldBytes);
    QVERIFY(FMount.FillUp());
  }

private slots:
  void initTestCase()
  {
    if (FMount.Mount(64))
      FFull = FMount.Path();
    else
      qInfo("no small file system could be mounted here: the full-disk cases use the injected limit only");
  }

  void cleanupTestCase()
  {
    SetProgramFolderOverride(QString());
    FMount.Unmount();
  }

  void init() { QVERIFY(FDir.Init()); }

  void cleanup()
  {
    SetSafeFileSpaceForTests(-1);
    SetProgramFolderOverride(QString());
    FDir.Cleanup();
  }

  void writesAndReplaces()
  {
    const QString path = FDir.Path(QStringLiteral("file.bin"));
    WriteBytes(path, OldBytes);
    QVERIFY(WriteWholeFile(path, "new"));
    QCOMPARE(ReadBytes(path), QByteArray("new"));
    QVERIFY(WriteWholeFile(path, QByteArray()));
    QCOMPARE(ReadBytes(path), QByteArray());
    QCOMPARE(Names(FDir.Path()), QStringList{"file.bin"});
  }

  // Every writer of the program, on a disk with no room: the failure is
  // reported, the old file stays byte for byte and nothing else is left.
  void fullDisk_data()
  {
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("realDisk");
    const QList<TWriter> writers = Writers();
    for (int i = 0; i < writers.size(); ++i) {
      QTest::addRow("%s, no room after 10 bytes", writers.at(i).Name) << i << false;
      QTest::addRow("%s, full file system", writers.at(i).Name) << i << true;
    }
  }

  void fullDisk()
  {
    QFETCH(int, writer);
    QFETCH(bool, realDisk);
    const TWriter w = Writers().at(writer);
    QString folder = FDir.Path();
    if (realDisk) {
      if (FFull.isEmpty())
        QSKIP("needs root to mount a small file system");
      folder = FFull;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(w.FileName));
    if (realDisk)
      FillUp(path);
    else
      WriteBytes(path, OldBytes);
    const QStringList before = Names(folder);
    if (!realDisk)
      SetSafeFileSpaceForTests(10);

    bool failed = false;
    try {
      w.Save(path);
    } catch (const EAppError &) {
      failed = true;
    }
    QVERIFY2(failed, "the save reported success");
    QCOMPARE(ReadBytes(path), OldBytes);
    QCOMPARE(Names(folder), before);
  }

  // A write that fails says why in Ukrainian; a reason the program does not
  // know comes with the system's own words.
  void failureSaysWhy_data()
  {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<TWriteFailure>("failure");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const char *obstacle, TWriteFailure failure, const char *text) {
      QTest::newRow(name) << QString::fromUtf8(obstacle) << failure << QString::fromUtf8(text);
    };
    row("a folder in the file's place", "folder", TWriteFailure::IsFolder, "це тека, а не файл");
    // "%1": the folder the file should be in.
    row("no such folder", "no folder", TWriteFailure::NoFolder, "теки «%1» немає");
    row("a file in the folder's place", "file as folder", TWriteFailure::NoFolder, "теки «%1» немає");
    row("a folder that may not be written", "read-only", TWriteFailure::NoPermission, "немає дозволу на запис");
    row("no room after 10 bytes", "no room", TWriteFailure::DiskFull, "на диску не вистачає місця");
    row("a full file system", "full", TWriteFailure::DiskFull, "на диску не вистачає місця");
    // "%1": the system's words.
    row("a name too long", "long name", TWriteFailure::Other, "причина невідома, система повідомляє: «%1»");
  }

  void failureSaysWhy()
  {
    QFETCH(QString, obstacle);
    QFETCH(TWriteFailure, failure);
    QFETCH(QString, text);
    QString path = FDir.Path(QStringLiteral("out.pdf"));
    TTestMount readOnly;
    if (obstacle == QLatin1String("folder")) {
      QVERIFY(QDir().mkdir(path));
    } else if (obstacle == QLatin1String("no folder")) {
      path = FDir.Path(QStringLiteral("no/such/out.pdf"));
    } else if (obstacle == QLatin1String("file as folder")) {
      WriteBytes(FDir.Path(QStringLiteral("file")), OldBytes);
      path = FDir.Path(QStringLiteral("file/out.pdf"));
    } else if (obstacle == QLatin1String("read-only")) {
      // Root writes whatever the permissions say: a read-only file system stops it.
      QString folder = FDir.Path(QStringLiteral("locked"));
      if (readOnly.Mount(64, true)) {
        folder = readOnly.Path();
      } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
      }
      path = QDir(folder).filePath(QStringLiteral("out.pdf"));
      if (QFile(path).open(QIODevice::WriteOnly))
        QSKIP("this system lets every folder here be written");
    } else if (obstacle == QLatin1String("no room")) {
      SetSafeFileSpaceForTests(10);
    } else if (obstacle == QLatin1String("full")) {
      if (FFull.isEmpty())
        QSKIP("needs root to mount a small file system");
      path = QDir(FFull).filePath(QStringLiteral("out.pdf"));
      FillUp(FDir.Path(QStringLiteral("unused")));
    } else if (obstacle == QLatin1String("long name")) {
      path = FDir.Path(QString(300, QLatin1Char('x')));
    }

    TSafeFile file(path);
    const bool written = file.Open() && file.Write(QByteArray(4000, 'x')) && file.Commit();
    QVERIFY(!written);
    QCOMPARE(file.Failure(), failure);
    if (failure == TWriteFailure::NoFolder)
      text = text.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    if (failure == TWriteFailure::Other) {
      QVERIFY(!file.ErrorString().isEmpty());
      text = text.arg(file.ErrorString());
    }
    QCOMPARE(file.FailureText(), text);
  }

  // Windows refuses to replace a file another program holds open (a PDF in
  // a viewer): the save fails saying so, and the file stays as it was. Qt's
  // own files are held as such a program holds them, without letting others
  // delete them. Elsewhere the file is replaced.
  void heldOpenByAnotherProgram()
  {
    const QString path = FDir.Path(QStringLiteral("class.pdf"));
    WriteBytes(path, OldBytes);
    QFile holder(path);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    QString error;
    const bool saved = WriteWholeFile(path, "new", &error);
    holder.close();
    if (QSysInfo::kernelType() == QLatin1String("winnt")) {
      QVERIFY(!saved);
      QCOMPARE(error, QStringLiteral("файл відкритий в іншій програмі; закрийте його там і спробуйте ще раз"));
      QCOMPARE(ReadBytes(path), OldBytes);
      QCOMPARE(Names(FDir.Path()), QStringList{"class.pdf"});
    } else {
      QVERIFY2(saved, qPrintable(error));
      QCOMPARE(ReadBytes(path), QByteArray("new"));
    }
    // Once it is closed, the save goes through.
    QVERIFY(WriteWholeFile(path, "newer"));
    QCOMPARE(ReadBytes(path), QByteArray("newer"));
  }

  // A killed save leaves its temporary file; the next save of the same file
  // clears it, and leaves alone what only looks alike.
  void staleSiblingsCleared()
  {
    const QString path = FDir.Path(QStringLiteral("layout.blf"));
    const QStringList stale{"layout.blf.Ab3dEf", "layout.blf.9ZQ2xk"};
    const QStringList kept{"layout.blf.backup", "layout.blf.AB12", "layout.blf.Ab3dEf.x", "other.blf.Ab3dEf"};
    for (const QString &name : stale + kept)
      WriteBytes(FDir.Path(name), "left over");
    QVERIFY(QDir(FDir.Path()).mkdir(QStringLiteral("layout.blf.Qw3rTy")));
    QVERIFY(WriteWholeFile(path, "saved"));
    QStringList expected = kept;
    expected << "layout.blf"
             << "layout.blf.Qw3rTy";
    expected.sort();
    QCOMPARE(Names(FDir.Path()), expected);
  }
};

QTEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
