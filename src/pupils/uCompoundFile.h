#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

/**
 * An OLE2 compound file (the container of Excel 97-2003 workbooks) held in
 * memory: its sector allocation tables and its directory, from which the
 * streams of the root storage are read whole.
 *
 * Every sector number, chain and directory link of the file is checked before
 * it is followed: a chain that runs in a circle, past the file or out of the
 * tables, a directory tree that loops, a stream longer than its chain, all end
 * in Corrupt and never in a read past the buffer. The last sector may be cut
 * short (writers often end the file at the last byte used); what is missing
 * reads as zeros.
 */
class TCompoundFile
{
public:
  enum class TStatus {
    Ok,
    NotCompound, ///< the bytes do not start with a compound file's signature
    Corrupt,     ///< the container is damaged
    NotFound,    ///< no stream of that name in the root storage
    TooLarge,    ///< the stream is larger than the caller's cap
  };

  /// Reads the header, the allocation tables and the directory of `bytes`,
  /// which must stay alive and unchanged while this object reads from it.
  TStatus Open(const QByteArray &bytes);

  /// Whether the root storage has a stream or storage of that name (names
  /// compared without regard to case, as the format does).
  bool HasRootEntry(const QString &name) const;

  /// Reads the root storage's stream `name` whole into `out`. Storages are
  /// not streams; a stream larger than `maxBytes` is TooLarge.
  TStatus ReadRootStream(const QString &name, QByteArray &out, qint64 maxBytes) const;

private:
  struct TEntry
  {
    QString Name;
    quint8 Type = 0;
    quint32 Left = 0, Right = 0, Child = 0;
    quint32 Start = 0;
    quint64 Size = 0;
  };

  bool ReadChain(const std::vector<quint32> &table, quint32 start, quint32 sectors, std::vector<quint32> &chain) const;
  bool ReadSectors(const std::vector<quint32> &chain, QByteArray &out) const;
  bool ReadStream(const TEntry &entry, QByteArray &out) const;
  const TEntry *RootEntry(const QString &name) const;

  const QByteArray *FBytes = nullptr;
  int FSectorShift = 9;
  int FMiniShift = 6;
  quint32 FMiniCutoff = 4096;
  quint32 FSectorCount = 0;
  std::vector<quint32> FFat;
  std::vector<quint32> FMiniFat;
  std::vector<TEntry> FEntries;
  std::vector<quint32> FRootChildren;
  QByteArray FMiniStream;
};
