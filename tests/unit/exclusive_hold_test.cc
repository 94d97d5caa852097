#include "exec/exclusive_hold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

#include "base/unique_fd.h"
#include "exec/exclusive_name.h"

namespace vhtool {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A stack of this test process alone, so that tests running side by side never meet.
std::string OwnStack(std::string_view test) {
  return "unit-test-" + std::to_string(::getpid()) + "-" + std::string(test);
}

// Who this process is, as a holder that is this process is told.
ExclusiveHolder Ourselves() { return HolderFromKernel(::getpid(), ::getuid()); }

// Claims until the claim holds or `timeout` has passed; the last claim.
ExclusiveClaim ClaimWithin(std::string_view stack, std::string_view name, milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    ExclusiveClaim claim = ClaimExclusive(stack, name);
    if (claim.hold.Holds() || steady_clock::now() >= deadline) return claim;
    pollfd none{};
    ::poll(&none, 0, 10);
  }
}

TEST(ExclusiveHoldTest, ASecondClaimIsRefusedWithTheHoldersProcessUserAndTime) {
  const std::string stack = OwnStack("second");
  const std::time_t before = std::time(nullptr);
  ExclusiveClaim first = ClaimExclusive(stack, "restart");
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(first.hold.Holds()) << first.error.value_or("");
  EXPECT_FALSE(first.heldBy);

  const ExclusiveClaim second = ClaimExclusive(stack, "restart");
  EXPECT_FALSE(second.hold.Holds());
  EXPECT_EQ(second.error, std::nullopt);
  ASSERT_TRUE(second.heldBy);
  EXPECT_EQ(second.heldBy->pid, ::getpid());
  EXPECT_EQ(second.heldBy->user, Ourselves().user);
  ASSERT_TRUE(second.heldBy->since);
  EXPECT_GE(*second.heldBy->since, before);
  EXPECT_LE(*second.heldBy->since, after);

  // Another name, and the same name of another stack, are free all the while.
  EXPECT_TRUE(ClaimExclusive(stack, "upgrade").hold.Holds());
  EXPECT_TRUE(ClaimExclusive(stack + "-other", "restart").hold.Holds());
}

TEST(ExclusiveHoldTest, TheNameIsFreeOnceTheHoldIsReleasedOrGone) {
  const std::string stack = OwnStack("released");
  ExclusiveClaim first = ClaimExclusive(stack, "restart");
  ASSERT_TRUE(first.hold.Holds());
  first.hold.Release();
  EXPECT_FALSE(first.hold.Holds());
  {
    ExclusiveClaim again = ClaimExclusive(stack, "restart");
    ASSERT_TRUE(again.hold.Holds());
    ExclusiveHold moved = std::move(again.hold);
    EXPECT_TRUE(ClaimExclusive(stack, "restart").heldBy);
  }
  EXPECT_TRUE(ClaimExclusive(stack, "restart").hold.Holds());
}

TEST(ExclusiveHoldTest, TheNameIsFreeAfterTheHoldingProcessIsKilled) {
  const std::string stack = OwnStack("killed");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    const ExclusiveClaim claim = ClaimExclusive(stack, "restart");
    const char told = claim.hold.Holds() ? 'y' : 'n';
    if (::write(ready[1], &told, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  const UniqueFd readyRead(ready[0]);
  pollfd event{readyRead.Get(), POLLIN, 0};
  ASSERT_EQ(::poll(&event, 1, 10000), 1);
  char told = 0;
  ASSERT_EQ(::read(readyRead.Get(), &told, 1), 1);
  ASSERT_EQ(told, 'y');

  const ExclusiveClaim refused = ClaimExclusive(stack, "restart");
  ASSERT_TRUE(refused.heldBy);
  EXPECT_EQ(refused.heldBy->pid, child);

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(ClaimWithin(stack, "restart", milliseconds(5000)).hold.Holds());
}

// A socket at the name's address, made as anyone could make one.
UniqueFd Squat(std::string_view stack, std::string_view name, bool listening) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const std::string address = ExclusiveAddress(stack, name);
  sockaddr_un un{};
  un.sun_family = AF_UNIX;
  std::memcpy(un.sun_path + 1, address.data(), address.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&un), length), 0);
  if (listening) {
    EXPECT_EQ(::listen(fd.Get(), 4), 0);
  }
  return fd;
}

TEST(ExclusiveHoldTest, AHolderThatNeverAnswersIsToldByTheKernelAloneWithinTheWait) {
  const std::string stack = OwnStack("silent");
  const UniqueFd silent = Squat(stack, "restart", true);
  const auto startedAt = steady_clock::now();
  const ExclusiveClaim claim = ClaimExclusive(stack, "restart", milliseconds(100));
  const auto waited = steady_clock::now() - startedAt;
  ASSERT_TRUE(claim.heldBy);
  EXPECT_EQ(claim.heldBy->pid, ::getpid());
  EXPECT_EQ(claim.heldBy->user, Ourselves().user);
  EXPECT_EQ(claim.heldBy->since, std::nullopt);
  // Not a measure of speed: a claim that waited for the answer would never come back.
  EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(ExclusiveHoldTest, ANameBoundWithoutListeningIsHeldByNobodyKnown) {
  const std::string stack = OwnStack("bound");
  const UniqueFd bound = Squat(stack, "restart", false);
  const ExclusiveClaim claim = ClaimExclusive(stack, "restart");
  EXPECT_FALSE(claim.hold.Holds());
  ASSERT_TRUE(claim.heldBy);
  EXPECT_EQ(InUseText(*claim.heldBy), "in use");
}

TEST(ExclusiveHoldTest, TheHoldIsNotInheritedByACommand) {
  const std::string stack = OwnStack("inherited");
  ExclusiveClaim claim = ClaimExclusive(stack, "restart");
  ASSERT_TRUE(claim.hold.Holds());
  // A command that goes on after the hold is released, until its input ends: once the hold is
  // released, only a descriptor leaked into it could keep the name.
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  const UniqueFd inputRead(input[0]);
  UniqueFd inputWrite(input[1]);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(inputRead.Get(), STDIN_FILENO);
    ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  claim.hold.Release();
  const ExclusiveClaim after = ClaimWithin(stack, "restart", milliseconds(5000));
  inputWrite.Reset();
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(after.hold.Holds());
}

}  // namespace
}  // namespace vhtool
