// A print record file of arbitrary bytes: reading it ends, a failure names
// its reason and leaves an empty record, and what is read, written and read
// again is the same record.
#include "FuzzSupport.h"

#include "store/uPrintRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  Fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const QByteArray empty = TPrintRecord().Bytes();
  QString reason;
  const TPrintRecord first = TPrintRecord::FromBytes(Fuzz::Bytes(data, size), &reason);
  const QByteArray saved = first.Bytes();
  if (!reason.isEmpty()) {
    FUZZ_CHECK(saved == empty);
    return 0;
  }

  QString again;
  const TPrintRecord second = TPrintRecord::FromBytes(saved, &again);
  FUZZ_CHECK(again.isEmpty());
  FUZZ_CHECK(second.Bytes() == saved);
  return 0;
}
