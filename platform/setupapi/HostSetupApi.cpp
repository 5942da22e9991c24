/*
 * Implements the Setup API over files under the system root, keeping open INF files and file
 * queues in two handle tables. A lookup returns a shared pointer, so the INF or queue a call is
 * working on stays alive while it holds that pointer. Lines are named by an InfContext of handle,
 * section index and line index, which is checked again on every use. Copies from SetupQueueCopy
 * and from INF sections go into a FileQueue and run at SetupCommitFileQueue through the caller's
 * callback, for which a default callback and its context are offered.
 */
#include "platform/setupapi/HostSetupApi.h"

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/StoredFile.h"
#include "platform/SystemRoot.h"
#include "platform/setupapi/DefaultQueueCallback.h"
#include "platform/setupapi/InfCopySection.h"

namespace platform {

namespace {

// The size rule of the text calls: `size` 0 only asks; a buffer below the text and its
// terminator fails with 122 and leaves the caller's text alone.
bool GiveText(const std::string& value, uint32_t size, std::string* text, uint32_t* requiredSize) {
  // Example: "abc" needs 4; size 3 fails with 122 but still reports 4, and size 4 or more copies
  // it.
  const uint32_t required = static_cast<uint32_t>(value.size()) + 1;
  if (requiredSize != nullptr) *requiredSize = required;
  // Size 0 succeeds without touching text.
  if (size == 0) return true;
  if (size < required) return Fail(kErrorInsufficientBuffer);
  // A null text with a large enough size still succeeds, copying nothing.
  if (text != nullptr) *text = value;
  return true;
}

}  // namespace

std::shared_ptr<HostSetupApi::OpenInf> HostSetupApi::FindInf(InfHandle inf) {
  std::shared_ptr<OpenInf> open = infs_.Find(inf);
  if (!open) Fail(kErrorInvalidHandle);
  return open;
}

std::shared_ptr<FileQueue> HostSetupApi::FindQueue(FileQueueHandle queue) {
  std::shared_ptr<FileQueue> files = queues_.Find(queue);
  if (!files) Fail(kErrorInvalidHandle);
  return files;
}

std::shared_ptr<const InfLine> HostSetupApi::LineAt(const InfContext& context) {
  const std::shared_ptr<OpenInf> inf = FindInf(context.inf);
  if (!inf) return nullptr;
  const std::vector<InfSection>& sections = inf->data.sections;
  if (context.section >= sections.size() ||
      context.line >= sections[context.section].lines.size()) {
    return Fail(kErrorInvalidParameter), nullptr;
  }
  // The pointer is to the line but shares ownership of the whole OpenInf, so closing the handle
  // cannot free the line while it is held.
  return std::shared_ptr<const InfLine>(inf, &sections[context.section].lines[context.line]);
}

InfHandle HostSetupApi::SetupOpenInfFile(const std::string& path, uint32_t style,
                                         uint32_t* errorLine) {
  if (errorLine != nullptr) *errorLine = 0;
  // A path with no folder part is taken from C:\WINDOWS\INF; one with any folder is used as given.
  const std::string windowsPath = HasFolder(path) ? path : "C:\\WINDOWS\\INF\\" + path;
  std::string text;
  if (!ReadWholeFile(HostPath(windowsPath), &text)) return kInvalidInfHandle;
  auto inf = std::make_shared<OpenInf>();
  InfParseError fault;
  if (!ParseInf(text, &inf->data, &fault)) {
    if (errorLine != nullptr) *errorLine = fault.line;
    // The parser's error becomes the last error, and errorLine gets the line where it was found.
    return Fail(fault.error), kInvalidInfHandle;
  }
  // The caller must ask for the Win4 style and the file must be of that style; if either is
  // missing the call fails with the wrong-style error.
  if ((style & kInfStyleWin4) == 0 || !IsWin4Style(inf->data)) {
    return Fail(kErrorWrongInfStyle), kInvalidInfHandle;
  }
  const std::optional<InfHandle> handle = infs_.Add(std::move(inf));
  // A full handle table is reported as out of memory.
  if (!handle) return Fail(kErrorNotEnoughMemory), kInvalidInfHandle;
  SetLastError(kErrorSuccess);
  return *handle;
}

// An unknown handle is ignored without setting the last error.
void HostSetupApi::SetupCloseInfFile(InfHandle inf) { infs_.Remove(inf); }

bool HostSetupApi::SetupFindFirstLine(InfHandle inf, const std::string& section,
                                      const std::optional<std::string>& key, InfContext* context) {
  const std::shared_ptr<OpenInf> open = FindInf(inf);
  if (!open) return false;
  const std::vector<InfSection>& sections = open->data.sections;
  for (uint32_t s = 0; s < sections.size(); ++s) {
    if (!EqualsNoCase(sections[s].name, section)) continue;
    const std::vector<InfLine>& lines = sections[s].lines;
    for (uint32_t l = 0; l < lines.size(); ++l) {
      // With no key the section's first line matches; an empty section still ends in
      // line-not-found.
      if (key && !EqualsNoCase(lines[l].key, *key)) continue;
      *context = {inf, s, l};
      return true;
    }
    // Only the first section with a matching name is searched; a key missing there fails with
    // line-not-found without trying later sections of the same name.
    return Fail(kErrorLineNotFound);
  }
  return Fail(kErrorSectionNotFound);
}

bool HostSetupApi::SetupFindNextLine(const InfContext& context, InfContext* next) {
  const std::shared_ptr<OpenInf> open = FindInf(context.inf);
  // LineAt checks the section and line indexes, so a stale context fails with the
  // invalid-parameter error before line + 1 is used.
  if (!open || !LineAt(context)) return false;
  // The next line never leaves the section: after its last line this fails with line-not-found.
  if (context.line + 1 >= open->data.sections[context.section].lines.size()) {
    return Fail(kErrorLineNotFound);
  }
  *next = {context.inf, context.section, context.line + 1};
  return true;
}

bool HostSetupApi::SetupGetLineText(const InfContext& context, uint32_t size, std::string* text,
                                    uint32_t* requiredSize) {
  const std::shared_ptr<const InfLine> line = LineAt(context);
  // The text is the line's values joined by JoinValues, without the key.
  return line && GiveText(JoinValues(line->values), size, text, requiredSize);
}

bool HostSetupApi::SetupGetStringField(const InfContext& context, uint32_t index, uint32_t size,
                                       std::string* text, uint32_t* requiredSize) {
  const std::shared_ptr<const InfLine> line = LineAt(context);
  if (!line) return false;
  // Index 0 is the key and 1 up to the field count are the values, so an index equal to the count
  // is still valid.
  if (index > line->values.size()) return Fail(kErrorInvalidParameter);
  // A line of several values without "=" has no key at all.
  if (index == 0 && !line->hasKey && line->values.size() > 1) return Fail(kErrorInvalidParameter);
  return GiveText(index == 0 ? line->key : line->values[index - 1], size, text, requiredSize);
}

uint32_t HostSetupApi::SetupGetFieldCount(const InfContext& context) {
  const std::shared_ptr<const InfLine> line = LineAt(context);
  // 0 also stands for a bad context, in which case the last error is set.
  return line ? static_cast<uint32_t>(line->values.size()) : 0;
}

bool HostSetupApi::SetupSetDirectoryId(InfHandle inf, uint32_t id, const std::string& directory) {
  const std::shared_ptr<OpenInf> open = FindInf(inf);
  return open && open->ids.Set(id, directory);
}

FileQueueHandle HostSetupApi::SetupOpenFileQueue() {
  const std::optional<FileQueueHandle> handle = queues_.Add(std::make_shared<FileQueue>());
  if (!handle) return Fail(kErrorNotEnoughMemory), kInvalidFileQueue;
  return *handle;
}

bool HostSetupApi::SetupCloseFileQueue(FileQueueHandle queue) {
  // Fail returns false, so this gives false with the invalid-handle error when the handle was not
  // open.
  return queues_.Remove(queue) != nullptr || Fail(kErrorInvalidHandle);
}

bool HostSetupApi::SetupQueueCopy(FileQueueHandle queue, const std::string& sourceRoot,
                                  const std::string& sourceFile, const std::string& targetDirectory,
                                  const std::string& targetFile, uint32_t copyStyle) {
  const std::shared_ptr<FileQueue> files = FindQueue(queue);
  if (!files) return false;
  // An empty target name copies the file under the source's own name.
  const std::string& targetName = targetFile.empty() ? sourceFile : targetFile;
  // Both names must be bare file names; folders come only from sourceRoot and targetDirectory.
  if (!IsBareFileName(sourceFile) || !IsBareFileName(targetName)) {
    return Fail(kErrorInvalidName);
  }
  if (targetDirectory.empty()) return Fail(kErrorPathNotFound);
  files->Add({JoinPath(sourceRoot, sourceFile), JoinPath(targetDirectory, targetName), copyStyle});
  return true;
}

bool HostSetupApi::SetupInstallFilesFromInfSection(InfHandle inf, InfHandle /*layout*/,
                                                   FileQueueHandle queue,
                                                   const std::string& section,
                                                   const std::string& sourceRoot,
                                                   uint32_t copyFlags) {
  const std::shared_ptr<OpenInf> open = FindInf(inf);
  // FindQueue is not tried when the INF handle is bad, so the error from FindInf stands.
  const std::shared_ptr<FileQueue> files = open ? FindQueue(queue) : nullptr;
  if (!files) return false;
  std::vector<QueuedCopy> copies;
  // The layout handle is not used; nothing is queued unless the whole section is collected.
  if (!CollectSectionCopies(open->data, open->ids, section, sourceRoot, copyFlags, &copies)) {
    return false;
  }
  files->Add(copies);
  return true;
}

bool HostSetupApi::SetupCommitFileQueue(WindowHandle owner, FileQueueHandle queue,
                                        const QueueCallback& callback, void* context) {
  const std::shared_ptr<FileQueue> files = FindQueue(queue);
  return files && files->Commit(owner, callback, context);
}

void* HostSetupApi::SetupInitDefaultQueueCallback(WindowHandle owner) {
  // The display is whichever one the slot holds at this call; the context keeps only its address.
  return SetupInitDefaultQueueCallbackEx(owner, &CopyProgressDisplaySlot().Get());
}

void* HostSetupApi::SetupInitDefaultQueueCallbackEx(WindowHandle owner,
                                                    CopyProgressDisplay* display) {
  // The caller owns the context until SetupTermDefaultQueueCallback deletes it; a null display
  // shows nothing and aborts failed copies.
  return new DefaultQueueContext{owner, display};
}

void HostSetupApi::SetupTermDefaultQueueCallback(void* context) {
  // Only a pointer returned by one of the two Init calls may be passed here.
  delete static_cast<DefaultQueueContext*>(context);
}

uint32_t HostSetupApi::SetupDefaultQueueCallback(void* context, uint32_t notification,
                                                 const FilePaths* paths, std::uintptr_t param) {
  return AnswerDefault(static_cast<DefaultQueueContext*>(context), notification, paths, param);
}

ServiceSlot<SetupApi>& SetupApiSlot() {
  // The production API is a function-local static, made on first use, and the slot starts out
  // holding it.
  static HostSetupApi production;
  static ServiceSlot<SetupApi> slot(production);
  return slot;
}

}  // namespace platform
