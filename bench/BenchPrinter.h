// The printer the benchmarks print to: "Bench Printer" on LPT1: of the root in QZ_SYSTEM_ROOT,
// installed when missing (its port writes to ports/LPT1.out).
#pragma once

inline constexpr const char* kBenchPrinter = "Bench Printer";

bool InstallBenchPrinter();

// The process's peak resident memory in KiB.
long PeakMemoryKiB();
