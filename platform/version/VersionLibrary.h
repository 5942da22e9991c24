// The version library: where a file is to be installed, and installing it there.
//
// Files here carry no version resources, so the comparisons of the original library come down
// to one rule: an existing target whose content differs from the new file is a version
// mismatch (kVifMismatch). The new file then only replaces it when forced (kViffForceInstall);
// an identical file is replaced without a word. Language, code page and type never differ
// (kVifDiffLang, kVifDiffCodepage, kVifDiffType are not produced), and no temporary file is
// left behind for the caller (kVifTempFile is not produced either).
//
// A file is in use when another holder has an advisory lock (flock) on it: VerFindFile then
// reports kVffFileInUse and VerInstallFile kVifFileInUse. A read-only target is
// write-protected (kVifWriteProt) unless the installation is forced; a folder that may not be
// written gives kVifAccessViolation.
//
// File names are bare names; folders are Windows or POSIX paths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceSlot.h"

namespace platform {

// VerFindFile.
inline constexpr uint32_t kVfffIsSharedFile = 0x1;
inline constexpr uint32_t kVffCurNeDest = 0x1;
inline constexpr uint32_t kVffFileInUse = 0x2;
inline constexpr uint32_t kVffBuffTooSmall = 0x4;

// VerInstallFile.
inline constexpr uint32_t kViffForceInstall = 0x1;
inline constexpr uint32_t kViffDontDeleteOld = 0x2;

inline constexpr uint32_t kVifTempFile = 0x1;
inline constexpr uint32_t kVifMismatch = 0x2;
inline constexpr uint32_t kVifSrcOld = 0x4;
inline constexpr uint32_t kVifDiffLang = 0x8;
inline constexpr uint32_t kVifDiffCodepage = 0x10;
inline constexpr uint32_t kVifDiffType = 0x20;
inline constexpr uint32_t kVifWriteProt = 0x40;
inline constexpr uint32_t kVifFileInUse = 0x80;
inline constexpr uint32_t kVifOutOfSpace = 0x100;
inline constexpr uint32_t kVifAccessViolation = 0x200;
inline constexpr uint32_t kVifSharingViolation = 0x400;
inline constexpr uint32_t kVifCannotCreate = 0x800;
inline constexpr uint32_t kVifCannotDelete = 0x1000;
inline constexpr uint32_t kVifCannotRename = 0x2000;
inline constexpr uint32_t kVifCannotDeleteCur = 0x4000;
inline constexpr uint32_t kVifOutOfMemory = 0x8000;
inline constexpr uint32_t kVifCannotReadSrc = 0x10000;
inline constexpr uint32_t kVifCannotReadDst = 0x20000;
inline constexpr uint32_t kVifBuffTooSmall = 0x40000;

class VersionLibrary {
 public:
  virtual ~VersionLibrary() = default;

  // The destination: the system directory for a shared file (kVfffIsSharedFile), `appDir`
  // otherwise. The current file is looked for there (a shared one also in `winDir`);
  // `currentDir` is empty when there is none. Sizes are the callers' buffer sizes in
  // characters: a folder that does not fit with its terminator is left out and
  // kVffBuffTooSmall set.
  virtual uint32_t VerFindFile(uint32_t flags, const std::string& fileName,
                               const std::string& winDir, const std::string& appDir,
                               std::string* currentDir, uint32_t currentDirSize,
                               std::string* destDir, uint32_t destDirSize) = 0;
  // Copies srcDir\srcFileName to destDir\destFileName. Unless kViffDontDeleteOld is given, a
  // file of that name in a `curDir` other than `destDir` is deleted afterwards. `tmpFile`
  // (optional) is emptied: no temporary file is kept.
  virtual uint32_t VerInstallFile(uint32_t flags, const std::string& srcFileName,
                                  const std::string& destFileName, const std::string& srcDir,
                                  const std::string& destDir, const std::string& curDir,
                                  std::string* tmpFile) = 0;
};

// The production implementation over the system root's files.
class HostVersionLibrary : public VersionLibrary {
 public:
  uint32_t VerFindFile(uint32_t flags, const std::string& fileName, const std::string& winDir,
                       const std::string& appDir, std::string* currentDir, uint32_t currentDirSize,
                       std::string* destDir, uint32_t destDirSize) override;
  uint32_t VerInstallFile(uint32_t flags, const std::string& srcFileName,
                          const std::string& destFileName, const std::string& srcDir,
                          const std::string& destDir, const std::string& curDir,
                          std::string* tmpFile) override;
};

ServiceSlot<VersionLibrary>& VersionLibrarySlot();
inline VersionLibrary& versionLibrary() { return VersionLibrarySlot().Get(); }

}  // namespace platform
