// The interface's face on Windows: the system's own message font (Segoe UI),
// by the name of the face it resolves to rather than by an alias such as
// "MS Shell Dlg", so that bold and italic are the face's own.

#include "uSkin.h"

#include <QFontDatabase>
#include <QFontInfo>

QString InterfaceFontFamily()
{
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}
