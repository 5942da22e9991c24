// One raw job of the embedded spooler, printed directly: each write passes its bytes on to the
// port's target through a PortOutput (a 64 KB buffer passed on when full and when the job ends,
// is aborted or is cancelled), so memory use does not grow with the job. The job lives in the
// process that started it; once ended it has left the queue.
//
// The "Spooler" service is checked whenever the buffer is passed on rather than on every write.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/spooler/Ports.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerService.h"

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
  };

  explicit SpoolerJob(Start start);

  // False with 63 once the job was cancelled, or with the error of the target.
  bool Write(const void* data, uint32_t count);
  // Passes on the rest and closes the target; the job is then over.
  bool Finish();
  // Ends the job from outside its writer (SetJob); later writes fail with 63.
  void Cancel();
  // Sets or clears the paused bit of the record; a direct job goes on regardless.
  void SetPaused(bool paused);

  uint32_t Id() const { return start_.id; }
  const std::string& PrinterName() const { return start_.printerName; }
  JobInfo2 Record() const;

 private:
  bool PassOn(size_t coming);

  const Start start_;
  const std::chrono::steady_clock::time_point started_;
  const SystemTime submitted_;
  mutable std::mutex mutex_;
  const SpoolerServiceWatch service_;
  PortOutput output_;
  uint64_t size_ = 0;
  uint32_t status_ = kJobStatusPrinting;
  bool over_ = false;
};

}  // namespace platform
