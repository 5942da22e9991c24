#include "updater/core/FirmwarePackage.h"

#include <fcntl.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/lz/Lz.h"

namespace updater {

namespace {

constexpr char kDescriptorSection[] = "KV_DownLoad";

// The data lie in a separate file when the descriptor names one that is not the package itself.
// The descriptor's name is a program's path (its final name after "\", "/" or ":"); the
// package's is a host path.
bool NamesSeparateDataFile(const std::string& dataFile, const std::string& packagePath) {
  if (dataFile.empty() || platform::EqualsNoCase(dataFile, "?")) return false;
  return platform::FileNamePart(dataFile) != platform::HostFileName(packagePath);
}

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
         (path.size() >= 2 && path[1] == ':');
}

std::string RealPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  return ::realpath(hostPath.c_str(), resolved) != nullptr ? resolved : "";
}

// Opens the data file that the descriptor names: a relative name lies in the package's folder,
// and the file, its symbolic links followed, must be a regular file in that folder or below it.
// Nothing for any other.
platform::HostFile OpenDataFile(const std::string& dataFile, const std::string& packagePath) {
  const std::string packageFolder = platform::HostFolderOf(packagePath);
  const std::string folder = RealPath(packageFolder);
  // The descriptor's name is a program's path ("sub\DATA.BIN", "C:\...").
  const std::string named = platform::HostPath(dataFile);
  if (folder.empty() || named.empty()) return platform::HostFile();
  const std::string path =
      IsAbsolute(dataFile) ? named : platform::JoinHostPath(packageFolder, named);
  // Not blocking: a FIFO would wait for a writer before it could be refused.
  platform::HostFile file = platform::OpenHostFile(path, O_RDONLY | O_NONBLOCK);
  if (!file.Valid() || !platform::IsRegularFile(file.Get())) return platform::HostFile();
  const std::string real = RealPath(file.SelfPath());
  const std::string inside = folder == "/" ? folder : folder + "/";
  if (real.compare(0, inside.size(), inside) != 0) return platform::HostFile();
  return file;
}

}  // namespace

TMyDocumentFile::TMyDocumentFile(const std::string& fileName) : FileName(fileName) {
  if (!fileName.empty()) Load(fileName);
}

TMyDocumentFile::~TMyDocumentFile() { Forget(); }

bool TMyDocumentFile::Expand(const std::string& source, const std::string& target, int* error) {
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
  if (copied < 0 && error != nullptr) *error = static_cast<int>(copied);
  return copied >= 0;
}

void TMyDocumentFile::ReadPairs(const TIniFile& ini, const std::string& section,
                                TStringList& destination, const std::string& defaultValue) {
  const TIniSection values(ini, section);
  // Each key sets its line as TStringList::SetValues sets it, found through an index of the
  // lines by folded name rather than a search of the list.
  std::vector<std::optional<std::string>> lines;
  std::unordered_map<std::string, size_t> lineOf;
  for (const std::string& key : values.Keys().Items()) {
    const std::string value = values.ReadString(key, defaultValue);
    const std::string name = platform::FoldCase(key);
    const auto found = lineOf.find(name);
    if (value.empty()) {
      if (found == lineOf.end()) continue;
      lines[found->second].reset();
      lineOf.erase(found);
    } else if (found != lineOf.end()) {
      lines[found->second] = key + "=" + value;
    } else {
      lineOf.emplace(name, lines.size());
      lines.emplace_back(key + "=" + value);
    }
  }
  destination.Clear();
  for (const std::optional<std::string>& line : lines) {
    if (line) destination.Add(*line);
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
  const TIniSection descriptor(ini, kDescriptorSection);
  DataHasDescriptor = 0;
  if (!platform::EqualsNoCase(descriptor.ReadString("FileFormat", "?"), "QZF")) return false;
  DataHasDescriptor = 1;
  Description = descriptor.ReadString("DownLoadDesc", "?");
  Version = descriptor.ReadString("DownLoadVersion", "?");
  EnableCommand = descriptor.ReadBool("EnableCommand", true) ? 1 : 0;
  // The profile reader drops the quotes around the whole value; putting them back keeps a
  // single name with blanks one item and every quoted name of a list its own item.
  *printerList = "\"" + descriptor.ReadString("DownLoadPrinter", "?") + "\"";
  ReadPairs(ini, "Printers", PrinterEntries, "0");
  *dataFile = descriptor.ReadString("DownLoadFile", "?");
  return true;
}

void TMyDocumentFile::Forget() {
  if (!DataFileName.empty()) platform::system().DeleteFile(DataFileName);
  DataFileName.clear();
  DataHasDescriptor = 0;
  Description.clear();
  Version.clear();
  TargetDrivers.Clear();
  PrinterEntries.Clear();
  EnableCommand = 0;
  ExpansionError = 0;
}

bool TMyDocumentFile::Load(const std::string& fileName) {
  Forget();
  platform::System& system = platform::system();
  std::string temporaryFile;
  if (system.GetTempFileName(system.GetTempPath(), "dwn", 0, &temporaryFile) == 0) {
    return Fail(kStatusTempFileFailed, "");
  }
  // The package is opened by its host bytes: "\" and "C:" in its name are the name's own. Not
  // blocking: a FIFO in its place is refused by the expansion, which takes regular files only.
  const platform::HostFile package = platform::OpenHostFile(fileName, O_RDONLY | O_NONBLOCK);
  if (!package.Valid() || !Expand(package.SelfPath(), temporaryFile, &ExpansionError)) {
    return Fail(kStatusTempFileFailed, temporaryFile);
  }

  std::string printerList;
  std::string dataFile;
  const bool firmware = ReadDescriptor(temporaryFile, &printerList, &dataFile);
  if (firmware && NamesSeparateDataFile(dataFile, fileName)) {
    DataHasDescriptor = 0;
    const platform::HostFile data = OpenDataFile(dataFile, fileName);
    if (!data.Valid()) return Fail(kStatusDataFileMissing, temporaryFile);
    if (!Expand(data.SelfPath(), temporaryFile, &ExpansionError)) {
      return Fail(kStatusTempFileFailed, temporaryFile);
    }
  }
  DataFileName = temporaryFile;
  TargetDrivers.SetCommaText(printerList);
  Status = firmware ? kStatusSuccess : kStatusNotFirmware;
  return true;
}

}  // namespace updater
