// A fresh system root in a temporary folder for one test, removed afterwards. It uses the
// embedded spooler (QZ_SPOOLER_BACKEND=embedded while it lives).
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& Path() const { return path_; }
  // Host path of a name below the root ("WINDOWS/KVINST.INI").
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }
  // Sets the machine's version in system.ini.
  void SetVersion(uint32_t platformId, uint32_t major, uint32_t minor) const;

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
  std::string previousBackend_;
  bool hadPreviousBackend_ = false;
};

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& hostPath);
void WriteFile(const std::string& hostPath, const std::string& content);
bool FileExists(const std::string& hostPath);

}  // namespace testsupport
