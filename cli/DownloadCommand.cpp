// qzutil download FILE --printer QUEUE ...: KESTRUP's open and download command, run by the
// window's own logic with no window. The package is opened as the window opens it (its printer
// lines and icons registered), the queue is selected in the printer list, and KESTRUP's download
// session runs for that row with its prompts answered from the command line (DownloadAnswers)
// and its progress drawn on the terminal (TerminalProgress): so the wrap follows the printer's
// command flag, KESTRUP.INI's EnableCommand and the package's, the memory choice defaults to
// initialise, the worker and its job bytes are the window's, and a download without error gets
// its DownLoad.log entry. Several --printer options run one after another, each with its own
// result.
//
// --dry-run OUT writes the job the download would send to OUT instead of a printer (DryRunJob),
// at once, and prints what the job holds; it says nothing about a printer and writes no log
// entry.
//
// Chosen here: the fitness warnings and the notice of a file that is not a firmware package
// refuse the download unless --force is given, whatever KESTRUP.INI's "ShowMessage" says: a
// script has no one to read the warning. --bare sends the data without the download command, as
// the window's switch /NC does. A queue name is read from the locale's encoding exactly (a name
// that does not convert names no queue) and matched as given, else without regard to case when
// only one queue matches, else as the spooler finds it (a CUPS queue by its own name,
// QueueNames.h). A dry run takes one printer: several would overwrite one file.
//
// A queue that is stopped or rejects jobs is refused before anything is sent, with the
// scheduler's message and reasons (exit status 18); a download whose job ended without being
// printed reports the job's job-state-reasons beside its status.
#include <cstring>
#include <optional>

#include "cli/Command.h"
#include "cli/DownloadAnswers.h"
#include "cli/ExitStatus.h"
#include "cli/HeadlessKestrup.h"
#include "cli/Interrupt.h"
#include "cli/PackageData.h"
#include "cli/PackageOpening.h"
#include "cli/QueueNames.h"
#include "cli/TerminalDispatcher.h"
#include "cli/TerminalText.h"
#include "platform/CodePage.h"
#include "platform/HostFile.h"
#include "updater/core/DownloadCommand.h"
#include "updater/core/DownloadJob.h"
#include "updater/core/DownloadSession.h"

using namespace updater;

namespace cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"printer", "QUEUE", true, "the printer queue to download to; repeat for several, in turn"},
    {"init-memory", nullptr, false, "initialise the printer's settings memory (the default)"},
    {"keep-memory", nullptr, false, "keep the printer's settings memory"},
    {"bare", nullptr, false, "send the data without the download command"},
    {"force", nullptr, false, "go on despite a fitness warning or a file that is not firmware"},
    {"dry-run", "OUT", false, "write the job to OUT instead of the printer, and summarise it"},
    kJsonOption,
};

// Each line of a message two blanks in.
std::string Indented(const std::string& text) {
  std::string indented = "  ";
  for (const char c : text) {
    indented.push_back(c);
    if (c == '\n') indented += "  ";
  }
  return indented;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%s%02x", hex.empty() ? "" : " ",
                  static_cast<unsigned char>(c));
    hex += pair;
  }
  return hex;
}

