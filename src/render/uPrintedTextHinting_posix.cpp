// On Linux the printed text's advances are the font's own already (FreeType
// hints at most vertically): the default stays.

#include "uPrintedTextHinting.h"

QFont::HintingPreference PrintedTextHinting()
{
  return QFont::PreferDefaultHinting;
}
