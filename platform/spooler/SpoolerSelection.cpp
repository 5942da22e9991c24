/*
 * Decides which spooler serves the programs and routes each call to it. ConfiguredSpoolerBackend
 * reads the environment variable, or else system.ini, and keeps the parsed value in a process-wide
 * cache keyed by the root, the variable and system.ini's inode, modification time and size, so it
 * is parsed again only when one of these changes. ActiveSpoolerBackend resolves auto by asking the
 * scheduler once per address and remembering the answer in the same cache. SelectingSpooler sends
 * calls that name no open printer to the active backend, and each call on a handle to the spooler
 * that owns it.
 */
#include "platform/spooler/SpoolerSelection.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsLibrary.h"
#include "platform/spooler/CupsSpooler.h"
#include "platform/spooler/EmbeddedSpooler.h"

namespace platform {

namespace {

constexpr const char* kSystemIni = "C:\\system.ini";
constexpr const char* kBackendVariable = "QZ_SPOOLER_BACKEND";

// Matching ignores case; an empty value and "auto" both mean kAuto, and anything else gives
// nothing, which callers either read as auto or report.
std::optional<SpoolerBackend> ParseBackend(const std::string& value) {
  if (EqualsNoCase(value, "embedded")) return SpoolerBackend::kEmbedded;
  if (EqualsNoCase(value, "cups")) return SpoolerBackend::kCups;
  if (value.empty() || EqualsNoCase(value, "auto")) return SpoolerBackend::kAuto;
  return std::nullopt;
}

std::string ConfiguredValue(const char* variable) {
  // A set variable wins even when it is empty, and system.ini is then not read at all; an empty
  // variable parses as auto.
  return variable != nullptr ? variable
                             : profile().GetString("Spooler", "Backend", "", 64, kSystemIni);
}

// The configured choice, read again only when what it depends on changed.
struct ChoiceCache {
  std::mutex mutex;
  // Starts empty, while ChoiceKey always contains newlines, so the first call always parses.
  std::string key;
  SpoolerBackend backend = SpoolerBackend::kAuto;
  // Never cleared, not even when the key changes; a scheduler is asked again only at a new
  // address.
  std::map<std::string, bool> schedulerAnswers;  // by scheduler address
};

ChoiceCache& Cache() {
  // A function-local static, built once even when the first calls come from several threads.
  static ChoiceCache cache;
  return cache;
}

std::string ChoiceKey(const char* variable) {
  const std::string root = RootDirectory();
  struct stat info;
  const bool present = ::stat(HostPath(kSystemIni).c_str(), &info) == 0;
  // "\x01" stands in for an unset variable, so that an unset variable and one set to an empty
  // string give different keys.
  std::string key = root + '\n' + (variable != nullptr ? variable : "\x01") + '\n';
  // A missing system.ini adds nothing to the key, so creating, editing, replacing or deleting the
  // file all change the key.
  if (present) {
    key += std::to_string(info.st_ino) + ':' + std::to_string(info.st_mtim.tv_sec) + ':' +
           std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(info.st_size);
  }
  return key;
}

// Forwards each call to the spooler chosen now, or to the one that opened the printer.
class SelectingSpooler : public Spooler {
 public:
  // cups_ receives embedded_, which is declared earlier and so is already constructed; swapping
  // the two members would hand over an unconstructed object.
  SelectingSpooler() : cups_(embedded_) {}

  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo5>* printers) override {
    return Chosen().EnumPrinters(flags, bufferSize, needed, printers);
  }
  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo2>* printers) override {
    return Chosen().EnumPrinters(flags, bufferSize, needed, printers);
  }
  bool OpenPrinter(const std::string& name, PrinterHandle* handle,
                   const PrinterDefaults* defaults) override {
    return Chosen().OpenPrinter(name, handle, defaults);
  }
  bool ClosePrinter(PrinterHandle handle) override { return Of(handle).ClosePrinter(handle); }
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo2* info) override {
    return Of(handle).GetPrinter(handle, bufferSize, needed, info);
  }
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo5* info) override {
    return Of(handle).GetPrinter(handle, bufferSize, needed, info);
  }
  bool SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command) override {
    return Of(handle).SetPrinter(handle, info, command);
  }
  bool DeletePrinter(PrinterHandle handle) override { return Of(handle).DeletePrinter(handle); }
  PrinterHandle AddPrinter(const PrinterInfo2& info) override { return Chosen().AddPrinter(info); }
  bool AddPrinterDriver(uint32_t level, const DriverInfo3& info) override {
    return Chosen().AddPrinterDriver(level, info);
  }
  bool AddMonitor(const MonitorInfo2& info) override { return Chosen().AddMonitor(info); }
  bool GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                 uint32_t* needed, std::string* directory) override {
    return Chosen().GetPrinterDriverDirectory(environment, bufferSize, needed, directory);
  }
  int32_t DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                             std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                             uint32_t mode) override {
    return Of(handle).DocumentProperties(handle, deviceName, out, in, mode);
  }
  uint32_t StartDocPrinter(PrinterHandle handle, const DocInfo1& info) override {
    return Of(handle).StartDocPrinter(handle, info);
  }
  bool WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                    uint32_t* written) override {
    return Of(handle).WritePrinter(handle, data, count, written);
  }
  bool EndDocPrinter(PrinterHandle handle) override { return Of(handle).EndDocPrinter(handle); }
  bool AbortPrinter(PrinterHandle handle) override { return Of(handle).AbortPrinter(handle); }
  bool GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize, uint32_t* needed,
              JobInfo2* info) override {
    return Of(handle).GetJob(handle, jobId, bufferSize, needed, info);
  }
  bool SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) override {
    return Of(handle).SetJob(handle, jobId, command);
  }
  bool GetQueueState(const std::string& printerName, QueueState* state, bool fresh) override {
    return Chosen().GetQueueState(printerName, state, fresh);
  }
  bool GetDefaultPrinter(std::string* name) override { return Chosen().GetDefaultPrinter(name); }
  bool SetDefaultPrinter(const std::string& name) override {
    return Chosen().SetDefaultPrinter(name);
  }

 private:
  // Resolved again on every call, so the backend can change between two calls that name no
  // printer.
  Spooler& Chosen() {
    return ActiveSpoolerBackend() == SpoolerBackend::kCups ? static_cast<Spooler&>(cups_)
                                                           : embedded_;
  }
  Spooler& Of(PrinterHandle handle) {
    // Any handle that cups_ does not claim goes to the embedded spooler, including handles that
    // neither spooler opened.
    return cups_.Owns(handle) ? static_cast<Spooler&>(cups_) : embedded_;
  }

  EmbeddedSpooler embedded_;
  CupsSpooler cups_;
};

}  // namespace

