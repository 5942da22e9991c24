// qzutil install: ZENTIL32's Make32Printer, called as an installation program calls it: the
// library loaded by its file name (SetupLibrary.h), the export looked up by name, and its result
// read with the log KVINST.LOG that it leaves in the Windows folder. The installation follows the
// setup INI file KVINST.INI there. On success the queue that it installed (the default printer it
// set) is shown with its driver and port. --queue, --device-uri and --no-default place the queue
// for a fleet around the call (QueuePlacement.h); without them nothing but the call is made.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/QueuePlacement.h"
#include "cli/SetupLibrary.h"
#include "cli/TerminalText.h"
#include "cli/UsageError.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "setuplib/run/LibraryLocation.h"

namespace cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"library", "PATH", false, "load the setup library from PATH"},
    {"queue", "NAME", false, "name the installed queue NAME (a CUPS queue name)"},
    {"device-uri", "URI", false, "put the installed queue on the device URI (CUPS)"},
    {"no-default", nullptr, false, "keep the default printer as it is"},
    kJsonOption,
};

constexpr char kInstallLog[] = "KVINST.LOG";
constexpr char kSetupIni[] = "KVINST.INI";
constexpr char kLogSection[] = "BRAXO";
constexpr uint32_t kLogSize = 16384;

using Make32PrinterEntry = int32_t (*)();

struct LogEntry {
  std::string key;
  std::string value;
};

std::vector<LogEntry> ReadInstallLog() {
  std::vector<LogEntry> entries;
  platform::Profile& profile = platform::profile();
  for (const std::string& key : profile.GetKeyNames(kLogSection, kLogSize, kInstallLog)) {
    entries.push_back({key, profile.GetString(kLogSection, key, "", kLogSize, kInstallLog)});
  }
  return entries;
}

// The default printer with its facts; nothing when there is none or it cannot be read.
std::optional<platform::PrinterInfo2> DefaultQueue() {
  std::string name;
  if (!platform::spooler().GetDefaultPrinter(&name)) return std::nullopt;
  return ReadPrinterFacts(name);
}

std::string OsCodeText(int32_t result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(result) & 0xFFFFu);
  return text;
}

void PrintResult(const Output& out, const std::string& library, int32_t result,
                 const std::vector<LogEntry>& log,
                 const std::optional<platform::PrinterInfo2>& queue, bool isDefault) {
  if (out.Json()) {
    JsonValue entries = JsonValue::Array();
    for (const LogEntry& entry : log) {
      entries.Push(JsonValue::Object()
                       .Set("key", JsonValue::Cp932(entry.key))
                       .Set("value", JsonValue::Cp932(entry.value)));
    }
    JsonValue installed;
    if (queue) {
      installed = JsonValue::Object();
      installed.Set("name", JsonValue::Cp932(queue->printerName))
          .Set("driver", JsonValue::Cp932(queue->driverName))
          .Set("port", JsonValue::Cp932(queue->portName))
          .Set("default", JsonValue::Bool(isDefault));
    }
    out.Document(
        JsonValue::Object()
            .Set("library", JsonValue::Host(library))
            .Set("result", JsonValue::Number(result))
            .Set("osCode", result != 0 ? JsonValue::Cp932(OsCodeText(result)) : JsonValue())
            .Set("complete", JsonValue::Bool(result != 0))
            .Set("log", std::move(entries))
            .Set("queue", std::move(installed)));
    return;
  }
  out.Line("library:  " + TerminalHostText(library));
  out.Line("Make32Printer = " + std::to_string(result) +
           (result != 0 ? " (OS code " + OsCodeText(result) + ", complete)" : " (incomplete)"));
  out.Line(std::string(kInstallLog) + " [" + kLogSection + "]:");
  for (const LogEntry& entry : log) {
    out.Line("  " + TerminalText(entry.key, kOneLine) + "=" + TerminalText(entry.value, kOneLine));
  }
  if (queue) {
    out.Line("queue:    " + TerminalText(queue->printerName, kOneLine) + " (driver " +
             TerminalText(queue->driverName, kOneLine) + ", port " +
             TerminalText(queue->portName, kOneLine) + ")" +
             (isDefault ? ", the default printer" : ", not the default printer"));
  }
}

// Without the setup INI file Make32Printer stops at its first step, and the log says no more than
// that: name the file looked for and the example setup the package ships, in the tree qzutil is
// installed in (../share/doc/zentil32/examples from its own folder).
void ExplainMissingSetupIni(const Output& out) {
  const std::string setupIni =
      platform::HostPath(std::string(platform::kWindowsDirectory) + "\\" + kSetupIni);
  struct stat info;
  if (::stat(setupIni.c_str(), &info) == 0) return;
  const std::string program = setuplib::OwnExecutable();
  const std::string folder = program.substr(0, program.rfind('/'));
  const std::string examples = folder.substr(0, folder.rfind('/') + 1) + QZ_SETUP_EXAMPLE_DIR;
  out.Error("there is no setup INI file " + TerminalHostText(setupIni) +
            "; an example setup is in " + TerminalHostText(examples) +
            " (its write-sample-setup.sh ROOT writes it into the system root ROOT)");
}

