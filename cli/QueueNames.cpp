/*
 * Resolves the printer names typed on the command line against the spooler, and reports whether a
 * queue can take a job now. SplitQueueName and NamesAPrinterWhole decide together whether a
 * QUEUE@HOST name is split. TakeSchedulerOf strips the host only when the whole name is not
 * already a printer, and sets one scheduler for the run through platform::SetSchedulerOverride.
 * SpoolerPrinterName reads a printer's level-5 facts to learn the spooler's own name.
 * CurrentQueueState feeds QueueNotReady, which builds the user's reason from the state, message
 * and reasons.
 */
#include "cli/QueueNames.h"

#include "cli/TerminalText.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsLibrary.h"
#include "platform/spooler/SpoolerSelection.h"

namespace cli {

QueueOnServer SplitQueueName(const std::string& name) {
  // rfind splits at the last '@', so "a@b@host:631" gives queue "a@b" and server "host:631".
  const size_t at = name.rfind('@');
  // An '@' at the start ("@host") or the end ("queue@") leaves the name whole with an empty
  // server, so the name is treated as a plain one.
  if (at == std::string::npos || at == 0 || at + 1 >= name.size()) return {name, ""};
  return {name.substr(0, at), name.substr(at + 1)};
}

namespace {

// Whether the run's spooler has a printer of the name as typed, "@" and all.
bool NamesAPrinterWhole(const std::string& typed) {
  // Each name LocaleToPrinterNames gives for the typed text is tried in turn; the first one that
  // SpoolerPrinterName resolves is enough.
  for (const std::string& name : LocaleToPrinterNames(typed)) {
    if (SpoolerPrinterName(name)) return true;
  }
  return false;
}

}  // namespace

bool TakeSchedulerOf(std::vector<std::string>* printerNames, std::string* message) {
  const std::string named = platform::SchedulerOverride();
  // Starts from the --server scheduler, so each @HOST must equal it; without an override, the
  // first @HOST sets it and later ones must match that.
  std::string server = named;
  bool plain = false;  // a printer on the run's usual scheduler
  for (std::string& name : *printerNames) {
    QueueOnServer split = SplitQueueName(name);
    // A name without a host, or one the spooler knows as typed, stays unchanged and marks that
    // some printer uses the usual scheduler.
    if (split.server.empty() || NamesAPrinterWhole(name)) {
      plain = true;
      continue;
    }
    if (!server.empty() && split.server != server) {
      *message = "'" + TerminalHostText(name) + "' names a different scheduler from " +
                 (named.empty() ? "the other printers" : "--server " + TerminalHostText(named));
      return false;
    }
    server = split.server;
    // The host part is dropped in place, so the caller's list ends up holding queue names only.
    name = split.queue;
  }
  // Nothing changes when no name carried a host, or when every host equals the override already in
  // force.
  if (server.empty() || server == named) return true;
  // Mixing names has to fail: "A" and "B@h" without --server are refused, because moving the run
  // to h would make "A" be looked up there.
  if (plain) {
    *message = "the printers name different schedulers: name each as QUEUE@" +
               TerminalHostText(server) + ", or use --server";
    return false;
  }
  // Reached only when every split name gave the same host and no plain name was seen.
  platform::SetSchedulerOverride(server);
  return true;
}

std::optional<std::string> SpoolerPrinterName(const std::string& name) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle handle = 0;
  if (name.empty() || !spooler.OpenPrinter(name, &handle)) return std::nullopt;
  uint32_t needed = 0;
  platform::PrinterInfo5 info;
  // The call with size 0 only learns the size it needs into `needed`; its result is ignored.
  spooler.GetPrinter(handle, 0, &needed, &info);
  // A size of zero means there is nothing to read, so the name counts as unknown without a second
  // call.
  const bool read = needed > 0 && spooler.GetPrinter(handle, needed, &needed, &info);
  spooler.ClosePrinter(handle);
  return read ? std::optional<std::string>(info.printerName) : std::nullopt;
}

bool SpoolerReachable(std::string* message, std::string* note) {
  using platform::SpoolerBackend;
  const SpoolerBackend configured = platform::ConfiguredSpoolerBackend();
  // The embedded spooler needs no scheduler, so it counts as reachable.
  if (configured == SpoolerBackend::kEmbedded) return true;
  if (!platform::CupsLibraryAvailable()) {
    // Auto falls back to the embedded spooler and gives only a note; an explicit CUPS choice
    // without the library is an error.
    if (configured == SpoolerBackend::kAuto) {
      *note = "the CUPS library cannot be loaded; using the embedded spooler";
      return true;
    }
    *message = "the CUPS library cannot be loaded, and the CUPS spooler is chosen";
    return false;
  }
  const std::string scheduler = TerminalHostText(platform::SchedulerName());
  // Auto has already chosen a backend, so only a note is given when it settled on the embedded
  // one, never an error.
  if (configured == SpoolerBackend::kAuto) {
    if (platform::ActiveSpoolerBackend() == SpoolerBackend::kEmbedded) {
      *note = "no CUPS scheduler is responding at " + scheduler + "; using the embedded spooler";
    }
    return true;
  }
  if (platform::SchedulerAnswers()) return true;
  *message = "the CUPS scheduler at " + scheduler +
             " is not responding (is it running? see lpstat -r, CUPS_SERVER, --server)";
  return false;
}

std::optional<platform::QueueState> CurrentQueueState(const std::string& printerName) {
  platform::QueueState state;
  if (!platform::spooler().GetQueueState(printerName, &state, true)) return std::nullopt;
  return state;
}

const char* QueueStateName(platform::QueueState::Kind state) {
  switch (state) {
    case platform::QueueState::Kind::kPrinting:
      return "printing";
    case platform::QueueState::Kind::kStopped:
      return "stopped";
    // Any kind other than printing or stopped is reported as "idle".
    default:
      return "idle";
  }
}

std::string JoinedReasons(const std::vector<std::string>& reasons) {
  std::string joined;
  // The separator is added only once something has been joined: {"paused"} gives "paused", and
  // {"a","b"} gives "a, b".
  for (const std::string& reason : reasons) joined += (joined.empty() ? "" : ", ") + reason;
  return joined;
}

std::optional<std::string> QueueNotReady(const std::string& printerName) {
  const std::optional<platform::QueueState> state = CurrentQueueState(printerName);
  // An unreadable state yields nothing, the same as a ready queue, so the caller goes on to send.
  if (!state || state->Ready()) return std::nullopt;
  // A stopped queue also says whether it still accepts jobs; any other not-ready state is reported
  // as rejecting jobs. For example, stopped and accepting, with message "maintenance" and reasons
  // {"paused"}, gives "the queue is stopped: maintenance (paused)".
  std::string why =
      state->state == platform::QueueState::Kind::kStopped
          ? (state->accepting ? "the queue is stopped" : "the queue is stopped and rejects jobs")
          : "the queue rejects jobs";
  if (!state->message.empty()) why += ": " + state->message;
  if (!state->reasons.empty()) why += " (" + JoinedReasons(state->reasons) + ")";
  return why;
}

}  // namespace cli
