#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Service {
 public:
  explicit Service(std::string name) : name_(std::move(name)) {}
  virtual ~Service() = default;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// A test double is usually a class of its own, put in place under its service's name.
class Double : public Service {
 public:
  using Service::Service;
};

TEST(ServiceSlot, AnInnerScopeHandsTheSlotBackToTheOuterReplacement) {
  Service production("production");
  Double outer("outer");
  Double inner("inner");
  platform::ServiceSlot<Service> slot(production);
  EXPECT_EQ(slot.Get().Name(), "production");
  {
    platform::ScopedServiceReplacement outerInPlace(slot, outer);
    EXPECT_EQ(slot.Get().Name(), "outer");
    {
      platform::ScopedServiceReplacement innerInPlace(slot, inner);
      EXPECT_EQ(slot.Get().Name(), "inner");
    }
    EXPECT_EQ(slot.Get().Name(), "outer");
  }
  EXPECT_EQ(slot.Get().Name(), "production");
}

// A program's start-up puts its host in place with a plain Replace; a scope opened later (a
// test inside such a program) hands the slot back to that host, and nullptr ends it.
TEST(ServiceSlot, ReplaceReturnsWhatItDisplaced) {
  Service production("production");
  Double host("host");
  Double scoped("scoped");
  platform::ServiceSlot<Service> slot(production);
  EXPECT_EQ(slot.Replace(&host), nullptr);
  {
    platform::ScopedServiceReplacement scopedInPlace(slot, scoped);
    EXPECT_EQ(&slot.Get(), &scoped);
  }
  EXPECT_EQ(&slot.Get(), &host);
  EXPECT_EQ(slot.Replace(nullptr), &host);
  EXPECT_EQ(&slot.Get(), &production);
}

}  // namespace
