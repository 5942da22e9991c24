#include "platform/spooler/JobQueue.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/StoredFile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/SpoolStore.h"

namespace platform {

namespace {

constexpr const char* kQueueFile = "queue.ini";
constexpr const char* kCounterSection = "Queue";
constexpr const char* kJobSectionPrefix = "Job";
constexpr size_t kPieceSize = PortOutput::kPortBufferSize;

std::string QueueFile(const std::string& folder) { return folder + "/" + kQueueFile; }

std::string JobSection(uint32_t id) { return kJobSectionPrefix + std::to_string(id); }

uint64_t Number(const StoreRecord& record, std::string_view key) {
  return std::strtoull(record.Get(key).c_str(), nullptr, 10);
}

// FNV-1a of the name as matched (without regard to case): the lock file's name.
std::string LockFileName(const std::string& printerName) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : FoldCase(printerName)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "P%016llX.LCK", static_cast<unsigned long long>(hash));
  return name;
}

QueuedJob FromRecord(const StoreRecord& record) {
  QueuedJob job;
  job.id = static_cast<uint32_t>(Number(record, "Id"));
  job.printerName = record.Get("Printer");
  job.document = record.Get("Document");
  job.driverName = record.Get("Driver");
  job.targetHostPath = record.Get("Target");
  job.owner = static_cast<pid_t>(Number(record, "Owner"));
  job.state = record.Get("State");
  job.size = Number(record, "Size");
  job.printed = Number(record, "Printed");
  job.error = static_cast<uint32_t>(Number(record, "Error"));
  job.paused = Number(record, "Paused") != 0;
  job.sending = Number(record, "Sending") != 0;
  job.portAt = Number(record, "PortAt");
  return job;
}

StoreRecord ToRecord(const QueuedJob& job) {
  StoreRecord record{JobSection(job.id), {}};
  record.Set("Id", std::to_string(job.id));
  record.Set("Printer", job.printerName);
  record.Set("Document", job.document);
  record.Set("Driver", job.driverName);
  record.Set("Target", job.targetHostPath);
  record.Set("Owner", std::to_string(job.owner));
  record.Set("State", job.state);
  record.Set("Size", std::to_string(job.size));
  record.Set("Printed", std::to_string(job.printed));
  record.Set("Error", std::to_string(job.error));
  record.Set("Paused", job.paused ? "1" : "0");
  if (job.sending) {
    record.Set("Sending", "1");
    record.Set("PortAt", std::to_string(job.portAt));
  }
  return record;
}

bool IsJob(const StoreRecord& record) { return !EqualsNoCase(record.section, kCounterSection); }

StoreRecords ReadQueue(const std::string& folder) {
  std::string content;
  ReadWholeFile(QueueFile(folder), &content);
  return ParseStore(content);
}

bool EditQueue(const std::string& folder, const std::function<bool(StoreRecords&)>& edit,
               Durability durability = Durability::kPowerLoss) {
  bool edited = false;
  const bool written = RewriteFile(
      QueueFile(folder),
      [&](std::string& content) {
        StoreRecords records = ParseStore(content);
        edited = edit(records);
        if (edited) content = FormatStore(records);
        return edited;
      },
      durability);
  return written && edited;
}

StoreRecord* FindJob(StoreRecords& records, uint32_t id) {
  const std::string section = JobSection(id);
  for (StoreRecord& record : records) {
    if (EqualsNoCase(record.section, section)) return &record;
  }
  return nullptr;
}

// Edits the record of a queued job; false when it is gone.
bool EditJob(const std::string& folder, uint32_t id, const std::function<void(QueuedJob&)>& edit,
             Durability durability = Durability::kPowerLoss) {
  return EditQueue(
      folder,
      [&](StoreRecords& records) {
        StoreRecord* record = FindJob(records, id);
        if (record == nullptr) return false;
        QueuedJob job = FromRecord(*record);
        edit(job);
        *record = ToRecord(job);
        return true;
      },
      durability);
}

std::function<void()>& PieceSentHook() {
  static std::function<void()> hook;
  return hook;
}

bool OwnerAlive(pid_t owner) { return owner > 0 && (::kill(owner, 0) == 0 || errno == EPERM); }

// The printer's first job that a carrier has to deal with: ready or being printed, or still
// being written (then nothing behind it may be printed). Drops what nobody will end or read.
std::optional<QueuedJob> NextToPrint(const std::string& folder, const std::string& printerName) {
  for (const StoreRecord& record : ReadQueue(folder)) {
    if (!IsJob(record)) continue;
    const QueuedJob job = FromRecord(record);
    if (!EqualsNoCase(job.printerName, printerName)) continue;
    const bool failed = job.state == kJobFailed;
    if ((failed || job.state == kJobSpooling) && !OwnerAlive(job.owner)) {
      RemoveQueuedJob(folder, job.id);
      continue;
    }
    if (!failed) return job;
  }
  return std::nullopt;
}

