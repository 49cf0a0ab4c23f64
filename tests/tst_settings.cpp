// The settings file common.dat: every value saved and loaded back, the file's
// text, dates under a two-digit-year locale, files that do not unscramble, a
// plain copy left over, unreadable values, the printers' offsets in a section
// of their own, and failed saves and loads.

#include "store/EZCrypt.h"
#include "store/uAppError.h"
#include "store/uAppPaths.h"
#include "store/uCp1251.h"
#include "store/uIniFile.h"
#include "store/uSafeFile.h"
#include "store/uSettings.h"

#include "TestFiles.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Checks the settings store end to end: values saved with WriteSettingsFile and loaded with
// ReadSettingsFile, the exact text inside the scrambled common.dat, dates under locales with
// two-digit years, files that will not unscramble, a leftover plain common.ini, unreadable values,
// the printer offsets section, and saves and loads that fail. Each test runs in a fresh folder
// that init makes the program folder, so the settings paths point into it and cleanup drops the
// override. Helpers build fully set or near-empty TSettings and compare them field by field. The
// metatype declaration lets TSettings serve as a data column.
Q_DECLARE_METATYPE(TSettings)

namespace {

QByteArray Windows1251(const QString &text)
{
  // Returns a placeholder when the text does not survive a round trip through the code page, so an
  // expected text with a character Windows-1251 lacks fails the comparison instead of matching
  // lossy bytes.
  const QByteArray bytes = EncodeWindows1251(text);
  return DecodeWindows1251(bytes) == text ? bytes : QByteArray("<not in the code page>");
}

QByteArray Crypted(const QByteArray &source, const TCryptKey &key, bool encrypt)
{
  // The output is sized to the input, so the scrambled and plain forms are expected to have equal
  // length; the placeholder stands in when the call refuses the buffers.
  QByteArray dest(source.size(), '\0');
  const int length = int(source.size());
  const bool done = encrypt ? EncryptBuffer(source.constData(), length, dest.data(), key, length)
                            : DecryptBuffer(source.constData(), length, dest.data(), key, length);
  return done ? dest : QByteArray("<refused>");
}

TDtkFont Font(const QString &family, int size, bool bold, bool italic)
{
  TDtkFont font;
  font.setFamily(family);
  font.setPointSize(size);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

/// Every value set, none of them a default.
TSettings FilledSettings()
{
  // Every field differs from its default, and the two offsets include a negative x and a queue
  // name with Cyrillic, spaces and brackets, so a value that is saved but not loaded shows up in
  // CompareSettings.
  TSettings settings;
  settings.IssueDate = QDate(2013, 6, 14);
  settings.Common.GraduationYear = QStringLiteral("13");
  settings.Common.School1 = QStringLiteral("загальноосвітню школу I-III ступенів №5");
  settings.Common.School2 = QStringLiteral("м. Києва");
  settings.Common.DopSchTop = QStringLiteral("спеціалізовану");
  settings.Common.DopSchDown = QStringLiteral("імені Т. Г. Шевченка");
  settings.Common.School1_11 = QStringLiteral("загальноосвітній школі I-III ступенів №5");
  settings.Common.School2_11 = QStringLiteral("м. Києва");
  settings.Common.DopSchTop_11 = QStringLiteral("спеціалізованій");
  settings.Common.DopSchDown_11 = QStringLiteral("з поглибленим вивченням ґеографії та її історії");
  settings.LastFileName = QStringLiteral("/home/вчитель/Бланки 2013/друк.blf");
  settings.Fonts.SeriaNumb = Font(QStringLiteral("Liberation Sans"), 10, false, true);
  settings.Fonts.FIO = Font(QStringLiteral("DejaVu Serif"), 15, false, false);
  settings.Fonts.School = Font(QStringLiteral("Liberation Mono"), 9, true, true);
  settings.Fonts.SubjMark = Font(QStringLiteral("Arial"), 14, false, false);
  settings.Fonts.BackSide = Font(QStringLiteral("Courier New"), 8, true, false);
  settings.AutoCheckUpdate = false;
  settings.PrinterOffsets.Set(QStringLiteral("blank"), QPointF(1.5, -0.7));
  settings.PrinterOffsets.Set(QStringLiteral("Каб. 12 [2 поверх]"), QPointF(-20, 0.3));
  settings.PupilListWidth = 333;
  return settings;
}

/// An empty year and empty school lines; everything else at its default.
TSettings EmptySettings()
{
  TSettings settings;
  // The date is fixed because the default issue date is today's, which would make the saved value
  // depend on when the test runs.
  settings.IssueDate = QDate(2012, 5, 31);
  return settings;
}

void CompareFont(const TDtkFont &actual, const TDtkFont &expected)
{
  QCOMPARE(actual.family(), expected.family());
  QCOMPARE(actual.pointSize(), expected.pointSize());
  QCOMPARE(actual.bold(), expected.bold());
  QCOMPARE(actual.italic(), expected.italic());
  // ReadFont is expected to clear underline and strike-out, so every loaded font must have both
  // off.
  QCOMPARE(actual.underline(), false);
  QCOMPARE(actual.strikeOut(), false);
}

void CompareSettings(const TSettings &actual, const TSettings &expected)
{
  QCOMPARE(actual.IssueDate, expected.IssueDate);
  QCOMPARE(actual.Common.GraduationYear, expected.Common.GraduationYear);
  QCOMPARE(actual.Common.School1, expected.Common.School1);
  QCOMPARE(actual.Common.School2, expected.Common.School2);
  QCOMPARE(actual.Common.DopSchTop, expected.Common.DopSchTop);
  QCOMPARE(actual.Common.DopSchDown, expected.Common.DopSchDown);
  QCOMPARE(actual.Common.School1_11, expected.Common.School1_11);
  QCOMPARE(actual.Common.School2_11, expected.Common.School2_11);
  QCOMPARE(actual.Common.DopSchTop_11, expected.Common.DopSchTop_11);
  QCOMPARE(actual.Common.DopSchDown_11, expected.Common.DopSchDown_11);
  QCOMPARE(actual.LastFileName, expected.LastFileName);
  // A QCOMPARE inside CompareFont only returns from CompareFont, so the loop checks
  // currentTestFailed itself, names the failing kind and stops before later checks overwrite the
  // first failure.
  for (int kind = fkSeriaNumb; kind <= fkBackSide; ++kind) {
    CompareFont(*actual.Fonts.OfKind(kind), *expected.Fonts.OfKind(kind));
    if (QTest::currentTestFailed()) {
      qWarning("font kind %d", kind);
      return;
    }
  }
  QCOMPARE(actual.AutoCheckUpdate, expected.AutoCheckUpdate);
  // The queue lists are compared in order first, so a lost, extra or reordered queue fails here
  // before any offset lookup.
  QCOMPARE(actual.PrinterOffsets.Queues(), expected.PrinterOffsets.Queues());
  for (const QString &queue : expected.PrinterOffsets.Queues())
    QCOMPARE(actual.PrinterOffsets.Of(queue), expected.PrinterOffsets.Of(queue));
  QCOMPARE(actual.PupilListWidth, expected.PupilListWidth);
}

/// What a load gives when nothing can be read: the issue date is today's.
void CompareWithDefaults(const TSettings &actual, const QDate &today)
{
  // A freshly made TSettings holds the defaults; only the date has to be set, because the load
  // falls back to today.
  TSettings defaults;
  defaults.IssueDate = today;
  CompareSettings(actual, defaults);
}

/// A plain settings text with a value in every section.
const QByteArray SomeIniText = "[CommonData]\r\n"
                               "God=14\r\n"
                               "School1=School one\r\n"
                               "[BlankSettings]\r\n"
                               "LastFileName=/tmp/a.blf\r\n"
                               "[FontSchool]\r\n"
                               "Name=Arial\r\n"
                               "Size=20\r\n"
                               "[Settings]\r\n"
                               "AutoCheckUpdate=0\r\n";

/// Checks that `actual` holds the values of SomeIniText.
void CompareWithSomeIniText(const TSettings &actual)
{
  QCOMPARE(actual.Common.GraduationYear, QStringLiteral("14"));
  QCOMPARE(actual.Common.School1, QStringLiteral("School one"));
  QCOMPARE(actual.LastFileName, QStringLiteral("/tmp/a.blf"));
  QCOMPARE(actual.Fonts.School.family(), QStringLiteral("Arial"));
  QCOMPARE(actual.Fonts.School.pointSize(), 20);
  QCOMPARE(actual.AutoCheckUpdate, false);
  // A file of a version before the printers' offsets: none.
  QVERIFY(actual.PrinterOffsets.IsEmpty());
  // A file of an older version has no list width.
  QCOMPARE(actual.PupilListWidth, 201);
}

} // namespace

class TestSettings : public QObject
{
  Q_OBJECT