std::string ReadPart(int fd, uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  const ssize_t n = platform::SeekTo(fd, offset) ? platform::ReadFull(fd, bytes.data(), size) : -1;
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// The pieces of a job written to a file: prologue, length command and closing command (absent
// from a bare job) and the data between them.
struct JobPieces {
  uint64_t size = 0;
  bool wrapped = false;
  std::string prologue, lengthCommand, closingCommand;
  uint64_t dataSize = 0;
  std::string dataSha256;
};

std::optional<JobPieces> ReadJobPieces(const std::string& targetHost, bool wrapped) {
  const platform::HostFile file = platform::OpenForReading(targetHost);
  uint64_t size = 0;
  if (!file.Valid() || !platform::FileSize(file.Get(), &size)) return std::nullopt;
  const size_t commands =
      wrapped ? kJobPrologueSize + kJobLengthCommandSize + kJobClosingCommandSize : 0;
  if (size < commands) return std::nullopt;
  JobPieces pieces;
  pieces.size = size;
  pieces.wrapped = wrapped;
  pieces.dataSize = pieces.size - commands;
  if (wrapped) {
    pieces.prologue = ReadPart(file.Get(), 0, kJobPrologueSize);
    pieces.lengthCommand = ReadPart(file.Get(), kJobPrologueSize, kJobLengthCommandSize);
    pieces.closingCommand =
        ReadPart(file.Get(), size - kJobClosingCommandSize, kJobClosingCommandSize);
  }
  const uint64_t dataOffset = wrapped ? kJobPrologueSize + kJobLengthCommandSize : 0;
  std::optional<std::string> sha256 = Sha256OfFile(targetHost, dataOffset, pieces.dataSize);
  if (!sha256) return std::nullopt;
  pieces.dataSha256 = std::move(*sha256);
  return pieces;
}

JsonValue PiecesJson(const JobPieces& pieces, const std::string& target) {
  const auto text = [&pieces](const std::string& bytes) {
    return pieces.wrapped ? JsonValue::Cp932(bytes) : JsonValue();
  };
  JsonValue value = JsonValue::Object();
  value.Set("output", JsonValue::Host(target))
      .Set("size", JsonValue::Number(static_cast<int64_t>(pieces.size)))
      .Set("wrapped", JsonValue::Bool(pieces.wrapped))
      .Set("prologue", text(Hex(pieces.prologue)))
      .Set("lengthCommand", text(pieces.lengthCommand))
      .Set("dataSize", JsonValue::Number(static_cast<int64_t>(pieces.dataSize)))
      .Set("dataSha256", JsonValue::Cp932(pieces.dataSha256))
      .Set("closingCommand", text(pieces.closingCommand));
  return value;
}

void PrintPieces(const Output& out, const JobPieces& pieces, const std::string& target) {
  const auto shown = [&pieces](const std::string& bytes) {
    return pieces.wrapped ? TerminalText(bytes, true) : std::string("none (bare data)");
  };
  out.Line("  dry run:         " + std::to_string(pieces.size) + " bytes written to " +
           TerminalHostText(target));
  out.Line("  prologue:        " + (pieces.wrapped ? Hex(pieces.prologue) : shown("")));
  out.Line("  length command:  " + shown(pieces.lengthCommand));
  out.Line("  data:            " + std::to_string(pieces.dataSize) + " bytes, SHA-256 " +
           pieces.dataSha256);
  out.Line("  closing command: " + shown(pieces.closingCommand));
}

// What one --printer came to.
struct Result {
  std::string argument;  // as given (host bytes)
  std::string queue;     // code page 932, empty when unknown
  int exit = kExitSuccess;
  std::optional<uint16_t> status;  // set when the download ran
  std::string message;             // code page 932
  std::string instructions;        // code page 932: the restart instructions
  bool wrapped = false;
  bool initializeMemory = false;
  std::optional<JobPieces> job;              // a dry run's job
  std::vector<std::string> jobStateReasons;  // of a job that ended without being printed
};

class Download {
 public:
  explicit Download(const Invocation& invocation)
      : invocation_(invocation),
        out_(invocation.Out()),
        answers_(!invocation.Has("keep-memory"), invocation.Has("force"), dispatcher_,
                 out_.ErrorStream()) {}

  int Run();

 private:
  Result DownloadTo(const std::string& argument);
  TDownloadOutcome RunSession(const TListItem& row);
  Result DryRunResult(Result result, const TDownloadOutcome& outcome);
  void Report(const std::string& package, const std::vector<Result>& results, int packageExit);
  void ReportText(const Result& result);
  JsonValue ResultJson(const Result& result);

  const Invocation& invocation_;
  const Output& out_;
  TerminalDispatcher dispatcher_;
  DownloadAnswers answers_;
  HeadlessKestrup kestrup_;
  bool dryRun_ = false;
  std::string dryRunTarget_;
};

int Download::Run() {
  TfrmMain& window = kestrup_.Window();
  if (invocation_.Has("bare")) window.CommandEnabled = 0;
  const std::string& package = invocation_.Arguments()[0];
  ExitStatus exit;
  std::vector<Result> results;
  const int opened = OpenPackage(kestrup_, package, invocation_.Has("force"), out_);
  if (opened == kExitSuccess) {
    if (invocation_.Has("dry-run")) {
      dryRun_ = true;
      dryRunTarget_ = invocation_.Value("dry-run");
      answers_.SetDryRunTarget(dryRunTarget_);
    }
    for (const std::string& printer : invocation_.Values("printer")) {
      results.push_back(DownloadTo(printer));
      exit.Add(results.back().exit);
    }
  }
  exit.Add(opened);
  Report(package, results, opened);
  return exit.Value();
}

Result Download::DownloadTo(const std::string& argument) {
  TfrmMain& window = kestrup_.Window();
  Result result;
  result.argument = argument;
  if (Interrupted()) {
    result.exit = kExitAborted;
    result.status = kStatusAborted;
    result.message = ResultMessage(kStatusAborted).Text;
    return result;
  }
  int row = -1;
  for (const std::string& queue : LocaleToPrinterNames(argument)) {
    if ((row = kestrup_.FindRow(queue)) >= 0) break;
  }
  if (row < 0) {
    result.exit = kExitUnknownPrinter;
    out_.Error(TerminalHostText(argument) + ": no printer queue of that name");
    return result;
  }
  window.lstvwPrinters.Select(row);
  result.queue = window.lstvwPrinters.Item(row).Caption;
  if (!dryRun_) {
    if (const std::optional<std::string> why = QueueNotReady(result.queue)) {
      result.exit = kExitQueueNotReady;
      result.message = platform::HostToCp932(*why);
      out_.Error(TerminalText(result.queue, true) + ": " + TerminalText(result.message, true) +
                 "; nothing was sent");
      return result;
    }
  }
  const TDownloadOutcome outcome = RunSession(window.lstvwPrinters.Item(row));
  if (outcome.Stage == TDownloadStage::WarningRefused) {
    result.exit = kExitWarningRefused;
    result.message = outcome.Text(TDownloadMessage::Warning);
    out_.Error(TerminalText(result.queue, true) + ": " + TerminalText(result.message) +
               "\n(refused: give --force to download all the same)");
    return result;
  }
  if (!outcome.Downloaded()) {
    // The session ended before the download; its last message says why.
    result.exit = kExitOtherStatus;
    result.message = outcome.Messages.empty() ? std::string() : outcome.Messages.back().Text;
    out_.Error(TerminalText(result.queue, true) + ": " + TerminalText(result.message));
    return result;
  }
  if (dryRun_) return DryRunResult(std::move(result), outcome);
  const uint16_t status = outcome.Status;
  if (status == kStatusSuccess) window.WriteDownloadLog();
  result.status = status;
  result.exit = ExitStatusOfDownload(status);
  result.message = outcome.Text(TDownloadMessage::Outcome);
  result.instructions = outcome.Text(TDownloadMessage::Restart);
  result.wrapped = outcome.Wrapped;
  result.initializeMemory = outcome.InitializeMemory;
  if (status != kStatusSuccess && status != kStatusAborted) {
    if (const auto state = CurrentQueueState(result.queue)) {
      result.jobStateReasons = state->endedJobReasons;
    }
  }
  return result;
}

// A dry run tells what it wrote and nothing about a printer: no outcome of a download, no
// restart instructions, no log entry; a file it could not write is its only error.
Result Download::DryRunResult(Result result, const TDownloadOutcome& outcome) {
  if (const int error = answers_.DryRunError(); error != 0) {
    result.exit = kExitOutputNotWritten;
    out_.Error(TerminalHostText(invocation_.Value("dry-run")) + ": " + std::strerror(error));
    return result;
  }
  result.status = outcome.Status;
  result.exit = ExitStatusOfDownload(outcome.Status);
  result.wrapped = outcome.Wrapped;
  result.initializeMemory = outcome.InitializeMemory;
  if (outcome.Status != kStatusSuccess) {
    result.message = outcome.Text(TDownloadMessage::Outcome);
    return result;
  }
  result.job = ReadJobPieces(dryRunTarget_, result.wrapped);
  if (!result.job) result.exit = kExitOutputNotWritten;
  return result;
}

TDownloadOutcome Download::RunSession(const TListItem& row) {
  TfrmMain& window = kestrup_.Window();
  answers_.SetLabel(row.Caption);
  const TChosenRow target(window, row);
  TDownloadSettings settings;
  settings.HasPackage = !window.edtFileName.empty();
  settings.CommandEnabled = window.CommandEnabled != 0;
  settings.InitializeMemory = window.InitializeMemory != 0;
  TDownloadSession session(answers_, target, *window.Document, settings);
  return session.Run();
}

JsonValue Download::ResultJson(const Result& result) {
  JsonValue value = JsonValue::Object();
  value
      .Set("printer",
           result.queue.empty() ? JsonValue::Host(result.argument) : JsonValue::Cp932(result.queue))
      .Set("exit", JsonValue::Number(result.exit))
      .Set("status", result.status ? JsonValue::Number(*result.status) : JsonValue())
      .Set("message", result.message.empty() ? JsonValue() : JsonValue::Cp932(result.message));
  if (result.status) {
    value.Set("wrapped", JsonValue::Bool(result.wrapped))
        .Set("initializeMemory", JsonValue::Bool(result.initializeMemory))
        .Set("instructions",
             result.instructions.empty() ? JsonValue() : JsonValue::Cp932(result.instructions));
  }
  if (!result.jobStateReasons.empty()) {
    JsonValue reasons = JsonValue::Array();
    for (const std::string& reason : result.jobStateReasons) reasons.Push(JsonValue::Host(reason));
    value.Set("jobStateReasons", std::move(reasons));
  }
  if (dryRun_) {
    value.Set("dryRun",
              result.job ? PiecesJson(*result.job, invocation_.Value("dry-run")) : JsonValue());
  }
  return value;
}

void Download::ReportText(const Result& result) {
  if (!result.status) return;  // said on standard error already
  if (result.job) return PrintPieces(out_, *result.job, invocation_.Value("dry-run"));
  const std::string name = dryRun_ ? std::string() : TerminalText(result.queue, true) + ": ";
  out_.Line(name + "status " + std::to_string(*result.status) + ": " +
            TerminalText(result.message));
  if (!result.jobStateReasons.empty()) {
    out_.Line("  job-state-reasons: " + TerminalHostText(JoinedReasons(result.jobStateReasons)));
  }
  if (!result.instructions.empty()) out_.Line(Indented(TerminalText(result.instructions)));
}

void Download::Report(const std::string& package, const std::vector<Result>& results,
                      int packageExit) {
  if (!out_.Json()) {
    for (const Result& result : results) ReportText(result);
    return;
  }
  const TMyDocumentFile* document = kestrup_.Window().Document.get();
  JsonValue packageJson = JsonValue::Object();
  packageJson.Set("file", JsonValue::Host(package))
      .Set("status", document ? JsonValue::Number(document->Status) : JsonValue())
      .Set("exit", JsonValue::Number(packageExit));
  JsonValue list = JsonValue::Array();
  for (const Result& result : results) list.Push(ResultJson(result));
  out_.Document(
      JsonValue::Object().Set("package", std::move(packageJson)).Set("results", std::move(list)));
}

int RunDownload(const Invocation& invocation) {
  if (!invocation.Has("printer")) {
    std::fputs(
        "qzutil download: give the queue with --printer QUEUE\n"
        "Try 'qzutil download --help'.\n",
        stderr);
    return kExitUsage;
  }
  if (invocation.Has("init-memory") && invocation.Has("keep-memory")) {
    std::fputs("qzutil download: --init-memory and --keep-memory exclude each other\n", stderr);
    return kExitUsage;
  }
  if (invocation.Has("dry-run") && invocation.Values("printer").size() > 1) {
    std::fputs("qzutil download: --dry-run takes one --printer\n", stderr);
    return kExitUsage;
  }
  return Download(invocation).Run();
}

}  // namespace

extern const Command kDownloadCommand{
    "download",
    "FILE",
    1,
    1,
    kOptions,
    "download a firmware package to printer queues, as KESTRUP does",
    "Opens FILE as KESTRUP opens a package, then downloads it to each --printer in turn through\n"
    "KESTRUP's download command: the data is wrapped in the download command when the printer's\n"
    "model takes it, KESTRUP.INI's EnableCommand allows it and the package does (--bare never\n"
    "wraps); the closing command initialises the settings memory unless --keep-memory. A queue\n"
    "that KESTRUP would warn about is refused unless --force. Progress goes to standard error;\n"
    "Ctrl-C aborts the download (status 4096). Each download without error is logged in\n"
    "DownLoad.log. The exit status is that of the first failure (qzutil(1)).\n",
    RunDownload};

}  // namespace cli
