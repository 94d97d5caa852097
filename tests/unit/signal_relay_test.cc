#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/signals.h"
#include "exec/child_process.h"

namespace vhtool {
namespace {

// Where a started command runs.
constexpr pid_t kToolsGroup = -1;
constexpr pid_t kOwnGroup = 0;

// A thread's signal mask, to compare and to give back.
struct SignalMask {
  sigset_t set;

  static SignalMask OfThisThread() {
    SignalMask mask{};
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask.set);
    return mask;
  }
  void SetForThisThread() const { ::pthread_sigmask(SIG_SETMASK, &set, nullptr); }
  bool operator==(const SignalMask& other) const {
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sigismember(&set, sig) != sigismember(&other.set, sig)) return false;
    }
    return true;
  }
};

// A command that waits to be ended: in the tool's process group, the leader of a group of its own,
// or (any other value) a member of the group `group`. Started through exec, as commands are, so
// that it has none of the test's signal handlers. Returns once the exec has happened, as
// posix_spawn does.
pid_t StartWaitingChild(pid_t group) {
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (group != kToolsGroup) ::setpgid(0, group);
    // As the tool's own starts do: the command does not inherit what the starting thread blocks.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(started[1]);
  // Set from both sides, so that the group exists whichever runs first.
  if (pid > 0 && group != kToolsGroup) ::setpgid(pid, group == kOwnGroup ? pid : group);
  // The exec closes the child's copy of the writing end: the end of input says it happened.
  char byte = 0;
  while (pid > 0 && ::read(started[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  return pid;
}

// The signal that ended `pid`, or 0 when it ended otherwise.
int EndingSignal(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return 0;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The signal that ended `pid`, waiting at most a few seconds for its end; 0 when it ended otherwise
// or did not end in time (it is then killed, so that nothing outlives the test). `relayed`, when
// given, lets go of the child's group between its end and its release, as the tool's waits do.
int EndingSignalWithin(pid_t pid, RelayedGroup* relayed = nullptr) {
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < giveUpAt) {
    siginfo_t info{};
    ended = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!ended) ::kill(pid, SIGKILL);
  if (relayed != nullptr) relayed->Ended();
  const int signal = EndingSignal(pid);
  return ended ? signal : 0;
}

// Several commands that lead groups of their own run at once: a signal that ends the tool reaches
// every one of them, with what each left in its group.
TEST(SignalRelayTest, EveryRegisteredGroupGetsTheSignal) {
  struct Case {
    const char* name;
    void (*endTheTool)();
    int expected;
  };
  const Case cases[] = {
      {"ending signal", [] { (void)PassFatalSignalToCommand(SIGUSR1); }, SIGUSR1},
      {"crash", [] { EndCommandWithTheTool(); }, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int kGroups = 3;
    std::vector<std::unique_ptr<RelayedGroup>> relayed;
    std::vector<pid_t> leaders;
    std::vector<pid_t> members;
    for (int i = 0; i < kGroups; ++i) {
      relayed.push_back(std::make_unique<RelayedGroup>());
      ASSERT_TRUE(relayed.back()->HoldsSlot());
      leaders.push_back(StartWaitingChild(kOwnGroup));
      ASSERT_GT(leaders.back(), 0);
      members.push_back(StartWaitingChild(leaders.back()));
      ASSERT_GT(members.back(), 0);
      relayed.back()->Started(leaders.back());
    }
    c.endTheTool();
    for (int i = 0; i < kGroups; ++i) {
      EXPECT_EQ(EndingSignalWithin(leaders[i], relayed[i].get()), c.expected) << "group " << i;
      EXPECT_EQ(EndingSignalWithin(members[i]), c.expected) << "group " << i;
    }
  }
}

// A group let go of is signalled no more, while the others still are. A signal sent to a process
// settles how it ends at once: the SIGKILL sent afterwards is what ends it only if none came.
TEST(SignalRelayTest, ReleasedGroupGetsNoSignal) {
  const SignalMask before = SignalMask::OfThisThread();
  RelayedGroup released;
  const pid_t releasedLeader = StartWaitingChild(kOwnGroup);
  ASSERT_GT(releasedLeader, 0);
  released.Started(releasedLeader);
  // Made after the first has started, as the tool's starts are: each gives back the mask it found.
  RelayedGroup kept;
  const pid_t keptLeader = StartWaitingChild(kOwnGroup);
  ASSERT_GT(keptLeader, 0);
  kept.Started(keptLeader);
  released.Ended();
  EXPECT_EQ(PassFatalSignalToCommand(SIGUSR1), AfterFatalSignal::kEndTool);
  EXPECT_EQ(EndingSignalWithin(keptLeader, &kept), SIGUSR1);
  ::kill(releasedLeader, SIGKILL);
  EXPECT_EQ(EndingSignalWithin(releasedLeader), SIGKILL);
  EXPECT_TRUE(SignalMask::OfThisThread() == before);
}

// The table is of a fixed size: once it is full a registration holds nothing, and says so, until a
// slot is given back.
TEST(SignalRelayTest, RegistrationWithoutAFreeSlotHoldsNone) {
  // None of these registrations is started, and they end in another order than they were made:
  // the mask each gives back is not the one the test began with.
  const SignalMask before = SignalMask::OfThisThread();
  std::vector<std::unique_ptr<RelayedGroup>> taken;
  for (int i = 0; i < kRelayedGroupSlots; ++i) {
    taken.push_back(std::make_unique<RelayedGroup>());
    ASSERT_TRUE(taken.back()->HoldsSlot()) << "slot " << i;
  }
  EXPECT_FALSE(RelayedGroup().HoldsSlot());
  taken.front().reset();
  EXPECT_TRUE(RelayedGroup().HoldsSlot());
  taken.clear();
  before.SetForThisThread();
}

TEST(SignalRelayTest, WithoutACommandTheToolEnds) {
  EXPECT_EQ(PassFatalSignalToCommand(SIGTERM), AfterFatalSignal::kEndTool);
}

// A leader gets the signal with its group; a child left in the tool's group gets it alone, or the
// signal would reach the tool (and this test) as well.
TEST(SignalRelayTest, CapturedCommandGetsTheSignalAndTheToolEnds) {
  for (bool ownGroup : {true, false}) {
    SCOPED_TRACE(ownGroup ? "own group" : "tool's group");
    const pid_t child = StartWaitingChild(ownGroup ? kOwnGroup : kToolsGroup);
    ASSERT_GT(child, 0);
    RunningCommandMark mark;
    mark.Started(child);
    EXPECT_EQ(PassFatalSignalToCommand(SIGTERM), AfterFatalSignal::kEndTool);
    EXPECT_EQ(EndingSignal(child), SIGTERM);
  }
}

// Once the command has ended, its pid is about to be released: a signal reaches it no more, and
// the tool ends with the signal at once, as without a command.
TEST(SignalRelayTest, EndedCommandGetsNoSignal) {
  for (CommandKind kind : {CommandKind::kCaptured, CommandKind::kAttached}) {
    SCOPED_TRACE(kind == CommandKind::kCaptured ? "captured" : "attached");
    const pid_t child = StartWaitingChild(true);
    ASSERT_GT(child, 0);
    {
      RunningCommandMark mark(kind);
      mark.Started(child);
      mark.Ended();
      EXPECT_EQ(PassFatalSignalToCommand(SIGTERM), AfterFatalSignal::kEndTool);
    }
    ::kill(child, SIGKILL);
    EXPECT_EQ(EndingSignal(child), SIGKILL);
  }
}

// Waiting for a marked child ends the mark before the child is released: afterwards a signal to
// an attached command no longer waits for it (it would be owed and end this test with the mark).
TEST(SignalRelayDeathTest, WaitingForTheCommandEndsTheMark) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        {
          RunningCommandMark mark(CommandKind::kAttached);
          const pid_t pid = StartWaitingChild(true);
          ChildProcess child(pid);
          mark.Started(pid);
          ::kill(pid, SIGUSR1);
          if (child.Wait(mark) != "signal: user defined signal 1") ::_exit(2);
          if (PassFatalSignalToCommand(SIGUSR2) != AfterFatalSignal::kEndTool) ::_exit(3);
        }
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalRelayDeathTest, SignalDuringTheStartIsRaisedAgainOnceThePidIsKnown) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        RunningCommandMark mark;
        if (PassFatalSignalToCommand(SIGUSR1) != AfterFatalSignal::kWait) ::_exit(2);
        // Owed already: the first signal is the one the tool ends with.
        if (PassFatalSignalToCommand(SIGUSR2) != AfterFatalSignal::kWait) ::_exit(3);
        const pid_t child = StartWaitingChild(kOwnGroup);
        mark.Started(child);
        ::_exit(4);
      },
      ::testing::KilledBySignal(SIGUSR1), "");
}

