// The default queue callback: shows the commit on an optional progress display and answers as
// the system's own callback does (see SetupApi.h).
#pragma once

#include <cstdint>

#include "platform/setupapi/CopyProgressDisplay.h"
#include "platform/setupapi/SetupApi.h"

namespace platform {

struct DefaultQueueContext {
  WindowHandle owner = 0;
  CopyProgressDisplay* display = nullptr;  // none: nothing shown, a failed copy aborts
};

uint32_t AnswerDefault(DefaultQueueContext* context, uint32_t notification, const FilePaths* paths,
                       std::uintptr_t param);

}  // namespace platform