  TTestFolder FDir;

  // Every path used by the tests lies in the per-test folder that init makes the program folder.
  QString Path(const QString &name) const { return FDir.Path(name); }
  QString DatPath() const { return Path(QStringLiteral("common.dat")); }
  QString PlainPath() const { return Path(QStringLiteral("common.ini")); }

  /// True when no plain copy (a file named common.ini) is in the folder.
  bool NoPlainCopy() const { return !QFileInfo(PlainPath()).isFile(); }

  // Under this locale the short date format is dd.MM.yy (issueDateTwoDigitYears checks this), so
  // the issue date is written with a two-digit year.
  void UseUkrainianLocale() { QLocale::setDefault(UkrainianLocale()); }

private slots:
  void init()
  {
    // A fresh folder for each test, made the program folder, so no test sees another's common.dat
    // or common.ini.
    QVERIFY(FDir.Init());
    SetProgramFolderOverride(FDir.Path());
  }

  void cleanup()
  {
    FDir.Cleanup();
    // An empty string drops the override, so a later test does not pick up a folder that has been
    // removed.
    SetProgramFolderOverride(QString());
  }

  void fileNames()
  {
    // Both names are expected to lie in the overridden program folder.
    QCOMPARE(SettingsFileName(), DatPath());
    QCOMPARE(SettingsPlainFileName(), PlainPath());
  }

