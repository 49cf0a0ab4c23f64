#pragma once

#include "uSheetData.h"
#include "uWorkbookError.h"
#include "uXmlScanner.h"

#include <QByteArray>
#include <QHash>
#include <QString>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

/**
 * One zip entry being inflated piece by piece (see TZipPackage::openEntry).
 * The cap on inflated bytes and the integrity checks of readEntry apply.
 */
class TZipEntryStream
{
public:
  TZipEntryStream() = default;
  ~TZipEntryStream();
  TZipEntryStream(const TZipEntryStream &) = delete;
  TZipEntryStream &operator=(const TZipEntryStream &) = delete;

  /// Up to `max` inflated bytes; 0 at the end, -1 on failure (see error()).
  qint64 read(char *buffer, qint64 max);
  /// Why read() failed: TooLarge past the cap, Encrypted, Unsupported or Corrupt.
  TWorkbookError error() const { return FError; }
  void close();

private:
  friend class TZipPackage;
  zip_file_t *FFile = nullptr;
  qint64 FDone = 0;
  qint64 FMaxBytes = 0;
  bool FAtEnd = false;
  TWorkbookError FError = TWorkbookError::None;
};

/**
 * A read-only zip package (an Office Open XML or OpenDocument file).
 *
 * Entries are only ever read into memory, never extracted, so hostile entry
 * names cannot reach the file system. Every read is capped at
 * SheetLimits::MaxPartBytes of inflated data, whatever the archive declares.
 */
class TZipPackage
{
public:
  TZipPackage() = default;
  ~TZipPackage();
  TZipPackage(const TZipPackage &) = delete;
  TZipPackage &operator=(const TZipPackage &) = delete;

  /// Opens the file. It is read into memory through Qt (so that any path
  /// Qt can open works), up to SheetLimits::MaxFileBytes. On failure sets
  /// error to NotFound, NoAccess, TooLarge, NotSpreadsheet (not a zip at
  /// all), Unsupported or Corrupt (a damaged zip).
  bool open(const QString &fileName, TWorkbookError &error);
  /// Opens a package already in memory (the bytes are shared, not copied);
  /// fails as open() does after reading the file.
  bool openBytes(const QByteArray &data, TWorkbookError &error);
  void close();
  bool isOpen() const { return FZip != nullptr; }

  /// The index of the entry with this name, or -1. A leading "/" is
  /// ignored on either side; when no name matches exactly, names are
  /// compared case-insensitively with "\" taken as "/" (as some writers store them).
  qint64 findEntry(const QString &name);
  bool contains(const QString &name) { return findEntry(name) >= 0; }

  /// Reads a whole entry. Fails with NotFound when there is no such entry,
  /// Encrypted for a password-protected entry, TooLarge past maxBytes of
  /// inflated data, Unsupported for an unknown compression method and
  /// Corrupt on damaged data (including a CRC mismatch).
  bool readEntry(const QString &name, QByteArray &data, TWorkbookError &error,
                 qint64 maxBytes = SheetLimits::MaxPartBytes);
  bool readEntry(qint64 index, QByteArray &data, TWorkbookError &error, qint64 maxBytes = SheetLimits::MaxPartBytes);

  /// Starts inflating an entry for reading in pieces; fails as readEntry
  /// does before any data is read. The stream must not outlive the package.
  bool openEntry(const QString &name, TZipEntryStream &stream, TWorkbookError &error,
                 qint64 maxBytes = SheetLimits::MaxPartBytes);
  bool openEntry(qint64 index, TZipEntryStream &stream, TWorkbookError &error,
                 qint64 maxBytes = SheetLimits::MaxPartBytes);

private:
  QByteArray FData; // the whole file, which libzip reads from memory
  zip_t *FZip = nullptr;
  bool FLooseIndexBuilt = false;
  QHash<QString, qint64> FLooseIndex;
};

/**
 * An XML part of a package, parsed as it inflates: only a few chunks of it
 * are ever in memory.
 */
class TZipXmlPart
{
public:
  TZipXmlPart() : FXml([this](char *buffer, qint64 max) { return FStream.read(buffer, max); }) {}

  /// Opens the part; fails as TZipPackage::openEntry does. `namespaces` are
  /// the URIs that TXmlScanner::namespaceId() reports.
  bool open(TZipPackage &zip, const QString &name, TWorkbookError &error, std::vector<std::string> namespaces = {});
  TXmlScanner &xml() { return FXml; }
  /// Why the part could not be read: the inflating error when the entry
  /// failed (TooLarge, Corrupt, ...), Corrupt for malformed XML.
  TWorkbookError error() const;

private:
  TZipEntryStream FStream;
  TXmlScanner FXml;
};
