// qzutil package show FILE: what KESTRUP reads of a firmware package (its status code, the
// descriptor's description, version, download-command permission, target drivers and printer
// lines, and the data's size and SHA-256), without registering anything.
// qzutil package expand FILE OUT: the data a download sends bare, written to OUT.
//
// Both load the package as KESTRUP loads it (expanded into TEMP/, removed again at the end).
// A package that cannot be loaded exits with its status's number; a file that is not a firmware
// package is shown with status 64, and expanded only with --force.
#include <cstring>
#include <optional>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/PackageData.h"
#include "cli/PackageOpening.h"
#include "cli/TerminalText.h"
#include "platform/SystemRoot.h"
#include "updater/core/FirmwarePackage.h"
#include "updater/core/MainWindow.h"

using namespace updater;

namespace cli {
namespace {

// Show takes only --json. Expand also takes --force, which lets a file with status 64 be expanded
// instead of refused.
constexpr OptionSpec kShowOptions[] = {kJsonOption};
constexpr OptionSpec kExpandOptions[] = {
    {"force", nullptr, false, "expand a file that is not a firmware package (status 64) as well"},
    kJsonOption,
};

// Loads the package; false after saying why it cannot be (`*exit` the status to exit with).
bool Load(const std::string& path, const Output& out, std::unique_ptr<TMyDocumentFile>* document,
          int* exit) {
  // Readability is checked before a TMyDocumentFile is built. A missing file, a directory or a
  // non-regular file therefore ends with kExitPackageNotOpened and the open-failed status message,
  // and loading is never tried on it.
  if (const std::string reason = UnreadableReason(path); !reason.empty()) {
    out.Error(TerminalHostText(path) + ": " + reason + ": " +
              TerminalText(ResultMessage(kStatusOpenFailed).Text));
    *exit = kExitPackageNotOpened;
    return false;
  }
  *document = std::make_unique<TMyDocumentFile>(path);
  // An interrupt is checked before the status. An aborted load then reports "aborted" rather than
  // whatever status the cut-short load left behind.
  if (Interrupted()) {
    out.Error(TerminalText(ResultMessage(kStatusAborted).Text));
    *exit = kExitAborted;
    return false;
  }
  const uint16_t status = (*document)->Status;
  // Both 0 and 64 count as loaded; the caller decides what 64 means. Show displays it, and expand
  // refuses it without --force.
  if (status == kStatusSuccess || status == kStatusNotFirmware) return true;
  // Any other status is printed with its number and message, and is turned into an exit status by
  // ExitStatusOfDownload.
  out.Error(TerminalHostText(path) + ": status " + std::to_string(status) + ": " +
            TerminalText(ResultMessage(status).Text));
  *exit = ExitStatusOfDownload(status);
  return false;
}

JsonValue ListJson(const TStringList& list) {
  JsonValue array = JsonValue::Array();
  // Each entry is taken as CP932 text and becomes one JSON string, in list order.
  for (int i = 0; i < list.Count(); ++i) array.Push(JsonValue::Cp932(list.Strings(i)));
  return array;
}

std::string ListText(const TStringList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    // Entries are joined with ", ", each flattened to one line. An empty list gives an empty
    // string, so the label stands alone.
    text += (i == 0 ? "" : ", ") + TerminalText(list.Strings(i), kOneLine);
  }
  return text;
}

int RunShow(const Invocation& invocation) {
  const Output& out = invocation.Out();
  const std::string& path = invocation.Arguments()[0];
  std::unique_ptr<TMyDocumentFile> document;
  int exit = kExitSuccess;
  // On failure, Load has already reported the reason and set `exit`.
  if (!Load(path, out, &document, &exit)) return exit;
  const std::optional<DataPart> data = PackageData(*document);
  // The digest covers only the data part: `size` bytes from `offset` in the expanded DataFileName.
  // The hash is attempted only when PackageData found a part, so sha256 is set only when data is.
  // The later data-> uses depend on the check below.
  const std::optional<std::string> sha256 =
      data ? Sha256OfFile(platform::HostPath(document->DataFileName), data->offset, data->size)
           : std::nullopt;
  // A missing data part and a short read both end up here, as the same temporary-file exit.
  if (!sha256) {
    out.Error(TerminalHostText(path) + ": the expanded data cannot be read");
    return kExitTemporaryFile;
  }
  // Only status 0 counts as firmware. For status 64, enableCommand is reported false and the
  // download command "not allowed", whatever the document's field holds.
  const bool firmware = document->Status == kStatusSuccess;
  const std::string message = ResultMessage(document->Status).Text;
  if (out.Json()) {
    JsonValue value = JsonValue::Object();
    // The file name goes out as host bytes, and the descriptor's texts as CP932. "message" is null
    // for a firmware package and holds the status text otherwise.
    value.Set("file", JsonValue::Host(document->FileName))
        .Set("status", JsonValue::Number(document->Status))
        .Set("firmware", JsonValue::Bool(firmware))
        .Set("message", firmware ? JsonValue() : JsonValue::Cp932(message))
        .Set("description", JsonValue::Cp932(document->Description))
        .Set("version", JsonValue::Cp932(document->Version))
        .Set("enableCommand", JsonValue::Bool(firmware && document->EnableCommand != 0))
        .Set("targetDrivers", ListJson(document->TargetDrivers))
        .Set("printers", ListJson(document->PrinterEntries))
        .Set("dataBehindDescriptor", JsonValue::Bool(document->DataHasDescriptor != 0))
        .Set("dataSize", JsonValue::Number(static_cast<int64_t>(data->size)))
        .Set("dataSha256", JsonValue::Cp932(*sha256));
    out.Document(value);
    return kExitSuccess;
  }
  // The labels are padded so that the values line up in one column.
  out.Line("file:            " + TerminalHostText(document->FileName));
  out.Line("status:          " + std::to_string(document->Status) +
           (firmware ? " (firmware package)" : " " + TerminalText(message, kOneLine)));
  out.Line("description:     " + TerminalText(document->Description, kOneLine));
  out.Line("version:         " + TerminalText(document->Version, kOneLine));
  out.Line(std::string("download command: ") +
           (firmware && document->EnableCommand != 0 ? "allowed" : "not allowed"));
  out.Line("target drivers:  " + ListText(document->TargetDrivers));
  out.Line("printer lines:   " + ListText(document->PrinterEntries));
  // The suffix tells whether the data follows the descriptor in the same file or lies in the
  // separate data file the descriptor names.
  out.Line("data:            " + std::to_string(data->size) + " bytes" +
           (document->DataHasDescriptor != 0 ? " after the descriptor" : " (in a separate file)"));
  out.Line("data SHA-256:    " + *sha256);
  return kExitSuccess;
}

int RunExpand(const Invocation& invocation) {
  const Output& out = invocation.Out();
  const std::string& path = invocation.Arguments()[0];
  const std::string& target = invocation.Arguments()[1];
  std::unique_ptr<TMyDocumentFile> document;
  int exit = kExitSuccess;
  if (!Load(path, out, &document, &exit)) return exit;
  // Here only expand refuses a non-firmware file without --force; show always displays it.
  if (document->Status == kStatusNotFirmware && !invocation.Has("force")) {
    out.Error(TerminalHostText(path) +
              ": status 64: " + TerminalText(ResultMessage(kStatusNotFirmware).Text) +
              "\n(refused; use --force to expand the whole file anyway)");
    return kExitNotFirmware;
  }
  const std::optional<DataPart> data = PackageData(*document);
  // When no data part can be found, EIO is reported. It takes the same path as a failed write, so
  // OUT is named in the message and the exit is kExitOutputNotWritten.
  const int error = data ? WriteFilePart(platform::HostPath(document->DataFileName), data->offset,
                                         data->size, target)
                         : EIO;
  if (error != 0) {
    out.Error(TerminalHostText(target) + ": " + std::strerror(error));
    return kExitOutputNotWritten;
  }
  if (out.Json()) {
    // The JSON result gives the package's file, its status (0, or 64 when forced), the output path
    // and the number of bytes written.
    out.Document(JsonValue::Object()
                     .Set("file", JsonValue::Host(document->FileName))
                     .Set("status", JsonValue::Number(document->Status))
                     .Set("output", JsonValue::Host(target))
                     .Set("dataSize", JsonValue::Number(static_cast<int64_t>(data->size))));
  } else {
    out.Line(TerminalHostText(target) + ": " + std::to_string(data->size) + " bytes");
  }
  return kExitSuccess;
}

}  // namespace

// RunShow reads Arguments()[0] without a check, so the argument counts given here must keep FILE
// present.
extern const Command kPackageShowCommand{
    "package show",
    "FILE",
    1,
    1,
    kShowOptions,
    "show a firmware package's description, version, status code and target drivers",
    "Loads FILE as KESTRUP loads a package (compressed or plain) and shows what it read. The "
    "status is KESTRUP's download status code: 0 for a firmware package, 64 for a file that is "
    "not one (its whole content is then the data). Nothing is registered or written.\n",
    RunShow};

// RunExpand reads Arguments()[0] and Arguments()[1] without a check, so the counts given here must
// keep both FILE and OUT present.
extern const Command kPackageExpandCommand{
    "package expand",
    "FILE OUT",
    2,
    2,
    kExpandOptions,
    "write a firmware package's data to OUT",
    "Writes the data that a download sends without the download command: the expanded package "
    "without its descriptor, or the separate data file the descriptor names. OUT is either "
    "replaced completely or left unchanged.\n",
    RunExpand};

}  // namespace cli