SpoolerBackend ConfiguredSpoolerBackend() {
  // A scheduler override decides before the variable or system.ini is read and leaves the cache
  // untouched.
  if (!SchedulerOverride().empty()) return SpoolerBackend::kCups;
  const char* variable = std::getenv(kBackendVariable);
  ChoiceCache& cache = Cache();
  // Built outside the lock because it calls stat; only the comparison and the parse are done under
  // it.
  const std::string key = ChoiceKey(variable);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (key != cache.key) {
    cache.backend = ParseBackend(ConfiguredValue(variable)).value_or(SpoolerBackend::kAuto);
    cache.key = key;
  }
  return cache.backend;
}

SpoolerBackend ActiveSpoolerBackend() {
  const SpoolerBackend configured = ConfiguredSpoolerBackend();
  if (configured != SpoolerBackend::kAuto) return configured;
  // Nothing is cached here, so the check for the library is made again on each call.
  if (!CupsLibraryAvailable()) return SpoolerBackend::kEmbedded;  // no scheduler can be asked
  const CupsServer server = SchedulerAddress();
  const std::string address = server.host + ':' + std::to_string(server.port);
  ChoiceCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    const auto known = cache.schedulerAnswers.find(address);
    if (known != cache.schedulerAnswers.end()) {
      return known->second ? SpoolerBackend::kCups : SpoolerBackend::kEmbedded;
    }
  }
  // Asked outside the lock, so that a slow scheduler does not block other callers; two threads may
  // both ask, and the later answer is the one stored.
  const bool answers = SchedulerAnswers();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.schedulerAnswers[address] = answers;
  return answers ? SpoolerBackend::kCups : SpoolerBackend::kEmbedded;
}

std::optional<std::string> UnknownSpoolerBackend() {
  const char* variable = std::getenv(kBackendVariable);
  // Read without the cache, so it always reflects the current variable or file; for example, a
  // variable set to foo gives "QZ_SPOOLER_BACKEND=foo".
  const std::string value = ConfiguredValue(variable);
  if (ParseBackend(value).has_value()) return std::nullopt;
  return (variable != nullptr ? std::string(kBackendVariable) : "system.ini [Spooler] Backend") +
         "=" + value;
}

ServiceSlot<Spooler>& SpoolerSlot() {
  // One SelectingSpooler for the process, installed as the slot's production service.
  static SelectingSpooler production;
  static ServiceSlot<Spooler> slot(production);
  return slot;
}

}  // namespace platform
