#include "platform/spooler/Ports.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/StoredFile.h"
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

void MakePortListIfMissing() {
  EditStore(kPortsFile, [](StoreRecords& records) {
    if (!records.empty()) return false;
    StoreRecord ports{kPortsSection, {}};
    for (const char* port : kDefaultPorts) ports.values.emplace_back(port, "");
    records.push_back(std::move(ports));
    return true;
  });
}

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

void AddUnique(std::vector<std::string>& ports, const std::string& port) {
  for (const std::string& known : ports) {
    if (EqualsNoCase(known, port)) return;
  }
  ports.push_back(port);
}

// The name of an unmapped port's file: no folder part, no "." or "..".
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         FindFirstSingleByte(name, "/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::vector<std::string> KnownPorts() {
  std::vector<std::string> ports = StoredPorts();
  for (const std::string& mapped : profile().GetKeyNames(kPortsSection, kKeyListSize, kSystemIni)) {
    AddUnique(ports, mapped);
  }
  return ports;
}

bool IsKnownPort(const std::string& port) {
  for (const std::string& known : KnownPorts()) {
    if (EqualsNoCase(known, port)) return true;
  }
  return false;
}

std::string PortTarget(const std::string& port) {
  const std::string mapped = profile().GetString(kPortsSection, port, "", 4096, kSystemIni);
  if (!mapped.empty()) return HostPath(IsAbsolute(mapped) ? mapped : "C:\\" + mapped);
  std::string name = port;
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (!IsPlainName(name)) return Fail(kErrorInvalidName), std::string();
  return RootPath("ports/" + name + ".out");
}

PortOutput::PortOutput(std::string hostPath, bool replace)
    : hostPath_(std::move(hostPath)), replace_(replace) {
  buffer_.reserve(kPortBufferSize);
}

PortOutput::~PortOutput() {
  if (fd_ >= 0) ::close(fd_);
}

bool PortOutput::Open() {
  if (fd_ >= 0) return true;
  const int mode = replace_ ? O_TRUNC : O_APPEND;
  fd_ = ::open(hostPath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644);
  return fd_ >= 0 || Fail(ErrorFromErrno(errno));
}

bool PortOutput::WriteOut(const char* data, size_t count) {
  if (fd_ < 0 && !Open()) return false;
  while (count > 0) {
    const ssize_t n = ::write(fd_, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? ErrorFromErrno(errno) : kErrorWriteFault);
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool PortOutput::Write(const void* data, size_t count) {
  const char* bytes = static_cast<const char*>(data);
  if (fd_ < 0 && !Open()) return false;
  if (buffer_.size() + count < kPortBufferSize) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
  }
  if (!Flush()) return false;
  if (count >= kPortBufferSize) return WriteOut(bytes, count);
  buffer_.insert(buffer_.end(), bytes, bytes + count);
  return true;
}

bool PortOutput::Flush() {
  if (buffer_.empty()) return true;
  const bool ok = WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool PortOutput::Close() {
  const bool ok = Flush();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return ok;
}

}  // namespace platform
