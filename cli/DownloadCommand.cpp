// qzutil download FILE --printer QUEUE ...: KESTRUP's open and download command, run by the
// window's own logic with no window. The package is opened as the window opens it (its printer
// lines and icons registered), and KESTRUP's download session runs for each queue's row with
// its prompts answered from the command line (DownloadAnswers) and its progress drawn on the
// terminal (TerminalProgress): so the wrap follows the printer's command flag, KESTRUP.INI's
// EnableCommand and the package's, the memory choice defaults to initialise, the worker and its
// job bytes are the window's, and a download without error gets its DownLoad.log entry.
//
// Several --printer options run one after another, each checked just before its download and
// with its own result; the exit status is the first failure's. With --jobs N up to N run at
// once (DownloadRunner), and --all takes every queue fit for the package as `printers --package`
// judges it; then every queue is checked before anything is sent, the queues that pass are
// downloaded to, and a failure anywhere exits with the status "some printers failed" beside the
// per-printer results (Ctrl-C: aborted).
//
// --dry-run OUT writes the job the download would send to OUT instead of a printer (DryRunJob),
// at once, and prints what the job holds; it says nothing about a printer and writes no log
// entry. OUT is a file, "-" for standard output (one printer), or a folder that gets one file
// per queue, named after the queue as a bare file name (always so with several printers).
//
// Chosen here: the fitness warnings refuse the download unless --allow-unfit-printer, and a file
// that is not a firmware package is refused unless --not-firmware-ok, whatever KESTRUP.INI's
// "ShowMessage" says: a script has no one to read the warning; --force allows both. --bare
// sends the data without the download command, as the window's switch /NC does. A queue name
// is read from the locale's encoding exactly (a name that does not convert names no queue) and
// matched as given, else without regard to case when only one queue matches, else as the spooler
// finds it (a CUPS queue by its own name, QueueNames.h). Two downloads that end in one second get
// log entries a second apart (WriteLogs). qzutil looks at a job as soon as it is sent and then four
// times a second (DownloadRunner), so that one that has already left the queue needs no one-second
// wait (the window keeps its rhythm).
//
// A queue that is stopped or rejects jobs is refused before anything is sent, with the
// scheduler's message and reasons (exit status 18); a download whose job ended without being
// printed reports the job's job-state-reasons beside its status.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <functional>
#include <optional>
#include <set>

#include "cli/Command.h"
#include "cli/DownloadRunner.h"
#include "cli/ExitStatus.h"
#include "cli/HeadlessKestrup.h"
#include "cli/Interrupt.h"
#include "cli/PackageData.h"
#include "cli/PackageOpening.h"
#include "cli/QueueNames.h"
#include "cli/TerminalDispatcher.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalText.h"
#include "cli/UsageError.h"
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
    {"all", nullptr, false, "download to every queue suitable for the package"},
    {"jobs", "N", false, "run up to N downloads at once (checking every queue first)"},
    {"init-memory", nullptr, false, "initialize the printer's settings memory (the default)"},
    {"keep-memory", nullptr, false, "keep the printer's settings memory"},
    {"bare", nullptr, false, "send the data without the download command"},
    {"allow-unfit-printer", nullptr, false, "proceed despite a warning about the printer"},
    {"not-firmware-ok", nullptr, false,
     "send a file that is not a firmware package, as-is and without the download command"},
    {"force", nullptr, false, "both of the above"},
    {"dry-run", "OUT", false,
     "write the job to OUT instead (a file, - for stdout, or a directory) and summarize it"},
    kJsonOption,
    {"json-lines", nullptr, false, "print one JSON event per line while the downloads run"},
};

// Follows the warning that refused a queue.
constexpr char kUnfitRefusedHint[] =
    "\n(refused; use --force or --allow-unfit-printer to download anyway)";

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
    return pieces.wrapped ? TerminalText(bytes, kOneLine) : std::string("none (bare data)");
  };
  out.Line("  dry run:         " + std::to_string(pieces.size) + " bytes written to " +
           TerminalHostText(target));
  out.Line("  prologue:        " + (pieces.wrapped ? Hex(pieces.prologue) : shown("")));
  out.Line("  length command:  " + shown(pieces.lengthCommand));
  out.Line("  data:            " + std::to_string(pieces.dataSize) + " bytes, SHA-256 " +
           pieces.dataSha256);
  out.Line("  closing command: " + shown(pieces.closingCommand));
}

