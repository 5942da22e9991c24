/*
 * Checks that a package path names a readable regular file, then opens it through the window and
 * turns the document's status into an exit status, saying why on standard error. UnreadableReason
 * runs first, so a bad path gets the open-failed message and kExitPackageNotOpened without being
 * loaded. After loading, an interrupt is checked before the status. Status 64 passes only when
 * forced, with a warning note.
 */
#include "cli/PackageOpening.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "platform/HostFile.h"
#include "platform/lz/Lz.h"
#include "updater/core/FirmwarePackage.h"

using namespace updater;

namespace cli {
namespace {

// What a failed expansion found, for the person who has to replace the package.
std::string ExpansionReason(int error) {
  // Maps the expansion error to a clause in parentheses that is added to the status message. Any
  // other value, including none, gives an empty string, so the message stays bare.
  switch (error) {
    case platform::kLzErrorRead:
      return " (the compressed data ends early or cannot be read)";
    case platform::kLzErrorBadValue:
      return " (the compressed data ends early or runs past the length its header states)";
    case platform::kLzErrorUnknownAlg:
      return " (the data is compressed in a mode this program cannot expand)";
    case platform::kLzErrorWrite:
      return " (the expanded data cannot be written to the temporary directory)";
    default:
      return std::string();
  }
}

}  // namespace

std::string UnreadableReason(const std::string& path) {
  // An empty path is named as such rather than passed to stat.
  if (path.empty()) return "no file given";
  struct stat info;
  // stat follows symbolic links, so a link to a regular file is accepted as that file.
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  // A directory is reported with the system's EISDIR text, not as "not a regular file".
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Not blocking: a FIFO put in the file's place since would wait for a writer.
  if (!platform::OpenHostFile(path, O_RDONLY | O_NONBLOCK).Valid()) return std::strerror(errno);
  return std::string();
}

int OpenPackage(HeadlessKestrup& kestrup, const std::string& path, bool force, const Output& out) {
  if (const std::string reason = UnreadableReason(path); !reason.empty()) {
    out.Error(TerminalHostText(path) + ": " + reason + ": " +
              TerminalText(ResultMessage(kStatusOpenFailed).Text));
    return kExitPackageNotOpened;
  }
  TfrmMain& window = kestrup.Window();
  window.OpenPackage(path);
  if (Interrupted()) {
    out.Error(TerminalText(ResultMessage(kStatusAborted).Text));
    return kExitAborted;
  }
  const uint16_t status = window.Document->Status;
  if (status == kStatusSuccess) return kExitSuccess;
  const std::string message = TerminalText(ResultMessage(status).Text);
  // Only status 64 can go on; every other failure maps to its own exit status, with the
  // expansion's reason when there is one.
  if (status != kStatusNotFirmware) {
    out.Error(TerminalHostText(path) + ": status " + std::to_string(status) + ": " + message +
              ExpansionReason(window.Document->ExpansionError));
    return ExitStatusOfDownload(status);
  }
  if (!force) {
    out.Error(TerminalHostText(path) + ": status 64: " + message +
              "\n(refused; use --force or --not-firmware-ok to send the whole file anyway)");
    return kExitNotFirmware;
  }
  // When forced, status 64 still warns on standard error, but the exit is success and the whole
  // file is used.
  out.Note("warning: " + TerminalHostText(path) + ": status 64: " + message);
  return kExitSuccess;
}

}  // namespace cli
