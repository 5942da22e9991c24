// Reading every printer the way a caller of the spooler must: a first call with a buffer that may
// be too small, which reports the bytes needed, then a second call with that many.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace platform {

struct PrinterEnumeration {
  uint32_t firstBuffer = 0;  // bytes offered by the first call
  // The bytes reported by the first call are reserved as records before the second call, so a
  // size that cannot be had throws std::bad_alloc instead of passing as no printers.
  uint32_t reservedRecordSize = 0;  // 0: nothing is reserved
};

// Every local and connected printer at the level of `Info`, in the spooler's order; none when
// they cannot be read.
template <typename Info>
std::vector<Info> EnumerateAllPrinters(const PrinterEnumeration& how = {}) {
  constexpr uint32_t kFlags = kPrinterEnumLocal | kPrinterEnumConnections;
  std::vector<Info> printers;
  uint32_t needed = 0;
  if (spooler().EnumPrinters(kFlags, how.firstBuffer, &needed, &printers)) return printers;
  if (how.reservedRecordSize != 0) printers.reserve(needed / how.reservedRecordSize);
  if (!spooler().EnumPrinters(kFlags, needed, &needed, &printers)) printers.clear();
  return printers;
}

}  // namespace platform