  void saveThenLoad_data()
  {
    QTest::addColumn<TSettings>("before");
    QTest::addColumn<TSettings>("saved");
    // Each row saves one set over the other, so the second save must replace every value,
    // including empty school lines written over set ones.
    QTest::newRow("every value set, fonts changed") << EmptySettings() << FilledSettings();
    QTest::newRow("empty year and school lines over set ones") << FilledSettings() << EmptySettings();
  }

  void saveThenLoad()
  {
    QFETCH(TSettings, before);
    QFETCH(TSettings, saved);
    WriteSettingsFile(before);
    // No common.ini may appear after either save or after the load.
    QVERIFY(NoPlainCopy());
    WriteSettingsFile(saved);
    QVERIFY(NoPlainCopy());
    QVERIFY(QFileInfo(DatPath()).isFile());

    const TSettings loaded = ReadSettingsFile();
    QVERIFY(NoPlainCopy());
    CompareSettings(loaded, saved);
  }

  void firstRun()
  {
    // The date is taken before the load and checked again after it; if midnight passes in between,
    // the expected default is unknown, so the row is skipped.
    const QDate today = QDate::currentDate();
    const TSettings loaded = ReadSettingsFile();
    if (QDate::currentDate() != today)
      QSKIP("midnight passed during the load");
    CompareWithDefaults(loaded, today);
    QVERIFY(NoPlainCopy());
    // A load with no file present gives defaults and must not create common.dat.
    QVERIFY(!QFileInfo::exists(DatPath()));
  }

  void fileText_data()
  {
    QTest::addColumn<QByteArray>("leftover");
    QTest::newRow("no plain copy before") << QByteArray();
    // The leftover's sections and keys must not reach the new file: the expected text has no [Old]
    // section, and the leftover is expected to be gone afterwards.
    QTest::newRow("a plain copy left over from an interrupted run")
        << QByteArray("[Old]\r\nKey=1\r\n[Settings]\r\nAutoCheckUpdate=1\r\nMore=2\r\n");
  }

  void fileText()
  {
    QFETCH(QByteArray, leftover);
    if (!leftover.isEmpty())
      WriteBytes(PlainPath(), leftover);
    UseUkrainianLocale();
    TSettings settings;
    settings.IssueDate = QDate(2013, 3, 5);
    settings.Common.GraduationYear = QStringLiteral("13");
    settings.Common.School1 = QStringLiteral("загальноосвітню школу №5");
    settings.Common.School2 = QStringLiteral("м. Києва");
    settings.Common.School1_11 = QStringLiteral("загальноосвітній школі №5");
    settings.Common.DopSchTop_11 = QStringLiteral("спеціалізованій");
    settings.LastFileName = QStringLiteral("/home/вчитель/Бланк 2013.blf");
    settings.Fonts.SeriaNumb = Font(QStringLiteral("Liberation Serif"), 10, false, false);
    settings.AutoCheckUpdate = false;
    WriteSettingsFile(settings);

    // Unset fields still get their keys, written empty, and the fonts left at their defaults show
    // each kind's default family, size and style. IssueDate 2013-03-05 under the Ukrainian locale
    // is written as 05.03.13.
    const QByteArray expected = Windows1251(QStringLiteral("[CommonData]\r\n"
                                                           "IssueDate=05.03.13\r\n"
                                                           "God=13\r\n"
                                                           "School1=загальноосвітню школу №5\r\n"
                                                           "School2=м. Києва\r\n"
                                                           "DopSchTop=\r\n"
                                                           "DopSchDown=\r\n"
                                                           "School1_11=загальноосвітній школі №5\r\n"
                                                           "School2_11=\r\n"
                                                           "DopSchTop_11=спеціалізованій\r\n"
                                                           "DopSchDown_11=\r\n"
                                                           "[BlankSettings]\r\n"
                                                           "LastFileName=/home/вчитель/Бланк 2013.blf\r\n"
                                                           "[FontSeriaNumb]\r\n"
                                                           "Name=Liberation Serif\r\n"
                                                           "Size=10\r\n"
                                                           "Bold=0\r\n"
                                                           "Italic=0\r\n"
                                                           "[FontFIO]\r\n"
                                                           "Name=Times New Roman\r\n"
                                                           "Size=13\r\n"
                                                           "Bold=1\r\n"
                                                           "Italic=1\r\n"
                                                           "[FontSchool]\r\n"
                                                           "Name=Times New Roman\r\n"
                                                           "Size=12\r\n"
                                                           "Bold=1\r\n"
                                                           "Italic=0\r\n"
                                                           "[FontSubjMark]\r\n"
                                                           "Name=Times New Roman\r\n"
                                                           "Size=12\r\n"
                                                           "Bold=1\r\n"
                                                           "Italic=1\r\n"
                                                           "[FontBackSide]\r\n"
                                                           "Name=Times New Roman\r\n"
                                                           "Size=12\r\n"
                                                           "Bold=1\r\n"
                                                           "Italic=1\r\n"
                                                           "[Settings]\r\n"
                                                           "AutoCheckUpdate=0\r\n"
                                                           "PupilListWidth=201\r\n"));
    const QByteArray scrambled = ReadBytes(DatPath());
    // Scrambling keeps the length and changes the bytes, and unscrambling with the program's key
    // must give exactly the expected Windows-1251 text.
    QCOMPARE(scrambled.size(), expected.size());
    QVERIFY(scrambled != expected);
    QCOMPARE(Crypted(scrambled, ProgramCryptKey, false), expected);
    QVERIFY(NoPlainCopy());
  }

