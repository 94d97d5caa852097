#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "base/signals.h"
#include "pages/background_thread.h"

namespace vhtool {
namespace {

// What `sig` is set to do in this process.
void (*Disposition(int sig))(int) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return current.sa_handler;
}

bool BlockedHere(int sig) {
  sigset_t current;
  sigemptyset(&current);
  ::pthread_sigmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, sig) == 1;
}

// Sets SIGINT and SIGQUIT to their defaults for a test, and back to what they were after it.
class DefaultInterrupts {
 public:
  DefaultInterrupts() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGINT, &byDefault, &previousInterrupt_);
    ::sigaction(SIGQUIT, &byDefault, &previousQuit_);
  }
  ~DefaultInterrupts() {
    ::sigaction(SIGINT, &previousInterrupt_, nullptr);
    ::sigaction(SIGQUIT, &previousQuit_, nullptr);
  }
  DefaultInterrupts(const DefaultInterrupts&) = delete;
  DefaultInterrupts& operator=(const DefaultInterrupts&) = delete;

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousQuit_ {};
};

TEST(SignalScopesTest, InterruptsAreIgnoredWhileTheScopeLivesAndRestoredAfter) {
  const DefaultInterrupts defaults;
  {
    const InterruptsIgnored ignored;
    EXPECT_EQ(Disposition(SIGINT), SIG_IGN);
    EXPECT_EQ(Disposition(SIGQUIT), SIG_IGN);
    // Only the terminal's two keys: an ending signal still ends the tool.
    EXPECT_NE(Disposition(SIGTERM), SIG_IGN);
  }
  EXPECT_EQ(Disposition(SIGINT), SIG_DFL);
  EXPECT_EQ(Disposition(SIGQUIT), SIG_DFL);
}

TEST(SignalScopesTest, ResizeIsBlockedInTheCallingThreadWhileTheScopeLives) {
  ASSERT_FALSE(BlockedHere(SIGWINCH));
  {
    const ResizeSignalBlocked blocked;
    EXPECT_TRUE(BlockedHere(SIGWINCH));
    EXPECT_FALSE(BlockedHere(SIGTERM));
  }
  EXPECT_FALSE(BlockedHere(SIGWINCH));
}

TEST(SignalScopesTest, BackgroundThreadNeverTakesTheResizeAndTheStarterStillDoes) {
  ASSERT_FALSE(BlockedHere(SIGWINCH));
  bool blockedInThread = false;
  {
    std::jthread thread =
        StartThread([&blockedInThread] { blockedInThread = BlockedHere(SIGWINCH); });
  }
  EXPECT_TRUE(blockedInThread);
  EXPECT_FALSE(BlockedHere(SIGWINCH));
}

TEST(SignalScopesTest, CommandsGetTheTerminalSignalsAndSigpipeAtTheirDefaults) {
  const sigset_t defaulted = CommandDefaultSignals();
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH}) {
    EXPECT_EQ(sigismember(&defaulted, sig), 1) << sig;
  }
  // A crash signal is never ignored by the tool; nothing needs to reset it.
  EXPECT_EQ(sigismember(&defaulted, SIGSEGV), 0);
}

}  // namespace
}  // namespace vhtool