void MarkFailed(const std::string& folder, uint32_t id, uint32_t error) {
  EditJob(folder, id, [&](QueuedJob& job) {
    job.state = kJobFailed;
    job.error = error;
  });
  ::unlink(SpoolFilePath(folder, id).c_str());
}

// How far a job was printed when a carrier took it up. A carrier that stopped with a piece under
// way leaves the port's length from before that piece: a file port's own length, once on the
// disk, tells how much of the piece arrived. A device cannot tell, and a piece it may have taken
// is never sent twice: nothing then, and the job fails.
std::optional<uint64_t> PrintedSoFar(const QueuedJob& job, PortOutput& port) {
  if (!job.sending) return job.printed;
  const std::optional<uint64_t> length = port.TargetLength(true);
  if (!length || *length < job.portAt) return std::nullopt;
  const uint64_t arrived = *length - job.portAt;
  if (arrived > kPieceSize || job.printed + arrived > job.size) return std::nullopt;
  return job.printed + arrived;
}

// Records what has reached the port and that the next piece may be under way, with the port's
// length before it. False when the job is gone: one cancelled while it prints takes no more.
// Written for every piece, so it does not wait for the disk.
bool RecordProgress(const std::string& folder, uint32_t id, uint64_t printed, PortOutput& port) {
  const uint64_t portAt = port.TargetLength(false).value_or(0);
  return EditJob(
      folder, id,
      [&](QueuedJob& queued) {
        queued.state = kJobPrinting;
        queued.printed = printed;
        queued.sending = true;
        queued.portAt = portAt;
      },
      Durability::kProcessCrash);
}

// Prints one queued job whole, from where a carrier before may have stopped.
void Print(const std::string& folder, const QueuedJob& job) {
  const HostFile in = OpenForReading(SpoolFilePath(folder, job.id));
  if (!in.Valid()) {
    RemoveQueuedJob(folder, job.id);
    return;
  }
  PortOutput port(job.targetHostPath, false);
  if (!port.Open()) return MarkFailed(folder, job.id, GetLastError());
  const std::optional<uint64_t> resumed = PrintedSoFar(job, port);
  if (!resumed) return MarkFailed(folder, job.id, kErrorWriteFault);
  uint64_t printed = *resumed;
  if (!RecordProgress(folder, job.id, printed, port) || !SeekTo(in.Get(), printed)) return;
  std::vector<char> piece(kPieceSize);
  bool ok = true;
  while (ok) {
    const ssize_t n = ReadFull(in.Get(), piece.data(), piece.size());
    if (n <= 0) {
      ok = n == 0 || Fail(kErrorReadFault);
      break;
    }
    ok = port.Write(piece.data(), static_cast<size_t>(n)) && port.Flush();
    printed += static_cast<uint64_t>(n);
    if (ok && PieceSentHook()) PieceSentHook()();
    if (ok && !RecordProgress(folder, job.id, printed, port)) return;
  }
  ok = port.Close() && ok;
  if (ok) {
    RemoveQueuedJob(folder, job.id);
  } else {
    MarkFailed(folder, job.id, GetLastError());
  }
}

void Carry(const std::string& folder, const std::string& printerName,
           std::unique_ptr<PrinterLock> lock) {
  for (;;) {
    uint32_t last = 0;
    while (const auto job = NextToPrint(folder, printerName)) {
      // A job still being written holds up those behind it; one that stays where it is after
      // printing could not be taken off the queue (the store cannot be written).
      if (job->state == kJobSpooling || job->id == last) break;
      last = job->id;
      Print(folder, *job);
    }
    lock.reset();
    // A job that became ready while the lock was held: its writer found the lock taken.
    const auto next = NextToPrint(folder, printerName);
    if (!next || next->state == kJobSpooling) return;
    lock = PrinterLock::TryTake(folder, printerName);
    if (!lock) return;
  }
}

// The carrier threads of this process; the process waits for them when it ends.
class Carriers {
 public:
  static Carriers& Get() {
    static Carriers carriers;
    return carriers;
  }
  ~Carriers() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Carrier& carrier : carriers_) carrier.thread.join();
  }
  void Start(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = carriers_.begin(); it != carriers_.end();) {
      if (*it->done) {
        it->thread.join();
        it = carriers_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    carriers_.push_back({std::thread([work = std::move(work), done] {
                           work();
                           *done = true;
                         }),
                         done});
  }

 private:
  struct Carrier {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::list<Carrier> carriers_;
};

}  // namespace

