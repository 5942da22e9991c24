// Where a program finds a service: the production implementation unless something has put a
// replacement in its place. The Qt layer puts its hosts in place this way, and a test its
// doubles; a replacement made inside another one hands the slot back to it when it ends, so an
// outer double stays in place after an inner scope.
//
//   testsupport::ScriptedMessageBoxes boxes;
//   platform::ScopedServiceReplacement installed(MessageBoxHostSlot(), boxes);
//
// Reading the slot is safe from any thread; whoever puts a replacement in place keeps it alive
// until it is taken out again.
#pragma once

#include <atomic>
#include <type_traits>

namespace platform {

template <typename Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(Service& production) : production_(production) {}

  Service& Get() const {
    Service* replacement = replacement_.load(std::memory_order_acquire);
    return replacement != nullptr ? *replacement : production_;
  }
  // Puts `replacement` in place (nullptr: the production implementation) and returns the
  // replacement that was in place before (nullptr: none).
  Service* Replace(Service* replacement) {
    return replacement_.exchange(replacement, std::memory_order_acq_rel);
  }

 private:
  Service& production_;
  std::atomic<Service*> replacement_{nullptr};
};

// Puts a replacement in place for the lifetime of the guard, then the one it found. Guards of
// one slot end in the reverse order of their start, as nested scopes do.
template <typename Service>
class ScopedServiceReplacement {
 public:
  ScopedServiceReplacement(ServiceSlot<Service>& slot, std::type_identity_t<Service>& replacement)
      : slot_(slot), previous_(slot.Replace(&replacement)) {}
  ~ScopedServiceReplacement() { slot_.Replace(previous_); }
  ScopedServiceReplacement(const ScopedServiceReplacement&) = delete;
  ScopedServiceReplacement& operator=(const ScopedServiceReplacement&) = delete;

 private:
  ServiceSlot<Service>& slot_;
  Service* const previous_;
};

}  // namespace platform
