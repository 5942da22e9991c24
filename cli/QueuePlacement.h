// What qzutil install does around Make32Printer for a fleet: the queue's name (--queue), its
// device (--device-uri) and whether it takes over the default printer (--no-default).
//
// Make32Printer keeps its designed behaviour: it makes the queue named after the setup's
// "PrinterName" on "LPT1:" and makes it the default printer, and it names that queue in WIN.INI's
// "device" entry. qzutil acts before and after the call, through the spooler the programs use:
// - before: it checks the values and that no queue has the name asked for yet, and notes the
//   printers there are and the default printer (the spooler's, and WIN.INI's entry as it stands);
// - after a complete installation: with --queue, it adds the queue NAME with the facts of the
//   queue the library made (driver, device mode, data type; the device URI when given) and removes
//   the library's queue when this call made it (a queue of that name that was there before stays
//   as it was); with --device-uri alone, or with --queue naming the library's own queue, it
//   moves the library's queue to that device. With --no-default the previous default printer is
//   the default again, else the queue asked for is.
//
// Chosen here: the mapping of "LPT1:" in system.ini [Ports] is never changed for the call, even
// for a moment. Running programs of the same root print through it (the embedded spooler reads it
// at every job), and the library would report a device the scheduler refuses only as a failed
// "CreatePrinter" step; the queue is put on its device by qzutil itself, whose request gets the
// scheduler's own refusal.
// Chosen here: a queue name follows CUPS's rules on either spooler (1 to 127 bytes of UTF-8, no
// blank, control character, / \ ? ' " #) and has no "@", which names a queue on another server
// (QUEUE@HOST); the programs show it as platform::HostToCp932 spells it.
// Chosen here: a failure after the library's call undoes what this call changed at the spooler
// (the library's new queue removed, the default printer restored); the files, driver and monitor
// the library installed in the system root stay, as after any installation.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "cli/Output.h"
#include "platform/spooler/Spooler.h"

namespace cli {

struct QueuePlacementRequest {
  std::string queue;      // the CUPS queue name (host bytes); empty: the library's queue
  std::string deviceUri;  // empty: the port the library gives
  bool keepDefault = false;

  bool Any() const { return !queue.empty() || !deviceUri.empty() || keepDefault; }
};

// The printer's facts (level 2); nothing, with the last error set, when it cannot be opened or
// read.
std::optional<platform::PrinterInfo2> ReadPrinterFacts(const std::string& printerName);

// Why the values cannot be used as typed (a usage error); empty when they can.
std::string CheckQueuePlacement(const QueuePlacementRequest& request);

class QueuePlacement {
 public:
  explicit QueuePlacement(QueuePlacementRequest request);

  // Before the call: checks what the spooler has and notes the state to keep. The exit status
  // (kExitSuccess to go on), with the reason said on `out`.
  int Prepare(const Output& out);
  // After a complete installation: puts the queue in place and settles the default printer. The
  // exit status, with every failure and what was undone said on `out`; `placed` receives the
  // queue's facts when it is there.
  int Finish(const Output& out, std::optional<platform::PrinterInfo2>* placed);

 private:
  // Whether --queue names the queue the library made (the name it asked for is its own).
  bool IsLibraryQueue(const std::string& libraryQueue) const;
  // Sets the queue's facts to `info` (SetPrinter), or removes it when `info` is null; false with
  // the last error set.
  static bool ChangeQueue(const std::string& name, const platform::PrinterInfo2* info);
  // Removes the queue the library made; false after saying why it stays.
  static bool RemoveLibraryQueue(const Output& out, const std::string& libraryQueue);
  // What the call changed at the spooler, taken back: the library's queue when this call made it,
  // and the default printer. Said on `out`.
  void Undo(const Output& out, const std::string& libraryQueue, bool madeByCall);
  // The default printer of before, again (the spooler's and WIN.INI's entry).
  void RestoreDefault(const Output& out);

  QueuePlacementRequest request_;
  std::string printerName_;       // the name the programs show for request_.queue (code page 932)
  std::set<std::string> before_;  // the printers before the call, folded
  std::optional<std::string> previousDefault_;
  std::string previousEntry_;  // WIN.INI [windows] device
};

}  // namespace cli
