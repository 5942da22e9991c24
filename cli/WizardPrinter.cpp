/*
 * Picks the print queue for a command-line job by the steps the wizard's printer page follows.
 * ChooseWizardPrinter finds the typed name among the spooler's printers. It then looks for the
 * queue's entry in the wizard's list, first in the default list and then in the list with every
 * printer. The page's own choice then makes it the current printer, and WizardPrinter is filled
 * only when that current printer is the queue found. WizardMessages takes the message box host's
 * place and keeps each text the wizard would show, so that the caller can print them as errors.
 */
#include "cli/WizardPrinter.h"

#include <optional>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "cli/ExitStatus.h"
#include "cli/QueueNames.h"
#include "cli/TerminalText.h"
#include "platform/CodePage.h"
#include "platform/spooler/PrinterEnumeration.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/PrinterChoice.h"
#include "wizard/core/WizardStrings.h"

using namespace wizard;

namespace cli {
namespace {

// Every printer with its facts, in the spooler's order; none when they cannot be read.
std::vector<platform::PrinterInfo2> SystemPrinters() {
  return platform::EnumerateAllPrinters<platform::PrinterInfo2>();
}

// The printer named `name`: exactly, else the one that matches without regard to case, else the
// one the spooler finds by that name.
const platform::PrinterInfo2* FindPrinter(const std::vector<platform::PrinterInfo2>& printers,
                                          const std::string& name) {
  const auto found = FindPrinterByName(
      printers, name, [](const platform::PrinterInfo2& printer) -> const std::string& {
        return printer.printerName;
      });
  // The result points into `printers`, so it is valid only while that vector lives.
  return found == printers.end() ? nullptr : &*found;
}

std::string Quoted(const std::string& cp932) { return "'" + TerminalText(cp932, kOneLine) + "'"; }

}  // namespace

WizardMessages::WizardMessages() : installed_(MessageBoxHostSlot(), *this) {}

int WizardMessages::Show(const MessageBoxRequest& request) {
  texts.push_back(request.text);
  // The text is kept for PrintAsErrors, and the answer comes from the box's style alone.
  return UnattendedAnswer(request.style);
}

void WizardMessages::PrintAsErrors(const Output& out) {
  // The texts are code page 932, so each goes through TerminalText; clearing lets the same object
  // gather a later batch.
  for (const std::string& text : texts) out.Error(TerminalText(text));
  texts.clear();
}

void UseWizardTitle() { Application().Title = WizardTitle(); }

const char* VariantName(int modelSelector) {
  return modelSelector == kModelRelative ? "relative" : "absolute";
}

int ChooseWizardPrinter(const std::string& queue, bool force, const Output& out,
                        WizardPrinter* printer) {
  const std::vector<platform::PrinterInfo2> printers = SystemPrinters();
  const platform::PrinterInfo2* found = nullptr;
  // The typed text may map to several spooler names; the first one that FindPrinter matches wins.
  for (const std::string& typed : LocaleToPrinterNames(queue)) {
    if ((found = FindPrinter(printers, typed)) != nullptr) break;
  }
  if (found == nullptr) {
    out.Error(TerminalHostText(queue) + ": no printer queue of that name");
    // Only when there are no printers at all is the wizard's own no-printer message added after
    // the error.
    if (printers.empty()) {
      WizardMessages messages;
      ShowNoPrinterMessage(0);
      messages.PrintAsErrors(out);
    }
    return kExitUnknownPrinter;
  }
  const std::string& name = found->printerName;

  PrinterLists lists = ListPrinters(false);
  int entry = OfferedEntryOf(lists, name);
  // A queue missing from the default list is looked for in the full list, and using it from there
  // needs --force.
  if (entry < 0) {
    lists = ListPrinters(true);
    entry = OfferedEntryOf(lists, name);
    if (entry < 0) {
      out.Error("the wizard cannot offer the printer " + Quoted(name) +
                ": its name contains '.' or ',', or its details cannot be read");
      return kExitPrinterRefused;
    }
    if (!force) {
      out.Error("the wizard offers the printer " + Quoted(name) + " (driver " +
                Quoted(found->driverName) +
                ") only when Show all printers is selected; use --force to use it anyway");
      return kExitPrinterRefused;
    }
    // Marks the printer as forced in the report and in the JSON result.
    printer->offeredOnlyWithForce = true;
  }

  const std::optional<int> selector = ChooseOfferedPrinter(lists.offered[entry], lists.allPrinters);
  // The device name is compared because picking an entry can select a queue other than the one
  // found; the message names the printer that was actually chosen.
  if (!selector || Printer().DeviceName() != name) {
    out.Error("the wizard's entry for the printer " + Quoted(name) + " chooses the printer " +
              Quoted(Printer().DeviceName()) + "; refused");
    return kExitPrinterRefused;
  }
  printer->queue = name;
  printer->driver = found->driverName;
  printer->port = found->portName;
  printer->modelSelector = *selector;
  return kExitSuccess;
}

}  // namespace cli
