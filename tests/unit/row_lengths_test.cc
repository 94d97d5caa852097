#include "widgets/row_lengths.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace vhtool {
namespace {

// Pushes and pops in an order that keeps the queue's bytes running round the end of its storage
// while it grows, with short lengths and long ones (which take five bytes) mixed, against a
// plain queue.
TEST(RowLengths, GivesBackTheLengthsInTheOrderTheyCame) {
  std::mt19937 random(11);
  const std::uint32_t lengths[] = {0, 1, 9, 254, 255, 256, 70000, 0xFFFFFFFFu};
  RowLengths rows;
  std::deque<std::uint32_t> model;
  for (int step = 0; step < 200000; ++step) {
    // Pushes win more often, so the queue grows to thousands of rows while it turns over.
    if (model.empty() || random() % 5 < 3) {
      const std::uint32_t length = lengths[random() % std::size(lengths)];
      rows.Push(length);
      model.push_back(length);
    } else {
      ASSERT_EQ(rows.PopFront(), model.front()) << "step " << step;
      model.pop_front();
    }
    ASSERT_EQ(rows.size(), model.size());
  }
  while (!model.empty()) {
    ASSERT_EQ(rows.PopFront(), model.front());
    model.pop_front();
  }
  EXPECT_TRUE(rows.empty());
  rows.Push(3);
  rows.Release();
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace vhtool
