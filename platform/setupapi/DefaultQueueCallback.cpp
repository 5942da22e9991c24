/*
 * Turns queue-commit notifications into calls on a CopyProgressDisplay and into the answers
 * FileQueue::Commit expects, with a display that shows nothing and aborts as the slot's default.
 */
#include "platform/setupapi/DefaultQueueCallback.h"

#include "platform/ErrorCodes.h"

namespace platform {

namespace {

class NoProgressDisplay : public CopyProgressDisplay {
 public:
  void QueueStarted(WindowHandle) override {}
  void CopyStarted(const FilePaths&) override {}
  void CopyEnded(const FilePaths&) override {}
  CopyErrorDecision CopyFailed(const FilePaths&) override { return CopyErrorDecision::kAbort; }
  void QueueEnded(bool) override {}
};

uint32_t AnswerCopyError(CopyProgressDisplay* display, const FilePaths& paths) {
  // No display, as with a null context, means a failed copy aborts the commit.
  if (display == nullptr) return kFileOpAbort;
  switch (display->CopyFailed(paths)) {
    case CopyErrorDecision::kRetry:
      return kFileOpRetry;
    case CopyErrorDecision::kSkip:
      return kFileOpSkip;
    case CopyErrorDecision::kAbort:
      break;
  }
  return kFileOpAbort;
}

}  // namespace

ServiceSlot<CopyProgressDisplay>& CopyProgressDisplaySlot() {
  static NoProgressDisplay none;
  static ServiceSlot<CopyProgressDisplay> slot(none);
  return slot;
}

uint32_t AnswerDefault(DefaultQueueContext* context, uint32_t notification, const FilePaths* paths,
                       std::uintptr_t param) {
  CopyProgressDisplay* display = context != nullptr ? context->display : nullptr;
  const bool hasPaths = paths != nullptr;
  switch (notification) {
    case kNotifyStartQueue:
      if (display != nullptr) display->QueueStarted(context->owner);
      // Nonzero lets Commit go on; 0 would make it fail with the cancelled error.
      return 1;
    case kNotifyEndQueue:
      // Commit passes 1 here only when every copy succeeded.
      if (display != nullptr) display->QueueEnded(param != 0);
      return 0;
    case kNotifyStartCopy:
      if (display != nullptr && hasPaths) display->CopyStarted(*paths);
      return kFileOpDoIt;
    case kNotifyEndCopy:
      if (display != nullptr && hasPaths) display->CopyEnded(*paths);
      // Any other value would make CommitOne stop the queue with that value as the error.
      return kErrorSuccess;
    case kNotifyCopyError:
      // A copy error without paths gives the display nothing to ask about, so it aborts.
      return hasPaths ? AnswerCopyError(display, *paths) : kFileOpAbort;
    default:
      return 0;
  }
}

}  // namespace platform
