// The class library's process-wide printer object: the list of printers, the current printer
// (PrinterIndex) and its device name.
//
// The list is read from the spooler the first time it is needed and again at Refresh(), in the
// spooler's order (the order the printers were added). On Windows NT an entry is the printer's
// name; on Windows 95/98 it is the name, ". " and the printer's port ("Office. LPT1:"), so a
// program cuts an entry at its first "." to get the name back. At the start the current printer
// is the default printer; without one PrinterIndex is -1. A refresh keeps the current printer by
// name while it exists and falls back to the default printer otherwise.
//
// Used from the UI thread only, as the original object was.
#pragma once

#include <string>
#include <vector>

#include "classlib/TStringList.h"

class TPrinter {
 public:
  const TStringList& Printers();
  int PrinterIndex();
  // -1 selects the default printer; an index outside the list changes nothing.
  void SetPrinterIndex(int index);
  // The name of the current printer's queue, empty when there is none.
  std::string DeviceName();
  void Refresh();

 private:
  void LoadIfNeeded();
  void Load();
  int DefaultIndex() const;
  int IndexOfName(const std::string& name) const;

  bool loaded_ = false;
  TStringList printers_;
  std::vector<std::string> names_;  // the queue name of each entry
  int index_ = -1;
};

// The process's printer object.
TPrinter& Printer();
