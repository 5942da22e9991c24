// The System service: the machine's version, its folders, temporary files, file copy, move and
// delete, the tick count and sleep.
//
// Folders are given to programs in Windows form below drive "C:" ("C:\WINDOWS"); every operation
// takes Windows or POSIX paths (see SystemRoot.h). Failures return false (or 0) and set the last
// error to the original platform's number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceSlot.h"

namespace platform {

inline constexpr uint32_t kPlatformWin32s = 0;
inline constexpr uint32_t kPlatformWindows = 1;  // Windows 95/98
inline constexpr uint32_t kPlatformNt = 2;

struct OsVersionInfo {
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = 0;
};

// MoveFileEx flags.
inline constexpr uint32_t kMoveReplaceExisting = 0x1;
inline constexpr uint32_t kMoveCopyAllowed = 0x2;
inline constexpr uint32_t kMoveDelayUntilReboot = 0x4;

class System {
 public:
  virtual ~System() = default;

  // From system.ini [Version] PlatformId, Major, Minor, Build; by default Windows NT 10.0.
  virtual OsVersionInfo GetVersionEx() = 0;
  // The packed form: top bit set on Windows 95/98 and Win32s, as GetVersion gives it.
  uint32_t GetVersion();

  virtual std::string GetWindowsDirectory() = 0;  // "C:\WINDOWS"
  virtual std::string GetSystemDirectory() = 0;   // SYSTEM on 95/98, SYSTEM32 on NT
  virtual std::string GetTempPath() = 0;          // "C:\TEMP\" (with the trailing backslash)
  virtual std::string GetProgramDirectory(const std::string& program) = 0;  // with backslash

  // GetTempFileName: with `unique` 0 picks an unused number, creates the empty file, readable by
  // its owner only, and returns the number (0 for failure); otherwise only forms the name.
  // `name` receives the full path. A file it makes is held by the process until it is deleted,
  // and the stale files of the prefix in the folder are removed first (TemporaryFiles.h).
  virtual uint32_t GetTempFileName(const std::string& folder, const std::string& prefix,
                                   uint32_t unique, std::string* name) = 0;

  virtual bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
  // An empty `to` with kMoveDelayUntilReboot schedules a delete. Delayed operations are recorded
  // in the root's pending list and carried out by nothing.
  virtual bool MoveFileEx(const std::string& from, const std::string& to, uint32_t flags) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;

  // "%SystemRoot%" and "%windir%" become the Windows directory; other text stays as it is.
  virtual std::string ExpandEnvironmentStrings(const std::string& text) = 0;

  virtual uint32_t GetTickCount() = 0;
  // Ends early once the calling thread's work is aborted (AbortCheck.h).
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The production implementation over the system root.
class HostSystem : public System {
 public:
  OsVersionInfo GetVersionEx() override;
  std::string GetWindowsDirectory() override;
  std::string GetSystemDirectory() override;
  std::string GetTempPath() override;
  std::string GetProgramDirectory(const std::string& program) override;
  uint32_t GetTempFileName(const std::string& folder, const std::string& prefix, uint32_t unique,
                           std::string* name) override;
  bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) override;
  bool MoveFileEx(const std::string& from, const std::string& to, uint32_t flags) override;
  bool DeleteFile(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::string ExpandEnvironmentStrings(const std::string& text) override;
  uint32_t GetTickCount() override;
  void Sleep(uint32_t milliseconds) override;
};

ServiceSlot<System>& SystemSlot();
inline System& system() { return SystemSlot().Get(); }

// The delayed operations recorded so far, one "source|target" line each (target empty: delete).
std::string PendingFileOperations();

}  // namespace platform