// The name of a queue's job file in a dry run's folder: the queue's host spelling as one bare
// file name. A separator or a control character becomes "_", a leading dot is kept from making
// the name hidden or a step up, and the length is bounded.
std::string QueueFileName(const std::string& cp932) {
  std::string name = platform::Cp932ToHost(cp932);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (name.empty() || name[0] == '.') name.insert(0, "_");
  constexpr size_t kLongest = 200;
  if (name.size() > kLongest) {
    name.resize(kLongest);
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
      name.pop_back();  // no cut UTF-8 sequence
    }
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
  }
  return name + ".job";
}

void CopyToStandardOutput(const std::string& hostPath) {
  const platform::HostFile file = platform::OpenForReading(hostPath);
  std::vector<char> buffer(65536);
  ssize_t n = 0;
  while (file.Valid() && (n = platform::ReadFull(file.Get(), buffer.data(), buffer.size())) > 0) {
    std::fwrite(buffer.data(), 1, static_cast<size_t>(n), stdout);
  }
  std::fflush(stdout);
}

bool IsFolder(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Columns on a terminal (the locale's encoding), bytes when the text does not convert.
size_t Width(const std::string& text) {
  std::mbstate_t state{};
  const char* source = text.c_str();
  std::wstring wide(text.size() + 1, L'\0');
  const size_t count = std::mbsrtowcs(wide.data(), &source, wide.size(), &state);
  if (count == static_cast<size_t>(-1)) return text.size();
  const int width = ::wcswidth(wide.c_str(), count);
  return width < 0 ? text.size() : static_cast<size_t>(width);
}

std::string Padded(const std::string& text, size_t width) {
  const size_t has = Width(text);
  return text + std::string(width > has ? width - has : 0, ' ');
}

// What one queue came to.
struct Result {
  std::string argument;  // as given (host bytes)
  std::string queue;     // code page 932, empty when unknown
  int exit = kExitSuccess;
  std::optional<uint16_t> status;  // set when the download ran
  std::string message;             // code page 932
  std::string instructions;        // code page 932: the restart instructions
  bool wrapped = false;
  bool initializeMemory = false;
  uint32_t jobId = 0;                        // the spooler's job, 0 when none
  uint64_t bytesSent = 0;                    // handed to the spooler
  std::optional<int64_t> milliseconds;       // how long its download took, when it ran
  std::string dryRunTarget;                  // host path of a dry run's file
  std::optional<JobPieces> job;              // a dry run's job
  std::vector<std::string> jobStateReasons;  // of a job that ended without being printed
};

class Download {
 public:
  explicit Download(const Invocation& invocation)
      : invocation_(invocation),
        out_(invocation.Out()),
        force_(invocation.Has("force")),
        allowUnfit_(force_ || invocation.Has("allow-unfit-printer")),
        notFirmwareOk_(force_ || invocation.Has("not-firmware-ok")),
        atOnce_(invocation.Has("jobs") || invocation.Has("all")),
        jsonLines_(invocation.Has("json-lines")),
        dryRun_(invocation.Has("dry-run")),
        dryRunOut_(invocation.Value("dry-run")),
        board_(out_.ErrorStream()) {}

  int Run(size_t jobs);

 private:
  std::vector<std::string> FitQueues();
  std::optional<TListItem> Check(const std::string& argument, Result& result);
  bool PlanDryRun(const std::vector<std::string>& names);
  void RunAll(std::vector<Result>& results, std::vector<PrinterDownload>& downloads,
              const std::vector<size_t>& indexes, size_t jobs);
  void Finish(Result& result, const PrinterDownload& download);
  Result DryRunResult(Result result, const PrinterDownload& download);
  void WriteLogs(const std::vector<Result>& results);
  void NeverBegan(Result& result);
  void ResultEvent(const Result& result);
  void Event(JsonValue event);
  void Report(const std::string& package, const std::vector<Result>& results, int packageExit,
              int exit);
  void ReportText(const Result& result, bool named);
  void ReportTable(const std::vector<Result>& results);
  JsonValue PackageJson(const std::string& package, int packageExit);
  JsonValue ResultJson(const Result& result);

  const Invocation& invocation_;
  const Output& out_;
  const bool force_;
  const bool allowUnfit_;
  const bool notFirmwareOk_;
  const bool atOnce_;  // --jobs or --all: every check first, "some failed" for any failure
  const bool jsonLines_;
  const bool dryRun_;
  const std::string dryRunOut_;
  TerminalDispatcher dispatcher_;
  ProgressBoard board_;
  HeadlessKestrup kestrup_;
  std::string standardOutputJob_;           // a dry run to "-": the file it is written to first
  std::vector<std::string> dryRunTargets_;  // per queue
  bool aborted_ = false;
  std::optional<std::time_t> lastLogged_;  // the second of the last log entry
};

int Download::Run(size_t jobs) {
  TfrmMain& window = kestrup_.Window();
  if (invocation_.Has("bare")) window.CommandEnabled = 0;
  const std::string& package = invocation_.Arguments()[0];
  ExitStatus exit;
  std::vector<Result> results;
  const int opened = OpenPackage(kestrup_, package, notFirmwareOk_, out_);
  std::vector<std::string> names;
  if (opened == kExitSuccess) {
    names = invocation_.Has("all") ? FitQueues() : invocation_.Values("printer");
    if (names.empty()) {
      out_.Error("no printer queue is suitable for this package");
      exit.Add(kExitUnknownPrinter);
    }
  }
  if (opened == kExitSuccess && !names.empty() && (!dryRun_ || PlanDryRun(names))) {
    results.resize(names.size());
    std::vector<PrinterDownload> downloads(names.size());
    std::vector<size_t> passed;
    for (size_t i = 0; i < names.size(); ++i) {
      Result& result = results[i];
      result.argument = names[i];
      if (dryRun_) result.dryRunTarget = dryRunTargets_[i];
      if (!atOnce_ && (Interrupted() || aborted_)) {
        NeverBegan(result);
        continue;
      }
      std::optional<TListItem> row = Check(names[i], result);
      if (!row) {
        ResultEvent(result);
        continue;
      }
      downloads[i].row = std::move(*row);
      downloads[i].dryRunTarget = result.dryRunTarget;
      if (atOnce_) {
        passed.push_back(i);  // every check comes first
      } else {
        RunAll(results, downloads, {i}, 1);
      }
    }
    if (atOnce_) RunAll(results, downloads, passed, jobs);
    for (const Result& result : results) exit.Add(result.exit);
  } else if (opened == kExitSuccess && !names.empty()) {
    exit.Add(kExitOutputNotWritten);  // the dry run's OUT, said why
  }
  exit.Add(opened);
  int status = exit.Value();
  if (atOnce_ && opened == kExitSuccess && !results.empty() && status != kExitSuccess) {
    status = aborted_ ? kExitAborted : kExitSomeFailed;
  }
  Report(package, results, opened, status);
  if (!standardOutputJob_.empty()) {
    ::unlink(standardOutputJob_.c_str());
    ::rmdir(standardOutputJob_.substr(0, standardOutputJob_.rfind('/')).c_str());
  }
  return status;
}

// Every queue that the package fits, in the printer list's order, by their host names.
std::vector<std::string> Download::FitQueues() {
  TfrmMain& window = kestrup_.Window();
  std::vector<std::string> names;
  for (const TListItem& row : window.lstvwPrinters.Items()) {
    if (!window.DownloadWarning(row)) names.push_back(platform::Cp932ToHost(row.Caption));
  }
  return names;
}

// Whether the queue may be downloaded to, before anything is sent to any queue: it exists, it
// is fit for the package (or unfit ones are allowed), and its spooler takes jobs for it. Its
// row, or nothing with the refusal in `result` (said on standard error).
std::optional<TListItem> Download::Check(const std::string& argument, Result& result) {
  TfrmMain& window = kestrup_.Window();
  int row = -1;
  for (const std::string& queue : LocaleToPrinterNames(argument)) {
    if ((row = kestrup_.FindRow(queue)) >= 0) break;
  }
  if (row < 0) {
    result.exit = kExitUnknownPrinter;
    out_.Error(TerminalHostText(argument) + ": no printer queue of that name");
    return std::nullopt;
  }
  const TListItem& item = window.lstvwPrinters.Item(row);
  result.queue = item.Caption;
  if (!allowUnfit_) {
    if (const std::optional<TDownloadWarning> warning = window.DownloadWarning(item)) {
      result.exit = kExitWarningRefused;
      result.message = warning->Text;
      out_.Error(TerminalText(result.queue, kOneLine) + ": " + TerminalText(result.message) +
                 kUnfitRefusedHint);
      return std::nullopt;
    }
  }
  if (!dryRun_) {
    if (const std::optional<std::string> why = QueueNotReady(item.Caption)) {
      result.exit = kExitQueueNotReady;
      result.message = platform::HostToCp932(*why);
      out_.Error(TerminalText(result.queue, kOneLine) + ": " +
                 TerminalText(result.message, kOneLine) + "; nothing was sent");
      return std::nullopt;
    }
  }
  return item;
}

// The dry run's file per queue: OUT itself for one queue that is not given a folder, a file
// named after each queue inside the folder OUT otherwise (made when missing), a file that is
// copied to standard output for "-". False after saying why OUT cannot be used.
bool Download::PlanDryRun(const std::vector<std::string>& names) {
  if (dryRunOut_ == "-") {
    char folder[] = "/tmp/qzutil-job-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      out_.Error(std::string("cannot create a temporary directory: ") + std::strerror(errno));
      return false;
    }
    standardOutputJob_ = std::string(folder) + "/job";
    dryRunTargets_.assign(names.size(), standardOutputJob_);
    return true;
  }
  const bool several = names.size() > 1 || invocation_.Has("all");
  if (!several && !IsFolder(dryRunOut_)) {
    dryRunTargets_.assign(names.size(), dryRunOut_);
    return true;
  }
  if (!IsFolder(dryRunOut_) && ::mkdir(dryRunOut_.c_str(), 0777) != 0) {
    out_.Error(TerminalHostText(dryRunOut_) + ": " + std::strerror(errno) +
               " (with several printers, OUT must be a directory)");
    return false;
  }
  std::set<std::string> taken;
  for (const std::string& argument : names) {
    std::string queue = argument;  // unknown queues keep their place; their file is never made
    for (const std::string& name : LocaleToPrinterNames(argument)) {
      if (const int row = kestrup_.FindRow(name); row >= 0) {
        queue = kestrup_.Window().lstvwPrinters.Item(row).Caption;
        break;
      }
    }
    std::string file = QueueFileName(queue);
    for (int n = 2; !taken.insert(file).second; ++n) {
      file = QueueFileName(queue + "-" + std::to_string(n));
    }
    dryRunTargets_.push_back(dryRunOut_ + "/" + file);
  }
  return true;
}

void Download::RunAll(std::vector<Result>& results, std::vector<PrinterDownload>& downloads,
                      const std::vector<size_t>& indexes, size_t jobs) {
  std::vector<PrinterDownload> batch;
  for (const size_t i : indexes) batch.push_back(std::move(downloads[i]));
  DownloadPlan plan;
  plan.jobs = jobs;
  plan.initializeMemory = !invocation_.Has("keep-memory");
  plan.allowUnfit = allowUnfit_;
  plan.commandEnabled = kestrup_.Window().CommandEnabled != 0;
  DownloadEvents events;
  const auto named = [](const PrinterDownload& download) {
    return JsonValue::Object().Set("printer", JsonValue::Cp932(download.row.Caption));
  };
  if (jsonLines_) {
    events.began = [&](const PrinterDownload& download) {
      Event(named(download).Set("event", JsonValue::Cp932("begin")));
    };
    events.progressed = [&](const PrinterDownload& download, const PrinterProgress& progress,
                            bool phase) {
      static const char* const kPhases[] = {"initialising", "sending", "following"};
      JsonValue event = named(download);
      if (phase) {
        event.Set("event", JsonValue::Cp932("phase"))
            .Set("phase", JsonValue::Cp932(kPhases[progress.CurrentPhase()]))
            .Set("text", JsonValue::Cp932(progress.Action()));
      } else {
        event.Set("event", JsonValue::Cp932("progress"));
      }
      event.Set("percent", JsonValue::Number(progress.Percent()))
          .Set("bytesSent", JsonValue::Number(static_cast<int64_t>(progress.Bytes())));
      Event(std::move(event));
    };
  }
  events.queueChanged = [&](const PrinterDownload& download, const std::string& why) {
    board_.Erase();
    out_.Note(TerminalText(download.row.Caption, kOneLine) + ": " +
              (why.empty() ? std::string("the queue has resumed")
                           : TerminalHostText(why) +
                                 "; the job waits in it until the queue is enabled again "
                                 "(cupsenable), or Ctrl-C aborts the download"));
    if (jsonLines_) {
      Event(named(download)
                .Set("event", JsonValue::Cp932("queue"))
                .Set("stopped", JsonValue::Bool(!why.empty()))
                .Set("reason", JsonValue::Host(why)));
    }
  };
  events.ended = [&](const PrinterDownload& download) {
    const size_t at = static_cast<size_t>(&download - batch.data());
    Finish(results[indexes[at]], download);
    ResultEvent(results[indexes[at]]);
  };
  DownloadRunner runner(kestrup_.Window(), dispatcher_, board_, plan, std::move(events));
  runner.Run(batch);
  for (size_t at = 0; at < batch.size(); ++at) {
    if (!batch[at].began) NeverBegan(results[indexes[at]]);
  }
  aborted_ = aborted_ || runner.Aborted();
  if (!dryRun_) {
    std::vector<Result> ran;
    for (const size_t i : indexes) ran.push_back(results[i]);
    WriteLogs(ran);
  }
}

void Download::Finish(Result& result, const PrinterDownload& download) {
  const TDownloadOutcome& outcome = download.outcome;
  result.milliseconds = download.duration.count();
  result.jobId = outcome.JobId;
  result.bytesSent = outcome.BytesSent;
  if (outcome.Stage == TDownloadStage::WarningRefused) {
    result.exit = kExitWarningRefused;
    result.message = outcome.Text(TDownloadMessage::Warning);
    board_.Erase();
    out_.Error(TerminalText(result.queue, kOneLine) + ": " + TerminalText(result.message) +
               kUnfitRefusedHint);
    return;
  }
  if (!outcome.Downloaded()) {
    // The session ended before the download; its last message says why.
    result.exit = kExitOtherStatus;
    result.message = outcome.Messages.empty() ? std::string() : outcome.Messages.back().Text;
    board_.Erase();
    out_.Error(TerminalText(result.queue, kOneLine) + ": " + TerminalText(result.message));
    return;
  }
  if (dryRun_) {
    result = DryRunResult(std::move(result), download);
    return;
  }
  result.status = outcome.Status;
  result.exit = ExitStatusOfDownload(outcome.Status);
  result.message = outcome.Text(TDownloadMessage::Outcome);
  result.instructions = outcome.Text(TDownloadMessage::Restart);
  result.wrapped = outcome.Wrapped;
  result.initializeMemory = outcome.InitializeMemory;
  if (outcome.Status != kStatusSuccess && outcome.Status != kStatusAborted) {
    if (const auto state = CurrentQueueState(result.queue)) {
      result.jobStateReasons = state->endedJobReasons;
    }
  }
}

// A dry run tells what it wrote and nothing about a printer: no outcome of a download, no
// restart instructions, no log entry; a file it could not write is its only error.
Result Download::DryRunResult(Result result, const PrinterDownload& download) {
  const TDownloadOutcome& outcome = download.outcome;
  if (download.dryRunError != 0) {
    result.exit = kExitOutputNotWritten;
    board_.Erase();
    out_.Error(TerminalHostText(result.dryRunTarget) + ": " + std::strerror(download.dryRunError));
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
  result.job = ReadJobPieces(result.dryRunTarget, result.wrapped);
  if (!result.job) result.exit = kExitOutputNotWritten;
  return result;
}

// DownLoad.log gets an entry per download without error, written once no session reads the
// window any more. An entry is a section named by its second, so each entry gets a second of its
// own: one that falls in the second of the entry before is dated a second later.
void Download::WriteLogs(const std::vector<Result>& results) {
  TfrmMain& window = kestrup_.Window();
  const std::function<std::time_t()> now = window.Now;
  for (const Result& result : results) {
    if (result.status != kStatusSuccess) continue;
    const int row = kestrup_.FindRow(result.queue);
    if (row < 0) continue;
    const std::time_t at = lastLogged_ && now() <= *lastLogged_ ? *lastLogged_ + 1 : now();
    lastLogged_ = at;
    window.Now = [at] { return at; };
    window.lstvwPrinters.Select(row);
    window.WriteDownloadLog();
  }
  window.Now = now;
}

// A queue whose download never began: Ctrl-C came first.
void Download::NeverBegan(Result& result) {
  result.exit = kExitAborted;
  result.status = kStatusAborted;
  result.message = ResultMessage(kStatusAborted).Text;
  ResultEvent(result);
}

void Download::ResultEvent(const Result& result) {
  Event(JsonValue::Object()
            .Set("event", JsonValue::Cp932("result"))
            .Set("result", ResultJson(result)));
}

// A line of the --json-lines stream, written at once.
void Download::Event(JsonValue event) {
  if (!jsonLines_) return;
  const std::string line = event.SerializeLine() + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

JsonValue Download::ResultJson(const Result& result) {
  JsonValue value = JsonValue::Object();
  value
      .Set("printer",
           result.queue.empty() ? JsonValue::Host(result.argument) : JsonValue::Cp932(result.queue))
      .Set("exit", JsonValue::Number(result.exit))
      .Set("status", result.status ? JsonValue::Number(*result.status) : JsonValue())
      .Set("message", result.message.empty() ? JsonValue() : JsonValue::Cp932(result.message))
      .Set("jobId", result.jobId != 0 ? JsonValue::Number(result.jobId) : JsonValue())
      .Set("bytesSent", JsonValue::Number(static_cast<int64_t>(result.bytesSent)))
      .Set("milliseconds",
           result.milliseconds ? JsonValue::Number(*result.milliseconds) : JsonValue());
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
              result.job
                  ? PiecesJson(*result.job, dryRunOut_ == "-" ? dryRunOut_ : result.dryRunTarget)
                  : JsonValue());
  }
  return value;
}

JsonValue Download::PackageJson(const std::string& package, int packageExit) {
  const TMyDocumentFile* document = kestrup_.Window().Document.get();
  JsonValue packageJson = JsonValue::Object();
  packageJson.Set("file", JsonValue::Host(package))
      .Set("status", document ? JsonValue::Number(document->Status) : JsonValue())
      .Set("exit", JsonValue::Number(packageExit));
  return packageJson;
}

void Download::ReportText(const Result& result, bool named) {
  if (!result.status) return;  // said on standard error already
  if (result.job) {
    if (named) out_.Line(TerminalText(result.queue, kOneLine) + ":");
    return PrintPieces(out_, *result.job, dryRunOut_ == "-" ? "-" : result.dryRunTarget);
  }
  const std::string name = dryRun_ ? std::string() : TerminalText(result.queue, kOneLine) + ": ";
  out_.Line(name + "status " + std::to_string(*result.status) + ": " +
            TerminalText(result.message));
  if (!result.jobStateReasons.empty()) {
    out_.Line("  job-state-reasons: " + TerminalHostText(JoinedReasons(result.jobStateReasons)));
  }
  if (!result.instructions.empty()) out_.Line(Indented(TerminalText(result.instructions)));
}

// The results of several printers: one row each, then each distinct set of restart
// instructions once, with the printers it is for.
void Download::ReportTable(const std::vector<Result>& results) {
  std::vector<std::string> names;
  size_t width = std::string("PRINTER").size();
  for (const Result& result : results) {
    names.push_back(result.queue.empty() ? TerminalHostText(result.argument)
                                         : TerminalText(result.queue, kOneLine));
    width = std::max(width, Width(names.back()));
  }
  const auto row = [&](const std::string& name, const std::string& exit, const std::string& status,
                       const std::string& job, const std::string& bytes, const std::string& time,
                       const std::string& message) {
    char cells[96];
    std::snprintf(cells, sizeof cells, "  %4s  %6s  %6s  %10s  %7s  ", exit.c_str(), status.c_str(),
                  job.c_str(), bytes.c_str(), time.c_str());
    out_.Line(Padded(name, width) + cells + message);
  };
  row("PRINTER", "EXIT", "STATUS", "JOB", "BYTES", "SECONDS", "MESSAGE");
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& result = results[i];
    char seconds[24] = "-";
    if (result.milliseconds) {
      std::snprintf(seconds, sizeof seconds, "%.1f",
                    static_cast<double>(*result.milliseconds) / 1000);
    }
    std::string message = TerminalText(result.message, kOneLine);
    if (result.job) message = "dry run: " + TerminalHostText(result.dryRunTarget);
    row(names[i], std::to_string(result.exit), result.status ? std::to_string(*result.status) : "-",
        result.jobId != 0 ? std::to_string(result.jobId) : "-", std::to_string(result.bytesSent),
        seconds, message);
  }
  std::vector<std::pair<std::string, std::string>> instructions;  // text, printers
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i].instructions.empty()) continue;
    auto same = std::find_if(instructions.begin(), instructions.end(), [&](const auto& each) {
      return each.first == results[i].instructions;
    });
    if (same == instructions.end()) {
      instructions.emplace_back(results[i].instructions, names[i]);
    } else {
      same->second += ", " + names[i];
    }
  }
  for (const auto& [text, printers] : instructions) {
    out_.Line(printers + ":");
    out_.Line(Indented(TerminalText(text)));
  }
}