// The placement the options ask for; false after the usage error that says why it cannot be had.
bool ReadPlacement(const Invocation& invocation, QueuePlacementRequest* request) {
  const struct {
    const char* option;
    std::string QueuePlacementRequest::*value;
  } texts[] = {{"queue", &QueuePlacementRequest::queue},
               {"device-uri", &QueuePlacementRequest::deviceUri}};
  for (const auto& text : texts) {
    if (!invocation.Has(text.option)) continue;
    const std::optional<std::string> value = LocaleToHost(invocation.Value(text.option));
    if (!value || value->empty()) {
      UsageError("install", std::string("--") + text.option +
                                (value ? " is empty" : " is not in the locale's encoding"));
      return false;
    }
    request->*text.value = *value;
  }
  request->keepDefault = invocation.Has("no-default");
  if (const std::string reason = CheckQueuePlacement(*request); !reason.empty()) {
    UsageError("install", reason);
    return false;
  }
  return true;
}

bool IsDefaultPrinter(const std::string& printerName) {
  std::string name;
  return platform::spooler().GetDefaultPrinter(&name) && platform::EqualsNoCase(name, printerName);
}

int RunInstall(const Invocation& invocation) {
  const Output& out = invocation.Out();
  QueuePlacementRequest request;
  if (!ReadPlacement(invocation, &request)) return kExitUsage;
  const SetupLibrary library(SetupLibraryCandidates(
      invocation.Has("library") ? std::optional<std::string>(invocation.Value("library"))
                                : std::nullopt));
  if (!library.Loaded()) {
    out.Error("the setup library could not be loaded:");
    for (const std::string& failure : library.Failures()) out.Error(TerminalHostText(failure));
    return kExitSetupLibraryMissing;
  }
  auto* make32Printer = reinterpret_cast<Make32PrinterEntry>(library.Export("Make32Printer"));
  if (make32Printer == nullptr) {
    out.Error("the setup library " + TerminalHostText(library.Path()) +
              " has no export Make32Printer");
    return kExitSetupLibraryMissing;
  }
  if (Interrupted()) {
    out.Error("interrupted: nothing was installed");
    return kExitInterrupted;
  }
  QueuePlacement placement(request);
  if (request.Any()) {
    if (const int status = placement.Prepare(out); status != kExitSuccess) return status;
  }
  // A Ctrl-C from here on waits for the installation's end.
  const int32_t result = make32Printer();
  std::optional<platform::PrinterInfo2> queue;
  int status = kExitSuccess;
  if (result != 0 && request.Any()) {
    status = placement.Finish(out, &queue);
  } else if (result != 0) {
    queue = DefaultQueue();
  }
  PrintResult(out, library.Path(), result, ReadInstallLog(), queue,
              queue && IsDefaultPrinter(queue->printerName));
  if (result == 0) {
    out.Error("the printer was not installed completely; " + std::string(kInstallLog) +
              " names the step that failed");
    ExplainMissingSetupIni(out);
    return kExitInstallFailed;
  }
  return status;
}

}  // namespace

extern const Command kInstallCommand{
    "install",
    "",
    0,
    0,
    kOptions,
    "install the printer with ZENTIL32 from the setup INI file (Make32Printer)",
    "Loads the setup library ZENTIL32 as an installation program does and calls its "
    "Make32Printer: from KVINST.INI in the WINDOWS directory it installs the language monitor, "
    "the driver and a queue on LPT1:, and makes that queue the default printer. qzutil then "
    "shows the result, each step from KVINST.LOG, and the installed queue. qzutil looks for the "
    "library in its own directory, then in ../" QZ_INSTALL_LIBDIR
    " relative to it.\n"
    "Installing from the driver's INF file (Make32PrinterUI) needs a model chosen in the "
    "library's own dialog, so qzutil does not offer it.\n"
    "To set up several printers, qzutil can rename the queue, move it to another device and keep "
    "the previous default printer: --queue NAME adds the queue NAME with the installed queue's "
    "details and removes the library's queue when this call made it; --device-uri puts the "
    "queue on that device (CUPS; the port mapping of LPT1: is not changed); --no-default "
    "restores the previous default printer. If NAME is already in use, nothing is installed; if "
    "the scheduler refuses the device, what the call changed at the spooler is undone.\n",
    RunInstall};

}  // namespace cli
