// The opened firmware package.
//
// A package is a descriptor (profile text: section "KV_DownLoad" and "Printers"), ended by the
// first 0x1A byte and followed by the firmware data, or a descriptor that names a separate data
// file ("DownLoadFile"). It may be compressed with the compress tool. Loading expands it into a
// temporary file that the object owns until it is destroyed; the download worker sends from it.
//
// Chosen here: EnableCommand starts at 0 until a firmware descriptor sets it.
//
// Chosen here: the package's path (FileName) is a host path, the bytes a command line or a file
// dialog gave: the package is opened by those bytes as they stand ("\" and "C:" are part of a
// name there; a bare name is opened in the current folder), and its folder is what precedes its
// last "/", whatever the bytes of a UTF-8 name. Texts made from it to be shown or logged are
// converted (platform::HostToCp932).
//
// Chosen here: a separate data file ("DownLoadFile") stays with the package. A relative name is
// taken against the package's own folder (a file dialog here does not change the current
// folder), and the file, once resolved with its symbolic links followed, must be a regular file
// in the package's folder or below it; any other name ("..\x", "/etc/...", a device, a FIFO) is
// refused with status 19, as a missing file is. The file is read through the very file that was
// checked, so a name changed in between cannot swap it.
//
// Chosen here: a package object loaded a second time starts afresh: the temporary file of the
// first load is deleted and what it read is cleared before the second load begins.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/TIniFile.h"
#include "classlib/TStringList.h"

namespace updater {

// Download status codes.
inline constexpr uint16_t kStatusSuccess = 0;
inline constexpr uint16_t kStatusOpenFailed = 17;
inline constexpr uint16_t kStatusTempFileFailed = 18;
inline constexpr uint16_t kStatusDataFileMissing = 19;
inline constexpr uint16_t kStatusPrinterOpenFailed = 32;
inline constexpr uint16_t kStatusWriteFailed = 33;
inline constexpr uint16_t kStatusPrintedWithErrors = 34;
inline constexpr uint16_t kStatusNotFirmware = 64;
inline constexpr uint16_t kStatusAborted = 4096;

class TMyDocumentFile {
 public:
  explicit TMyDocumentFile(const std::string& fileName);
  virtual ~TMyDocumentFile();
  TMyDocumentFile(const TMyDocumentFile&) = delete;
  TMyDocumentFile& operator=(const TMyDocumentFile&) = delete;

  // True when a data file is ready (Status 0 or 64).
  bool Load(const std::string& fileName);
  // Expands (or copies) source into target; false on any failure, with the expansion's error
  // (platform/lz/Lz.h) in `error` when the copy itself failed.
  static bool Expand(const std::string& source, const std::string& target, int* error = nullptr);
  // Reads one section as name=value lines into `destination`.
  static void ReadPairs(const TIniFile& ini, const std::string& section, TStringList& destination,
                        const std::string& defaultValue);

  std::string FileName;
  std::string DataFileName;
  int32_t DataHasDescriptor = 0;
  std::string Description;
  std::string Version;
  TStringList TargetDrivers;
  TStringList PrinterEntries;
  uint16_t Status = kStatusOpenFailed;
  int32_t EnableCommand = 0;
  // Why the expansion failed when Status is kStatusTempFileFailed (a kLzError value of
  // platform/lz/Lz.h); 0 when it did not run or did not fail.
  int ExpansionError = 0;

 private:
  // Reads the descriptor of the expanded package; false when it is not a firmware package.
  bool ReadDescriptor(const std::string& expanded, std::string* printerList, std::string* dataFile);
  bool Fail(uint16_t status, const std::string& temporaryFile);
  // Deletes the temporary file of an earlier load and clears what that load read.
  void Forget();
};

}  // namespace updater
