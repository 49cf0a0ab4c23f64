// The settings' plain text of arbitrary bytes: reading it gives sane values,
// and writing and reading them again gives the same settings.
#include "FuzzSupport.h"

#include "store/uSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  Fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const TSettings first = ReadSettingsText(Fuzz::Bytes(data, size));
  FUZZ_CHECK(first.PupilListWidth > 0);
  for (const int kind : {fkSeriaNumb, fkFIO, fkSchool, fkSubjMark, fkBackSide})
    FUZZ_CHECK(first.Fonts.OfKind(kind)->pointSize() > 0);

  const QByteArray saved = SettingsText(first);
  const TSettings second = ReadSettingsText(saved);
  FUZZ_CHECK(SettingsText(second) == saved);
  FUZZ_CHECK(second.IssueDate == first.IssueDate);
  FUZZ_CHECK(second.LastFileName == first.LastFileName);
  FUZZ_CHECK(second.AutoCheckUpdate == first.AutoCheckUpdate);
  FUZZ_CHECK(second.PupilListWidth == first.PupilListWidth);
  return 0;
}
