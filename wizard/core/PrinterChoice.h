// The printer page's lists and choice, without the page's controls.
//
// The page keeps two lists: every entry of the system printer list cut at its first "." (so an
// entry's index is that printer's index in the system list), and the printers it offers, each as
// "name, on port". By default it offers the printers whose driver is accepted; with "show all"
// every printer that can be opened and read. Choosing an offered entry makes its printer the
// process-wide current printer at once and sets the model selector: 1 for the drivers of the
// second group of accepted names (string ids 513 to 520), 0 for any other.
//
// Chosen here: driver names are compared as the system compares names without regard to case,
// with the single-byte letters folded; full-width letters compare as they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wizard {

// Larger printer information than this is not read (the printer is not offered).
inline constexpr uint32_t kPrinterInfoBufferSize = 65535;

bool IsAcceptedDriver(const std::string& driverName);
// A driver of the second group: the relative command variant.
bool IsSecondGroupDriver(const std::string& driverName);

struct PrinterLists {
  std::vector<std::string> allPrinters;  // the hidden list, one entry per system printer
  int allSelected = -1;                  // the current printer's index
  std::vector<std::string> offered;      // display texts
  int offeredSelected = -1;              // the current printer's entry, when offered
  bool noPrinter = false;                // the system has none: the program is to end
};

// Re-reads the system printer list and builds both lists; with no printer at all they are empty
// and noPrinter is set.
PrinterLists ListPrinters(bool showAll);

// The index in allPrinters of the printer an offered entry names: the text up to its first ","
// matched exactly, case included; -1 when none matches.
int FindChosenPrinter(const std::string& displayText, const std::vector<std::string>& allPrinters);

// The offered entry that a person picks to choose the printer `name`: the first that names it up to
// its first ","; -1 when the lists do not offer it so (a name holding "," or "." never is).
int OfferedEntryOf(const PrinterLists& lists, const std::string& name);

// Picking an offered entry: the printer it names (FindChosenPrinter) becomes the current printer
// and the model selector is read from its driver (ModelSelectorOfCurrentPrinter). Nothing, and no
// change, when no printer of allPrinters has the entry's name.
std::optional<int> ChooseOfferedPrinter(const std::string& displayText,
                                        const std::vector<std::string>& allPrinters);

// The model selector of the current printer: 1 for a second-group driver, 0 for any other driver
// or when its driver cannot be read.
int ModelSelectorOfCurrentPrinter();

// Message 771 when the system has no printer at all.
void ShowNoPrinterMessage(uintptr_t owner);
// Message 772 when Next is pressed with no printer chosen.
void ShowSelectPrinterMessage(uintptr_t owner);

}  // namespace wizard
