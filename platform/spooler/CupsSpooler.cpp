// Printers, handles and the default printer of the CUPS spooler.
#include "platform/spooler/CupsSpooler.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/CupsPrinterWatch.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

namespace {

// Fail is reached only when the spooler service is not running; it sets kRpcServerUnavailable and
// gives the call's false result.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// Level 5 carries only the name, the port and the attribute flags.
PrinterInfo5 Level5(const PrinterInfo2& info) {
  PrinterInfo5 level5;
  level5.printerName = info.printerName;
  level5.portName = info.portName;
  level5.attributes = info.attributes;
  return level5;
}

bool Listed(const CupsQueue& queue, uint32_t flags) {
  // The local or the connections flag lists every queue; the default flag alone lists only the
  // default queue; any other flags list nothing.
  return (flags & (kPrinterEnumLocal | kPrinterEnumConnections)) != 0 ||
         ((flags & kPrinterEnumDefault) != 0 && queue.isDefault);
}

}  // namespace

CupsSpooler::CupsSpooler(Spooler& store) : store_(store) {}

CupsSpooler::~CupsSpooler() = default;

bool CupsSpooler::Owns(PrinterHandle handle) { return handles_.Find(handle) != nullptr; }

std::shared_ptr<CupsSpooler::Handle> CupsSpooler::Find(PrinterHandle handle) {
  std::shared_ptr<Handle> opened = handles_.Find(handle);
  // A missing handle gives an empty pointer with kErrorInvalidHandle set.
  if (!opened) Fail(kErrorInvalidHandle);
  return opened;
}

PrinterHandle CupsSpooler::Register(std::shared_ptr<Handle> handle) {
  const std::optional<PrinterHandle> id = handles_.Add(std::move(handle));
  // 0 means no handle, with kErrorNotEnoughMemory set; OpenPrinter depends on this.
  return id ? *id : (Fail(kErrorNotEnoughMemory), 0);
}

const CupsQueue* CupsSpooler::Facts::Find(const std::string& name) const {
  if (name.empty()) return nullptr;
  // Shown names are looked up first, regardless of case. Failing that, a name that converts
  // exactly is tried as a CUPS name, so "My Printer" also finds the queue "My_Printer".
  if (const auto shown = byName.find(FoldCase(name)); shown != byName.end()) {
    return &queues[shown->second];
  }
  return NamesCupsQueue(name) ? FindQueue(CupsQueueName(name)) : nullptr;
}

const CupsQueue* CupsSpooler::Facts::FindQueue(const std::string& queue) const {
  const auto found = byQueue.find(FoldCase(queue));
  // The stored name is compared again regardless of case before the entry is accepted.
  return found != byQueue.end() && EqualsNoCase(queues[found->second].queue, queue)
             ? &queues[found->second]
             : nullptr;
}

CupsSpooler::FactsPtr CupsSpooler::Queues(bool fresh) {
  // Facts belong to one scheduler and to the records of one root.
  const CupsServer server = SchedulerAddress();
  // The cache key joins host, port and root directory, so a change of scheduler or root makes the
  // next call read anew.
  const std::string source =
      server.host + ':' + std::to_string(server.port) + '\n' + RootDirectory();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cached facts are reused only while they are younger than kFactsLifetime, unless fresh is
    // asked for.
    if (!fresh && facts_ && factsSource_ == source &&
        std::chrono::steady_clock::now() - factsRead_ < kFactsLifetime) {
      return facts_;
    }
  }
  auto facts = std::make_shared<Facts>();
  // The scheduler is read with mutex_ not held, so a slow scheduler does not hold up JobsOf or
  // GetQueueState. A failure returns nullptr and leaves the cache as it was.
  if (!ReadCupsQueues(&facts->queues)) return nullptr;
  // A shown name wins over another queue's CUPS name (Facts::Find looks at shown names first).
  for (size_t i = 0; i < facts->queues.size(); ++i) {
    // emplace keeps the first queue when two names fold to the same key.
    facts->byName.emplace(FoldCase(facts->queues[i].info.printerName), i);
    facts->byQueue.emplace(FoldCase(facts->queues[i].queue), i);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Callers keep the snapshot they were given as a shared pointer, so replacing it here leaves
  // their copy valid.
  facts_ = std::move(facts);
  factsSource_ = source;
  factsRead_ = std::chrono::steady_clock::now();
  return facts_;
}

void CupsSpooler::ForgetFacts() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The next call of Queues reads the scheduler anew.
  facts_.reset();
}

bool CupsSpooler::ReadQueue(const Handle& handle, CupsQueue* queue) {
  const FactsPtr facts = Queues();
  if (!facts) return false;
  // A handle holds the CUPS queue name, so the queue is looked up by that name rather than by its
  // shown name.
  const CupsQueue* found = facts->FindQueue(handle.queue);
  if (found == nullptr) return Fail(kErrorInvalidPrinterName);
  *queue = *found;
  // The job count is the running jobs of this process, not the scheduler's.
  queue->info.jobs = JobsOf(queue->queue);
  return true;
}

uint32_t CupsSpooler::JobsOf(const std::string& queue) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t count = 0;
  for (const auto& [id, running] : running_) {
    const auto job = running.lock();
    // Entries whose job has ended (an expired weak pointer) are skipped; the queue name is
    // compared regardless of case.
    count += job && EqualsNoCase(job->Queue(), queue);
  }
  return count;
}

void CupsSpooler::StartWatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Created once, on first use, under mutex_; later calls find the watch already there.
  if (!watch_) watch_ = std::make_unique<CupsPrinterWatch>();
}

