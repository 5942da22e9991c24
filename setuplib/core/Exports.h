// The library's exports, called by name by an installation program. Nothing else is exported
// (the link also hides every other symbol, see zentil32.map).
#pragma once

#include <cstdint>

#define ZENTIL32_EXPORT __attribute__((visibility("default")))

extern "C" {
// Installs from KVINST.INI; the OS code when complete, 0 otherwise.
ZENTIL32_EXPORT int32_t Make32Printer(void);
// Installs a model chosen from the driver's INF file: 1, 2, 0, -1 or -2.
ZENTIL32_EXPORT int32_t Make32PrinterUI(intptr_t ownerWindow, const char* infPath,
                                        int32_t withMonitor);
// The OS code in the low 16 bits.
ZENTIL32_EXPORT uint32_t Get32OSVer(void);
}
