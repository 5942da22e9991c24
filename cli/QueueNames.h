// How the command line names printer queues and the scheduler that holds them, and what it asks
// of a queue before sending to it.
//
// A queue is named as the programs show it, or by its own name at the scheduler (the name lpstat
// lists, "ORVELLA_Color_Lumetra_QZ" for the queue shown as "ORVELLA Color Lumetra QZ"), and on
// another scheduler as QUEUE@HOST[:PORT], as lp -h names one. The scheduler of a run is the one
// qzutil --server names, else the one of the printers' @HOST, else CUPS_SERVER's or the client
// configuration's; naming one selects the CUPS spooler.
//
// Chosen here: one run talks to one scheduler. Printers of one command that name different
// schedulers (or one that names another than --server) are a usage error, so a job never goes to
// a scheduler other than the one its printer was named on. A name is split at its last "@" only
// when a host follows it and the run's spooler has no printer of the whole name (an embedded
// printer "Office@2F" stays itself); a CUPS queue whose own name holds "@" on another scheduler
// is reached with --server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/NameMatch.h"
#include "platform/spooler/Spooler.h"

namespace cli {

struct QueueOnServer {
  std::string queue;
  std::string server;  // "HOST[:PORT]"; empty when the name names none
};

// "QUEUE@HOST[:PORT]" split at its last "@"; a name without a host after "@" stays whole.
QueueOnServer SplitQueueName(const std::string& name);

// Takes the scheduler of the printer names (their @HOST parts, which are dropped from them) for
// the process. False with a usage message when they name different schedulers, or one other than
// the process's (--server).
bool TakeSchedulerOf(std::vector<std::string>* printerNames, std::string* message);

// The spooler's own name for the printer a name stands for (a CUPS queue's own name stands for the
// printer shown under another); nothing when no printer answers to it.
std::optional<std::string> SpoolerPrinterName(const std::string& name);

// The item named `name` (platform::FindByName), else the one the spooler names for it.
template <typename Items, typename NameOf>
auto FindPrinterByName(const Items& items, const std::string& name, NameOf nameOf) {
  auto found = platform::FindByName(items, name, nameOf);
  if (found != std::end(items)) return found;
  const std::optional<std::string> shown = SpoolerPrinterName(name);
  if (!shown || platform::EqualsNoCase(*shown, name)) return found;
  return platform::FindByName(items, *shown, nameOf);
}

// Whether the spooler that serves this run can be reached: false with the message to give when
// the CUPS spooler is chosen (Backend=cups, --server, QUEUE@HOST) and no scheduler answers.
// `note` receives what to say when auto found no scheduler and the embedded spooler serves.
bool SpoolerReachable(std::string* message, std::string* note);

// The state of the printer's queue just now; nothing when it cannot be read.
std::optional<platform::QueueState> CurrentQueueState(const std::string& printerName);

// Whether a job to the printer would be taken and printed now: nothing when it would (or when its
// state cannot be read: sending then fails on its own), else why not, with the scheduler's
// message and reasons as host text ("the queue is stopped: maintenance (paused)"). The download
// command asks it of every printer before it sends anything.
std::optional<std::string> QueueNotReady(const std::string& printerName);

// Keywords separated by ", ".
std::string JoinedReasons(const std::vector<std::string>& reasons);

// The state as a word: "idle", "printing" or "stopped".
const char* QueueStateName(platform::QueueState::Kind state);

}  // namespace cli
