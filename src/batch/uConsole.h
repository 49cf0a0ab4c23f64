#pragma once

#include <QString>

#include <cstdio>

/// What differs between systems for a command-line tool
/// (uConsole_posix.cpp, uConsole_win.cpp).
namespace Console {

/// Chooses the window system's plugin before the application object is made:
/// the tool draws without a display and shows no window.
void PrepareDrawing();

/// Writes text to stdout or stderr so that the reader sees Cyrillic right:
/// in the terminal's encoding, or as UTF-8 into a file or pipe.
void Write(FILE *stream, const QString &text);

} // namespace Console
