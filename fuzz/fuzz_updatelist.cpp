// The update list of arbitrary bytes (what any server may send): an offered
// installer is always a plain file name that cannot leave the download
// folder or the site's "downloads/".
#include "FuzzSupport.h"

#include "store/uIniFile.h"
#include "web/CommonNetUtils.h"
#include "web/uUpdateCheck.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  Fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QString importance;
  QString setupFileName;
  ReadUpdateListIni(TIniFile::FromBytes(Fuzz::Bytes(data, size)), importance, setupFileName);
  if (setupFileName.isEmpty() || setupFileName == ListDamaged)
    return 0;
  FUZZ_CHECK(setupFileName.size() <= MaxInstallerNameLength);
  FUZZ_CHECK(!setupFileName.contains(QLatin1Char('/')) && !setupFileName.contains(QLatin1Char('\\')));
  FUZZ_CHECK(!setupFileName.contains(QLatin1Char(':')) && !setupFileName.contains(QLatin1String("..")));
  for (const QChar c : std::as_const(setupFileName))
    FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
  FUZZ_CHECK(setupFileName.trimmed() == setupFileName && setupFileName != QLatin1String("."));
  // The address it becomes stays under the site's downloads folder.
  const QUrl address(InstallerAddress(setupFileName));
  FUZZ_CHECK(address.isValid());
  FUZZ_CHECK(address.path().startsWith(QUrl(ProductSiteUrl()).path() + QStringLiteral("downloads/")));
  FUZZ_CHECK(!address.path().mid(1).contains(QStringLiteral("/../")));
  return 0;
}
