// On Windows a file that another program holds open (a PDF in a viewer, a
// workbook in a spreadsheet program) cannot be replaced until it is closed.

#include "uSafeFile.h"

#include <windows.h>

#include <string>

QString ReplaceRefusedReason(const QString &path)
{
  // Asking for the right to delete the file, sharing everything, fails with
  // a sharing violation exactly when somebody holds it without sharing that.
  const std::wstring name = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
  HANDLE handle = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return QString();
  }
  if (GetLastError() != ERROR_SHARING_VIOLATION)
    return QString();
  return QStringLiteral("файл відкритий в іншій програмі; закрийте його там і спробуйте ще раз");
}