  // The offsets come after everything an older version writes, in a section
  // of their own that it passes over; the values read the same in any locale.
  void printerOffsetsText_data()
  {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Ukrainian") << "uk_UA";
    QTest::newRow("C") << "C";
    QTest::newRow("English") << "en_US";
  }

  void printerOffsetsText()
  {
    QFETCH(QString, locale);
    QLocale::setDefault(LocaleNamed(locale));
    TSettings settings = FilledSettings();
    // A first save without offsets gives the reference text; the second save must equal it with
    // only the offsets section appended.
    settings.PrinterOffsets = TPrinterOffsets();
    WriteSettingsFile(settings);
    const QByteArray without = Crypted(ReadBytes(DatPath()), ProgramCryptKey, false);
    settings.PrinterOffsets.Set(QStringLiteral("blank"), QPointF(1.5, -0.7));
    settings.PrinterOffsets.Set(QStringLiteral("HP LaserJet 1020"), QPointF(-2, 0.3));
    settings.PrinterOffsets.Set(QStringLiteral("Каб.1"), QPointF(0, -20));
    WriteSettingsFile(settings);
    // In every locale the numbers use a decimal comma with at least one decimal place (-2 is
    // written -2,0) and x and y are split by a semicolon. A name outside ASCII is written
    // percent-escaped as UTF-8 bytes; the spaces in HP LaserJet 1020 are left as they are.
    QCOMPARE(Crypted(ReadBytes(DatPath()), ProgramCryptKey, false), without + "[PrinterOffsets]\r\n"
                                                                              "blank=1,5;-0,7\r\n"
                                                                              "HP LaserJet 1020=-2,0;0,3\r\n"
                                                                              "%D0%9A%D0%B0%D0%B1.1=0,0;-20,0\r\n");
  }

  // What a settings text's section gives: a value that is no offset is passed
  // over, the others kept.
  void printerOffsetsRead_data()
  {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QList<QPointF>>("offsets");
    QTest::newRow("no section") << QByteArray() << QStringList() << QList<QPointF>();
    // The second row accepts a decimal point and a comma between x and y, with spaces around the
    // name and the numbers.
    QTest::newRow("two queues, either form")
        << QByteArray("[PrinterOffsets]\r\nblank=1,5;-0,7\r\nsecond = -2.5 , 0.1 \r\n")
        << QStringList{"blank", "second"} << QList<QPointF>{{1.5, -0.7}, {-2.5, 0.1}};
    // The section name matches regardless of case, and escapes in a name are undone: a%3Db%20
    // becomes a=b followed by a space.
    QTest::newRow("escaped name") << QByteArray("[printeroffsets]\r\na%3Db%20=0;1\r\n") << QStringList{"a=b "}
                                  << QList<QPointF>{{0, 1}};
    QTest::newRow("damaged values passed over")
        << QByteArray(
               "[PrinterOffsets]\r\nwide=25;0\r\nfine=1,25;0\r\nword=left\r\nempty=\r\nzero=0;0\r\nok=0,5;0,5\r\n")
        << QStringList{"ok"} << QList<QPointF>{{0.5, 0.5}};
    // Queue names compare regardless of case, and the first entry for a name wins, keeping its own
    // spelling.
    QTest::newRow("the same queue twice: the first") << QByteArray("[PrinterOffsets]\r\nBlank=1;1\r\nblank=2;2\r\n")
                                                     << QStringList{"Blank"} << QList<QPointF>{{1, 1}};
  }

