/*
 * Builds the printer page's two lists from the system printer list and the spooler, and turns a
 * picked entry back into the current printer. Each printer is opened, its level-2 information is
 * read for driver and port, and it is closed again. The driver name is matched against two groups
 * of names loaded from the string table. The hidden list keeps the system order, so its indexes
 * are what SetPrinterIndex takes.
 */
#include "wizard/core/PrinterChoice.h"

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/spooler/Spooler.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

// Compares against kDriverGroupSize consecutive string ids from firstId; an id whose string cannot
// be loaded is skipped, not treated as a failure.
bool InGroup(int firstId, const std::string& driverName) {
  for (int id = firstId; id < firstId + kDriverGroupSize; ++id) {
    const std::optional<std::string> name = WizardStrings().Load(id);
    if (name && platform::EqualsNoCase(*name, driverName)) return true;
  }
  return false;
}

// The text up to, not including, the first single-byte `c`.
std::string CutAt(const std::string& text, char c) {
  return text.substr(0, platform::FindFirstSingleByte(text, std::string(1, c)));
}

void Inform(int id, const char* fallback, uintptr_t owner) {
  const std::string text = WizardStrings().Load(id).value_or(fallback);
  ShowMessageBox(owner, text, Application().Title, MB_OK | MB_ICONINFORMATION);
}

// Level 2 of an open printer, read into a buffer of `bufferSize` bytes (0: as large as needed).
std::optional<platform::PrinterInfo2> ReadPrinterInfo(platform::PrinterHandle handle,
                                                      uint32_t bufferSize) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterInfo2 info;
  uint32_t needed = 0;
  // With no size given, a first call probes and reports the size needed. ListPrinters and
  // ModelSelectorOfCurrentPrinter pass a fixed size, so they never probe.
  if (bufferSize == 0 && !spooler.GetPrinter(handle, 0, &needed, &info)) bufferSize = needed;
  if (!spooler.GetPrinter(handle, bufferSize, &needed, &info)) return std::nullopt;
  return info;
}

}  // namespace

bool IsAcceptedDriver(const std::string& driverName) {
  return InGroup(kStringFirstDriverGroup, driverName) ||
         InGroup(kStringSecondDriverGroup, driverName);
}

bool IsSecondGroupDriver(const std::string& driverName) {
  return InGroup(kStringSecondDriverGroup, driverName);
}

PrinterLists ListPrinters(bool showAll) {
  PrinterLists lists;
  // Refresh comes before the reads below so that they see the re-read system list.
  Printer().Refresh();
  const TStringList& system = Printer().Printers();
  lists.noPrinter = system.Count() == 0;
  for (int i = 0; i < system.Count(); ++i)
    lists.allPrinters.push_back(CutAt(system.Strings(i), '.'));
  const int current = Printer().PrinterIndex();
  lists.allSelected = current;

  platform::Spooler& spooler = platform::spooler();
  for (size_t i = 0; i < lists.allPrinters.size(); ++i) {
    platform::PrinterHandle handle = 0;
    // A printer that cannot be opened is neither offered nor closed.
    if (!spooler.OpenPrinter(lists.allPrinters[i], &handle, nullptr)) continue;
    const std::optional<platform::PrinterInfo2> info =
        ReadPrinterInfo(handle, kPrinterInfoBufferSize);
    if (info && (showAll || IsAcceptedDriver(info->driverName))) {
      lists.offered.push_back(lists.allPrinters[i] + ", on " + info->portName);
      // offeredSelected stays -1 when the current printer is filtered out or unreadable.
      if (static_cast<int>(i) == current) {
        lists.offeredSelected = static_cast<int>(lists.offered.size()) - 1;
      }
    }
    spooler.ClosePrinter(handle);
  }
  return lists;
}

int FindChosenPrinter(const std::string& displayText, const std::vector<std::string>& allPrinters) {
  // An entry reads "name, on port", so the text before the first "," is the name: "P1, on LPT1:"
  // matches "P1".
  const std::string name = CutAt(displayText, ',');
  for (size_t i = 0; i < allPrinters.size(); ++i) {
    if (allPrinters[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int OfferedEntryOf(const PrinterLists& lists, const std::string& name) {
  for (size_t k = 0; k < lists.offered.size(); ++k) {
    if (CutAt(lists.offered[k], ',') == name) return static_cast<int>(k);
  }
  return -1;
}

std::optional<int> ChooseOfferedPrinter(const std::string& displayText,
                                        const std::vector<std::string>& allPrinters) {
  const int index = FindChosenPrinter(displayText, allPrinters);
  if (index < 0) return std::nullopt;
  Printer().SetPrinterIndex(index);
  return ModelSelectorOfCurrentPrinter();
}

int ModelSelectorOfCurrentPrinter() {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle handle = 0;
  // The printer is closed before its driver is examined; an unopenable or unreadable printer
  // yields selector 0.
  if (!spooler.OpenPrinter(Printer().DeviceName(), &handle, nullptr)) return 0;
  const std::optional<platform::PrinterInfo2> info =
      ReadPrinterInfo(handle, kPrinterInfoBufferSize);
  spooler.ClosePrinter(handle);
  return info && IsSecondGroupDriver(info->driverName) ? 1 : 0;
}

void ShowNoPrinterMessage(uintptr_t owner) {
  Inform(kStringNoPrinterDriver, "Printer not found.", owner);
}

void ShowSelectPrinterMessage(uintptr_t owner) {
  Inform(kStringSelectPrinter, "Select Printer.", owner);
}

}  // namespace wizard
