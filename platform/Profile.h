// The profile (INI file) functions, with the behaviour programs rely on:
//
// - a file named without a folder lies in the Windows directory; a missing file or section reads
//   as empty and the first write creates it;
// - sections and keys are matched without regard to case, blanks around section names, keys and
//   values are ignored, and the first of two equal keys (or sections) wins;
// - a line without "=" is no key, yet stays in the section's raw lines and in the file;
// - a value that begins and ends with a double quote loses that one pair when read;
// - results are cut to the caller's buffer size as the original functions cut them;
// - a 0x1A byte ends the text (the old end-of-file mark; a firmware package's descriptor is read
//   this way without reading the data behind it); a write edits the text before the mark and
//   keeps the bytes from the mark on as they are, so that what it writes can be read;
// - every write reaches the file before the call returns, through a crash-safe rewrite under a
//   lock (StoredFile.h); bytes are kept as they are, lines end in CR LF when written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ServiceSlot.h"

namespace platform {

class Profile {
 public:
  virtual ~Profile() = default;

  // GetPrivateProfileString for one key: at most size - 1 characters of the value, or of
  // `defaultValue` when the key is missing.
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, uint32_t size,
                                const std::string& file) = 0;
  // The key names of a section in file order, as many as fit a double-zero-terminated buffer of
  // `size` bytes (the last one cut to fit).
  virtual std::vector<std::string> GetKeyNames(const std::string& section, uint32_t size,
                                               const std::string& file) = 0;
  // The section names of the file, within `size` bytes likewise.
  virtual std::vector<std::string> GetSectionNames(uint32_t size, const std::string& file) = 0;
  // GetPrivateProfileSection: every non-blank line of the section ("key=value" with the blanks
  // around key and value removed, other lines trimmed), within `size` bytes likewise.
  virtual std::vector<std::string> GetSection(const std::string& section, uint32_t size,
                                              const std::string& file) = 0;
  // WritePrivateProfileString: no key deletes the section, no value deletes the key.
  virtual bool WriteString(const std::string& section, const std::optional<std::string>& key,
                           const std::optional<std::string>& value, const std::string& file) = 0;
};

// The production implementation over files of the system root.
class FileProfile : public Profile {
 public:
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, uint32_t size,
                        const std::string& file) override;
  std::vector<std::string> GetKeyNames(const std::string& section, uint32_t size,
                                       const std::string& file) override;
  std::vector<std::string> GetSectionNames(uint32_t size, const std::string& file) override;
  std::vector<std::string> GetSection(const std::string& section, uint32_t size,
                                      const std::string& file) override;
  bool WriteString(const std::string& section, const std::optional<std::string>& key,
                   const std::optional<std::string>& value, const std::string& file) override;
};

ServiceSlot<Profile>& ProfileSlot();
inline Profile& profile() { return ProfileSlot().Get(); }

// The system profile WIN.INI (GetProfileString, WriteProfileString).
inline constexpr const char* kSystemProfile = "WIN.INI";

// Host path of a profile file name: a name without a folder lies in the Windows directory.
std::string ProfileHostPath(const std::string& file);

}  // namespace platform
