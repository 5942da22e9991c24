/*
 * Turns the CopyFiles directives of an INF install section into queued copies. Each value of each
 * CopyFiles line is either "@name", one file copied to the DefaultDestDir folder, or the name of a
 * file-list section whose lines name target and source files. A list's folder comes from its own
 * [DestinationDirs] line, else from the DefaultDestDir line, else from directory 11. Collection is
 * all or nothing: the first bad directive fails the call and nothing is added.
 */
#include "platform/setupapi/InfCopySection.h"

#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

constexpr uint32_t kDefaultDirId = 11;

const InfLine* FindKey(const InfSection* section, std::string_view key) {
  if (section == nullptr) return nullptr;
  for (const InfLine& line : section->lines) {
    if (EqualsNoCase(line.key, key)) return &line;
  }
  return nullptr;
}

// A subfolder of a destination: relative, and never above its folder.
bool IsContainedSubfolder(std::string_view subfolder) {
  // An empty subfolder means the destination folder itself.
  if (subfolder.empty()) return true;
  const bool absolute = subfolder.front() == '\\' || subfolder.front() == '/';
  // A leading separator, or a colon anywhere as in "C:x", would leave the destination folder, so
  // either is refused.
  if (absolute || subfolder.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // Walks each segment between separators, including an empty one after a trailing separator; for
  // "a\..\b" the segment ".." fails, while "a\b\" passes.
  while (start <= subfolder.size()) {
    size_t end = FindFirstSingleByte(subfolder, "\\/", start);
    if (end == std::string_view::npos) end = subfolder.size();
    if (subfolder.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ParseDirId(const std::string& text, uint32_t* id) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  *id = static_cast<uint32_t>(value);
  // Succeeds only when strtoul consumed the whole text: "66000" gives 66000, while "11x" fails.
  return *end == '\0';
}

// The folder of a [DestinationDirs] line ("dirid[, subfolder]").
bool DestinationOf(const InfLine& line, const DirectoryIds& ids, std::string* folder) {
  uint32_t id = 0;
  // A line with no parseable first value, or one naming an identifier neither set nor standard,
  // fails with path-not-found.
  if (line.values.empty() || !ParseDirId(line.values[0], &id)) return Fail(kErrorPathNotFound);
  const std::optional<std::string> base = ids.Resolve(id);
  if (!base) return Fail(kErrorPathNotFound);
  const std::string subfolder = line.values.size() > 1 ? line.values[1] : "";
  if (!IsContainedSubfolder(subfolder)) return Fail(kErrorInvalidName);
  *folder = subfolder.empty() ? *base : JoinPath(*base, subfolder);
  return true;
}

class CopyCollector {
 public:
  CopyCollector(const InfData& inf, const DirectoryIds& ids, const std::string& sourceRoot,
                uint32_t style)
      : inf_(inf),
        ids_(ids),
        sourceRoot_(sourceRoot),
        style_(style),
        destinations_(inf.FindSection("DestinationDirs")) {}

  bool AddDirective(const std::string& value, std::vector<QueuedCopy>* copies) const {
    if (!value.empty() && value.front() == '@') {
      std::string folder;
      // The "@" form names one file used as both source and target, for example "@a.dll".
      return Destination("DefaultDestDir", &folder) &&
             AddFile(value.substr(1), value.substr(1), folder, copies);
    }
    const InfSection* list = inf_.FindSection(value);
    if (list == nullptr) return Fail(kErrorSectionNotFound);
    std::string folder;
    if (!Destination(value, &folder)) return false;
    for (const InfLine& line : list->lines) {
      const std::vector<std::string> fields = FileFields(line);
      const std::string& target = fields.empty() ? "" : fields[0];
      // The second field, when present and non-empty, names the source; otherwise the target name
      // is used for both.
      const std::string& source = fields.size() > 1 && !fields[1].empty() ? fields[1] : target;
      if (!AddFile(target, source, folder, copies)) return false;
    }
    return true;
  }

 private:
  // A file-list line's fields, whether or not it was written with "=".
  static std::vector<std::string> FileFields(const InfLine& line) {
    // For "a.dll = b.dll" the key a.dll comes first, then b.dll, so both ways of writing a line
    // give target then source.
    if (!line.hasKey) return line.values;
    std::vector<std::string> fields{line.key};
    fields.insert(fields.end(), line.values.begin(), line.values.end());
    return fields;
  }

  bool Destination(const std::string& listName, std::string* folder) const {
    const InfLine* line = FindKey(destinations_, listName);
    // A list without its own line falls back to the DefaultDestDir line.
    if (line == nullptr) line = FindKey(destinations_, "DefaultDestDir");
    if (line != nullptr) return DestinationOf(*line, ids_, folder);
    *folder = *ids_.Resolve(kDefaultDirId);
    return true;
  }

  bool AddFile(const std::string& target, const std::string& source, const std::string& folder,
               std::vector<QueuedCopy>* copies) const {
    if (!IsBareFileName(target) || !IsBareFileName(source)) return Fail(kErrorInvalidName);
    copies->push_back({JoinPath(sourceRoot_, source), JoinPath(folder, target), style_});
    return true;
  }

  // These are references to the caller's arguments, so a collector must not outlive the
  // CollectSectionCopies call that made it.
  const InfData& inf_;
  const DirectoryIds& ids_;
  const std::string& sourceRoot_;
  uint32_t style_;
  const InfSection* destinations_;
};

}  // namespace

bool CollectSectionCopies(const InfData& inf, const DirectoryIds& ids, const std::string& section,
                          const std::string& sourceRoot, uint32_t style,
                          std::vector<QueuedCopy>* copies) {
  const InfSection* install = inf.FindSection(section);
  if (install == nullptr) return Fail(kErrorSectionNotFound);
  const CopyCollector collector(inf, ids, sourceRoot, style);
  std::vector<QueuedCopy> collected;
  for (const InfLine& line : install->lines) {
    // Lines that are not CopyFiles entries, keyless lines included, are ignored, and empty values
    // are skipped.
    if (!line.hasKey || !EqualsNoCase(line.key, "CopyFiles")) continue;
    for (const std::string& value : line.values) {
      if (value.empty()) continue;
      if (!collector.AddDirective(value, &collected)) return false;
    }
  }
  copies->insert(copies->end(), collected.begin(), collected.end());
  return true;
}

}  // namespace platform
