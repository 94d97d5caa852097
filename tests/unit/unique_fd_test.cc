/*
 * Checks who closes a descriptor held by UniqueFd after destruction, release, move and reset, by
 * asking the system whether the number is still open.
 */
#include "base/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace vhtool {
namespace {

// F_GETFD changes nothing and fails on a number that is not open.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFdTest, ClosesWhenItGoesButNotAfterRelease) {
  // The numbers are kept outside the block because they are tested after both owners are
  // destroyed.
  int kept = -1;
  int closed = -1;
  {
    UniqueFd released(OpenNull());
    UniqueFd owner(OpenNull());
    kept = released.Get();
    closed = owner.Get();
    ASSERT_TRUE(IsOpen(kept));
    ASSERT_TRUE(IsOpen(closed));
    EXPECT_EQ(released.Release(), kept);
    EXPECT_EQ(released.Get(), -1);
  }
  EXPECT_FALSE(IsOpen(closed));
  EXPECT_TRUE(IsOpen(kept));
  ::close(kept);
}

TEST(UniqueFdTest, MovingHandsTheDescriptorOnAndResetClosesTheOldOne) {
  UniqueFd first(OpenNull());
  const int fd = first.Get();
  UniqueFd second(std::move(first));
  EXPECT_EQ(first.Get(), -1);
  EXPECT_EQ(second.Get(), fd);
  UniqueFd third;
  third = std::move(second);
  EXPECT_EQ(third.Get(), fd);
  EXPECT_TRUE(IsOpen(fd));
  third.Reset();
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_EQ(third.Get(), -1);
}

}  // namespace
}  // namespace vhtool
