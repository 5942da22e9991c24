/*
 * Loads the spooler's printers on first use into two parallel lists, display texts and bare names,
 * with index_ selecting into both and -1 for none. The selection starts at the default printer,
 * matched by name without case; Refresh reloads and keeps the same printer by name when it is
 * still listed.
 */
#include "classlib/TPrinter.h"

#include "platform/CodePage.h"
#include "platform/System.h"
#include "platform/spooler/PrinterEnumeration.h"

namespace {

// The printers in the spooler's order; none when they cannot be read.
std::vector<platform::PrinterInfo5> ReadPrinters() {
  return platform::EnumerateAllPrinters<platform::PrinterInfo5>();
}

}  // namespace

const TStringList& TPrinter::Printers() {
  LoadIfNeeded();
  return printers_;
}

int TPrinter::PrinterIndex() {
  LoadIfNeeded();
  return index_;
}

void TPrinter::SetPrinterIndex(int index) {
  LoadIfNeeded();
  if (index == -1) {
    index_ = DefaultIndex();
  } else if (index >= 0 && index < printers_.Count()) {
    index_ = index;
  }
}

std::string TPrinter::DeviceName() {
  LoadIfNeeded();
  return index_ >= 0 ? names_[static_cast<size_t>(index_)] : std::string();
}

void TPrinter::Refresh() {
  // The name is taken before Load clears names_: a printer selected at index 2 that comes back at
  // index 0 stays selected, and one that is gone falls back to the default.
  const std::string current = loaded_ && index_ >= 0 ? names_[static_cast<size_t>(index_)] : "";
  Load();
  const int kept = current.empty() ? -1 : IndexOfName(current);
  index_ = kept >= 0 ? kept : DefaultIndex();
}

void TPrinter::LoadIfNeeded() {
  if (loaded_) return;
  Load();
  index_ = DefaultIndex();
}

void TPrinter::Load() {
  const bool withPort = platform::system().GetVersionEx().platformId == platform::kPlatformWindows;
  printers_.Clear();
  names_.clear();
  for (const platform::PrinterInfo5& printer : ReadPrinters()) {
    // On the Windows platform id the display text adds the port, e.g. "P" on port "Q" shows as "P.
    // Q", while DeviceName still gives "P".
    printers_.Add(withPort ? printer.printerName + ". " + printer.portName : printer.printerName);
    names_.push_back(printer.printerName);
  }
  loaded_ = true;
}

int TPrinter::DefaultIndex() const {
  std::string name;
  if (!platform::spooler().GetDefaultPrinter(&name)) return -1;
  return IndexOfName(name);
}

int TPrinter::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (platform::EqualsNoCase(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}