  void printerOffsetsRead()
  {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, queues);
    QFETCH(QList<QPointF>, offsets);
    // A leftover plain copy is read when common.dat is absent (see leftoverPlainCopy), so the
    // section can be given as plain text after SomeIniText.
    WriteBytes(PlainPath(), SomeIniText + section);
    const TSettings loaded = ReadSettingsFile();
    QCOMPARE(loaded.PrinterOffsets.Queues(), queues);
    for (qsizetype i = 0; i < queues.size(); ++i)
      QCOMPARE(loaded.PrinterOffsets.Of(queues.at(i)), offsets.at(i));
    // AutoCheckUpdate is checked as well, so a damaged offsets section cannot stop the sections
    // before it from being read.
    QCOMPARE(loaded.AutoCheckUpdate, false);
  }

  void issueDateTwoDigitYears_data()
  {
    QTest::addColumn<QDate>("date");
    // The two window rows are computed from the current year: with year 2025 they are 1975-01-01
    // and 2074-12-31, and both must come back with the same century after a two-digit-year round
    // trip.
    const int year = QDate::currentDate().year();
    QTest::newRow("2013-03-05") << QDate(2013, 3, 5);
    QTest::newRow("leap day of 2000") << QDate(2000, 2, 29);
    QTest::newRow("1999-12-31") << QDate(1999, 12, 31);
    QTest::newRow("first day of the window, 50 years back") << QDate(year - 50, 1, 1);
    QTest::newRow("last day of the window, 49 years ahead") << QDate(year + 49, 12, 31);
  }

  void issueDateTwoDigitYears()
  {
    QFETCH(QDate, date);
    UseUkrainianLocale();
    // Guards the premise of the test: if the locale's short format ever gains a four-digit year,
    // the century rows would no longer test anything.
    QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yy"));
    TSettings settings;
    settings.IssueDate = date;
    WriteSettingsFile(settings);
    QCOMPARE(ReadSettingsFile().IssueDate, date);
  }

  void issueDateOtherLocales_data()
  {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    // 2013-12-05 has a day that could pass for a month, so a day-month mix-up under the US
    // month-first format would show.
    QTest::newRow("US month first, two-digit year") << "en_US" << QDate(2013, 12, 5);
    QTest::newRow("US, leap day of 2000") << "en_US" << QDate(2000, 2, 29);
    QTest::newRow("C, four-digit year") << "C" << QDate(2013, 12, 5);
  }

  void issueDateOtherLocales()
  {
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QLocale::setDefault(locale == QLatin1String("C") ? QLocale::c() : QLocale(locale));
    TSettings settings;
    settings.IssueDate = date;
    WriteSettingsFile(settings);
    QCOMPARE(ReadSettingsFile().IssueDate, date);
  }

  void unreadableFile_data()
  {
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<bool>("loads");
    // Only the seed differs from the program's key, by one, so the row tests that a key close to
    // the right one is still rejected.
    const TCryptKey otherKey{ProgramCryptKey.Multiplier, ProgramCryptKey.Increment, quint16(ProgramCryptKey.Seed + 1)};
    QByteArray damaged = Crypted(SomeIniText, ProgramCryptKey, true);
    // Flipping one bit of the first byte damages the file while keeping its length.
    damaged[0] = char(damaged.at(0) ^ 0x40);
    QByteArray random(600, '\0');
    // A fixed seed makes the random bytes the same on every run.
    QRandomGenerator generator(1251);
    for (char &byte : random)
      byte = char(generator.bounded(256));
    // This row shows that the fixture text and key load, so the failing rows fail because of the
    // key or the bytes alone.
    QTest::newRow("the program's key (the fixture loads)") << Crypted(SomeIniText, ProgramCryptKey, true) << true;
    QTest::newRow("written with another seed") << Crypted(SomeIniText, otherKey, true) << false;
    QTest::newRow("written with another multiplier")
        << Crypted(SomeIniText, TCryptKey{3, ProgramCryptKey.Increment, ProgramCryptKey.Seed}, true) << false;
    QTest::newRow("first byte damaged") << damaged << false;
    QTest::newRow("random bytes") << random << false;
    // Unscrambled text in common.dat is not taken as settings either; the load falls back to
    // defaults.
    QTest::newRow("plain text, not scrambled") << SomeIniText << false;
  }

  void unreadableFile()
  {
    QFETCH(QByteArray, dat);
    QFETCH(bool, loads);
    WriteBytes(DatPath(), dat);
    const QDate today = QDate::currentDate();
    const TSettings loaded = ReadSettingsFile();
    QVERIFY(NoPlainCopy());
    // A failed unscramble must leave common.dat byte for byte as it was and must not produce a
    // plain copy.
    QCOMPARE(ReadBytes(DatPath()), dat);
    if (loads) {
      CompareWithSomeIniText(loaded);
      return;
    }
    if (QDate::currentDate() != today)
      QSKIP("midnight passed during the load");
    CompareWithDefaults(loaded, today);
  }

