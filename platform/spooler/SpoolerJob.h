// One raw job of the embedded spooler.
//
// A job begins to print when it is started: an output-file job opens its file; a port job takes
// its printer through the queue (JobQueue.h): when the printer is free it prints directly and
// opens the port's target at once, so a port that cannot be opened refuses the job; when another
// job has the printer it is queued and writes to its spool file. Either way the bytes pass
// through a PortOutput (a 64 KB buffer passed on when full and when the job ends), so memory use
// does not grow with the job, and every failure of the target is reported no later than the end
// of the job.
//
// A direct job lives in the process that started it and, once ended, has left the queue; it then
// hands the printer on to the jobs that wait. A queued job, once ended, waits in the queue until
// a carrier prints it; its record is read from the queue.
//
// The "Spooler" service is checked whenever the buffer is passed on rather than on every write.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/spooler/JobQueue.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/Spooler.h"

namespace platform {

class SpoolerJob {
 public:
  struct Start {
    uint32_t id = 0;
    std::string printerName;
    std::string driverName;
    std::string document;
    std::string dataType;
    std::string targetHostPath;
    bool replaceTarget = false;  // an output file, not a port
    std::string queueFolder;
  };

  explicit SpoolerJob(Start start);
  ~SpoolerJob();

  // Opens the output file, or takes the printer and opens the port, or queues the job. False
  // with the error of the target (or of the queue).
  bool Begin();
  // False with 63 once the job was cancelled, or with the error of the target.
  bool Write(const void* data, uint32_t count);
  // Passes on the rest and closes the target: a direct job is over, a queued one waits. False
  // when not every byte reached the port (or the spool file).
  bool Finish();
  // Ends the job early (AbortPrinter, SetJob cancel): a direct job passes on what it holds, a
  // queued job leaves the queue with its spool file. Later writes fail with 63.
  void Cancel();
  // Sets or clears the paused bit of the record; the job goes on regardless.
  void SetPaused(bool paused);

  uint32_t Id() const { return start_.id; }
  const std::string& PrinterName() const { return start_.printerName; }
  // True once a queued job has ended and waits to be printed.
  bool Waiting() const;
  // The record; none once a waiting job has left the queue.
  std::optional<JobInfo2> Record();

 private:
  bool PassOn(size_t coming);
  // A direct job that ends hands its printer to a carrier when jobs wait, else lets it go.
  void HandPrinterOn();
  // A queued job that ends early leaves the queue; those behind it may go on.
  void LeaveQueue();

  const Start start_;
  const std::chrono::steady_clock::time_point started_;
  const SystemTime submitted_;
  mutable std::mutex mutex_;
  std::unique_ptr<PortOutput> output_;
  std::unique_ptr<PrinterLock> printer_;  // held while a direct job prints
  bool queued_ = false;
  bool waiting_ = false;
  bool left_ = false;  // a waiting job that has left the queue
  uint64_t size_ = 0;
  uint32_t status_ = kJobStatusPrinting;
  bool over_ = false;
};

}  // namespace platform
