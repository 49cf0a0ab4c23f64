#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

/**
 * What every fuzz target shares: a Qt application for fonts and locales
 * (no window system needed) and a check that stops the run loudly, so that
 * the fuzzer keeps the input that broke an invariant.
 */
namespace Fuzz {

/// Creates the application once; call from LLVMFuzzerInitialize.
inline void StartQt()
{
  static int argc = 1;
  static char name[] = "ornavel-fuzz";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

[[noreturn]] inline void Fail(const char *what, const char *file, int line)
{
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
  return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace Fuzz

#define FUZZ_CHECK(condition)                                                                                          \
  do {                                                                                                                 \
    if (!(condition))                                                                                                  \
      Fuzz::Fail(#condition, __FILE__, __LINE__);                                                                      \
  } while (false)
