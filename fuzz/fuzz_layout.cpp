// A layout file of arbitrary bytes: loading it gives a layout inside the
// limits, and saving and loading that layout again gives the same layout.
#include "FuzzSupport.h"

#include "layout/uLayout.h"
#include "store/uIniFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

/// Every value the layout file holds, as saved.
QByteArray Saved(TLayout &layout)
{
  TIniFile ini = TIniFile::FromBytes(QByteArray());
  layout.WriteLayout(ini);
  return ini.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  Fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  TLayout first;
  first.LoadLayout(TIniFile::FromBytes(Fuzz::Bytes(data, size)));
  FUZZ_CHECK(first.PageWidth() >= MinPageSideMm && first.PageWidth() <= MaxPageSideMm);
  FUZZ_CHECK(first.PageHeight() >= MinPageSideMm && first.PageHeight() <= MaxPageSideMm);
  for (const TLayoutLine *line : first.Lines()) {
    FUZZ_CHECK(std::isfinite(line->Y()));
    FUZZ_CHECK(line->Y() >= 0 && line->Y() <= first.PageHeight());
    // Every line's span reaches the paper.
    FUZZ_CHECK(line->L() >= 0);
    FUZZ_CHECK(line->X() <= first.PageWidth() && qint64(line->X()) + line->L() >= 0);
  }
  FUZZ_CHECK(first.FioCentreX() >= -MaxPageSideMm && first.FioCentreX() <= 2 * MaxPageSideMm);

  const QByteArray saved = Saved(first);
  TLayout second;
  second.LoadLayout(TIniFile::FromBytes(saved));
  FUZZ_CHECK(Saved(second) == saved);
  for (const QString &field : TLayout::FieldNames())
    FUZZ_CHECK(second.FieldText(field) == first.FieldText(field));
  return 0;
}
