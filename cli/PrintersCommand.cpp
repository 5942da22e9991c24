// qzutil printers: every queue as KESTRUP's printer list shows it, with the facts it takes from
// the driver table and the fitness it computes: driver, port and its kind, location, comment,
// whether the driver is known and takes the download command, whether the row is dimmed and why,
// and the warning a download to it would give. With --package the list is built after opening
// the package, as the window builds it then (the package's printer lines are registered).
// Beside the window's facts, each queue's own name and scheduler (a CUPS queue; none for the
// embedded spooler), its state (idle, printing, stopped), whether it accepts jobs, and the
// scheduler's state message and reasons.
#include <optional>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/HeadlessKestrup.h"
#include "cli/PackageOpening.h"
#include "cli/QueueNames.h"
#include "cli/TerminalText.h"
#include "platform/spooler/Spooler.h"

using namespace updater;

namespace cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"package", "FILE", false,
     "check the printers against this package (opened as KESTRUP opens it)"},
    kJsonOption,
};

// The state of the row's queue; an unread state reads as idle and accepting, with no queue name.
platform::QueueState StateOf(const TListItem& row) {
  platform::QueueState state;
  if (!platform::spooler().GetQueueState(row.Caption, &state, false)) {
    state = platform::QueueState();
  }
  return state;
}

JsonValue HostTexts(const std::vector<std::string>& texts) {
  JsonValue array = JsonValue::Array();
  for (const std::string& text : texts) array.Push(JsonValue::Host(text));
  return array;
}

std::vector<const char*> ReasonNames(const TDimReasons& reasons) {
  std::vector<const char*> names;
  if (reasons.UnknownDriver) names.push_back("unknown-driver");
  if (reasons.NeedsParallelPort) names.push_back("needs-parallel-port");
  if (reasons.NotPackageDriver) names.push_back("not-package-driver");
  return names;
}

std::string DefaultPrinter() {
  std::string name;
  return platform::spooler().GetDefaultPrinter(&name) ? name : std::string();
}

JsonValue RowJson(TfrmMain& window, const TListItem& row, const std::string& defaultPrinter) {
  const TPrinterFacts& facts = row.Facts;
  const platform::QueueState state = StateOf(row);
  JsonValue reasons = JsonValue::Array();
  for (const char* reason : ReasonNames(window.DimReasons(row))) {
    reasons.Push(JsonValue::Cp932(reason));
  }
  const std::optional<TDownloadWarning> warning = window.DownloadWarning(row);
  JsonValue value = JsonValue::Object();
  value.Set("name", JsonValue::Cp932(row.Caption))
      .Set("queue", state.queue.empty() ? JsonValue() : JsonValue::Host(state.queue))
      .Set("server", state.server.empty() ? JsonValue() : JsonValue::Host(state.server))
      .Set("state", JsonValue::Cp932(QueueStateName(state.state)))
      .Set("accepting", JsonValue::Bool(state.accepting))
      .Set("stateMessage", JsonValue::Host(state.message))
      .Set("stateReasons", HostTexts(state.reasons))
      .Set("driver", JsonValue::Cp932(facts.Driver))
      .Set("port", JsonValue::Cp932(facts.Port))
      .Set("portKind", JsonValue::Cp932(PortKindName(window.PortKind(row))))
      .Set("location", JsonValue::Cp932(facts.Location))
      .Set("comment", JsonValue::Cp932(facts.Comment))
      .Set("knownDriver", JsonValue::Bool(facts.KnownDriver))
      .Set("takesCommand", JsonValue::Bool(facts.TakesCommand))
      .Set("icon", JsonValue::Number(row.ImageIndex))
      .Set("default", JsonValue::Bool(row.Caption == defaultPrinter))
      .Set("dimmed", JsonValue::Bool(row.Cut))
      .Set("dimmedBecause", std::move(reasons))
      .Set("warning", warning ? JsonValue::Cp932(warning->Text) : JsonValue());
  return value;
}

void PrintRow(const Output& out, TfrmMain& window, const TListItem& row,
              const std::string& defaultPrinter) {
  const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
  out.Line(TerminalText(row.Caption, kOneLine) +
           (row.Caption == defaultPrinter ? "  (default)" : ""));
  const TPrinterFacts& facts = row.Facts;
  const platform::QueueState state = StateOf(row);
  if (!state.server.empty()) {
    out.Line("  queue:         " + TerminalHostText(state.queue) + " on " +
             TerminalHostText(state.server));
  }
  std::string stateLine = std::string(QueueStateName(state.state)) +
                          (state.accepting ? ", accepting jobs" : ", rejecting jobs");
  if (!state.message.empty()) stateLine += ": " + TerminalHostText(state.message);
  if (!state.reasons.empty())
    stateLine += " (" + TerminalHostText(JoinedReasons(state.reasons)) + ")";
  out.Line("  state:         " + stateLine);
  out.Line("  driver:        " + TerminalText(facts.Driver, kOneLine));
  out.Line("  port:          " + TerminalText(facts.Port, kOneLine) + " (" +
           PortKindName(window.PortKind(row)) + ")");
  out.Line("  location:      " + TerminalText(facts.Location, kOneLine));
  out.Line("  comment:       " + TerminalText(facts.Comment, kOneLine));
  out.Line(std::string("  known driver:  ") + yesNo(facts.KnownDriver) +
           ", takes the download command: " + yesNo(facts.TakesCommand));
  std::string dimmed = yesNo(row.Cut);
  const std::vector<const char*> reasons = ReasonNames(window.DimReasons(row));
  for (size_t i = 0; i < reasons.size(); ++i) {
    dimmed +=
        (i == 0 ? " (" : ", ") + std::string(reasons[i]) + (i + 1 == reasons.size() ? ")" : "");
  }
  out.Line("  dimmed:        " + dimmed);
  if (const std::optional<TDownloadWarning> warning = window.DownloadWarning(row)) {
    out.Line("  warning:       " + TerminalText(warning->Text, kOneLine));
  }
}

int RunPrinters(const Invocation& invocation) {
  const Output& out = invocation.Out();
  HeadlessKestrup kestrup;
  TfrmMain& window = kestrup.Window();
  if (invocation.Has("package")) {
    const int status = OpenPackage(kestrup, invocation.Value("package"), true, out);
    if (status != kExitSuccess) return status;
  }
  const std::string defaultPrinter = DefaultPrinter();
  if (out.Json()) {
    JsonValue printers = JsonValue::Array();
    for (const TListItem& row : window.lstvwPrinters.Items()) {
      printers.Push(RowJson(window, row, defaultPrinter));
    }
    out.Document(JsonValue::Object().Set("printers", std::move(printers)));
  } else {
    for (const TListItem& row : window.lstvwPrinters.Items()) {
      PrintRow(out, window, row, defaultPrinter);
    }
  }
  return kExitSuccess;
}

}  // namespace

extern const Command kPrintersCommand{
    "printers",
    "",
    0,
    0,
    kOptions,
    "list the printer queues with KESTRUP's details and whether each can take a download",
    "Lists every printer queue in the order KESTRUP's window shows them. A queue is dimmed when "
    "its driver is not in KESTRUP.INI's driver table, when it is not on LPT1: to LPT9: and its "
    "model does not take the download command, or when the package (--package) is not meant for "
    "its driver; 'warning' shows the question KESTRUP would ask before downloading to it. For a "
    "CUPS queue it also shows the queue's own name and scheduler (the name lpstat lists, which "
    "--printer accepts too), its state (idle, printing, stopped), whether it accepts jobs, and "
    "CUPS's message and reasons.\n",
    RunPrinters};

}  // namespace cli