TEST(SignalRelayDeathTest, SignalDuringAStartThatFailsEndsTheToolWithTheMark) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        {
          RunningCommandMark mark;
          if (PassFatalSignalToCommand(SIGHUP) != AfterFatalSignal::kWait) ::_exit(2);
        }
        ::_exit(3);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

// The attached command gets the signal with the whole process group it leads, so that what it
// left in the background ends too; the tool waits for its end and then ends with the signal.
TEST(SignalRelayDeathTest, AttachedCommandGetsTheSignalAndTheToolEndsAfterIt) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        {
          RunningCommandMark mark(CommandKind::kAttached);
          const pid_t child = StartWaitingChild(kOwnGroup);
          const pid_t background = StartWaitingChild(child);
          mark.Started(child);
          if (PassFatalSignalToCommand(SIGTERM) != AfterFatalSignal::kWait) ::_exit(2);
          if (EndingSignal(child) != SIGTERM) ::_exit(3);
          if (EndingSignal(background) != SIGTERM) ::_exit(5);
        }
        ::_exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// During a run a fatal signal is owed, before the command starts, while it runs and after it has
// ended: the command gets it as soon as it can be reached, and the tool ends with the first one
// only when the run is over (its end recorded).
TEST(SignalRelayDeathTest, DuringARunTheSignalEndsTheToolOnlyOnceTheRunIsOver) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        {
          const RunUnderWay run;
          if (PassFatalSignalToCommand(SIGUSR1) != AfterFatalSignal::kWait) ::_exit(2);
          {
            RunningCommandMark mark;
            ChildProcess child(StartWaitingChild(kOwnGroup));
            mark.Started(child.pid());
            if (child.Wait(mark) != "signal: user defined signal 1") ::_exit(3);
          }
          if (OwedFatalSignal() != SIGUSR1) ::_exit(4);
          ::raise(SIGUSR2);
          if (OwedFatalSignal() != SIGUSR1) ::_exit(5);
        }
        ::_exit(6);
      },
      ::testing::KilledBySignal(SIGUSR1), "");
}

}  // namespace
}  // namespace vhtool
