// The production Setup API over the files of the system root. INF files named without a folder
// are looked for in the INF folder, as the system does. INF handles and file queue handles never
// share a number, so one given for the other is refused with 6.
#pragma once

#include <memory>

#include "platform/HandleTable.h"
#include "platform/setupapi/DirectoryIds.h"
#include "platform/setupapi/FileQueue.h"
#include "platform/setupapi/InfParser.h"
#include "platform/setupapi/SetupApi.h"

namespace platform {

class HostSetupApi : public SetupApi {
 public:
  InfHandle SetupOpenInfFile(const std::string& path, uint32_t style, uint32_t* errorLine) override;
  void SetupCloseInfFile(InfHandle inf) override;
  bool SetupFindFirstLine(InfHandle inf, const std::string& section,
                          const std::optional<std::string>& key, InfContext* context) override;
  bool SetupFindNextLine(const InfContext& context, InfContext* next) override;
  bool SetupGetLineText(const InfContext& context, uint32_t size, std::string* text,
                        uint32_t* requiredSize) override;
  bool SetupGetStringField(const InfContext& context, uint32_t index, uint32_t size,
                           std::string* text, uint32_t* requiredSize) override;
  uint32_t SetupGetFieldCount(const InfContext& context) override;
  bool SetupSetDirectoryId(InfHandle inf, uint32_t id, const std::string& directory) override;

  FileQueueHandle SetupOpenFileQueue() override;
  bool SetupCloseFileQueue(FileQueueHandle queue) override;
  bool SetupQueueCopy(FileQueueHandle queue, const std::string& sourceRoot,
                      const std::string& sourceFile, const std::string& targetDirectory,
                      const std::string& targetFile, uint32_t copyStyle) override;
  bool SetupInstallFilesFromInfSection(InfHandle inf, InfHandle layout, FileQueueHandle queue,
                                       const std::string& section, const std::string& sourceRoot,
                                       uint32_t copyFlags) override;
  bool SetupCommitFileQueue(WindowHandle owner, FileQueueHandle queue,
                            const QueueCallback& callback, void* context) override;

  void* SetupInitDefaultQueueCallback(WindowHandle owner) override;
  void* SetupInitDefaultQueueCallbackEx(WindowHandle owner, CopyProgressDisplay* display) override;
  void SetupTermDefaultQueueCallback(void* context) override;
  uint32_t SetupDefaultQueueCallback(void* context, uint32_t notification, const FilePaths* paths,
                                     std::uintptr_t param) override;

 private:
  struct OpenInf {
    InfData data;
    DirectoryIds ids;
  };

  // nullptr, with the last error 6, for a handle that is not open.
  std::shared_ptr<OpenInf> FindInf(InfHandle inf);
  std::shared_ptr<FileQueue> FindQueue(FileQueueHandle queue);
  // The line a context points at, keeping its INF file alive, or nullptr with the last error set.
  std::shared_ptr<const InfLine> LineAt(const InfContext& context);

  HandleTable<InfHandle, OpenInf> infs_{1, 0x7FFFFFFF};
  HandleTable<FileQueueHandle, FileQueue> queues_{0x80000000, 0xFFFFFFFE};
};

}  // namespace platform
