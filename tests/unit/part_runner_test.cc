#include "base/part_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace vhtool {
namespace {

// Every part runs once a round, each on a thread of its own, part 0 on the caller's; a round
// ends only once all of them have.
TEST(PartRunnerTest, RunsEveryPartOnceARoundEachOnItsOwnThread) {
  for (const std::size_t helpers : {0u, 1u, 4u}) {
    SCOPED_TRACE(helpers);
    PartRunner runner(helpers);
    ASSERT_EQ(runner.Parts(), helpers + 1);
    std::vector<int> runs(runner.Parts(), 0);
    std::vector<std::thread::id> threads(runner.Parts());
    for (int round = 1; round <= 50; ++round) {
      runner.Run([&](std::size_t part) {
        ++runs[part];
        threads[part] = std::this_thread::get_id();
      });
      for (const int count : runs) ASSERT_EQ(count, round);
    }
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    for (std::size_t i = 1; i < threads.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(threads[i], threads[j]);
    }
  }
}

TEST(PartRunnerTest, WhatAPartThrowsIsThrownOnceTheRoundHasEndedAndTheRunnerGoesOn) {
  PartRunner runner(3);
  for (const std::size_t failing : {0u, 2u}) {
    std::vector<int> runs(runner.Parts(), 0);
    EXPECT_THROW(runner.Run([&](std::size_t part) {
      ++runs[part];
      if (part == failing) throw std::runtime_error("part failed");
    }),
                 std::runtime_error);
    for (const int count : runs) EXPECT_EQ(count, 1);
  }
  int total = 0;
  std::vector<int> runs(runner.Parts(), 0);
  EXPECT_NO_THROW(runner.Run([&](std::size_t part) { runs[part] = 1; }));
  for (const int count : runs) total += count;
  EXPECT_EQ(total, 4);
}

}  // namespace
}  // namespace vhtool
