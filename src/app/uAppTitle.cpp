/*
 * Returns the fixed application title and the build-time version string.
 */
#include "uAppTitle.h"

#include "uVersion.h"

QString ApplicationTitle()
{
  return QStringLiteral("Орнавел 2013");
}

QString ProgramVersion()
{
  return QStringLiteral(ORNAVEL_VERSION);
}
