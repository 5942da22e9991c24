// The Setup API service: INF files, directory identifiers and file queues.
//
// INF files (Windows 4 style) are read whole when opened and kept as parsed sections and lines;
// a handle stays valid until SetupCloseInfFile. The syntax, as driver INF files use it:
//
// - "[name]" opens a section; the same section named twice continues it; ";" and quotes inside
//   the brackets are part of the name;
// - lines before the first section refuse the file (expected section name), unless the file has
//   a [Strings] section anywhere: then they are passed over;
// - "key = value, value, ..." or a line of values without a key; values are separated by
//   commas and trimmed of blanks outside double quotes; inside quotes a doubled quote stands for
//   one; a quote left open runs to the end of the line;
// - "%name%" is replaced by the value of "name" in [Strings] (keys and values alike, quoted or
//   not; quotes written inside the name are left out of it); "%%" is one "%"; an unknown name
//   stays as it is written;
// - ";" outside quotes starts a comment; a "\" that ends a line joins the next line to it, and
//   the blanks before the "\" go with it;
// - blanks are space, tab and a CR that does not end a line (CR CR LF line ends read as CR LF);
//   a 0x1A byte ends the file wherever it stands;
// - section names and keys are matched without regard to case; the trail byte of a code page
//   932 character never counts as one of the characters above;
// - a line without a key that holds one value has that value as its key as well (file-list
//   sections are searched by file name); with several values it has no key, and asking for its
//   field 0 fails.
//
// A Windows 4 style file has a [Version] section whose "Signature" is "$Windows NT$",
// "$Windows 95$" or "$Chicago$" (any case); another file opened in that style fails with
// kErrorWrongInfStyle.
//
// File queues copy at commit, in queue order, and report each copy to the caller's callback
// (see QueueCallback). File names taken from an INF file or queued by a caller are bare names:
// a name with a folder part or one that climbs out of its folder is refused with
// kErrorInvalidName, so that a queue never writes outside its target folders. Sources are taken
// from the source root given when queueing (layout files are not read).
//
// Directory identifiers: 10 the Windows directory, 11 the system directory, 12 the drivers
// directory (SYSTEM32\DRIVERS on Windows NT, SYSTEM\IOSUBSYS on Windows 95/98, as there), 17 the
// INF folder; identifiers from 0x8000 up (66000 for the printer-driver folder) are set per INF
// file with SetupSetDirectoryId.
//
// Failures return false (or kInvalidInfHandle / kInvalidFileQueue) and set the last error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ServiceSlot.h"

namespace platform {

// Opaque handles. An owner window is the caller's own value, handed to progress displays.
using InfHandle = std::uintptr_t;
using FileQueueHandle = std::uintptr_t;
using WindowHandle = std::uintptr_t;
inline constexpr InfHandle kInvalidInfHandle = ~InfHandle{0};
inline constexpr FileQueueHandle kInvalidFileQueue = ~FileQueueHandle{0};

// SetupOpenInfFile styles.
inline constexpr uint32_t kInfStyleOldNt = 0x1;
inline constexpr uint32_t kInfStyleWin4 = 0x2;

// Directory identifiers.
inline constexpr uint32_t kDirIdWindows = 10;
inline constexpr uint32_t kDirIdSystem = 11;
inline constexpr uint32_t kDirIdDrivers = 12;
inline constexpr uint32_t kDirIdInf = 17;
inline constexpr uint32_t kDirIdUser = 0x8000;  // first identifier a caller may set
inline constexpr uint32_t kDirIdPrinterDriver = 66000;

// Copy styles.
inline constexpr uint32_t kCopyNewer = 0x4;  // copy only when the source is not older

// Queue notifications.
inline constexpr uint32_t kNotifyStartQueue = 1;
inline constexpr uint32_t kNotifyEndQueue = 2;
inline constexpr uint32_t kNotifyStartCopy = 11;
inline constexpr uint32_t kNotifyEndCopy = 12;
inline constexpr uint32_t kNotifyCopyError = 13;

// Answers to kNotifyStartCopy and kNotifyCopyError.
inline constexpr uint32_t kFileOpAbort = 0;
inline constexpr uint32_t kFileOpDoIt = 1;
inline constexpr uint32_t kFileOpRetry = 1;  // the same value, as an answer to a copy error
inline constexpr uint32_t kFileOpSkip = 2;

// Where a line is: the file, the section and the line within it.
struct InfContext {
  InfHandle inf = kInvalidInfHandle;
  uint32_t section = 0;
  uint32_t line = 0;
};

// One copy, as the callback sees it (host-independent Windows paths as queued).
struct FilePaths {
  std::string target;
  std::string source;
  uint32_t win32Error = 0;  // kNotifyEndCopy and kNotifyCopyError
};

// The commit callback: `paths` is set for kNotifyStartCopy, kNotifyEndCopy and kNotifyCopyError.
// `param` is the owner window for kNotifyStartQueue and 1 (all copies done) or 0 for
// kNotifyEndQueue.
//
// Answers: kNotifyStartQueue 1 to go on, 0 to abort; kNotifyStartCopy kFileOpDoIt, kFileOpSkip or
// kFileOpAbort; kNotifyEndCopy 0 to go on, otherwise an error number that ends the commit;
// kNotifyCopyError kFileOpRetry, kFileOpSkip or kFileOpAbort; kNotifyEndQueue is not read.
// An abort ends the commit with false and the last error set to the copy's error (1223,
// cancelled, when no copy failed). A copy skipped after an error still ends with kNotifyEndCopy,
// carrying that error; a copy that kCopyNewer leaves out (the target is newer) counts as done,
// so every file the queue stands for is seen at kNotifyStartCopy.
using QueueCallback = std::function<uint32_t(void* context, uint32_t notification,
                                             const FilePaths* paths, std::uintptr_t param)>;

class CopyProgressDisplay;

class SetupApi {
 public:
  virtual ~SetupApi() = default;

