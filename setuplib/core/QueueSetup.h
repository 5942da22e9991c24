// What both installation paths share: the description of the queue they create, the default
// printer entry, and reading the spooler's "already there" answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace setuplib {

// The queue as installed: named like its driver, on "LPT1:", print processor "WinPrint",
// default-printer attribute, priority 1, a device mode of 156 zero bytes.
platform::PrinterInfo2 QueueDescription(const std::string& name, const std::string& dataType);

// Writes WIN.INI [windows] device = "name,WinPrint,LPT1:".
void WriteDefaultPrinter(const std::string& name);

// Success, for a registration the spooler refused because it is there already.
bool IsAlreadyThere(uint32_t error, uint32_t alreadyInstalled);

// The text split at its commas; empty pieces are kept or dropped.
std::vector<std::string> SplitAtCommas(const std::string& text, bool dropEmpty);

}  // namespace setuplib
