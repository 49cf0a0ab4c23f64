// On Linux a file another program holds open can be replaced: a refused
// replacement has no reason of this kind.

#include "uSafeFile.h"

QString ReplaceRefusedReason(const QString &)
{
  return QString();
}
