// An OLE2 compound file: a header, sectors of 512 (version 3) or 4096
// (version 4) bytes chained through the file allocation table (FAT), whose own
// sectors are listed in the header and in a chain of DIFAT sectors; a
// directory of 128-byte entries forming a red-black tree per storage; streams
// shorter than the cutoff (4096 bytes) kept in 64-byte mini sectors of the
// mini stream, chained through the mini FAT.

#include "uCompoundFile.h"

#include <cstring>

namespace {

constexpr quint32 MaxRegularSector = 0xFFFFFFFA;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int HeaderBytes = 512;
constexpr int HeaderDifatEntries = 109;
constexpr int EntryBytes = 128;

constexpr quint8 TypeStorage = 1;
constexpr quint8 TypeStream = 2;
constexpr quint8 TypeRoot = 5;

const uchar Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

quint16 U16(const char *p)
{
  return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

quint32 U32(const char *p)
{
  return quint32(U16(p)) | quint32(U16(p + 2)) << 16;
}

} // namespace

TCompoundFile::TStatus TCompoundFile::Open(const QByteArray &bytes)
{
  FBytes = &bytes;
  FFat.clear();
  FMiniFat.clear();
  FEntries.clear();
  FRootChildren.clear();
  FMiniStream.clear();
  if (bytes.size() < HeaderBytes || std::memcmp(bytes.constData(), Signature, sizeof Signature) != 0)
    return TStatus::NotCompound;
  const char *h = bytes.constData();
  FSectorShift = U16(h + 30);
  FMiniShift = U16(h + 32);
  if (U16(h + 28) != 0xFFFE || (FSectorShift != 9 && FSectorShift != 12) || FMiniShift != 6)
    return TStatus::Corrupt;
  const qint64 sectorSize = qint64(1) << FSectorShift;
  // The header fills the first sector; sector 0 follows it.
  const qint64 body = bytes.size() - sectorSize;
  FSectorCount = body > 0 ? quint32((body + sectorSize - 1) >> FSectorShift) : 0;
  FMiniCutoff = U32(h + 56);
  const quint32 fatSectors = U32(h + 44);
  const quint32 firstDirectory = U32(h + 48);
  const quint32 firstMiniFat = U32(h + 60);
  const quint32 difatSectors = U32(h + 72);
  // Each FAT sector is a sector of the file: there cannot be more of them.
  if (fatSectors > FSectorCount || difatSectors > FSectorCount)
    return TStatus::Corrupt;

  // The FAT's own sectors: the header's list, then the DIFAT chain, each of
  // whose sectors lists further FAT sectors and ends with the next one's number.
  std::vector<quint32> fatList;
  for (int i = 0; i < HeaderDifatEntries && fatList.size() < fatSectors; ++i)
    fatList.push_back(U32(h + 76 + 4 * i));
  const quint32 perSector = quint32(sectorSize / 4);
  quint32 difat = U32(h + 68);
  for (quint32 n = 0; fatList.size() < fatSectors; ++n) {
    if (n >= difatSectors || difat > MaxRegularSector || difat >= FSectorCount)
      return TStatus::Corrupt;
    QByteArray sector;
    if (!ReadSectors({difat}, sector))
      return TStatus::Corrupt;
    for (quint32 i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
      fatList.push_back(U32(sector.constData() + 4 * i));
    difat = U32(sector.constData() + sectorSize - 4);
  }
  QByteArray fat;
  for (quint32 sector : fatList)
    if (sector > MaxRegularSector || sector >= FSectorCount)
      return TStatus::Corrupt;
  if (!ReadSectors(fatList, fat))
    return TStatus::Corrupt;
  FFat.resize(size_t(fat.size() / 4));
  for (size_t i = 0; i < FFat.size(); ++i)
    FFat[i] = U32(fat.constData() + 4 * i);

  // The directory.
  std::vector<quint32> chain;
  QByteArray directory;
  if (!ReadChain(FFat, firstDirectory, FSectorCount, chain) || chain.empty() || !ReadSectors(chain, directory))
    return TStatus::Corrupt;
  FEntries.resize(size_t(directory.size() / EntryBytes));
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const char *e = directory.constData() + i * EntryBytes;
    TEntry &entry = FEntries[i];
    const int nameBytes = qBound(0, int(U16(e + 64)), 64);
    for (int c = 0; c + 1 < nameBytes; c += 2) {
      const quint16 unit = U16(e + c);
      if (unit == 0)
        break;
      entry.Name.append(QChar(unit));
    }
    entry.Type = quint8(e[66]);
    entry.Left = U32(e + 68);
    entry.Right = U32(e + 72);
    entry.Child = U32(e + 76);
    entry.Start = U32(e + 116);
    entry.Size = U32(e + 120);
    // Version 3 files may leave garbage in the size's upper half.
    if (FSectorShift == 12)
      entry.Size |= quint64(U32(e + 124)) << 32;
  }
  if (FEntries.empty() || FEntries[0].Type != TypeRoot)
    return TStatus::Corrupt;

  // The root storage's members: its tree walked from the child, each entry
  // visited once, so that a tree that loops ends.
  std::vector<bool> seen(FEntries.size(), false);
  std::vector<quint32> pending{FEntries[0].Child};
  while (!pending.empty()) {
    const quint32 id = pending.back();
    pending.pop_back();
    if (id == NoStream)
      continue;
    if (id >= FEntries.size() || seen[id] || id == 0)
      return TStatus::Corrupt;
    seen[id] = true;
    FRootChildren.push_back(id);
    pending.push_back(FEntries[id].Left);
    pending.push_back(FEntries[id].Right);
  }

  // The mini stream (the root entry's data) and its table, read only when
  // some stream lives there.
  const quint32 miniFatSectors = U32(h + 64);
  if (miniFatSectors > 0 && FEntries[0].Size > 0) {
    QByteArray miniFat;
    if (!ReadChain(FFat, firstMiniFat, FSectorCount, chain) || !ReadSectors(chain, miniFat))
      return TStatus::Corrupt;
    FMiniFat.resize(size_t(miniFat.size() / 4));
    for (size_t i = 0; i < FMiniFat.size(); ++i)
      FMiniFat[i] = U32(miniFat.constData() + 4 * i);
    const TEntry &root = FEntries[0];
    if (root.Size > quint64(bytes.size()) || !ReadChain(FFat, root.Start, FSectorCount, chain) ||
        !ReadSectors(chain, FMiniStream) || quint64(FMiniStream.size()) < root.Size)
      return TStatus::Corrupt;
    FMiniStream.truncate(qsizetype(root.Size));
  }
  return TStatus::Ok;
}

bool TCompoundFile::ReadChain(const std::vector<quint32> &table, quint32 start, quint32 sectors,
                              std::vector<quint32> &chain) const
{
  chain.clear();
  // Every link names one of the `sectors` sectors there are, so a chain
  // longer than that runs in a circle.
  const size_t count = qMin<size_t>(table.size(), sectors);
  for (quint32 sector = start; sector != EndOfChain; sector = table[sector]) {
    if (sector >= count || chain.size() >= count)
      return false;
    chain.push_back(sector);
  }
  return true;
}

bool TCompoundFile::ReadSectors(const std::vector<quint32> &chain, QByteArray &out) const
{
  const qint64 sectorSize = qint64(1) << FSectorShift;
  out = QByteArray(qsizetype(chain.size() * sectorSize), '\0');
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i] >= FSectorCount)
      return false;
    const qint64 from = (qint64(chain[i]) + 1) * sectorSize;
    const qint64 length = qMin(sectorSize, FBytes->size() - from);
    std::memcpy(out.data() + i * sectorSize, FBytes->constData() + from, size_t(length));
  }
  return true;
}

