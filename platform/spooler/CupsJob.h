// One raw job sent to a CUPS queue: Create-Job, then one document of format
// application/vnd.cups-raw streamed over a connection of its own.
//
// The programs write in small blocks (512 bytes); they are gathered and sent in blocks of
// kCupsBlockSize, since one request write per small block costs far more than the bytes.
// A write that fails or times out fails the job: libcups may answer "continue" for a write that
// the time limit cut short, so the connection's error state is checked after every block too.
// A job cancelled from outside while its document still arrives is not told by the writes at
// all, so its state is read at most once a second while writing and always before the job counts
// as sent: a cancelled or aborted job fails with 63. Chosen here: a job that ends without a
// single byte is cancelled at the scheduler, which takes no empty document, and counts as done.
//
// A job that is cancelled while the scheduler stalls is cancelled all the same: the request
// reaches the scheduler whole and takes effect when it goes on (CupsConnection.h). Chosen here:
// a job whose process ends before it could ask (killed, or ended by a second Ctrl-C within the
// moment an aborted write takes to give up) is left to the scheduler rather than to a helper
// process or to a later run: its document never arrived whole, so the scheduler keeps none of
// it and never prints it, holds no other job back for it, and ends it by itself as aborted once
// its multiple-operation time-out has passed (MultipleOperationTimeout, 900 s by default).
//
// No lock is held across a call to the scheduler: a write may wait a whole time limit, and a
// cancel, a mark or a byte count from another thread must not wait with it. The lock guards the
// job's state alone; one sender at a time owns the connection and the pending bytes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/spooler/CupsConnection.h"

namespace platform {

class CupsJob {
 public:
  static constexpr size_t kCupsBlockSize = 64 * 1024;

  // Creates the job on `queue` and opens its document; nullptr with the last error set.
  static std::unique_ptr<CupsJob> Start(const std::string& queue, const std::string& document);
  ~CupsJob();

  uint32_t Id() const { return id_; }
  const std::string& Queue() const { return queue_; }
  uint64_t Bytes() const;

  // False with the last error set: 63 once the job is cancelled, 1722 when the scheduler fails.
  bool Write(const void* data, uint32_t count);
  // Sends the rest and closes the document; false unless the scheduler has the whole job.
  bool Finish();
  // Cancels the job at the scheduler and drops the document.
  void Cancel();
  // Marks the job as cancelled by someone else; later writes fail with 63.
  void MarkCancelled();

 private:
  CupsJob(std::string queue, uint32_t id);
  // Waits until no other thread sends and takes the connection; false with the last error set
  // when the job can take no more bytes.
  bool BeginSending(std::unique_lock<std::mutex>& lock);
  // Gives the connection back; false with the last error set when the job was cancelled meanwhile.
  bool EndSending(std::unique_lock<std::mutex>& lock, bool sent);
  // The calls below run while this thread sends, without the lock.
  bool SendBlock(const char* data, size_t count);
  bool SendPending();
  // Keeps small writes until a block is full; sends a block-sized write as it stands.
  bool Gather(const char* bytes, uint32_t count);
  // Closes the document; false unless the scheduler has the whole job.
  bool SendEnd();
  void MarkFailed();
  // False with 63 when the scheduler has cancelled or aborted the job.
  bool StillWanted();

  const std::string queue_;
  const uint32_t id_;
  CupsConnection connection_;
  mutable std::mutex mutex_;
  std::condition_variable senderDone_;
  bool sending_ = false;  // a thread owns the connection and the pending bytes
  uint64_t bytes_ = 0;
  bool open_ = false;  // the document is being sent
  bool cancelled_ = false;
  bool failed_ = false;
  // Owned by the sending thread.
  std::vector<char> pending_;
  std::chrono::steady_clock::time_point lastCheck_;
};

// Whether the job has been cancelled or aborted at the scheduler (false when it cannot be read).
bool CupsJobCancelled(uint32_t id);
// Cancel-Job; false with the last error set.
bool CancelCupsJob(uint32_t id);

}  // namespace platform
