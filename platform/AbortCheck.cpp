#include "platform/AbortCheck.h"

#include <utility>

namespace platform {

namespace {

thread_local std::function<bool()> threadCheck;

}  // namespace

ScopedAbortCheck::ScopedAbortCheck(std::function<bool()> aborted)
    : previous_(std::exchange(threadCheck, std::move(aborted))) {}

ScopedAbortCheck::~ScopedAbortCheck() { threadCheck = std::move(previous_); }

bool AbortRequested() { return threadCheck && threadCheck(); }

}  // namespace platform