  // --- INF files ---
  // `errorLine` (optional) receives the line number of a syntax fault, 0 when the failure has
  // no line (a missing file, the wrong style).
  virtual InfHandle SetupOpenInfFile(const std::string& path, uint32_t style,
                                     uint32_t* errorLine) = 0;
  virtual void SetupCloseInfFile(InfHandle inf) = 0;
  // The first line of `section`, or the first with `key` (kErrorSectionNotFound,
  // kErrorLineNotFound).
  virtual bool SetupFindFirstLine(InfHandle inf, const std::string& section,
                                  const std::optional<std::string>& key, InfContext* context) = 0;
  // The line after `context` in its section (kErrorLineNotFound at the end).
  virtual bool SetupFindNextLine(const InfContext& context, InfContext* next) = 0;
  // The line's values joined by commas. `requiredSize` receives the length with the
  // terminator; a `size` below that fails with kErrorInsufficientBuffer and leaves `text`.
  // `size` 0 only asks for the size.
  virtual bool SetupGetLineText(const InfContext& context, uint32_t size, std::string* text,
                                uint32_t* requiredSize) = 0;
  // Field 0 is the key, 1 the first value; a field past the end fails with
  // kErrorInvalidParameter. Size rules as SetupGetLineText.
  virtual bool SetupGetStringField(const InfContext& context, uint32_t index, uint32_t size,
                                   std::string* text, uint32_t* requiredSize) = 0;
  // The number of values on the line (the key not counted).
  virtual uint32_t SetupGetFieldCount(const InfContext& context) = 0;
  // Sets identifier `id` (kDirIdUser or above) of this INF file to `directory`.
  virtual bool SetupSetDirectoryId(InfHandle inf, uint32_t id, const std::string& directory) = 0;

  // --- File queues ---
  virtual FileQueueHandle SetupOpenFileQueue() = 0;
  virtual bool SetupCloseFileQueue(FileQueueHandle queue) = 0;
  // Queues a copy of sourceRoot\sourceFile to targetDirectory\targetFile (the source name when
  // `targetFile` is empty).
  virtual bool SetupQueueCopy(FileQueueHandle queue, const std::string& sourceRoot,
                              const std::string& sourceFile, const std::string& targetDirectory,
                              const std::string& targetFile, uint32_t copyStyle) = 0;
  // Queues the copies that the "CopyFiles" directives of `section` name (file-list sections or
  // "@file"), each into its folder from [DestinationDirs] ("DefaultDestDir" otherwise).
  virtual bool SetupInstallFilesFromInfSection(InfHandle inf, InfHandle layout,
                                               FileQueueHandle queue, const std::string& section,
                                               const std::string& sourceRoot,
                                               uint32_t copyFlags) = 0;
  virtual bool SetupCommitFileQueue(WindowHandle owner, FileQueueHandle queue,
                                    const QueueCallback& callback, void* context) = 0;

  // --- The default queue callback ---
  // A context for SetupDefaultQueueCallback with the display in CopyProgressDisplaySlot()
  // (CopyProgressDisplay.h). nullptr (last error 8) when none can be made.
  virtual void* SetupInitDefaultQueueCallback(WindowHandle owner) = 0;
  // The same with a display of the caller's (nullptr: none).
  virtual void* SetupInitDefaultQueueCallbackEx(WindowHandle owner,
                                                CopyProgressDisplay* display) = 0;
  virtual void SetupTermDefaultQueueCallback(void* context) = 0;
  // Answers as the system does: go on at queue and copy start, and for a copy error what the
  // display's user decides (abort without a display).
  virtual uint32_t SetupDefaultQueueCallback(void* context, uint32_t notification,
                                             const FilePaths* paths, std::uintptr_t param) = 0;
};

ServiceSlot<SetupApi>& SetupApiSlot();
inline SetupApi& setupApi() { return SetupApiSlot().Get(); }

// The folder that a standard directory identifier stands for ("" for an unknown one).
std::string StandardDirectory(uint32_t id);

}  // namespace platform
