// What the default queue callback shows while a file queue is committed, and the one question
// it asks: what to do about a copy that failed. A windowed layer implements it and puts it in
// CopyProgressDisplaySlot(); the production display shows nothing and gives up at the first
// failed copy.
#pragma once

#include <cstdint>

#include "platform/ServiceSlot.h"
#include "platform/setupapi/SetupApi.h"

namespace platform {

enum class CopyErrorDecision { kRetry, kSkip, kAbort };

class CopyProgressDisplay {
 public:
  virtual ~CopyProgressDisplay() = default;

  virtual void QueueStarted(WindowHandle owner) = 0;
  virtual void CopyStarted(const FilePaths& paths) = 0;
  virtual void CopyEnded(const FilePaths& paths) = 0;
  virtual CopyErrorDecision CopyFailed(const FilePaths& paths) = 0;
  virtual void QueueEnded(bool succeeded) = 0;
};

// The display that SetupInitDefaultQueueCallback gives its contexts. Whoever puts one in place
// keeps it alive while queues are committed.
ServiceSlot<CopyProgressDisplay>& CopyProgressDisplaySlot();

}  // namespace platform
