// The print record: what was printed survives a restart, is found again for
// a moved or an edited workbook, can be cleared for a class, is written whole
// or not at all, and a damaged record is set aside with a message.

#include "print/uClassPages.h"
#include "store/uPrintRecord.h"
#include "store/uSafeFile.h"

#include "TestFiles.h"
#include "TestFixture.h"

#include <QTest>

namespace {

TRecordedPupil Pupil(const QString &name, const QString &mark = QStringLiteral("10"))
{
  TPupil pupil;
  pupil.FIO = name;
  pupil.Seria = QStringLiteral("ВК");
  pupil.Number = QStringLiteral("47123456");
  pupil.Marks = QStringList{mark};
  return RecordedPupilOf(pupil);
}

TPrintEntry Entry(bool back, int job)
{
  TPrintEntry entry;
  entry.BackSide = back;
  entry.When = QDateTime(QDate(2013, 6, 20), QTime(10, 15));
  entry.Printer = QStringLiteral("blank");
  entry.JobId = job;
  return entry;
}

} // namespace

class TestPrintRecord : public QObject
{
  Q_OBJECT

  TTestFolder FDir;

  QString RecordFile() const { return FDir.Path(QStringLiteral("print_record.json")); }

private slots:
  void init() { QVERIFY(FDir.Init()); }
  void cleanup()
  {
    SetSafeFileSpaceForTests(-1);
    FDir.Cleanup();
  }

