// Where a program finds a platform service: the production implementation unless a test has put
// a double in its place.
#pragma once

#include <atomic>

namespace platform {

template <typename Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(Service& production) : production_(production) {}

  Service& Get() const {
    Service* replacement = replacement_.load(std::memory_order_acquire);
    return replacement != nullptr ? *replacement : production_;
  }
  // nullptr restores the production implementation.
  void Replace(Service* replacement) { replacement_.store(replacement, std::memory_order_release); }

 private:
  Service& production_;
  std::atomic<Service*> replacement_{nullptr};
};

// Puts a double in place for the lifetime of the guard.
template <typename Service>
class ScopedServiceReplacement {
 public:
  ScopedServiceReplacement(ServiceSlot<Service>& slot, Service& replacement) : slot_(slot) {
    slot_.Replace(&replacement);
  }
  ~ScopedServiceReplacement() { slot_.Replace(nullptr); }
  ScopedServiceReplacement(const ScopedServiceReplacement&) = delete;
  ScopedServiceReplacement& operator=(const ScopedServiceReplacement&) = delete;

 private:
  ServiceSlot<Service>& slot_;
};

}  // namespace platform
