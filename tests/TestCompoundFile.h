#pragma once

// A writer of OLE2 compound files for tests and benchmarks: a root storage
// holding the given streams, laid out in a fixed order so that a test can
// damage a known place.
//
// Sectors, in order: the FAT (from sector 0), the directory, the mini FAT,
// the mini stream (streams shorter than 4096 bytes, each in whole 64-byte mini
// sectors), then each larger stream in sectors of its own, in the order given.
// Directory entry 0 is the root; entries 1.. are the streams in the order
// given, linked as a chain of right siblings sorted as the format sorts them.

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>

struct TCfbStream
{
  QString name;
  QByteArray data;
};

struct TCfbLayout
{
  int sectorSize = 512;
  int fatSectors = 0;
  int directorySector = 0;
  /// The first sector of each larger stream, and -1 for streams in the mini stream.
  QList<int> streamSectors;
  /// Byte offset of sector `n` in the file.
  int offsetOf(int n) const { return (n + 1) * sectorSize; }
  /// Byte offset of directory entry `id`.
  int entryOffset(int id) const { return offsetOf(directorySector) + 128 * id; }
};

namespace TestCfb {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;

inline void put16(QByteArray &b, int at, quint32 v)
{
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}

inline void put32(QByteArray &b, int at, quint32 v)
{
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

inline int sectorsFor(qint64 bytes, int size)
{
  return int((bytes + size - 1) / size);
}

} // namespace TestCfb

/// The compound file's bytes; `sectorShift` 9 writes version 3, 12 version 4.
inline QByteArray CompoundFileBytes(const QList<TCfbStream> &streams, TCfbLayout *layoutOut = nullptr,
                                    int sectorShift = 9)
{
  using namespace TestCfb;
  const int ss = 1 << sectorShift;
  const int perSector = ss / 4;
  const int entries = int(streams.size()) + 1;
  const int dirSectors = sectorsFor(qint64(entries) * 128, ss);

  QByteArray mini;
  QList<quint32> miniStart;
  QList<int> miniLength;
  for (const TCfbStream &s : streams) {
    if (s.data.size() < 4096 && !s.data.isEmpty()) {
      miniStart << quint32(mini.size() / 64);
      miniLength << sectorsFor(s.data.size(), 64);
      mini += s.data;
      mini += QByteArray(miniLength.last() * 64 - s.data.size(), '\0');
    } else {
      miniStart << EndOfChain;
      miniLength << 0;
    }
  }
  const int miniSectors = int(mini.size() / 64);
  const int miniFatSectors = sectorsFor(qint64(miniSectors) * 4, ss);
  const int miniStreamSectors = sectorsFor(mini.size(), ss);
  int rest = dirSectors + miniFatSectors + miniStreamSectors;
  for (const TCfbStream &s : streams)
    if (s.data.size() >= 4096)
      rest += sectorsFor(s.data.size(), ss);
  int fatSectors = 1;
  while (fatSectors * perSector < fatSectors + rest)
    ++fatSectors;
  Q_ASSERT(fatSectors <= 109);
  const int total = fatSectors + rest;

  QList<quint32> fat(fatSectors * perSector, FreeSector);
  for (int i = 0; i < fatSectors; ++i)
    fat[i] = FatSector;
  int next = fatSectors;
  auto chain = [&](int count) {
    const int first = count > 0 ? next : int(EndOfChain);
    for (int i = 0; i < count; ++i, ++next)
      fat[next] = i + 1 < count ? quint32(next + 1) : EndOfChain;
    return first;
  };
  TCfbLayout layout;
  layout.sectorSize = ss;
  layout.fatSectors = fatSectors;
  layout.directorySector = chain(dirSectors);
  const int miniFatFirst = chain(miniFatSectors);
  const int miniStreamFirst = chain(miniStreamSectors);
  for (const TCfbStream &s : streams)
    layout.streamSectors << (s.data.size() >= 4096 ? chain(sectorsFor(s.data.size(), ss)) : -1);

  QByteArray file(ss * (total + 1), '\0');
  const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  file.replace(0, 8, QByteArray(signature, 8));
  put16(file, 24, 0x3E);
  put16(file, 26, sectorShift == 12 ? 4 : 3);
  put16(file, 28, 0xFFFE);
  put16(file, 30, quint32(sectorShift));
  put16(file, 32, 6);
  put32(file, 40, sectorShift == 12 ? quint32(dirSectors) : 0);
  put32(file, 44, quint32(fatSectors));
  put32(file, 48, quint32(layout.directorySector));
  put32(file, 56, 4096);
  put32(file, 60, miniFatSectors > 0 ? quint32(miniFatFirst) : EndOfChain);
  put32(file, 64, quint32(miniFatSectors));
  put32(file, 68, EndOfChain);
  put32(file, 72, 0);
  for (int i = 0; i < 109; ++i)
    put32(file, 76 + 4 * i, i < fatSectors ? quint32(i) : FreeSector);
  for (int i = 0; i < fat.size(); ++i)
    put32(file, layout.offsetOf(0) + 4 * i, fat[i]);

  // The mini FAT, the mini stream and the larger streams.
  const int miniFatAt = layout.offsetOf(miniFatFirst);
  for (int i = 0; i < miniSectors; ++i)
    put32(file, miniFatAt + 4 * i, FreeSector);
  for (int i = 0; i < streams.size(); ++i)
    for (int k = 0; k < miniLength[i]; ++k)
      put32(file, miniFatAt + 4 * int(miniStart[i] + k), k + 1 < miniLength[i] ? miniStart[i] + k + 1 : EndOfChain);
  if (!mini.isEmpty())
    file.replace(layout.offsetOf(miniStreamFirst), mini.size(), mini);
  for (int i = 0; i < streams.size(); ++i)
    if (layout.streamSectors[i] >= 0)
      file.replace(layout.offsetOf(layout.streamSectors[i]), streams[i].data.size(), streams[i].data);

  // The directory: the root, then the streams chained as right siblings in
  // the format's order (shorter names first, then by upper case).
  QList<int> order;
  for (int i = 0; i < streams.size(); ++i)
    order << i;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const QString &x = streams[a].name;
    const QString &y = streams[b].name;
    return x.size() != y.size() ? x.size() < y.size() : x.toUpper() < y.toUpper();
  });
  auto entry = [&](int id, const QString &name, int type, quint32 start, quint32 size) {
    const int at = layout.entryOffset(id);
    for (int c = 0; c < name.size() && c < 31; ++c)
      put16(file, at + 2 * c, name.at(c).unicode());
    put16(file, at + 64, quint32(qMin<qsizetype>(name.size(), 31) + 1) * 2);
    file[at + 66] = char(type);
    file[at + 67] = 1;
    put32(file, at + 68, FreeSector);
    put32(file, at + 72, FreeSector);
    put32(file, at + 76, FreeSector);
    put32(file, at + 116, start);
    put32(file, at + 120, size);
  };
  for (int id = 0; id < dirSectors * ss / 128; ++id)
    entry(id, QString(), 0, 0, 0);
  entry(0, QStringLiteral("Root Entry"), 5, miniStreamSectors > 0 ? quint32(miniStreamFirst) : EndOfChain,
        quint32(mini.size()));
  for (int i = 0; i < streams.size(); ++i)
    entry(i + 1, streams[i].name, 2,
          layout.streamSectors[i] >= 0 ? quint32(layout.streamSectors[i])
                                       : (miniLength[i] > 0 ? miniStart[i] : EndOfChain),
          quint32(streams[i].data.size()));
  if (!order.isEmpty()) {
    put32(file, layout.entryOffset(0) + 76, quint32(order.first() + 1));
    for (int k = 0; k + 1 < order.size(); ++k)
      put32(file, layout.entryOffset(order[k] + 1) + 72, quint32(order[k + 1] + 1));
  }
  if (layoutOut)
    *layoutOut = layout;
  return file;
}
