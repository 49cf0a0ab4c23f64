#pragma once

// Whether a Windows test program runs under Wine rather than Windows: Wine's
// ntdll has a function that Windows' has not. Never on Linux.

#include <QLibrary>

inline bool RunningUnderWine()
{
  static const bool wine = QLibrary(QStringLiteral("ntdll")).resolve("wine_get_version") != nullptr;
  return wine;
}
