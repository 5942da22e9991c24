#include "platform/setupapi/DefaultQueueCallback.h"

#include <atomic>

#include "platform/ErrorCodes.h"

namespace platform {

namespace {

std::atomic<CopyProgressDisplay*> defaultDisplay{nullptr};

uint32_t AnswerCopyError(CopyProgressDisplay* display, const FilePaths& paths) {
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

void SetDefaultProgressDisplay(CopyProgressDisplay* display) { defaultDisplay.store(display); }

CopyProgressDisplay* DefaultProgressDisplay() { return defaultDisplay.load(); }

uint32_t AnswerDefault(DefaultQueueContext* context, uint32_t notification, const FilePaths* paths,
                       std::uintptr_t param) {
  CopyProgressDisplay* display = context != nullptr ? context->display : nullptr;
  const bool hasPaths = paths != nullptr;
  switch (notification) {
    case kNotifyStartQueue:
      if (display != nullptr) display->QueueStarted(context->owner);
      return 1;
    case kNotifyEndQueue:
      if (display != nullptr) display->QueueEnded(param != 0);
      return 0;
    case kNotifyStartCopy:
      if (display != nullptr && hasPaths) display->CopyStarted(*paths);
      return kFileOpDoIt;
    case kNotifyEndCopy:
      if (display != nullptr && hasPaths) display->CopyEnded(*paths);
      return kErrorSuccess;
    case kNotifyCopyError:
      return hasPaths ? AnswerCopyError(display, *paths) : kFileOpAbort;
    default:
      return 0;
  }
}

}  // namespace platform
