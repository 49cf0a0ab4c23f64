#include "uWorkbookFile.h"

#include "uWorkbookBytes.h"
#include "uWorkbookReaders.h"

namespace {

bool IsOle2Head(const QByteArray &head)
{
  return head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool IsZipHead(const QByteArray &head)
{
  return head.startsWith("PK\x03\x04");
}

/// The whole file through Qt, which opens any path the user can pick; the
/// container libraries read it from memory.
bool ReadFileWith(bool (*reader)(const QByteArray &, TSheetData &, TWorkbookError &), const QString &fileName,
                  TSheetData &sheet, TWorkbookError &error)
{
  sheet.clear();
  QByteArray bytes;
  if (!ReadWholeFile(fileName, bytes, error))
    return false;
  return reader(bytes, sheet, error);
}

} // namespace

bool IsWorkbookHead(const QByteArray &head)
{
  return IsOle2Head(head) || IsZipHead(head);
}

bool ReadXlsWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error)
{
  return ReadFileWith(ReadXlsWorkbookBytes, fileName, sheet, error);
}

bool ReadXlsxWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error)
{
  return ReadFileWith(ReadXlsxWorkbookBytes, fileName, sheet, error);
}

bool ReadOdsWorkbook(const QString &fileName, TSheetData &sheet, TWorkbookError &error)
{
  return ReadFileWith(ReadOdsWorkbookBytes, fileName, sheet, error);
}

bool ReadWorkbookFile(const QString &fileName, TSheetData &sheet, TWorkbookError &error)
{
  sheet.clear();
  QByteArray head;
  if (!ReadFileHead(fileName, 8, head, error))
    return false;
  if (!IsWorkbookHead(head)) {
    error = TWorkbookError::NotSpreadsheet;
    return false;
  }
  // The file is read once, whichever reader takes it.
  QByteArray bytes;
  if (!ReadWholeFile(fileName, bytes, error))
    return false;
  bool ok = false;
  if (IsOle2Head(head)) {
    ok = ReadXlsWorkbookBytes(bytes, sheet, error);
  } else {
    // Both OOXML and OpenDocument are zip packages; the OpenDocument reader
    // recognises its own "mimetype" entry and answers NotSpreadsheet otherwise.
    ok = ReadOdsWorkbookBytes(bytes, sheet, error);
    if (!ok && error == TWorkbookError::NotSpreadsheet)
      ok = ReadXlsxWorkbookBytes(bytes, sheet, error);
  }
  if (!ok)
    sheet.clear();
  return ok;
}