bool CupsSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                               std::vector<PrinterInfo5>* printers) {
  *needed = 0;
  const FactsPtr facts = Running() ? Queues() : nullptr;
  if (!facts) return false;
  // The watch starts only after a read of the queues succeeded.
  StartWatch();
  std::vector<PrinterInfo5> records;
  for (const CupsQueue& queue : facts->queues) {
    if (Listed(queue, flags)) records.push_back(Level5(queue.info));
  }
  return FitRecords(std::move(records), bufferSize, needed, printers);
}

bool CupsSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                               std::vector<PrinterInfo2>* printers) {
  *needed = 0;
  const FactsPtr facts = Running() ? Queues() : nullptr;
  if (!facts) return false;
  StartWatch();
  std::vector<PrinterInfo2> records;
  for (const CupsQueue& queue : facts->queues) {
    if (!Listed(queue, flags)) continue;
    records.push_back(queue.info);
    records.back().jobs = JobsOf(queue.queue);
  }
  return FitRecords(std::move(records), bufferSize, needed, printers);
}

bool CupsSpooler::OpenPrinter(const std::string& name, PrinterHandle* handle,
                              const PrinterDefaults* defaults) {
  *handle = 0;
  FactsPtr facts = Running() ? Queues() : nullptr;
  if (!facts) return false;
  const CupsQueue* queue = facts->Find(name);
  // An empty name never matches, so it is not worth a second read.
  if (queue == nullptr && !name.empty()) {
    // It may have been added since the facts were read.
    facts = Queues(true);
    if (!facts) return false;
    queue = facts->Find(name);
  }
  if (queue == nullptr) return Fail(kErrorInvalidPrinterName);
  auto opened = std::make_shared<Handle>();
  opened->queue = queue->queue;
  opened->access = kPrinterAccessUse;
  if (defaults != nullptr) {
    // Any data type other than RAW is refused before a handle is made.
    if (defaults->dataType && !EqualsNoCase(*defaults->dataType, kDataTypeRaw)) {
      return Fail(kErrorInvalidDatatype);
    }
    if (defaults->dataType) opened->dataType = *defaults->dataType;
    // A desiredAccess of 0 keeps the default kPrinterAccessUse.
    if (defaults->desiredAccess != 0) opened->access = defaults->desiredAccess;
  }
  *handle = Register(std::move(opened));
  return *handle != 0;
}

bool CupsSpooler::ClosePrinter(PrinterHandle handle) {
  if (!Find(handle)) return false;
  // Any job left open on the handle is ended before the handle goes away.
  EndJob(handle, false);
  handles_.Remove(handle);
  return true;
}

bool CupsSpooler::GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                             PrinterInfo2* info) {
  *needed = 0;
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running() || !ReadQueue(*opened, &queue)) return false;
  return FitRecord(std::move(queue.info), bufferSize, needed, info);
}

bool CupsSpooler::GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                             PrinterInfo5* info) {
  *needed = 0;
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running() || !ReadQueue(*opened, &queue)) return false;
  return FitRecord(Level5(queue.info), bufferSize, needed, info);
}

bool CupsSpooler::GetQueueState(const std::string& printerName, QueueState* state, bool fresh) {
  const FactsPtr facts = Running() ? Queues(fresh) : nullptr;
  if (!facts) return false;
  const CupsQueue* queue = facts->Find(printerName);
  if (queue == nullptr) return Fail(kErrorInvalidPrinterName);
  *state = queue->state;
  state->server = SchedulerName();
  std::lock_guard<std::mutex> lock(mutex_);
  // Ended-job reasons are kept per queue, keyed by the folded CUPS name.
  if (const auto ended = endedReasons_.find(FoldCase(queue->queue)); ended != endedReasons_.end()) {
    state->endedJobReasons = ended->second;
  }
  return true;
}

bool CupsSpooler::GetDefaultPrinter(std::string* name) {
  const FactsPtr facts = Running() ? Queues() : nullptr;
  if (!facts) return false;
  for (const CupsQueue& queue : facts->queues) {
    // The first queue flagged as default wins; when no queue is flagged, the call fails with
    // kErrorFileNotFound.
    if (queue.isDefault) {
      *name = queue.info.printerName;
      return true;
    }
  }
  return Fail(kErrorFileNotFound);
}

bool CupsSpooler::MakeDefault(const std::string& queue) {
  CupsConnection connection;
  // The request goes to the /admin/ resource.
  const bool made = connection.Do(NewRequest(IPP_OP_CUPS_SET_DEFAULT, queue), "/admin/") != nullptr;
  // The cache is cleared whether or not the request succeeded, so the next read shows the
  // scheduler's actual default.
  ForgetFacts();
  return made;
}

bool CupsSpooler::SetDefaultPrinter(const std::string& name) {
  // Fresh facts are read so that a queue added a moment ago can be made default.
  const FactsPtr facts = Running() ? Queues(true) : nullptr;
  if (!facts) return false;
  const CupsQueue* queue = facts->Find(name);
  if (queue == nullptr) return Fail(kErrorInvalidPrinterName);
  if (!MakeDefault(queue->queue)) return false;
  // Only the first port is kept: "LPT1:,LPT2:" gives "LPT1:".
  const std::string port = queue->info.portName.substr(0, queue->info.portName.find(','));
  const std::string entry = queue->info.printerName + "," + kPrintProcessorWinPrint + "," + port;
  // The [windows] device entry is written as name, print processor and port, and only then is the
  // change broadcast.
  return profile().WriteString("windows", "device", entry, kSystemProfile) &&
         BroadcastSettingChange();
}

}  // namespace platform