  void leftoverPlainCopy_data()
  {
    QTest::addColumn<bool>("datExists");
    QTest::newRow("no common.dat: the leftover is read") << false;
    QTest::newRow("common.dat present: it wins") << true;
  }

  void leftoverPlainCopy()
  {
    QFETCH(bool, datExists);
    // With datExists, common.dat holds FilledSettings, which differ from SomeIniText in every
    // value checked, so it is clear which file was read.
    if (datExists)
      WriteSettingsFile(FilledSettings());
    WriteBytes(PlainPath(), SomeIniText);

    const TSettings loaded = ReadSettingsFile();
    QVERIFY(NoPlainCopy());
    // The leftover is removed in both cases, and reading it does not write common.dat.
    QCOMPARE(QFileInfo::exists(DatPath()), datExists);
    if (datExists)
      CompareSettings(loaded, FilledSettings());
    else
      CompareWithSomeIniText(loaded);
  }

  void fontKeys_data()
  {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The defaults come from the data rows: SeriaNumb Times New Roman 11, bold and not italic; FIO
    // 13, bold and italic; School 12, bold and not italic; SubjMark and BackSide 12, bold and
    // italic. A row's keys change only the values they name.
    QTest::newRow("Bold 0 clears the kind's bold")
        << int(fkSeriaNumb) << QByteArray("Bold=0\r\n") << "Times New Roman" << 11 << false << false;
    QTest::newRow("absent Italic keeps the kind's italic")
        << int(fkFIO) << QByteArray("Name=Arial\r\nSize=9\r\nBold=0\r\n") << "Arial" << 9 << false << true;
    QTest::newRow("Italic 0 clears the kind's italic")
        << int(fkSubjMark) << QByteArray("Italic=0\r\n") << "Times New Roman" << 12 << true << false;
    QTest::newRow("italic added to a kind without it")
        << int(fkSchool) << QByteArray("Italic=1\r\n") << "Times New Roman" << 12 << true << true;
    QTest::newRow("any non-zero number is true")
        << int(fkSchool) << QByteArray("Bold=-1\r\nItalic=7\r\n") << "Times New Roman" << 12 << true << true;
    QTest::newRow("keys found regardless of case")
        << int(fkBackSide) << QByteArray("NAME=Arial\r\nsize=8\r\nbold=0\r\n") << "Arial" << 8 << false << true;
    // A value that does not parse as a whole number, such as 14pt, or an empty one, keeps the
    // kind's default, not zero.
    QTest::newRow("Size not a number: the kind's size")
        << int(fkFIO) << QByteArray("Size=14pt\r\n") << "Times New Roman" << 13 << true << true;
    QTest::newRow("Bold and Italic not numbers: the kind's style")
        << int(fkFIO) << QByteArray("Bold=no\r\nItalic=\r\n") << "Times New Roman" << 13 << true << true;
    QTest::newRow("empty Name: Times New Roman")
        << int(fkSchool) << QByteArray("Name=\r\nSize=10\r\n") << "Times New Roman" << 10 << true << false;
    QTest::newRow("empty section: the kind's defaults")
        << int(fkBackSide) << QByteArray() << "Times New Roman" << 12 << true << true;
  }

  void fontKeys()
  {
    QFETCH(int, kind);
    QFETCH(QByteArray, keys);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // The other kinds get a non-default font, so a key read from the wrong
    // section shows.
    QByteArray text;
    for (int other = fkSeriaNumb; other <= fkBackSide; ++other) {
      // Section names are ASCII, so toLatin1 gives the header bytes as written.
      text += "[" + FontSectionName(other).toLatin1() + "]\r\n";
      text += other == kind ? keys : QByteArray("Name=Other\r\nSize=30\r\nBold=0\r\nItalic=0\r\n");
    }
    WriteBytes(PlainPath(), text);

    const TSettings loaded = ReadSettingsFile();
    QVERIFY(NoPlainCopy());
    CompareFont(*loaded.Fonts.OfKind(kind), Font(name, size, bold, italic));
    // The loop stops at the first failure so a later comparison does not hide which kind went
    // wrong.
    for (int other = fkSeriaNumb; other <= fkBackSide && !QTest::currentTestFailed(); ++other)
      if (other != kind)
        CompareFont(*loaded.Fonts.OfKind(other), Font(QStringLiteral("Other"), 30, false, false));
  }

  void readFontSizeNotPositive_data()
  {
    QTest::addColumn<QByteArray>("size");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-16");
  }

