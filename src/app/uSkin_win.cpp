// The interface's face on Windows: the system's own (Segoe UI), which every
// Windows has.

#include "uSkin.h"

#include <QFontDatabase>

QString InterfaceFontFamily()
{
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
