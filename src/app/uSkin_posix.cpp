// The interface's face on Linux, named outright: DejaVu Sans, whatever the
// machine's "sans-serif" means.

#include "uSkin.h"

QString InterfaceFontFamily()
{
  return QStringLiteral("DejaVu Sans");
}
