// On Windows the default (GDI) rounds every letter's advance to the
// printer's pixels, which moves centred and right-aligned texts by a pixel
// or two and changes with the printer's resolution; without hinting Qt takes
// DirectWrite's design metrics, the same as on Linux.

#include "uPrintedTextHinting.h"

QFont::HintingPreference PrintedTextHinting()
{
  return QFont::PreferNoHinting;
}
