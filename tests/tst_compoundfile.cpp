// Tests of the OLE2 compound file reader: streams where the format puts
// them (mini stream, sectors of their own, both sector sizes), the files
// real programs write, and damaged containers, each damage made at a known
// place of a file that reads well otherwise.

#include "TestCompoundFile.h"
#include "TestFiles.h"
#include "pupils/uCompoundFile.h"

#include <QtTest>

#include <functional>

namespace {

using TStatus = TCompoundFile::TStatus;
using TDamage = std::function<void(QByteArray &, const TCfbLayout &)>;

// Byte i is (7 * i + seed) mod 256, so seed 1 gives 1, 8, 15 and so on. Streams get different
// seeds, so reading the wrong stream or the wrong offset shows as a mismatch.
QByteArray pattern(int size, int seed)
{
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i)
    b[i] = char((i * 7 + seed) & 0xFF);
  return b;
}

} // namespace

// These types are registered so that statuses, damage functions and stream lists can be test-data
// columns.
Q_DECLARE_METATYPE(TStatus)
Q_DECLARE_METATYPE(TDamage)
Q_DECLARE_METATYPE(QList<TCfbStream>)

class TCompoundFileTest : public QObject
{
  Q_OBJECT

private slots:
  void readsStreams_data()
  {
    QTest::addColumn<QList<TCfbStream>>("streams");
    QTest::addColumn<int>("sectorShift");

    // 4095 and 4096 bytes straddle the mini stream cutoff, and 70000 bytes needs many regular
    // sectors. An empty stream has no sectors.
    const QList<TCfbStream> sizes{{"Empty", {}},
                                  {"Small", pattern(100, 1)},
                                  {"Below cutoff", pattern(4095, 2)},
                                  {"At cutoff", pattern(4096, 3)},
                                  {"Large", pattern(70000, 4)}};
    // Shift 9 gives 512-byte sectors and shift 12 gives 4096-byte sectors.
    QTest::newRow("version 3, every size") << sizes << 9;
    QTest::newRow("version 4, every size") << sizes << 12;
    QList<TCfbStream> many;
    // Sizes run from 300 to 300 + 97 * 39 = 4083 bytes, 87660 bytes in the mini stream in all.
    // With the root that makes 41 entries of 128 bytes, 5248 bytes, which is more than one
    // 512-byte sector.
    for (int i = 0; i < 40; ++i)
      many << TCfbStream{QStringLiteral("S%1").arg(i), pattern(300 + 97 * i, i)};
    QTest::newRow("mini stream over many sectors, directory over several") << many << 9;
    QTest::newRow("Cyrillic name") << QList<TCfbStream>{{QStringLiteral("Аркуш"), pattern(10, 5)}} << 9;
  }

  void readsStreams()
  {
    QFETCH(const QList<TCfbStream>, streams);
    QFETCH(int, sectorShift);
    const QByteArray bytes = CompoundFileBytes(streams, nullptr, sectorShift);
    TCompoundFile file;
    QCOMPARE(file.Open(bytes), TStatus::Ok);
    for (const TCfbStream &s : streams) {
      // Starting with stale bytes checks that a successful read replaces out rather than appending
      // to it.
      QByteArray out("stale");
      QCOMPARE(file.ReadRootStream(s.name, out, 1 << 20), TStatus::Ok);
      QCOMPARE(out, s.data);
      // Lookup of a root entry ignores case.
      QVERIFY(file.HasRootEntry(s.name.toUpper()));
    }
    QByteArray out;
    QCOMPARE(file.ReadRootStream(QStringLiteral("Missing"), out, 1 << 20), TStatus::NotFound);
    QVERIFY(!file.HasRootEntry(QStringLiteral("Missing")));
  }

  // Files as spreadsheet programs wrote them (LibreOffice; one with a
  // password), and the template shipped with the program.
  void readsRealFiles_data()
  {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stream");
    QTest::newRow("LibreOffice .xls") << FixturePath(QStringLiteral("class9.xls")) << "Workbook";
    QTest::newRow("example") << SourcePath(QStringLiteral("examples/Приклад 9 клас.xls")) << "Workbook";
    QTest::newRow("template .xlt") << SourcePath(QStringLiteral("resources/Шаблон вiдомостi.xlt")) << "Workbook";
    QTest::newRow("password-protected .xlsx") << FixturePath(QStringLiteral("password.xlsx")) << "EncryptionInfo";
  }

