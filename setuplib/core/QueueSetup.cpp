/*
 * Helpers that both installation paths share. QueueDescription builds the PrinterInfo2 for the new
 * queue, and WriteDefaultPrinter records that queue as the default printer in the system profile.
 * IsAlreadyThere turns an "already there" refusal into success, and SplitAtCommas breaks a comma
 * list into pieces. kQueuePort is used in both the queue and the default-printer entry, so the two
 * always name the same port.
 */
#include "setuplib/core/QueueSetup.h"

#include <cstdio>

#include "platform/ErrorCodes.h"
#include "platform/Profile.h"

namespace setuplib {

namespace {
constexpr const char* kQueuePort = "LPT1:";
}

platform::PrinterInfo2 QueueDescription(const std::string& name, const std::string& dataType) {
  platform::PrinterInfo2 printer;
  printer.printerName = name;
  printer.driverName = name;
  printer.portName = kQueuePort;
  printer.devMode.assign(platform::kDevModeSize, 0);
  printer.printProcessor = platform::kPrintProcessorWinPrint;
  printer.dataType = dataType;
  printer.attributes = platform::kPrinterAttributeDefault;
  printer.priority = 1;
  printer.defaultPriority = 1;
  return printer;
}

void WriteDefaultPrinter(const std::string& name) {
  char entry[1024];
  // A name long enough to fill the 1024-byte buffer is cut by snprintf, and then the entry loses
  // its processor and port parts.
  std::snprintf(entry, sizeof entry, "%s,%s,%s", name.c_str(), platform::kPrintProcessorWinPrint,
                kQueuePort);
  platform::profile().WriteString("windows", std::string("device"), std::string(entry),
                                  platform::kSystemProfile);
}

bool IsAlreadyThere(uint32_t error, uint32_t alreadyInstalled) {
  return error == platform::kErrorAlreadyExists || error == alreadyInstalled;
}

std::vector<std::string> SplitAtCommas(const std::string& text, bool dropEmpty) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The test is <= so the piece after the last comma is still visited: "a,,b," gives "a", "", "b",
  // "" when empty pieces are kept, and gives "a", "b" when they are dropped. An empty text gives
  // one empty piece, or none.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (!dropEmpty || comma > start) pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

}  // namespace setuplib
