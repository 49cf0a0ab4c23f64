/*
 * Opens a zip package held wholly in memory through libzip and hands out its entries either whole
 * or as capped streams, turning libzip error codes into TWorkbookError values. TZipPackage keeps
 * the file's bytes in FData for as long as libzip reads from them. It resolves names first
 * exactly, then through a case-folded index built on the first miss. openEntry hands a
 * TZipEntryStream its libzip file handle; the stream's read enforces the byte cap and closes the
 * handle at the end. TZipXmlPart joins such a stream to an XML scanner that pulls its input from
 * it.
 */
#include "uZipPackage.h"

#include "uWorkbookBytes.h"

#include <zip.h>

namespace {

// The form of an entry name used when no name matches exactly.
QString looseName(QString name)
{
  // Backslashes become "/" and leading slashes are dropped before case folding, so
  // "\XL\Workbook.xml" and "xl/workbook.xml" give the same key.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  qsizetype start = 0;
  while (start < name.size() && name.at(start) == QLatin1Char('/'))
    ++start;
  return name.mid(start).toCaseFolded();
}

// Password and encryption codes mean Encrypted, an unknown compression method Unsupported, and any
// other code Corrupt.
TWorkbookError entryError(int zipError)
{
  switch (zipError) {
  case ZIP_ER_NOPASSWD:
  case ZIP_ER_WRONGPASSWD:
  case ZIP_ER_ENCRNOTSUPP:
    return TWorkbookError::Encrypted;
  case ZIP_ER_COMPNOTSUPP:
    return TWorkbookError::Unsupported;
  default:
    return TWorkbookError::Corrupt;
  }
}

} // namespace

TZipPackage::~TZipPackage()
{
  close();
}

bool TZipPackage::open(const QString &fileName, TWorkbookError &error)
{
  close();
  QByteArray data;
  if (!ReadWholeFile(fileName, data, error))
    return false;
  return openBytes(data, error);
}

bool TZipPackage::openBytes(const QByteArray &data, TWorkbookError &error)
{
  close();
  error = TWorkbookError::None;
  // Checked before the bytes are kept, so an oversized buffer never reaches libzip.
  if (data.size() > SheetLimits::MaxFileBytes) {
    error = TWorkbookError::TooLarge;
    return false;
  }
  // FData must outlive FZip: the buffer source reads straight from FData's memory and is told not
  // to free it.
  FData = data;

  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t *source = zip_source_buffer_create(FData.constData(), zip_uint64_t(FData.size()), 0, &zipError);
  // No ZIP_CHECKCONS: some writers leave harmless inconsistencies between
  // the local headers and the central directory that it would refuse.
  if (source)
    FZip = zip_open_from_source(source, ZIP_RDONLY, &zipError);
  if (FZip) {
    zip_error_fini(&zipError);
    return true;
  }
  // After a failed open the source still belongs to the caller; after a successful one the archive
  // owns it.
  if (source)
    zip_source_free(source);
  switch (zip_error_code_zip(&zipError)) {
  case ZIP_ER_NOZIP:
    // A local file header without a readable central directory is a
    // truncated or damaged package rather than some other kind of file.
    error = FData.startsWith("PK\x03\x04") ? TWorkbookError::Corrupt : TWorkbookError::NotSpreadsheet;
    break;
  case ZIP_ER_MULTIDISK:
  case ZIP_ER_COMPNOTSUPP:
    error = TWorkbookError::Unsupported;
    break;
  default:
    error = TWorkbookError::Corrupt;
    break;
  }
  zip_error_fini(&zipError);
  FData.clear();
  return false;
}

void TZipPackage::close()
{
  if (FZip) {
    zip_discard(FZip);
    FZip = nullptr;
  }
  FData = QByteArray();
  // The loose index holds indices into the archive just closed, so it is dropped with it.
  FLooseIndex.clear();
  FLooseIndexBuilt = false;
}

qint64 TZipPackage::findEntry(const QString &name)
{
  if (!FZip)
    return -1;
  qsizetype start = 0;
  while (start < name.size() && name.at(start) == QLatin1Char('/'))
    ++start;
  const QString bare = name.mid(start);
  if (bare.isEmpty())
    return -1;
  // The name is tried as given and then with a leading slash, since either form may be stored.
  zip_int64_t index = zip_name_locate(FZip, bare.toUtf8().constData(), 0);
  if (index < 0)
    index = zip_name_locate(FZip, (QLatin1Char('/') + bare).toUtf8().constData(), 0);
  if (index >= 0)
    return index;

  // Built once per open archive; when two entry names fold to the same key, the lower index is
  // kept.
  if (!FLooseIndexBuilt) {
    FLooseIndexBuilt = true;
    const zip_int64_t count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char *entryName = zip_get_name(FZip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
      if (!entryName)
        continue;
      const QString key = looseName(QString::fromUtf8(entryName));
      if (!key.isEmpty() && !FLooseIndex.contains(key))
        FLooseIndex.insert(key, i);
    }
    // Clears any error left in the archive by name lookups that failed during the scan.
    zip_error_clear(FZip);
  }
  return FLooseIndex.value(looseName(bare), -1);
}

