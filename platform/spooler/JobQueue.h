// The embedded spooler's queue: one job at a time per printer, for every process of the root.
//
// A job that begins to print takes its printer's lock (a lock file in spool/queue/, named by a
// hash of the printer's name, never by the name itself), without waiting for it. When it gets the
// lock and no job of the printer waits, it prints directly: its bytes pass to the port as they
// are written. Otherwise it is queued: its bytes go to a spool file (spool/queue/J<id>.SPL),
// so memory stays flat, and its record to spool/queue/queue.ini, in the order jobs were queued:
//
//   [Job7] Id=7  Printer=Office  Document=...  Target=<port's host path>  Owner=<pid>
//          State=spooling|ready|printing|failed  Size=<bytes spooled>  Printed=<bytes printed>
//          Sending=1  PortAt=<the port's length before the piece under way>   (while printing)
//
// No call waits for another job. The queue is carried on by whoever finds the printer's lock free
// when there is something to print:
//
// - the job ahead, when it ends (EndDocPrinter, AbortPrinter, ClosePrinter, SetJob cancel): it
//   keeps the lock and hands it to a carrier;
// - a queued job, when its writer ends it (EndDocPrinter), if the lock is free;
// - a follower of a queued job (GetJob), if the lock is free: so a queue whose carrier's process
//   ended goes on.
//
// A carrier is a thread of the process that took the lock. It prints the printer's ready jobs in
// order, each whole, stops at a job still being written, lets the lock go and looks once more
// (a job that became ready while it held the lock is then carried on by it or by its writer).
// A process does not end before its carriers have finished (their threads are joined as the
// process exits), so the job ahead's process carries the queue on even when it ends at once.
// A carrier records its progress in the record after every piece it prints, so a carrier that
// is killed leaves the rest of the job to the next one. Every byte reaches the port once or the
// job fails: the record also says that a piece may be under way and how long the port was before
// it. A carrier killed between sending a piece and recording it leaves that note; the next one
// takes the port's own length (a file port, after an fsync) as what arrived and goes on from
// there. A device cannot tell what it took, so such a job fails rather than resend the piece.
//
// A queued job's record stays readable while it waits: its size is the bytes not yet printed,
// no printed bit, no pages. Cancelling it removes the record and its spool file. A job whose
// writer's process is gone before the job was ended is dropped. A queued job that its port
// refuses is reported once as printed with the error bit (0x82), then leaves the queue.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/spooler/Spooler.h"

namespace platform {

// Lock of one printer, held for as long as the object lives.
class PrinterLock {
 public:
  // The lock if no one holds it, else nullptr; never waits.
  static std::unique_ptr<PrinterLock> TryTake(const std::string& queueFolder,
                                              const std::string& printerName);
  ~PrinterLock();
  PrinterLock(const PrinterLock&) = delete;
  PrinterLock& operator=(const PrinterLock&) = delete;

 private:
  explicit PrinterLock(int fd) : fd_(fd) {}
  int fd_;
};

inline constexpr const char* kJobSpooling = "spooling";
inline constexpr const char* kJobReady = "ready";
inline constexpr const char* kJobPrinting = "printing";
inline constexpr const char* kJobFailed = "failed";

struct QueuedJob {
  uint32_t id = 0;
  std::string printerName;
  std::string document;
  std::string driverName;
  std::string targetHostPath;
  pid_t owner = 0;
  std::string state = kJobSpooling;
  uint64_t size = 0;
  uint64_t printed = 0;
  uint32_t error = 0;
  bool paused = false;
  bool sending = false;  // a piece may be under way
  uint64_t portAt = 0;   // the port's length before it, when the port is a file
};

// Host paths of the queue's folder (spool/queue, made on first use) and of a job's spool file.
std::string QueueFolder();
std::string SpoolFilePath(const std::string& queueFolder, uint32_t id);

// A job id unique among all processes of the root, one above the last; 0 on failure.
uint32_t NewJobId(const std::string& queueFolder);

bool AddQueuedJob(const std::string& queueFolder, const QueuedJob& job);
bool HasQueuedJobs(const std::string& queueFolder, const std::string& printerName);
std::optional<QueuedJob> FindQueuedJob(const std::string& queueFolder, uint32_t id);
// Sets the state and size of a job that is still queued; false when it is gone.
bool SetQueuedJobState(const std::string& queueFolder, uint32_t id, const std::string& state,
                       uint64_t size);
bool SetQueuedJobPaused(const std::string& queueFolder, uint32_t id, bool paused);
// Removes the record and the spool file; false when the record was gone already.
bool RemoveQueuedJob(const std::string& queueFolder, uint32_t id);

// The record of a queued job as the spooler hands it out.
JobInfo2 QueuedJobRecord(const QueuedJob& job);

// Hands the held lock of the printer to a carrier thread, which prints what waits.
void CarryQueueOn(const std::string& queueFolder, const std::string& printerName,
                  std::unique_ptr<PrinterLock> lock);
// Starts a carrier when the printer's lock is free.
void TryCarryQueueOn(const std::string& queueFolder, const std::string& printerName);

// For tests of a carrier that dies: called after each piece has reached the port and before it
// is recorded as printed.
void SetPieceSentHook(std::function<void()> hook);

}  // namespace platform
