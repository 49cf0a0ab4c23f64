// The batch tool as scripts run it: its exit codes for a clean class, a class
// with errors and an unreadable workbook; the PDF it writes; bad arguments
// and files refused with a message, and an existing output never touched by
// a run that fails.

#include "layout/uLayout.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uSettings.h"

#include "TestFiles.h"
#include "TestFixture.h"
#include "TestMount.h"
#include "TestPdfText.h"

#include <QProcess>
#include <QTest>

namespace {

// What one run gave. ExitCode stays -1 when the tool never finished or did not exit normally. When
// it never finished, Out is empty and Err holds only the reasons.
struct TBatchRun
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs the built tool with the given arguments, at most twice, waiting up to a minute each time.
TBatchRun RunBatch(const QStringList &arguments)
{
  QProcess process;
  TBatchRun run;
  // Under Wine a start now and then comes to nothing (seen once in fifteen
  // whole runs); a second try tells that from a tool that does not finish.
  bool finished = false;
  // The loop stops at the first try that finishes. A try that times out is killed and waited on,
  // so the same QProcess can start again.
  for (int attempt = 0; attempt < 2 && !finished; ++attempt) {
    process.start(QStringLiteral(ORNAVEL_BATCH), arguments);
    finished = process.waitForFinished(60000);
    if (!finished) {
      // The reason is kept so a test that fails on ExitCode -1 prints why, since tests show Out
      // and Err on failure.
      run.Err += QStringLiteral("did not finish: %1\n").arg(process.errorString());
      process.kill();
      process.waitForFinished();
    }
  }
  if (!finished)
    return run;
  // A crash counts as -1, never as whatever exit code is reported for it.
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Into a pipe the tool writes UTF-8, with Windows' line ends there.
  run.Out = QString::fromUtf8(process.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Err is assigned, not appended, so a note left by a first try that timed out is dropped once
  // the second try finishes.
  run.Err = QString::fromUtf8(process.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return run;
}

QString Example(const QString &name)
{
  // The examples folder is reached from the fixtures folder by going two levels up.
  return QStringLiteral(ORNAVEL_FIXTURES "/../../examples/") + name;
}

QString Fixture(const QString &name)
{
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

} // namespace

// Every run is a separate process started by RunBatch, with its files under FDir, which init
// prepares for each test function.
class TestBatch : public QObject
{
  Q_OBJECT

  TTestFolder FDir;

  /// A settings folder with the school's names and the year filled in.
  QString Settings()
  {
    // The settings are written by the program's own writer, with the program folder pointed here
    // for the write only. Clearing the override afterwards keeps it out of later steps. The folder
    // is returned for --settings, and each call rewrites it.
    const QString folder = FDir.Path(QStringLiteral("settings"));
    QDir().mkpath(folder);
    SetProgramFolderOverride(folder);
    TSettings settings;
    // These values are what the clean examples need for check to pass. The "no school name or
    // year" row gets an empty folder instead.
    settings.IssueDate = QDate(2013, 6, 20);
    settings.Common.GraduationYear = QStringLiteral("13");
    settings.Common.School1 = QStringLiteral("Загальноосвітня школа №5");
    settings.Common.School2 = QStringLiteral("м. Житомира");
    settings.Common.School1_11 = QStringLiteral("Ліцеї №1");
    settings.Common.School2_11 = QStringLiteral("м. Києві");
    WriteSettingsFile(settings);
    SetProgramFolderOverride(QString());
    return folder;
  }

private slots:
  void init() { QVERIFY(FDir.Init()); }
  void cleanup() { FDir.Cleanup(); }

  void help()
  {
    const TBatchRun run = RunBatch({QStringLiteral("--help")});
    QCOMPARE(run.ExitCode, 0);
    // Containment is enough here: a usage heading and one option name show the help went to
    // standard output with exit 0.
    QVERIFY(run.Out.contains(QStringLiteral("Використання:")));
    QVERIFY(run.Out.contains(QStringLiteral("--pupils")));
  }

  // What comes before any file is read: the help, the version, and arguments
  // refused with their exact message and exit code 2.
  void arguments_data()
  {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString help = QStringLiteral("Використання:");
    const QString c = QStringLiteral("c.xls");
    // With no arguments the help goes to standard error and the exit code is 2, unlike -h.
    QTest::newRow("no arguments: the help as an error") << QStringList() << 2 << QString() << help;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString();
    // The unknown option comes before --help, yet this row requires the help and exit 0. So the
    // tool must not refuse an unknown option as soon as it meets one.
    QTest::newRow("help before a bad option")
        << QStringList{"check", c, "--colour", "--help"} << 0 << help << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("ornavel-batch ") << QString();

    // A refusal means exit 2, nothing on standard output, and standard error exactly the tool's
    // name, a colon and the message. The closing newline is what makes matches() compare it whole.
    const auto refused = [](const char *name, const QStringList &arguments, const QString &message) {
      QTest::newRow(name) << arguments << 2 << QString() << QStringLiteral("ornavel-batch: %1\n").arg(message);
    };
    refused("no command", {"--blank"}, "не вказано команду: check або pdf (див. --help)");
    refused("unknown command", {"print", c}, "невідома команда «print»: check або pdf");
    refused("no class", {"check"}, "не вказано книгу класу (див. --help)");
    refused("extra argument", {"check", c, "more"}, "зайвий аргумент «more» (див. --help)");
    refused("-o without a file", {"pdf", c, "-o"}, "після -o потрібна назва файлу");
    refused("--output without a file", {"pdf", c, "--output"}, "після --output потрібна назва файлу");
    refused("--side without a side", {"pdf", c, "--side"}, "після --side потрібно spread, back або both");
    // The bad side comes first, and this row requires a refusal for it. A good --side after it
    // does not save the run.
    refused("a bad side before a good one", {"pdf", c, "-o", "x.pdf", "--side", "front", "--side", "back"},
            "невідома сторона «front»: можна spread, back або both");
    refused("--layout without a file", {"pdf", c, "--layout"}, "після --layout потрібен файл макета .blf");
    refused("--back without a file", {"pdf", c, "--back"}, "після --back потрібен файл .bdf");
    refused("--pupils without a list", {"pdf", c, "--pupils"}, "після --pupils потрібен список, наприклад 1-5,8");
    refused("--printer-offset without a shift", {"pdf", c, "--printer-offset"},
            "після --printer-offset потрібен зсув X,Y, наприклад 1.5,-0.7");
    refused("--settings without a folder", {"check", c, "--settings"}, "після --settings потрібна тека");
    refused("unknown long option", {"check", c, "--colour"}, "невідомий параметр «--colour» (див. --help)");
    refused("unknown option with a value", {"check", c, "--colour=red"},
            "невідомий параметр «--colour=red» (див. --help)");
    refused("unknown short option", {"check", c, "-x"}, "невідомий параметр «-x» (див. --help)");
    refused("a lone dash", {"check", c, "-"}, "невідомий параметр «-» (див. --help)");
    // A double dash does not end the options; it is refused like any unknown option.
    refused("a double dash", {"check", "--", c}, "невідомий параметр «--» (див. --help)");
    refused("missing settings folder", {"check", c, "--settings", "/nonexistent/folder"},
            "теки налаштувань «/nonexistent/folder» немає");
  }

  void arguments()
  {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const TBatchRun run = RunBatch(arguments);
    QVERIFY2(run.ExitCode == exitCode, qPrintable(run.Out + run.Err));
    // The help and the version are checked by their start, a refusal whole.
    const auto matches = [](const QString &got, const QString &expected) {
      if (expected.isEmpty())
        return got.isEmpty();
      // An empty expectation needs empty output. One ending in a newline must equal the output.
      // Any other need only start it: the version row gives the tool's name and a space, and
      // whatever version follows is accepted.
      return expected.endsWith(QLatin1Char('\n')) ? got == expected : got.startsWith(expected);
    };
    QVERIFY2(matches(run.Out, out), qPrintable(run.Out));
    QVERIFY2(matches(run.Err, err), qPrintable(run.Err));
  }

  // check: 0 without errors (warnings allowed), 1 with errors, 2 when the
  // workbook cannot be read; each problem a line with its cell and pupil.
  void checkExitCodes_data()
  {
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    QTest::newRow("clean 9th grade") << Example(QStringLiteral("Приклад 9 клас.xls")) << true << 0 << QString();
    QTest::newRow("clean 11th grade") << Example(QStringLiteral("Приклад 11 клас.xlsx")) << true << 0 << QString();
    QTest::newRow("no school name or year") << Example(QStringLiteral("Приклад 9 клас.xls")) << false << 1
                                            << QStringLiteral("помилка\t-\tклас: Не вказано рік випуску");
    // The line is tab-separated: the kind, the cell, then the pupil and message. A class-wide
    // problem has a dash for its cell, as in the row before.
    QTest::newRow("a pupil without gender") << Fixture(QStringLiteral("class9.xlsx")) << true << 1
                                            << QStringLiteral("помилка\tC6\tСавчук Денис Андрійович: Не вказано стать");
    QTest::newRow("not a workbook") << Fixture(QStringLiteral("random.xls")) << true << 2 << QString();
    QTest::newRow("no such file") << QStringLiteral("/nonexistent/none.xls") << true << 2 << QString();
  }

  void checkExitCodes()
  {
    QFETCH(QString, workbook);
    QFETCH(bool, withSettings);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QStringList arguments{QStringLiteral("check"), workbook};
    // The empty folder exists for every row and is used when withSettings is false. A settings
    // folder that is missing is refused outright, as the arguments rows show, so an empty one is
    // needed to reach the check.
    const QString empty = FDir.Path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    arguments << QStringLiteral("--settings") << (withSettings ? Settings() : empty);
    const TBatchRun run = RunBatch(arguments);
    QVERIFY2(run.ExitCode == exitCode, qPrintable(run.Out + run.Err));
    if (!line.isEmpty())
      QVERIFY2(run.Out.contains(line), qPrintable(run.Out));
    // Exit-2 rows carry no line to look for; for them, the start of standard error is checked
    // instead.
    if (exitCode == 2)
      QVERIFY2(run.Err.startsWith(QStringLiteral("ornavel-batch: не вдалося відкрити книгу")), qPrintable(run.Err));
  }

  void pdfPages_data()
  {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    // The fixture class has four pupils, as the "pupils past the class" refusal below expects.
    // Every spread gives 4 pages. Pupils 2-3 on both sides give 2×2=4. Pupils 1 and 4, back only,
    // give 2.
    QTest::newRow("every spread") << QStringList() << 4;
    QTest::newRow("pupils 2-3, both sides") << QStringList{"--pupils", "2-3", "--side", "both"} << 4;
    QTest::newRow("pupils 1 and 4, back, blank") << QStringList{"--pupils", "1,4", "--side", "back", "--blank"} << 2;
  }

  void pdfPages()
  {
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    // Page count and title come from the poppler tools, so without them the test is skipped, not
    // failed.
    if (!PdfText::ToolsAvailable())
      QSKIP("pdfinfo (poppler-utils) is needed");
    const QString out = FDir.Path(QStringLiteral("клас.pdf"));
    const TBatchRun run = RunBatch(
        QStringList{"pdf", Fixture(QStringLiteral("class9.xlsx")), "-o", out, "--settings", Settings()} + options);
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
    QString error;
    const auto info = PdfText::Info(out, error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->Pages, pages);
    QCOMPARE(info->Title, QStringLiteral("Орнавел 2012"));
  }

  // Whatever is wrong, the message says what and an existing output file
  // stays as it was.
  void refusedRunsLeaveTheOutput_data()
  {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const QString c = Fixture(QStringLiteral("class9.xlsx"));
    QTest::newRow("no command") << QStringList{c} << "невідома команда";
    QTest::newRow("unknown option") << QStringList{"pdf", c, "-o", "OUT", "--colour"} << "невідомий параметр";
    QTest::newRow("no output") << QStringList{"pdf", c} << "-o ФАЙЛ.pdf";
    QTest::newRow("unknown side") << QStringList{"pdf", c, "-o", "OUT", "--side", "front"} << "невідома сторона";
    QTest::newRow("pupils past the class") << QStringList{"pdf", c, "-o", "OUT", "--pupils", "2-9"} << "лише 4 учнів";
    QTest::newRow("pupils not a list") << QStringList{"pdf", c, "-o", "OUT", "--pupils", "3-1"} << "список учнів";
    QTest::newRow("offset past 20 mm") << QStringList{"pdf", c, "-o", "OUT", "--printer-offset", "25,0"}
                                       << "неправильний зсув";
    QTest::newRow("offset not a number") << QStringList{"pdf", c, "-o", "OUT", "--printer-offset", "x"}
                                         << "неправильний зсув";
    QTest::newRow("missing layout") << QStringList{"pdf", c, "-o", "OUT", "--layout", "none.blf"} << "макета";
    QTest::newRow("missing back data") << QStringList{"pdf", c, "-o", "OUT", "--back", "none.bdf"}
                                       << "задньої сторінки";
    QTest::newRow("unreadable workbook") << QStringList{"pdf", Fixture(QStringLiteral("truncated.xlsx")), "-o", "OUT"}
                                         << "не вдалося відкрити книгу";
  }

  void refusedRunsLeaveTheOutput()
  {
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const QString out = FDir.Path(QStringLiteral("out.pdf"));
    // A known old file sits at the output path, and every refused run must leave its bytes as they
    // are.
    WriteBytes(out, "the old file");
    // OUT stands for that path in every argument. Rows without -o leave the file unused, and it
    // must still be untouched.
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    const TBatchRun run = RunBatch(arguments << QStringLiteral("--settings") << Settings());
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(run.Err.startsWith(QStringLiteral("ornavel-batch: ")) && run.Err.contains(says), qPrintable(run.Err));
    QCOMPARE(ReadBytes(out), QByteArray("the old file"));
    // Afterwards FDir holds only the old output and the settings folder, so a refused run leaves
    // no partial or temporary file beside the output.
    QCOMPARE(FDir.Entries(), (QStringList{"out.pdf", "settings"}));
  }

  // The PDF never takes the place of a file the run reads, however the
  // output names it: the run is refused and the file stays as it was.
  void outputIsAnInput_data()
  {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    const auto row = [](const char *name, const char *input, const char *output) {
      QTest::newRow(name) << QString::fromUtf8(input) << QString::fromUtf8(output);
    };
    row("the workbook", "class.xlsx", "class.xlsx");
    row("the workbook, spelled with ./", "class.xlsx", "./class.xlsx");
    row("the workbook, through a link", "class.xlsx", "link.xlsx");
    row("the layout", "layout.blf", "layout.blf");
    row("the back data", "back.bdf", "back.bdf");
    row("the settings", "settings/common.dat", "settings/common.dat");
  }

  void outputIsAnInput()
  {
    QFETCH(QString, input);
    QFETCH(QString, output);
    const QString settings = Settings();
    // Every kind of file the run reads is made fresh here, so each row's output can point at one
    // of them.
    QVERIFY(QFile::copy(Fixture(QStringLiteral("class9.xlsx")), FDir.Path(QStringLiteral("class.xlsx"))));
    TLayout layout;
    layout.DialogToLayout();
    layout.SaveLayoutFile(FDir.Path(QStringLiteral("layout.blf")));
    WriteBackDataFile(FDir.Path(QStringLiteral("back.bdf")), TBackData());
    const QString link = FDir.Path(QStringLiteral("link.xlsx"));
    // The link row needs a link the file system resolves to the workbook. Where QFile::link fails
    // or the canonical paths differ, the row is skipped.
    if (output == QLatin1String("link.xlsx") &&
        (!QFile::link(FDir.Path(QStringLiteral("class.xlsx")), link) ||
         QFileInfo(link).canonicalFilePath() != QFileInfo(FDir.Path(QStringLiteral("class.xlsx"))).canonicalFilePath()))
      QSKIP("this system makes no link that the file system follows");
    const QByteArray before = ReadBytes(FDir.Path(input));
    // The output is joined as written and not cleaned, so "./class.xlsx" reaches the tool with its
    // "./".
    const QString written = FDir.Path() + QLatin1Char('/') + output;
    const TBatchRun run = RunBatch({"pdf", FDir.Path(QStringLiteral("class.xlsx")), "-o", written, "--layout",
                                    FDir.Path(QStringLiteral("layout.blf")), "--back",
                                    FDir.Path(QStringLiteral("back.bdf")), "--settings", settings});
    QCOMPARE(run.ExitCode, 2);
    // The message must name the output exactly as it was given.
    QVERIFY2(run.Err.startsWith(QStringLiteral("ornavel-batch: ")) && run.Err.contains(written), qPrintable(run.Err));
    // The file the output pointed at keeps its bytes.
    QCOMPARE(ReadBytes(FDir.Path(input)), before);
  }

  // --printer-offset moves every text of the PDF by exactly the shift.
  void printerOffsetMovesThePdf()
  {
    if (!PdfText::ToolsAvailable())
      QSKIP("pdftotext (poppler-utils) is needed");
    const QString settings = Settings();
    const QString plain = FDir.Path(QStringLiteral("plain.pdf"));
    const QString moved = FDir.Path(QStringLiteral("moved.pdf"));
    const QStringList common{"pdf", Fixture(QStringLiteral("class9.xlsx")), "--pupils", "1", "--settings", settings};
    QCOMPARE(RunBatch(common + QStringList{"-o", plain}).ExitCode, 0);
    QCOMPARE(RunBatch(common + QStringList{"-o", moved, "--printer-offset", "1.5,-0.7"}).ExitCode, 0);
    QString error;
    const auto before = PdfText::Pages(plain, error);
    const auto after = PdfText::Pages(moved, error);
    QVERIFY2(before && after, qPrintable(error));
    QList<PdfText::TExpected> expected;
    // Each word of the first page is expected at its plain left edge plus 1.5 and its bottom minus
    // 0.7. Those are the same two numbers passed as the shift.
    for (const PdfText::TWord &word : before->value(0).Words)
      expected.append({word.Text, PdfText::TAnchor::Left, word.XMin + 1.5, word.YMax - 0.7});
    // More than ten words keeps a near-empty page from passing trivially.
    QVERIFY(expected.size() > 10);
    // Each word may be off by at most 0.02, in the coordinates PdfText reports.
    const QStringList problems = PdfText::Mismatches(after->value(0).Words, expected, 0.02);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // A PDF that cannot be written says why in Ukrainian, exit code 2.
  void unwritableOutputSaysWhy_data()
  {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");
    // "%1": the output as given, "%2": the folder it should be in.
    const auto row = [](const char *name, const char *obstacle, const char *message) {
      QTest::newRow(name) << QString::fromUtf8(obstacle) << QString::fromUtf8(message);
    };
    row("a folder in the file's place", "folder", "не вдалося створити файл «%1»: це тека, а не файл");
    row("no such folder", "no folder", "не вдалося створити файл «%1»: теки «%2» немає");
    row("a folder that may not be written", "read-only", "не вдалося створити файл «%1»: немає дозволу на запис");
    row("a full disk", "full", "PDF «%1» не записано: на диску не вистачає місця");
  }

  void unwritableOutputSaysWhy()
  {
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    QString out = FDir.Path(QStringLiteral("out.pdf"));
    // Declared before the branches, so a mounted file system lasts through the run below.
    TTestMount mount;
    if (obstacle == QLatin1String("folder")) {
      QVERIFY(QDir().mkdir(out));
    } else if (obstacle == QLatin1String("no folder")) {
      out = FDir.Path(QStringLiteral("no/such/out.pdf"));
    } else if (obstacle == QLatin1String("read-only")) {
      // Root writes whatever the permissions say: a read-only file system stops it.
      QString folder = FDir.Path(QStringLiteral("locked"));
      // A read-only mount comes first, since permissions alone do not stop root. Without one, a
      // folder with owner read and execute but no write is used.
      if (mount.Mount(64, true)) {
        folder = mount.Path();
      } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
      }
      out = QDir(folder).filePath(QStringLiteral("out.pdf"));
      // If this process can still open a file there, the tool could too, so the row cannot test a
      // refusal and is skipped.
      if (QFile(out).open(QIODevice::WriteOnly))
        QSKIP("this system lets every folder here be written");
    } else if (obstacle == QLatin1String("full")) {
      // Both the mount and filling it must work; either failing skips the row.
      if (!mount.Mount(64) || !mount.FillUp())
        QSKIP("needs root to mount a small file system");
      out = QDir(mount.Path()).filePath(QStringLiteral("out.pdf"));
    }
    const TBatchRun run =
        RunBatch({"pdf", Fixture(QStringLiteral("class9.xlsx")), "-o", out, "--settings", Settings()});
    QCOMPARE(run.ExitCode, 2);
    // %2 becomes the absolute folder with native separators, %1 the output exactly as passed.
    // Standard error is then compared whole.
    const QString folder = QDir::toNativeSeparators(QFileInfo(out).absolutePath());
    message.replace(QLatin1String("%2"), folder).replace(QLatin1String("%1"), out);
    QCOMPARE(run.Err, QStringLiteral("ornavel-batch: %1\n").arg(message));
  }

  // A run with no --settings, writing into folders that do not exist, must still exit 2. Only the
  // start of the message is checked.
  void unwritableOutput()
  {
    const TBatchRun run = RunBatch({QStringLiteral("pdf"), Fixture(QStringLiteral("class9.xlsx")), QStringLiteral("-o"),
                                    FDir.Path(QStringLiteral("no/such/folder/out.pdf"))});
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(run.Err.contains(QStringLiteral("не вдалося створити файл")), qPrintable(run.Err));
  }
};

// The tool under test is a separate process, yet the test uses the full application main, so the
// test program runs with a GUI application object.
QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
