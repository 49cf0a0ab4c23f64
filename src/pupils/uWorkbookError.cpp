/*
 * Maps each TWorkbookError to a Ukrainian message shown to the user. None gives an empty string.
 */
#include "uWorkbookError.h"

QString WorkbookErrorText(TWorkbookError error)
{
  switch (error) {
  case TWorkbookError::None:
    return QString();
  case TWorkbookError::NotFound:
    return QStringLiteral("Файл не знайдено.");
  case TWorkbookError::NoAccess:
    return QStringLiteral("Немає доступу до файлу (можливо, він відкритий в іншій програмі).");
  case TWorkbookError::NotSpreadsheet:
    return QStringLiteral("Файл не є книгою MS Excel або OpenDocument.");
  case TWorkbookError::Corrupt:
    return QStringLiteral("Файл пошкоджений.");
  case TWorkbookError::Encrypted:
    return QStringLiteral("Книгу захищено паролем. Збережіть її без пароля та повторіть імпорт.");
  case TWorkbookError::Unsupported:
    return QStringLiteral("Цю версію формату не підтримано. Збережіть книгу у форматі MS Excel 97-2003 (*.xls) "
                          "або MS Excel 2007 (*.xlsx) та повторіть імпорт.");
  case TWorkbookError::TooLarge:
    return QStringLiteral("Аркуш завеликий для класу учнів.");
  }
  // Reached only for a value outside the listed enumerators; it answers empty, like None.
  return QString();
}