bool TCompoundFile::ReadStream(const TEntry &entry, QByteArray &out) const
{
  std::vector<quint32> chain;
  if (entry.Size < FMiniCutoff) {
    // In the mini stream: 64-byte mini sectors chained through the mini FAT.
    if (entry.Size == 0) {
      out.clear();
      return true;
    }
    const qint64 miniSize = qint64(1) << FMiniShift;
    if (!ReadChain(FMiniFat, entry.Start, quint32(FMiniStream.size() / miniSize), chain))
      return false;
    out = QByteArray(qsizetype(chain.size() * miniSize), '\0');
    for (size_t i = 0; i < chain.size(); ++i) {
      const qint64 from = qint64(chain[i]) * miniSize;
      if (from + miniSize > FMiniStream.size())
        return false;
      std::memcpy(out.data() + i * miniSize, FMiniStream.constData() + from, size_t(miniSize));
    }
  } else if (!ReadChain(FFat, entry.Start, FSectorCount, chain) || !ReadSectors(chain, out)) {
    return false;
  }
  if (quint64(out.size()) < entry.Size)
    return false;
  out.truncate(qsizetype(entry.Size));
  return true;
}

const TCompoundFile::TEntry *TCompoundFile::RootEntry(const QString &name) const
{
  for (quint32 id : FRootChildren)
    if (FEntries[id].Name.compare(name, Qt::CaseInsensitive) == 0)
      return &FEntries[id];
  return nullptr;
}

bool TCompoundFile::HasRootEntry(const QString &name) const
{
  const TEntry *entry = RootEntry(name);
  return entry && (entry->Type == TypeStream || entry->Type == TypeStorage);
}

TCompoundFile::TStatus TCompoundFile::ReadRootStream(const QString &name, QByteArray &out, qint64 maxBytes) const
{
  out.clear();
  const TEntry *stream = RootEntry(name);
  if (!stream || stream->Type != TypeStream)
    return TStatus::NotFound;
  if (stream->Size > quint64(maxBytes))
    return TStatus::TooLarge;
  // A stream cannot hold more than the file does.
  if (FBytes == nullptr || stream->Size > quint64(FBytes->size()) || !ReadStream(*stream, out)) {
    out.clear();
    return TStatus::Corrupt;
  }
  return TStatus::Ok;
}
