/*
 * Reads values from the driver's INF file through the setup API. Every InfReadLine opens the file
 * and closes it again through OpenInf, so repeated reads never share a handle. InfReadValue and
 * GetLanguageMonitor build on InfReadLine: the first falls back to the section named by
 * "DataSection", and the second tries two key names.
 */
#include "setuplib/core/InfReading.h"

#include "platform/ErrorCodes.h"
#include "platform/setupapi/SetupApi.h"

namespace setuplib {

namespace {

constexpr uint32_t kLineTextSize = 260;  // at most 259 characters of a line's text
constexpr uint32_t kMonitorLineSize = 520;

// The INF file, open for the duration of one read.
class OpenInf {
 public:
  explicit OpenInf(const std::string& path)
      : inf_(platform::setupApi().SetupOpenInfFile(path, platform::kInfStyleWin4, nullptr)) {}
  ~OpenInf() {
    // Closes only a handle that opened, so a missing file never closes an invalid handle.
    if (Valid()) platform::setupApi().SetupCloseInfFile(inf_);
  }
  OpenInf(const OpenInf&) = delete;
  OpenInf& operator=(const OpenInf&) = delete;
  bool Valid() const { return inf_ != platform::kInvalidInfHandle; }
  platform::InfHandle Get() const { return inf_; }

 private:
  platform::InfHandle inf_;
};

uint32_t ReadLineText(const platform::InfContext& line, std::string* destination, uint32_t size) {
  std::string text;
  uint32_t length = 0;
  destination->clear();
  if (!platform::setupApi().SetupGetLineText(line, kLineTextSize, &text, &length)) return 0;
  // Text is copied only when the reported length is below `size`. A line that is too long leaves
  // `destination` empty but still returns its length, so a non-zero result does not by itself mean
  // text was copied.
  if (length < size) *destination = text;
  return length;
}

// The keys of the section's lines from `line` on, joined by ",", while they fit `size`.
uint32_t ReadKeys(platform::InfContext line, std::string* destination, uint32_t size) {
  platform::SetupApi& setup = platform::setupApi();
  destination->clear();
  uint32_t total = 0;
  for (bool more = true; more; more = setup.SetupFindNextLine(line, &line)) {
    std::string key;
    uint32_t length = 0;
    // Lines whose key cannot be read are skipped and add no separator.
    if (!setup.SetupGetStringField(line, 0, kLineTextSize, &key, &length)) continue;
    const uint32_t grown = total + length + (destination->empty() ? 0 : 1);
    // Stops at the first key that would reach `size`, so shorter keys after it are left out as
    // well.
    if (grown >= size) break;
    if (!destination->empty()) *destination += ',';
    *destination += key;
    total = grown;
  }
  return total;
}

}  // namespace

uint32_t InfReadLine(const std::string& section, const std::optional<std::string>& key,
                     std::string* destination, uint32_t size, const std::string& infPath) {
  const OpenInf inf(infPath);
  if (!inf.Valid()) return 0;
  platform::InfContext line;
  if (!platform::setupApi().SetupFindFirstLine(inf.Get(), section, key, &line)) return 0;
  // With no key, SetupFindFirstLine gives the section's first line, so the keys are collected from
  // the start.
  return key ? ReadLineText(line, destination, size) : ReadKeys(line, destination, size);
}

void InfReadValue(const std::string& infPath, const std::string& section, const std::string& key,
                  std::string* destination, uint32_t size) {
  // The fallback is tried only when the direct read returns 0: with Section X holding
  // "DataSection=Y", a key missing in X is read from Y.
  if (InfReadLine(section, key, destination, size, infPath) != 0) return;
  std::string dataSection;
  if (InfReadLine(section, std::string("DataSection"), &dataSection, kLineTextSize, infPath) == 0) {
    return;
  }
  InfReadLine(dataSection, key, destination, size, infPath);
}

uint32_t GetLanguageMonitor(const std::string& infPath, const std::string& installSection,
                            std::string* destination, uint32_t size, uint32_t* length) {
  std::string line;
  InfReadValue(infPath, installSection, "LanguageMonitor", &line, kMonitorLineSize);
  // The second name is tried only when the first gives an empty line.
  if (line.empty())
    InfReadValue(infPath, installSection, "ORVELLA_LMon_Setup", &line, kMonitorLineSize);
  // The length is reported even when the line does not fit, so a caller can learn the size needed.
  if (length != nullptr) *length = static_cast<uint32_t>(line.size());
  if (line.size() >= size) return platform::kErrorInsufficientBuffer;
  *destination = line;
  return 0;
}

std::string StripQuotes(const std::string& name) {
  if (name.empty() || name[0] != '"') return name;
  const std::string rest = name.substr(1);
  const size_t lastQuote = rest.rfind('"');
  // "\"Model A\" x" gives "Model A", and "\"abc" with no closing quote gives "abc".
  return lastQuote == std::string::npos ? rest : rest.substr(0, lastQuote);
}

}  // namespace setuplib
