// The command-line tool on Windows: Windows' own plugin draws without
// showing a window (and finds the system's fonts, which the offscreen one
// does not); text goes to a console as UTF-16, whatever its code page, and
// into files and pipes as UTF-8.

#include "uConsole.h"

#include <QByteArray>

#include <windows.h>

#include <io.h>

void Console::PrepareDrawing()
{
}

void Console::Write(FILE *stream, const QString &text)
{
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    DWORD written = 0;
    WriteConsoleW(handle, text.utf16(), DWORD(text.size()), &written, nullptr);
    return;
  }
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}