  void readsRealFiles()
  {
    QFETCH(QString, path);
    QFETCH(QString, stream);
    const QByteArray bytes = ReadBytes(path);
    QVERIFY(!bytes.isEmpty());
    TCompoundFile file;
    QCOMPARE(file.Open(bytes), TStatus::Ok);
    QByteArray out;
    // A 64 MiB cap leaves room for real workbooks.
    QCOMPARE(file.ReadRootStream(stream, out, 1 << 26), TStatus::Ok);
    QVERIFY(out.size() > 16);
    if (stream == QLatin1String("Workbook"))
      QCOMPARE(out.left(2), QByteArray("\x09\x08", 2)); // a BOF record
  }

  void damaged_data()
  {
    QTest::addColumn<TDamage>("damage");
    QTest::addColumn<TStatus>("open");
    QTest::addColumn<TStatus>("read");

    using namespace TestCfb;
    // Stream 0 ("Big") has sectors of its own, stream 1 ("Tiny") lives in
    // the mini stream.
    QTest::newRow("intact") << TDamage([](QByteArray &, const TCfbLayout &) {}) << TStatus::Ok << TStatus::Ok;
    // This overwrites the fourth signature byte.
    QTest::newRow("signature") << TDamage([](QByteArray &b, const TCfbLayout &) { b[3] = 'X'; }) << TStatus::NotCompound
                               << TStatus::Ok;
    QTest::newRow("shorter than a header")
        << TDamage([](QByteArray &b, const TCfbLayout &) { b.truncate(300); }) << TStatus::NotCompound << TStatus::Ok;
    QTest::newRow("byte order mark") << TDamage([](QByteArray &b, const TCfbLayout &) { put16(b, 28, 0xFEFF); })
                                     << TStatus::Corrupt << TStatus::Ok;
    // Only shifts 9 and 12 are accepted, so 10 fails Open.
    QTest::newRow("sector shift 10") << TDamage([](QByteArray &b, const TCfbLayout &) { put16(b, 30, 10); })
                                     << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("FAT sector count past the file")
        << TDamage([](QByteArray &b, const TCfbLayout &) { put32(b, 44, 5000); }) << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("FAT sector past the file")
        << TDamage([](QByteArray &b, const TCfbLayout &) { put32(b, 76, 4000); }) << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("more FAT sectors than listed, no DIFAT") << TDamage([](QByteArray &b, const TCfbLayout &l) {
      // The FAT sector count is raised 110 past the real one, more locations than the header's own
      // list holds.
      put32(b, 44, quint32(l.fatSectors + 110));
      put32(b, 72, 1);
    }) << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("directory past the file")
        << TDamage([](QByteArray &b, const TCfbLayout &) { put32(b, 48, 9999); }) << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("directory chain in a circle") << TDamage([](QByteArray &b, const TCfbLayout &l) {
      // The FAT is taken to start at sector 0. The directory sector's own entry is pointed at
      // itself, so following the chain never ends.
      put32(b, l.offsetOf(0) + 4 * l.directorySector, quint32(l.directorySector));
    }) << TStatus::Corrupt << TStatus::Ok;
    QTest::newRow("first entry not the root")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { b[l.entryOffset(0) + 66] = 2; }) << TStatus::Corrupt
        << TStatus::Ok;
    QTest::newRow("sibling loop in the tree")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(2) + 68, 2); }) << TStatus::Corrupt
        << TStatus::Ok;
    QTest::newRow("child out of the directory")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(0) + 76, 77); }) << TStatus::Corrupt
        << TStatus::Ok;
    QTest::newRow("tree pointing back at the root")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(1) + 72, 0); }) << TStatus::Corrupt
        << TStatus::Ok;
    QTest::newRow("stream chain in a circle") << TDamage([](QByteArray &b, const TCfbLayout &l) {
      // streamSectors[0] is Big's first sector. The FAT entry of the sector three after it points
      // back to it, so Open still succeeds and only the read fails.
      const int s = l.streamSectors[0];
      put32(b, l.offsetOf(0) + 4 * (s + 3), quint32(s));
    }) << TStatus::Ok << TStatus::Corrupt;
    QTest::newRow("stream chain to a free sector") << TDamage([](QByteArray &b, const TCfbLayout &l) {
      // Big's first sector is marked free, so its chain breaks at once.
      put32(b, l.offsetOf(0) + 4 * l.streamSectors[0], FreeSector);
    }) << TStatus::Ok << TStatus::Corrupt;
    QTest::newRow("stream longer than its chain")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(1) + 120, 9300); }) << TStatus::Ok
        << TStatus::Corrupt;
    QTest::newRow("stream longer than the file")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(1) + 120, 0x7FFFFFFF); })
        << TStatus::Ok << TStatus::TooLarge;
    QTest::newRow("mini stream start past the mini stream")
        << TDamage([](QByteArray &b, const TCfbLayout &l) { put32(b, l.entryOffset(2) + 116, 500); }) << TStatus::Ok
        << TStatus::Corrupt;
    QTest::newRow("file cut in the middle")
        << TDamage([](QByteArray &b, const TCfbLayout &) { b.truncate(b.size() / 2); }) << TStatus::Ok
        << TStatus::Corrupt;
    // Writers often end the file at the last byte in use.
    QTest::newRow("last sector cut short")
        << TDamage([](QByteArray &b, const TCfbLayout &) { b.chop(100); }) << TStatus::Ok << TStatus::Ok;
  }

  void damaged()
  {
    QFETCH(TDamage, damage);
    QFETCH(TStatus, open);
    QFETCH(TStatus, read);

    // The big stream's last 100 bytes are zeros, so cutting them off
    // changes nothing that is read.
    QByteArray big = pattern(9000, 9);
    big.replace(big.size() - 100, 100, QByteArray(100, '\0'));
    const QList<TCfbStream> streams{{"Big", big}, {"Tiny", pattern(200, 3)}};
    TCfbLayout layout;
    QByteArray bytes = CompoundFileBytes(streams, &layout);
    damage(bytes, layout);

    TCompoundFile file;
    QCOMPARE(file.Open(bytes), open);
    if (open != TStatus::Ok)
      return;
    QByteArray out;
    // Both streams are read even when the first fails. The compared status is the first failure,
    // Big before Tiny.
    const TStatus bigRead = file.ReadRootStream(QStringLiteral("Big"), out, 1 << 20);
    const TStatus tinyRead = file.ReadRootStream(QStringLiteral("Tiny"), out, 1 << 20);
    QCOMPARE(bigRead == TStatus::Ok && tinyRead == TStatus::Ok ? TStatus::Ok
                                                               : (bigRead != TStatus::Ok ? bigRead : tinyRead),
             read);
    if (read == TStatus::Ok) {
      // The streams are read again because the second read above replaced out with Tiny.
      QVERIFY(file.ReadRootStream(QStringLiteral("Big"), out, 1 << 20) == TStatus::Ok && out == big);
      QVERIFY(file.ReadRootStream(QStringLiteral("Tiny"), out, 1 << 20) == TStatus::Ok && out == streams[1].data);
    }
  }

  void capAndStorages()
  {
    const QByteArray bytes = CompoundFileBytes({{"Workbook", pattern(5000, 1)}});
    TCompoundFile file;
    QCOMPARE(file.Open(bytes), TStatus::Ok);
    QByteArray out;
    // A cap one byte under the 5000-byte stream is enough to refuse it, and out stays empty.
    QCOMPARE(file.ReadRootStream(QStringLiteral("Workbook"), out, 4999), TStatus::TooLarge);
    QVERIFY(out.isEmpty());

    // A storage of that name is not a stream.
    TCfbLayout layout;
    QByteArray storage = CompoundFileBytes({{"Workbook", pattern(50, 1)}}, &layout);
    // Entry 1 is "Workbook", and type 1 marks it as a storage.
    storage[layout.entryOffset(1) + 66] = 1;
    // The same object is opened again with the new bytes.
    QCOMPARE(file.Open(storage), TStatus::Ok);
    QVERIFY(file.HasRootEntry(QStringLiteral("Workbook")));
    QCOMPARE(file.ReadRootStream(QStringLiteral("Workbook"), out, 1 << 20), TStatus::NotFound);
  }
};

QTEST_GUILESS_MAIN(TCompoundFileTest)
#include "tst_compoundfile.moc"
