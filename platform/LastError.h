// The calling thread's last error number, as the original platform keeps it: an operation that
// fails records why, and the caller asks afterwards. Numbers are those of the original platform
// (see ErrorCodes.h), so that program logic tests them exactly as it did there.
#pragma once

#include <cstdint>

namespace platform {

uint32_t GetLastError();
void SetLastError(uint32_t error);

// Records `error` and returns false: the usual ending of a failed operation.
inline bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

}  // namespace platform