std::unique_ptr<PrinterLock> PrinterLock::TryTake(const std::string& queueFolder,
                                                  const std::string& printerName) {
  const std::string path = queueFolder + "/" + LockFileName(printerName);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<PrinterLock>(new PrinterLock(fd));
}

PrinterLock::~PrinterLock() { ::close(fd_); }  // closing releases the lock

std::string QueueFolder() {
  const std::string folder = RootPath("spool/queue");
  ::mkdir(folder.c_str(), 0777);
  return folder;
}

std::string SpoolFilePath(const std::string& queueFolder, uint32_t id) {
  return queueFolder + "/J" + std::to_string(id) + ".SPL";
}

uint32_t NewJobId(const std::string& queueFolder) {
  uint32_t id = 0;
  EditQueue(queueFolder, [&](StoreRecords& records) {
    StoreRecord* counter = nullptr;
    for (StoreRecord& record : records) {
      if (!IsJob(record)) counter = &record;
    }
    if (counter == nullptr) {
      records.insert(records.begin(), StoreRecord{kCounterSection, {}});
      counter = &records.front();
    }
    id = std::max<uint32_t>(1, static_cast<uint32_t>(Number(*counter, "NextId")));
    counter->Set("NextId", std::to_string(id + 1));
    return true;
  });
  return id;
}

bool AddQueuedJob(const std::string& queueFolder, const QueuedJob& job) {
  return EditQueue(queueFolder, [&](StoreRecords& records) {
    records.push_back(ToRecord(job));
    return true;
  });
}

bool HasQueuedJobs(const std::string& queueFolder, const std::string& printerName) {
  for (const StoreRecord& record : ReadQueue(queueFolder)) {
    if (IsJob(record) && EqualsNoCase(record.Get("Printer"), printerName)) return true;
  }
  return false;
}

std::optional<QueuedJob> FindQueuedJob(const std::string& queueFolder, uint32_t id) {
  const std::string section = JobSection(id);
  for (const StoreRecord& record : ReadQueue(queueFolder)) {
    if (EqualsNoCase(record.section, section)) return FromRecord(record);
  }
  return std::nullopt;
}

bool SetQueuedJobState(const std::string& queueFolder, uint32_t id, const std::string& state,
                       uint64_t size) {
  return EditJob(queueFolder, id, [&](QueuedJob& job) {
    job.state = state;
    job.size = size;
  });
}

bool SetQueuedJobPaused(const std::string& queueFolder, uint32_t id, bool paused) {
  return EditJob(queueFolder, id, [&](QueuedJob& job) { job.paused = paused; });
}

bool RemoveQueuedJob(const std::string& queueFolder, uint32_t id) {
  // The file goes first: a record without its file is dropped by the next carrier.
  ::unlink(SpoolFilePath(queueFolder, id).c_str());
  return EditQueue(queueFolder, [&](StoreRecords& records) {
    StoreRecord* record = FindJob(records, id);
    if (record == nullptr) return false;
    records.erase(records.begin() + (record - records.data()));
    return true;
  });
}

JobInfo2 QueuedJobRecord(const QueuedJob& job) {
  JobInfo2 info;
  info.jobId = job.id;
  info.printerName = job.printerName;
  info.document = job.document;
  info.driverName = job.driverName;
  info.dataType = kDataTypeRaw;
  info.printProcessor = kPrintProcessorWinPrint;
  info.priority = 1;
  info.position = 1;
  const uint64_t waiting = job.size > job.printed ? job.size - job.printed : 0;
  if (job.state == kJobSpooling) {
    info.status = kJobStatusSpooling;
    info.size = static_cast<uint32_t>(std::min<uint64_t>(job.size, UINT32_MAX));
  } else if (job.state == kJobFailed) {
    info.status = kJobStatusPrinted | kJobStatusError;
  } else {
    info.status = job.state == kJobPrinting ? kJobStatusPrinting : 0;
    info.size = static_cast<uint32_t>(std::min<uint64_t>(waiting, UINT32_MAX));
  }
  if (job.paused) info.status |= kJobStatusPaused;
  return info;
}

void CarryQueueOn(const std::string& queueFolder, const std::string& printerName,
                  std::unique_ptr<PrinterLock> lock) {
  auto held = std::make_shared<std::unique_ptr<PrinterLock>>(std::move(lock));
  Carriers::Get().Start(
      [queueFolder, printerName, held] { Carry(queueFolder, printerName, std::move(*held)); });
}

void SetPieceSentHook(std::function<void()> hook) { PieceSentHook() = std::move(hook); }

void TryCarryQueueOn(const std::string& queueFolder, const std::string& printerName) {
  if (auto lock = PrinterLock::TryTake(queueFolder, printerName)) {
    CarryQueueOn(queueFolder, printerName, std::move(lock));
  }
}

}  // namespace platform