  void readFontSizeNotPositive()
  {
    QFETCH(QByteArray, size);
    const QString path = Path(QStringLiteral("font.ini"));
    // The font starts at size 20, so a result of 12 shows the given default was used, not the
    // font's earlier size.
    WriteBytes(path, "[FontSchool]\r\nSize=" + size + "\r\n");
    TDtkFont font = Font(QStringLiteral("Arial"), 20, false, false);
    // The trailing arguments are the default size, bold and italic used when the key is missing or
    // unusable; 0 and -16 count as unusable.
    ReadFont(TIniFile(path), QStringLiteral("FontSchool"), font, 12, true, false);
    QCOMPARE(font.pointSize(), 12);
  }

  void readFontResetsStyle()
  {
    TDtkFont font = Font(QStringLiteral("Arial"), 20, true, true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    font.Color = Qt::red;
    // This file is never written, so every key is missing and ReadFont falls back to all its
    // defaults.
    const TIniFile ini(Path(QStringLiteral("none.ini")));
    ReadFont(ini, QStringLiteral("FontSchool"), font, 12, false, false);
    CompareFont(font, Font(QStringLiteral("Times New Roman"), 12, false, false));
    // Color is not part of the file's keys, so ReadFont is expected to leave it unchanged.
    QCOMPARE(font.Color, QColor(Qt::red));
  }

  void unparsableValues()
  {
    UseUkrainianLocale();
    // 31.02.13 has the right format but no such day, so it counts as unreadable. Size=big falls
    // back to the kind's 11 while Bold=0 in the same section is still applied, and
    // AutoCheckUpdate=off falls back to true.
    WriteBytes(PlainPath(), "[CommonData]\r\n"
                            "IssueDate=31.02.13\r\n"
                            "God=13\r\n"
                            "[FontSeriaNumb]\r\n"
                            "Size=big\r\n"
                            "Bold=0\r\n"
                            "[Settings]\r\n"
                            "AutoCheckUpdate=off\r\n");
    const QDate today = QDate::currentDate();
    const TSettings loaded = ReadSettingsFile();
    if (QDate::currentDate() != today)
      QSKIP("midnight passed during the load");
    QCOMPARE(loaded.IssueDate, today);
    QCOMPARE(loaded.Common.GraduationYear, QStringLiteral("13"));
    QCOMPARE(loaded.Fonts.SeriaNumb.pointSize(), 11);
    QCOMPARE(loaded.Fonts.SeriaNumb.bold(), false);
    QCOMPARE(loaded.AutoCheckUpdate, true);
  }

  void pupilListWidth_data()
  {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("width");
    QTest::newRow("no key") << QByteArray("AutoCheckUpdate=0\r\n") << 201;
    QTest::newRow("a width") << QByteArray("PupilListWidth=420\r\n") << 420;
    // A width of zero or below, or one that is not a number, gives the default 201 just as a
    // missing key does.
    QTest::newRow("zero") << QByteArray("PupilListWidth=0\r\n") << 201;
    QTest::newRow("negative") << QByteArray("PupilListWidth=-40\r\n") << 201;
    QTest::newRow("not a number") << QByteArray("PupilListWidth=wide\r\n") << 201;
  }

  void pupilListWidth()
  {
    QFETCH(QByteArray, settings);
    QFETCH(int, width);
    WriteBytes(PlainPath(), "[Settings]\r\n" + settings);
    QCOMPARE(ReadSettingsFile().PupilListWidth, width);
  }

  void issueDateInAnotherFormat_data()
  {
    QTest::addColumn<QByteArray>("text");
    // Only the locale's short format is accepted, so a four-digit year, ISO order or an empty
    // value all give today's date.
    QTest::newRow("four-digit year") << QByteArray("05.03.2013");
    QTest::newRow("ISO order") << QByteArray("2013-03-05");
    QTest::newRow("empty") << QByteArray("");
  }

  void issueDateInAnotherFormat()
  {
    QFETCH(QByteArray, text);
    UseUkrainianLocale();
    WriteBytes(PlainPath(), "[CommonData]\r\nIssueDate=" + text + "\r\n");
    const QDate today = QDate::currentDate();
    const QDate loaded = ReadSettingsFile().IssueDate;
    if (QDate::currentDate() != today)
      QSKIP("midnight passed during the load");
    QCOMPARE(loaded, today);
  }

  void failedSave_data()
  {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("oldSettings");
    // %1 gets the folder with native separators and a trailing separator, so the message names the
    // full path of common.dat.
    QTest::addColumn<QString>("message"); // %1: the program's folder with a separator
    QTest::addColumn<QStringList>("entriesAfter");
    QTest::newRow("a folder named common.dat")
        << "common.dat" << false << "Unable to write to %1common.dat" << QStringList{"common.dat"};
    QTest::newRow("the program's folder is a file")
        << "" << false << "Unable to write to %1common.dat" << QStringList{"regular file"};
    // As on a full disk: the write stops after 40 bytes.
    QTest::newRow("no room after 40 bytes")
        << "<40 bytes>" << true << "Unable to write to %1common.dat" << QStringList{"common.dat"};
  }

  void failedSave()
  {
    QFETCH(QString, obstacle);
    QFETCH(bool, oldSettings);
    QFETCH(QString, message);
    QFETCH(QStringList, entriesAfter);
    QByteArray oldDat;
    if (oldSettings) {
      WriteSettingsFile(FilledSettings());
      oldDat = ReadBytes(DatPath());
      QVERIFY(!oldDat.isEmpty());
    }
    QString folder = FDir.Path();
    // The guard lifts the space limit even when a QVERIFY below returns early, so the limit cannot
    // reach the next test.
    const auto noLimit = qScopeGuard([] { SetSafeFileSpaceForTests(-1); });
    if (obstacle == QLatin1String("<40 bytes>")) {
      SetSafeFileSpaceForTests(40);
    } else if (obstacle.isEmpty()) {
      folder = Path(QStringLiteral("regular file"));
      WriteBytes(folder, "not a folder");
      // The override points into a file, so the save's path goes through a non-folder.
      SetProgramFolderOverride(folder);
    } else {
      QVERIFY(QDir(FDir.Path()).mkdir(obstacle));
    }
    // Every row's message ends in common.dat, so the exact comparison below applies; a message
    // ending in a space would mean the system's reason follows.
    const QString expected = message.arg(QDir::toNativeSeparators(folder + QLatin1Char('/')));

    try {
      WriteSettingsFile(EmptySettings());
      // A save that returns without throwing is a failure here; the caught EAppError is the
      // expected result.
      QFAIL("no error");
    } catch (const EAppError &error) {
      if (expected.endsWith(QLatin1Char(' '))) {
        // The system's reason follows.
        QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
        QVERIFY2(error.message().size() > expected.size(), qPrintable(error.message()));
      } else {
        QCOMPARE(error.message(), expected);
      }
    }
    QVERIFY(NoPlainCopy());
    if (oldSettings)
      QCOMPARE(ReadBytes(DatPath()), oldDat);
    // Nothing else is left in the folder (a temporary file, say).
    QCOMPARE(QDir(FDir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), entriesAfter);
  }

  // The settings are unscrambled and scrambled in memory: a folder where
  // the plain copy used to be written stops neither a save nor a load, and
  // no plain copy appears.
  void noPlainCopyIsWritten()
  {
    // A folder in place of common.ini would block any attempt to write a plain copy, so a save or
    // load that wrote one would fail here.
    QVERIFY(QDir(FDir.Path()).mkdir(QStringLiteral("common.ini")));
    WriteSettingsFile(FilledSettings());
    CompareSettings(ReadSettingsFile(), FilledSettings());
    // Exactly two entries remain, the saved file and the untouched folder.
    QCOMPARE(FDir.Entries(), (QStringList{"common.dat", "common.ini"}));
    QVERIFY(QFileInfo(PlainPath()).isDir());
  }

  void failedLoad()
  {
    // common.dat is a folder, a leftover plain copy beside it.
    WriteBytes(PlainPath(), SomeIniText);
    QVERIFY(QDir(FDir.Path()).mkdir(QStringLiteral("common.dat")));
    // The message ends in a space because the system's reason follows, so only the prefix is
    // compared and some longer text is required after it.
    const QString expected = QStringLiteral("Cannot open file \"%1common.dat\". ")
                                 .arg(QDir::toNativeSeparators(FDir.Path() + QLatin1Char('/')));

    try {
      ReadSettingsFile();
      QFAIL("no error");
    } catch (const EAppError &error) {
      QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
      QVERIFY2(error.message().size() > expected.size(), qPrintable(error.message()));
    }
    // The leftover is expected to be gone even though the load threw.
    QVERIFY(NoPlainCopy());
  }

  void yearFieldText_data()
  {
    QTest::addColumn<QString>("god");
    QTest::addColumn<QDate>("issueDate");
    QTest::addColumn<QString>("text");
    // A stored two-digit year is widened to four digits (13 gives 2013), overriding the issue
    // date's year of 2012.
    QTest::newRow("year stored") << "13" << QDate(2012, 6, 1) << "2013";
    // With no stored year the field shows the issue date's own year.
    QTest::newRow("no year: the issue date's") << "" << QDate(2012, 6, 1) << "2012";
  }

  void yearFieldText()
  {
    QFETCH(QString, god);
    QFETCH(QDate, issueDate);
    QFETCH(QString, text);
    QCOMPARE(YearFieldText(god, issueDate), text);
  }
};

// A GUI-less main is enough: fonts are only given properties, never drawn.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