bool TZipPackage::readEntry(const QString &name, QByteArray &data, TWorkbookError &error, qint64 maxBytes)
{
  const qint64 index = findEntry(name);
  if (index < 0) {
    data.clear();
    error = TWorkbookError::NotFound;
    return false;
  }
  return readEntry(index, data, error, maxBytes);
}

bool TZipPackage::readEntry(qint64 index, QByteArray &data, TWorkbookError &error, qint64 maxBytes)
{
  data.clear();
  TZipEntryStream stream;
  if (!openEntry(index, stream, error, maxBytes))
    return false;
  zip_stat_t st;
  zip_stat_init(&st);
  // The declared size is only a hint: the cap applies to what actually
  // inflates, so a lying header cannot make us read (or allocate) more.
  if (zip_stat_index(FZip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > 0)
    data.reserve(qsizetype(qMin<zip_uint64_t>(st.size, zip_uint64_t(qMin<qint64>(maxBytes, 16 * 1024 * 1024)))));
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = stream.read(buffer, qint64(sizeof buffer));
    if (n < 0) {
      error = stream.error();
      data.clear();
      // Releases the reserved capacity as well as the partial data.
      data.squeeze();
      return false;
    }
    if (n == 0)
      break;
    data.append(buffer, qsizetype(n));
  }
  return true;
}

bool TZipPackage::openEntry(const QString &name, TZipEntryStream &stream, TWorkbookError &error, qint64 maxBytes)
{
  const qint64 index = findEntry(name);
  if (index < 0) {
    stream.close();
    error = TWorkbookError::NotFound;
    return false;
  }
  return openEntry(index, stream, error, maxBytes);
}

bool TZipPackage::openEntry(qint64 index, TZipEntryStream &stream, TWorkbookError &error, qint64 maxBytes)
{
  stream.close();
  error = TWorkbookError::None;
  if (!FZip || index < 0) {
    error = TWorkbookError::NotFound;
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(FZip, zip_uint64_t(index), 0, &st) != 0) {
    zip_error_clear(FZip);
    error = TWorkbookError::NotFound;
    return false;
  }
  // Checked before zip_fopen_index, so a protected entry fails as Encrypted rather than with a
  // password error from libzip.
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = TWorkbookError::Encrypted;
    return false;
  }
  zip_file_t *zf = zip_fopen_index(FZip, zip_uint64_t(index), 0);
  if (!zf) {
    error = entryError(zip_error_code_zip(zip_get_error(FZip)));
    zip_error_clear(FZip);
    return false;
  }
  // The stream now owns the handle; its close() releases it.
  stream.FFile = zf;
  stream.FMaxBytes = maxBytes;
  return true;
}

TZipEntryStream::~TZipEntryStream()
{
  close();
}

void TZipEntryStream::close()
{
  if (FFile)
    zip_fclose(FFile);
  FFile = nullptr;
  FDone = 0;
  FMaxBytes = 0;
  FAtEnd = false;
  FError = TWorkbookError::None;
}

qint64 TZipEntryStream::read(char *buffer, qint64 max)
{
  if (FError != TWorkbookError::None)
    return -1;
  if (FAtEnd || max <= 0)
    return 0;
  if (!FFile) {
    FError = TWorkbookError::NotFound;
    return -1;
  }
  // Ask for one byte past the cap so that an entry of exactly the cap
  // passes and anything longer is caught.
  const qint64 room = FMaxBytes + 1 - FDone;
  const zip_int64_t n = zip_fread(FFile, buffer, zip_uint64_t(qMin(max, room)));
  if (n < 0) {
    FError = entryError(zip_error_code_zip(zip_file_get_error(FFile)));
    return -1;
  }
  if (FDone + n > FMaxBytes) {
    FError = TWorkbookError::TooLarge;
    return -1;
  }
  FDone += n;
  if (n == 0) {
    // The end: closing checks what is left to check.
    FAtEnd = true;
    // A nonzero result is a libzip error code, mapped as a read failure is; FFile is dropped first
    // because the handle is gone either way.
    const int closeError = zip_fclose(FFile);
    FFile = nullptr;
    if (closeError != 0) {
      FError = entryError(closeError);
      return -1;
    }
  }
  return qint64(n);
}

bool TZipXmlPart::open(TZipPackage &zip, const QString &name, TWorkbookError &error,
                       std::vector<std::string> namespaces)
{
  // The namespaces are set before the entry opens, so they are in place whatever the outcome.
  FXml.setKnownNamespaces(std::move(namespaces));
  return zip.openEntry(name, FStream, error);
}

TWorkbookError TZipXmlPart::error() const
{
  // The stream's error is reported only when the scanner says its source failed; any other failure
  // is malformed XML.
  if (FXml.sourceFailed() && FStream.error() != TWorkbookError::None)
    return FStream.error();
  return TWorkbookError::Corrupt;
}