void Download::Report(const std::string& package, const std::vector<Result>& results,
                      int packageExit, int exit) {
  board_.Erase();
  if (!standardOutputJob_.empty() && !results.empty() && results.front().job) {
    // The job itself is standard output's; its summary goes to standard error.
    CopyToStandardOutput(standardOutputJob_);
    const Output summary(false, out_.ErrorStream(), out_.ErrorStream());
    PrintPieces(summary, *results.front().job, "-");
    return;
  }
  if (jsonLines_) {
    Event(JsonValue::Object()
              .Set("event", JsonValue::Cp932("end"))
              .Set("package", PackageJson(package, packageExit))
              .Set("exit", JsonValue::Number(exit)));
    return;
  }
  if (!out_.Json()) {
    if (results.size() == 1) return ReportText(results.front(), false);
    for (const Result& result : results) {
      if (result.job) ReportText(result, true);
    }
    if (!results.empty()) ReportTable(results);
    return;
  }
  JsonValue list = JsonValue::Array();
  for (const Result& result : results) list.Push(ResultJson(result));
  out_.Document(JsonValue::Object()
                    .Set("package", PackageJson(package, packageExit))
                    .Set("results", std::move(list))
                    .Set("exit", JsonValue::Number(exit)));
}

// The number of --jobs, 0 when it is no whole number from 1 to 64.
size_t JobsOption(const std::string& text) {
  char* end = nullptr;
  const long jobs = std::strtol(text.c_str(), &end, 10);
  return (text.empty() || *end != '\0' || jobs < 1 || jobs > 64) ? 0 : static_cast<size_t>(jobs);
}

