// Calls handed from workers to one serving thread run there, one at a time, each worker waiting
// for its own call; what a call throws reaches the worker that handed it over.
#include "classlib/HandedOverCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(HandedOverCalls, CallsRunOnTheServingThreadAndEachWorkerWaitsForItsOwn) {
  HandedOverCalls calls;
  const std::thread::id serving = std::this_thread::get_id();
  constexpr int kWorkers = 4;
  std::atomic<int> finished{0};
  std::vector<int> ranOnServingThread(kWorkers, 0);  // written only by the serving thread
  std::vector<int> seenAfterReturn(kWorkers, -1);
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&, i] {
      calls.HandOver([&, i] { ranOnServingThread[i] = std::this_thread::get_id() == serving; });
      seenAfterReturn[i] = ranOnServingThread[i];  // the call has run when HandOver returns
      ++finished;
      calls.Wake();
    });
  }
  calls.ServeUntil([&] { return finished.load() == kWorkers; });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(ranOnServingThread, std::vector<int>(kWorkers, 1));
  EXPECT_EQ(seenAfterReturn, std::vector<int>(kWorkers, 1));
}

TEST(HandedOverCalls, WhatACallThrowsReachesTheWorkerThatHandedItOver) {
  HandedOverCalls calls;
  std::atomic<bool> caught{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      calls.HandOver([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error& error) {
      caught = std::string(error.what()) == "refused";
    }
    done = true;
    calls.Wake();
  });
  calls.ServeUntil([&] { return done.load(); });
  worker.join();
  EXPECT_TRUE(caught);
}

TEST(HandedOverCalls, ServingForAWhileRunsWhatWasHandedOverMeanwhile) {
  HandedOverCalls calls;
  int runs = 0;
  std::thread worker([&] { calls.HandOver([&] { ++runs; }); });
  while (runs == 0) calls.ServeFor(std::chrono::milliseconds(50));
  worker.join();
  EXPECT_EQ(runs, 1);
}

}  // namespace