  void survivesARestart()
  {
    // The workbook must exist on disk because its hash is read from the file's content, and the
    // record later finds the class by that hash.
    WriteBytes(FDir.Path(QStringLiteral("class.xlsx")), "class content");
    {
      // Inner scope: this record is destroyed before the reload, so only what Save wrote can reach
      // the record loaded below.
      TPrintRecord record = TPrintRecord::Load(RecordFile());
      record.SetClass(FDir.Path(QStringLiteral("class.xlsx")),
                      FileContentHash(FDir.Path(QStringLiteral("class.xlsx"))));
      // Only the spread entry carries the pupil's data hash; the back-side entry for job 8 keeps
      // the default, and only entry 0's hash is checked.
      TPrintEntry spread = Entry(false, 7);
      spread.DataHash = Pupil(QStringLiteral("Коваленко Олена")).DataHash;
      record.Add(Pupil(QStringLiteral("Коваленко Олена")), spread);
      record.Add(Pupil(QStringLiteral("Коваленко Олена")), Entry(true, 8));
      QVERIFY(record.Save(RecordFile()));
    }
    QString problem;
    // An empty problem after Load means the file was read as a sound record, not set aside.
    TPrintRecord record = TPrintRecord::Load(RecordFile(), &problem);
    QCOMPARE(problem, QString());
    // Entries are reached only once SetClass names the class; the same path with the same content
    // hash gives ClassChanged false.
    record.SetClass(FDir.Path(QStringLiteral("class.xlsx")), FileContentHash(FDir.Path(QStringLiteral("class.xlsx"))));
    QVERIFY(!record.ClassChanged());
    // Entries come back in the order they were added: job 7 (spread) first, then job 8 (back).
    const QList<TPrintEntry> entries = record.EntriesOf(Pupil(QStringLiteral("Коваленко Олена")));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).JobId, 7);
    QVERIFY(!entries.at(0).BackSide);
    QCOMPARE(entries.at(0).When, QDateTime(QDate(2013, 6, 20), QTime(10, 15)));
    QCOMPARE(entries.at(0).Printer, QStringLiteral("blank"));
    QCOMPARE(entries.at(0).DataHash, Pupil(QStringLiteral("Коваленко Олена")).DataHash);
    QVERIFY(entries.at(1).BackSide);
    TPrintEntry last;
    // LastOf with true looks only at back-side entries, so it finds job 8; for a pupil never
    // added, such as Мельник Тарас, it returns false.
    QVERIFY(record.LastOf(Pupil(QStringLiteral("Коваленко Олена")), true, last));
    QCOMPARE(last.JobId, 8);
    QVERIFY(!record.LastOf(Pupil(QStringLiteral("Мельник Тарас")), false, last));
  }

  // A job the queue took is recorded as sent until the print system says it
  // printed; the two stay apart through a restart, and the print system's
  // word turns the one job sent into printed.
  void sentUntilThePrintSystemSaysPrinted()
  {
    TPrintRecord record;
    // The content hash is passed in as given, so x.xlsx is never created or read in this test.
    record.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    TPrintEntry sent = Entry(false, 21);
    // Printed set to false records job 21 on "blank" as sent but not yet printed.
    sent.Printed = false;
    record.Add(Pupil(QStringLiteral("Коваленко Олена")), sent);
    // This entry keeps the default Printed, which the reload below reads as printed.
    record.Add(Pupil(QStringLiteral("Мельник Тарас")), Entry(false, 22));
    // Same job number 21 but on queue "other": a separate job that MarkPrinted("blank", 21) must
    // leave as sent.
    TPrintEntry otherQueue = Entry(true, 21);
    otherQueue.Printer = QStringLiteral("other");
    otherQueue.Printed = false;
    record.Add(Pupil(QStringLiteral("Коваленко Олена")), otherQueue);
    QVERIFY(record.Save(RecordFile()));

    TPrintRecord again = TPrintRecord::Load(RecordFile());
    again.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    TPrintEntry entry;
    // The false argument asks for the spread side, so this gets job 21 on "blank", not the
    // back-side job on "other".
    QVERIFY(again.LastOf(Pupil(QStringLiteral("Коваленко Олена")), false, entry));
    QVERIFY(!entry.Printed);
    QVERIFY(again.LastOf(Pupil(QStringLiteral("Мельник Тарас")), false, entry));
    QVERIFY(entry.Printed);

    // MarkPrinted returns true when an entry with that printer and job number exists; job 99
    // matches none, so the second call returns false.
    QVERIFY(again.MarkPrinted(QStringLiteral("blank"), 21));
    QVERIFY(!again.MarkPrinted(QStringLiteral("blank"), 99));
    QVERIFY(again.Save(RecordFile()));
    // A third load shows that the change to printed was saved to the file, not only held in
    // memory.
    TPrintRecord third = TPrintRecord::Load(RecordFile());
    third.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    QVERIFY(third.LastOf(Pupil(QStringLiteral("Коваленко Олена")), false, entry));
    QVERIFY(entry.Printed);
    // The same number on another queue is another job.
    QVERIFY(third.LastOf(Pupil(QStringLiteral("Коваленко Олена")), true, entry));
    QVERIFY(!entry.Printed);
  }

  // A record written before jobs were told apart knew only printed ones.
  void earlierRecordReadsAsPrinted()
  {
    // Writes a version-1 record whose single entry has no printed field at all, the layout the
    // test comment describes.
    WriteBytes(RecordFile(),
               "{\"classes\": [{\"entries\": [{\"data\": \"ab12\", \"job\": 5, \"printer\": \"blank\", "
               "\"pupil\": \"Коваленко Олена Петрівна|ВК|47123456\", \"side\": \"spread\", "
               "\"when\": \"2013-06-20T10:15:00\"}], \"hash\": \"hash\", \"path\": \"/класи/9-А.xlsx\"}], "
               "\"version\": 1}");
    QString problem;
    TPrintRecord record = TPrintRecord::Load(RecordFile(), &problem);
    QCOMPARE(problem, QString());
    // The class path and hash match the stored "path" and "hash", which is what makes that class's
    // entries reachable.
    record.SetClass(QStringLiteral("/класи/9-А.xlsx"), "hash");
    // Only Key is set, because the lookup goes by the same string the file holds under "pupil".
    TRecordedPupil pupil;
    pupil.Key = QStringLiteral("Коваленко Олена Петрівна|ВК|47123456");
    TPrintEntry entry;
    QVERIFY(record.LastOf(pupil, false, entry));
    QCOMPARE(entry.JobId, 5);
    // An entry without a printed field reads as printed.
    QVERIFY(entry.Printed);
  }

  // The same class is found by its content when the file moved, and by its
  // path when it was edited (a mark mended): the entries still stand, and
  // the pupil's changed data can be told.
  void sameClassFoundAgain_data()
  {
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("found");
    QTest::newRow("unchanged") << false << false << true;
    QTest::newRow("moved") << true << false << true;
    QTest::newRow("edited") << false << true << true;
    // Moved and edited: neither the path nor the content hash matches, so the workbook counts as
    // another class and none of the entries apply.
    QTest::newRow("moved and edited: another class") << true << true << false;
  }

  void sameClassFoundAgain()
  {
    QFETCH(bool, moved);
    QFETCH(bool, edited);
    QFETCH(bool, found);
    const QString path = FDir.Path(QStringLiteral("class.xlsx"));
    WriteBytes(path, "class content");
    TPrintRecord record;
    // The entry is recorded against the original path and the hash of the original content.
    record.SetClass(path, FileContentHash(path));
    TPrintEntry entry = Entry(false, 3);
    entry.DataHash = Pupil(QStringLiteral("Коваленко Олена")).DataHash;
    record.Add(Pupil(QStringLiteral("Коваленко Олена")), entry);
    QVERIFY(record.Save(RecordFile()));

    // In the moved rows the file is renamed, so only its unchanged content hash can match the
    // stored class.
    const QString now = moved ? FDir.Path(QStringLiteral("moved.xlsx")) : path;
    if (moved)
      QVERIFY(QFile::rename(path, now));
    // Editing changes the content hash, so in the edited rows only the path can match.
    if (edited)
      WriteBytes(now, "class content, a mark mended");
    TPrintRecord again = TPrintRecord::Load(RecordFile());
    again.SetClass(now, FileContentHash(now));
    // ClassChanged is true only when the class was found by its path but its content differs, i.e.
    // the edited row; the last row finds no class at all.
    QCOMPARE(again.ClassChanged(), found && edited);
    // The pupil's mark was mended: the key finds the entry, the data tells.
    const TRecordedPupil mended = Pupil(QStringLiteral("Коваленко Олена"), QStringLiteral("11"));
    // The mark 11 keeps the same key, so the entry recorded under mark 10 is still found, but its
    // DataHash no longer matches.
    const QList<TPrintEntry> entries = again.EntriesOf(mended);
    QCOMPARE(entries.size(), found ? 1 : 0);
    if (found)
      QVERIFY(entries.constFirst().DataHash != mended.DataHash);
  }

  void clearedForOneClass()
  {
    WriteBytes(FDir.Path(QStringLiteral("a.xlsx")), "a");
    WriteBytes(FDir.Path(QStringLiteral("b.xlsx")), "b");
    TPrintRecord record;
    record.SetClass(FDir.Path(QStringLiteral("a.xlsx")), FileContentHash(FDir.Path(QStringLiteral("a.xlsx"))));
    record.Add(Pupil(QStringLiteral("А")), Entry(false, 1));
    // Switching SetClass to b makes b current; a's entry stays in the record.
    record.SetClass(FDir.Path(QStringLiteral("b.xlsx")), FileContentHash(FDir.Path(QStringLiteral("b.xlsx"))));
    record.Add(Pupil(QStringLiteral("Б")), Entry(false, 2));
    // ClearClass empties only the current class b, so the count for the current class drops to 0.
    record.ClearClass();
    QCOMPARE(record.ClassEntryCount(), 0);
    record.SetClass(FDir.Path(QStringLiteral("a.xlsx")), FileContentHash(FDir.Path(QStringLiteral("a.xlsx"))));
    // Returning to a shows its single entry untouched: ClassEntryCount counts only the current
    // class.
    QCOMPARE(record.ClassEntryCount(), 1);
  }

  // A record that is not one: set aside under another name (its bytes kept),
  // a message, an empty record that saves anew.
  void damagedRecordSetAside_data()
  {
    QTest::addColumn<QByteArray>("bytes");
    // The length 11 is given explicitly so the leading zero byte does not end the string and all
    // eleven bytes are written.
    QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 11);
    QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"classes\": [{\"path\": \"x\"");
    // Well-formed JSON with a version other than 1 is also treated as damaged.
    QTest::newRow("another version") << QByteArray("{\"version\": 99, \"classes\": []}");
    // Correct version but no "classes" array: still damaged.
    QTest::newRow("no classes") << QByteArray("{\"version\": 1}");
  }

  void damagedRecordSetAside()
  {
    QFETCH(QByteArray, bytes);
    WriteBytes(RecordFile(), bytes);
    QString problem;
    TPrintRecord record = TPrintRecord::Load(RecordFile(), &problem);
    // The message must contain the checked Ukrainian word for damaged; on failure the whole
    // message is printed.
    QVERIFY2(problem.contains(QStringLiteral("пошкоджений")), qPrintable(problem));
    const QStringList entries = FDir.Entries();
    // Exactly one name is left in the folder: the record was renamed away, so print_record.json
    // itself no longer exists.
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.constFirst().startsWith(QStringLiteral("print_record.json.damaged-")),
             qPrintable(entries.join(' ')));
    // The set-aside file keeps the damaged bytes exactly as written.
    QCOMPARE(ReadBytes(FDir.Path(entries.constFirst())), bytes);
    QCOMPARE(record.ClassEntryCount(), 0);
    record.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    record.Add(Pupil(QStringLiteral("А")), Entry(false, 1));
    // A new record saves under the freed name, and reloading it finds its one entry.
    QVERIFY(record.Save(RecordFile()));
    TPrintRecord again = TPrintRecord::Load(RecordFile());
    again.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    QCOMPARE(again.ClassEntryCount(), 1);
  }

  void failedSaveKeepsTheOldRecord()
  {
    TPrintRecord record;
    record.SetClass(FDir.Path(QStringLiteral("x.xlsx")), "hash");
    record.Add(Pupil(QStringLiteral("А")), Entry(false, 1));
    QVERIFY(record.Save(RecordFile()));
    const QByteArray old = ReadBytes(RecordFile());
    record.Add(Pupil(QStringLiteral("Б")), Entry(false, 2));
    // Only 20 bytes of room, too few for the two-entry record, while the first save above ran
    // without a limit.
    SetSafeFileSpaceForTests(20);
    QString error;
    QVERIFY(!record.Save(RecordFile(), &error));
    QVERIFY(!error.isEmpty());
    // The failed save leaves the earlier file byte for byte.
    QCOMPARE(ReadBytes(RecordFile()), old);
    // No temporary file is left next to the record.
    QCOMPARE(FDir.Entries(), QStringList{"print_record.json"});
  }
};

// QTEST_MAIN supplies main, which runs every private slot in turn; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPrintRecord)
#include "tst_printrecord.moc"
