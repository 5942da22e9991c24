#include "cli/PackageOpening.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "platform/HostFile.h"
#include "platform/SystemRoot.h"
#include "updater/core/FirmwarePackage.h"

using namespace updater;

namespace cli {

std::string UnreadableReason(const std::string& path) {
  if (path.empty()) return "no file named";
  const std::string host = platform::HostPath(path);
  struct stat info;
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!platform::OpenForReading(host).Valid()) return std::strerror(errno);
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
  if (status != kStatusNotFirmware) {
    out.Error(TerminalHostText(path) + ": status " + std::to_string(status) + ": " + message);
    return ExitStatusOfDownload(status);
  }
  if (!force) {
    out.Error(TerminalHostText(path) + ": status 64: " + message +
              "\n(refused: give --force to send the whole file all the same)");
    return kExitNotFirmware;
  }
  out.Note("warning: " + TerminalHostText(path) + ": status 64: " + message);
  return kExitSuccess;
}

}  // namespace cli