int RunDownload(const Invocation& invocation) {
  const auto usage = [](const char* text) { return UsageError("download", text); };
  if (!invocation.Has("printer") && !invocation.Has("all")) {
    return usage("name the queue with --printer QUEUE, or use --all");
  }
  if (invocation.Has("printer") && invocation.Has("all")) {
    return usage("--printer and --all cannot be used together");
  }
  if (invocation.Has("init-memory") && invocation.Has("keep-memory")) {
    return usage("--init-memory and --keep-memory cannot be used together");
  }
  if (invocation.Has("json") && invocation.Has("json-lines")) {
    return usage("--json and --json-lines cannot be used together");
  }
  size_t jobs = 1;
  if (invocation.Has("jobs") && (jobs = JobsOption(invocation.Value("jobs"))) == 0) {
    return usage("--jobs takes a whole number from 1 to 64");
  }
  if (invocation.Has("dry-run") && invocation.Value("dry-run") == "-") {
    if (invocation.Values("printer").size() != 1) {
      return usage("--dry-run - needs exactly one --printer");
    }
    if (invocation.Has("json") || invocation.Has("json-lines")) {
      return usage(
          "--dry-run - writes the job to standard output and cannot be combined with --json");
    }
  }
  return Download(invocation).Run(jobs);
}

}  // namespace

extern const Command kDownloadCommand{
    "download",
    "FILE",
    1,
    1,
    kOptions,
    "download a firmware package to printer queues, as KESTRUP does",
    "Opens FILE as KESTRUP opens a package, then downloads it to each --printer in turn through "
    "KESTRUP's download command: the data is wrapped in the download command when the printer's "
    "model takes it, KESTRUP.INI's EnableCommand allows it and the package allows it (--bare "
    "never wraps); the closing command initializes the settings memory unless --keep-memory. A "
    "queue that KESTRUP would warn about is refused unless --allow-unfit-printer, a file that is "
    "not a firmware package unless --not-firmware-ok (--force: both). --jobs N runs up to N "
    "downloads at once and --all takes every queue suitable for the package; then every queue "
    "is checked before anything is sent. Progress goes to standard error, one line per running "
    "printer; Ctrl-C aborts every running download (status 4096). Each successful download is "
    "logged in DownLoad.log. The exit status is that of the first failure; with --jobs or "
    "--all, 19 when any printer failed (qzutil(1)).\n",
    RunDownload};

}  // namespace cli
