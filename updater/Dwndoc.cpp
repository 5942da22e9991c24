#include "updater/Dwndoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/CodePage.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/lz/Lz.h"

namespace {

constexpr char kDescriptorSection[] = "KV_DownLoad";

// A package named without a folder is opened in the current folder only.
std::string WorkingPath(const std::string& fileName) {
  if (platform::FindFirstSingleByte(fileName, "\\/") != std::string::npos) return fileName;
  return ".\\" + fileName;
}

// The data lie in a separate file when the descriptor names one that is not the package itself.
bool NamesSeparateDataFile(const std::string& dataFile, const std::string& packagePath) {
  if (dataFile.empty() || platform::EqualsNoCase(dataFile, "?")) return false;
  return platform::FileNamePart(dataFile) != platform::FileNamePart(packagePath);
}

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
         (path.size() >= 2 && path[1] == ':');
}

// An open file, closed when the object goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Get() const { return fd_; }
  // A name by which the open file itself is read again, whatever becomes of its path.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

std::string RealPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  return ::realpath(hostPath.c_str(), resolved) != nullptr ? resolved : "";
}

// Opens the data file that the descriptor names: a relative name lies in the package's folder,
// and the file, its symbolic links followed, must be a regular file in that folder or below it.
// Nothing for any other.
std::unique_ptr<OpenFile> OpenDataFile(const std::string& dataFile,
                                       const std::string& packagePath) {
  const std::string packageFolder =
      packagePath.substr(0, packagePath.size() - platform::FileNamePart(packagePath).size());
  const std::string folder = RealPath(platform::HostPath(packageFolder));
  const std::string path =
      platform::HostPath(IsAbsolute(dataFile) ? dataFile : packageFolder + dataFile);
  if (folder.empty() || path.empty()) return nullptr;
  // Not blocking: a FIFO would wait for a writer before it could be refused.
  auto file = std::make_unique<OpenFile>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (file->Get() < 0 || ::fstat(file->Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return nullptr;
  }
  const std::string real = RealPath(file->Path());
  const std::string inside = folder == "/" ? folder : folder + "/";
  if (real.compare(0, inside.size(), inside) != 0) return nullptr;
  return file;
}

}  // namespace

TMyDocumentFile::TMyDocumentFile(const std::string& fileName) : FileName(fileName) {
  if (!fileName.empty()) Load(fileName);
}

TMyDocumentFile::~TMyDocumentFile() {
  if (!DataFileName.empty()) platform::system().DeleteFile(DataFileName);
}

bool TMyDocumentFile::Expand(const std::string& source, const std::string& target) {
  const int from = platform::LZOpenFile(source, platform::kOfRead);
  if (from < 0) return false;
  const int to = platform::LZOpenFile(target, platform::kOfCreate);
  if (to < 0) {
    platform::LZClose(from);
    return false;
  }
  const long copied = platform::LZCopy(from, to);
  platform::LZClose(from);
  platform::LZClose(to);
  return copied >= 0;
}

void TMyDocumentFile::ReadPairs(const TIniFile& ini, const std::string& section,
                                TStringList& destination, const std::string& defaultValue) {
  TStringList keys;
  ini.ReadSection(section, keys);
  destination.Clear();
  for (const std::string& key : keys.Items()) {
    destination.SetValues(key, ini.ReadString(section, key, defaultValue));
  }
}

bool TMyDocumentFile::Fail(uint16_t status, const std::string& temporaryFile) {
  Status = status;
  if (!temporaryFile.empty()) platform::system().DeleteFile(temporaryFile);
  return false;
}

bool TMyDocumentFile::ReadDescriptor(const std::string& expanded, std::string* printerList,
                                     std::string* dataFile) {
  const TIniFile ini(expanded);
  DataHasDescriptor = 0;
  if (!platform::EqualsNoCase(ini.ReadString(kDescriptorSection, "FileFormat", "?"), "QZF")) {
    return false;
  }
  DataHasDescriptor = 1;
  Description = ini.ReadString(kDescriptorSection, "DownLoadDesc", "?");
  Version = ini.ReadString(kDescriptorSection, "DownLoadVersion", "?");
  EnableCommand = ini.ReadBool(kDescriptorSection, "EnableCommand", true) ? 1 : 0;
  // The profile reader drops the quotes around the whole value; putting them back keeps a
  // single name with blanks one item and every quoted name of a list its own item.
  *printerList = "\"" + ini.ReadString(kDescriptorSection, "DownLoadPrinter", "?") + "\"";
  ReadPairs(ini, "Printers", PrinterEntries, "0");
  *dataFile = ini.ReadString(kDescriptorSection, "DownLoadFile", "?");
  return true;
}

bool TMyDocumentFile::Load(const std::string& fileName) {
  const std::string workingPath = WorkingPath(fileName);
  platform::System& system = platform::system();
  std::string temporaryFile;
  if (system.GetTempFileName(system.GetTempPath(), "dwn", 0, &temporaryFile) == 0) {
    return Fail(kStatusTempFileFailed, "");
  }
  if (!Expand(workingPath, temporaryFile)) return Fail(kStatusTempFileFailed, temporaryFile);

  std::string printerList;
  std::string dataFile;
  const bool firmware = ReadDescriptor(temporaryFile, &printerList, &dataFile);
  if (firmware && NamesSeparateDataFile(dataFile, workingPath)) {
    DataHasDescriptor = 0;
    const std::unique_ptr<OpenFile> data = OpenDataFile(dataFile, workingPath);
    if (!data) return Fail(kStatusDataFileMissing, temporaryFile);
    if (!Expand(data->Path(), temporaryFile)) return Fail(kStatusTempFileFailed, temporaryFile);
  }
  DataFileName = temporaryFile;
  TargetDrivers.SetCommaText(printerList);
  Status = firmware ? kStatusSuccess : kStatusNotFirmware;
  return true;
}
