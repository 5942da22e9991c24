/*
 * Decides which ports exist and where each port's bytes land, then writes those bytes through a
 * buffered file. The port list joins the ports.ini store, which is seeded with defaults when it is
 * found empty, with the key names of system.ini [Ports]. PortTarget resolves one port to a host
 * path, taking a system.ini mapping first and otherwise a file under ports/. PortOutput opens that
 * path on the first Write or on Open, gathers bytes in a buffer of kPortBufferSize, and passes
 * them on in Flush or Close; LinkFlag adds O_NOFOLLOW for the spooler's own files unless
 * system.ini names them.
 */
#include "platform/spooler/Ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/SpoolStore.h"

namespace platform {

namespace {

constexpr const char* kPortsFile = "ports.ini";
constexpr const char* kPortsSection = "Ports";
constexpr const char* kSystemIni = "C:\\system.ini";
constexpr uint32_t kKeyListSize = 65536;
constexpr const char* kDefaultPorts[] = {
    "LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"};

// Seeds ports.ini with one [Ports] record that lists kDefaultPorts as keys with empty values, but
// only when the store holds no record at all. The emptiness test runs on the content EditStore
// reads, and returning false tells EditStore that nothing changed.
void MakePortListIfMissing() {
  EditStore(kPortsFile, [](StoreRecords& records) {
    if (!records.empty()) return false;
    StoreRecord ports{kPortsSection, {}};
    for (const char* port : kDefaultPorts) ports.values.emplace_back(port, "");
    records.push_back(std::move(ports));
    return true;
  });
}

// Collects the key names of every [Ports] section (matched without regard to case) in store order
// and ignores their values. An empty store is seeded and read again, so after a successful seed
// the result is the eight defaults.
std::vector<std::string> StoredPorts() {
  StoreRecords records = ReadStore(kPortsFile);
  if (records.empty()) {
    MakePortListIfMissing();
    records = ReadStore(kPortsFile);
  }
  std::vector<std::string> ports;
  for (const StoreRecord& record : records) {
    if (!EqualsNoCase(record.section, kPortsSection)) continue;
    for (const auto& [name, value] : record.values) ports.push_back(name);
  }
  return ports;
}

// The check ignores case, so "lpt1:" from system.ini is not added next to a stored "LPT1:"; the
// spelling seen first is kept.
void AddUnique(std::vector<std::string>& ports, const std::string& port) {
  for (const std::string& known : ports) {
    if (EqualsNoCase(known, port)) return;
  }
  ports.push_back(port);
}

// The name of an unmapped port's file: no folder part, no "." or "..".
bool IsPlainName(const std::string& name) {
  // For example, "LPT1" passes, while "", "..", "a/b" and "a\\b" fail.
  return !name.empty() && name != "." && name != ".." &&
         FindFirstSingleByte(name, "/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A path counts as absolute when it starts with a slash or backslash, or when its second character
// is a drive colon: "C:\\out.prn" and "\\out" are absolute, "out.prn" is not.
bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':');
}

// A relative mapping is taken from the top of drive C:, so "out.prn" resolves through
// HostPath("C:\\out.prn").
std::string MappedTarget(const std::string& mapped) {
  return HostPath(IsAbsolute(mapped) ? mapped : "C:\\" + mapped);
}

// A '/' must follow the folder prefix, so root/portsX/a does not count as inside root/ports; the
// folder itself fails because the path must be longer than the folder.
bool IsInFolder(const std::string& hostPath, const std::string& folder) {
  return !folder.empty() && hostPath.size() > folder.size() &&
         hostPath.compare(0, folder.size(), folder) == 0 && hostPath[folder.size()] == '/';
}

// Whether system.ini [Ports] maps a port to this target.
bool IsConfiguredTarget(const std::string& hostPath) {
  // Each [Ports] key is looked up again, and the target counts as configured when any mapping
  // resolves to exactly the same host path string.
  for (const std::string& port : profile().GetKeyNames(kPortsSection, kKeyListSize, kSystemIni)) {
    const std::string mapped = profile().GetString(kPortsSection, port, "", 4096, kSystemIni);
    if (!mapped.empty() && MappedTarget(mapped) == hostPath) return true;
  }
  return false;
}

// The files that the spooler names itself (the default targets in ports/, the spool files) are
// never reached through a symbolic link planted in their place; a target that system.ini maps is
// opened as it is configured, a link to a device included.
int LinkFlag(const std::string& hostPath) {
  // With O_NOFOLLOW, open fails when the last path component is a symbolic link.
  const bool ownFile =
      IsInFolder(hostPath, RootPath("ports")) || IsInFolder(hostPath, RootPath("spool"));
  return ownFile && !IsConfiguredTarget(hostPath) ? O_NOFOLLOW : 0;
}

}  // namespace

std::vector<std::string> KnownPorts() {
  std::vector<std::string> ports = StoredPorts();
  // Ports mapped in system.ini come after the stored ones, and names already present are skipped.
  for (const std::string& mapped : profile().GetKeyNames(kPortsSection, kKeyListSize, kSystemIni)) {
    AddUnique(ports, mapped);
  }
  return ports;
}

bool IsKnownPort(const std::string& port) {
  // Both files are read again on every call.
  for (const std::string& known : KnownPorts()) {
    if (EqualsNoCase(known, port)) return true;
  }
  return false;
}

std::string PortTarget(const std::string& port) {
  // A mapping wins over the default file; an unmapped "LPT1:" becomes ports/LPT1.out under the
  // root.
  const std::string mapped = profile().GetString(kPortsSection, port, "", 4096, kSystemIni);
  if (!mapped.empty()) return MappedTarget(mapped);
  std::string name = port;
  if (!name.empty() && name.back() == ':') name.pop_back();
  // The comma operator sets the last error through Fail and then returns the empty string.
  if (!IsPlainName(name)) return Fail(kErrorInvalidName), std::string();
  return RootPath("ports/" + name + ".out");
}

PortOutput::PortOutput(std::string hostPath, bool replace)
    : hostPath_(std::move(hostPath)), replace_(replace) {
  buffer_.reserve(kPortBufferSize);
}

PortOutput::~PortOutput() = default;

bool PortOutput::Open() {
  if (file_.Valid()) return true;
  // With replace_ the target is emptied at open; otherwise O_APPEND puts every write at the
  // current end of the file.
  const int mode = replace_ ? O_TRUNC : O_APPEND;
  file_ = OpenHostFile(hostPath_, O_WRONLY | O_CREAT | mode | LinkFlag(hostPath_), 0644);
  return file_.Valid() || Fail(ErrorFromErrno(errno));
}

bool PortOutput::WriteOut(const char* data, size_t count) {
  if (!file_.Valid() && !Open()) return false;
  return WriteAll(file_.Get(), data, count) || Fail(ErrorFromErrno(errno));
}

bool PortOutput::Write(const void* data, size_t count) {
  const char* bytes = static_cast<const char*>(data);
  // Opening before buffering makes an unopenable target fail at the first Write instead of at a
  // later Flush.
  if (!file_.Valid() && !Open()) return false;
  // For example, with 60000 bytes pending, a 5000-byte write gives 65000 < 65536 and is only
  // gathered, while a 6000-byte write flushes the 60000 first and is then gathered on its own.
  if (buffer_.size() + count < kPortBufferSize) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
  }
  if (!Flush()) return false;
  // After the flush, a write at least as large as the buffer goes straight to the target, so byte
  // order is kept without copying.
  if (count >= kPortBufferSize) return WriteOut(bytes, count);
  buffer_.insert(buffer_.end(), bytes, bytes + count);
  return true;
}

bool PortOutput::Flush() {
  if (buffer_.empty()) return true;
  const bool ok = WriteOut(buffer_.data(), buffer_.size());
  // The buffer is cleared even when the write fails, so those bytes are dropped rather than
  // retried.
  buffer_.clear();
  return ok;
}

std::optional<uint64_t> PortOutput::TargetLength(bool settle) {
  struct stat status;
  // Only a regular file reports a length; a device or pipe gives nullopt.
  if (!file_.Valid() || ::fstat(file_.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  // With settle, the file is synced first and then stat is called again; a failure of either gives
  // nullopt.
  if (settle && (::fsync(file_.Get()) != 0 || ::fstat(file_.Get(), &status) != 0)) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(status.st_size);
}

// The file is closed even when the flush fails, and the result reports the flush.
bool PortOutput::Close() {
  const bool ok = Flush();
  file_.Close();
  return ok;
}

}  // namespace platform
