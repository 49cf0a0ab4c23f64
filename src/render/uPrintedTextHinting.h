#pragma once

#include <QFont>

/// The hinting of text drawn onto a printer or into a PDF
/// (uPrintedTextHinting_posix.cpp, uPrintedTextHinting_win.cpp): none
/// wherever the system's default would fit each letter's advance to the
/// device's pixels, so that a text's width is the font's own in millimetres
/// on every device and system.
QFont::HintingPreference PrintedTextHinting();
