#include "exec/process_group.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vhtool {
namespace {

// A child leading a process group of its own, which does what `body` says and then ends. The group
// exists once the constructor returns; the child is killed and reaped when the object goes.
class GroupLeader {
 public:
  template <typename Body>
  explicit GroupLeader(Body body) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::close(ready[0]);
      body(ready[1]);
      ::_exit(0);
    }
    ::close(ready[1]);
    if (pid_ > 0) ::setpgid(pid_, pid_);
    // The body closes its end, or writes a byte, once what the test looks at is in place.
    char byte;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
  }
  ~GroupLeader() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    Reap();
  }
  GroupLeader(const GroupLeader&) = delete;
  GroupLeader& operator=(const GroupLeader&) = delete;

  pid_t pid() const { return pid_; }
  // Waits until the leader has ended, leaving it unreaped.
  void WaitForEnd() const {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
  }
  void Reap() {
    if (pid_ > 0) {
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The state letter of /proc/PID/stat, '?' when it cannot be read.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '?';
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '?';
}

void* SleepForever(void*) {
  for (;;) ::pause();
  return nullptr;
}

TEST(ProcessGroupTest, RunningLeaderIsALiveMember) {
  GroupLeader leader([](int ready) {
    ::close(ready);
    for (;;) ::pause();
  });
  ASSERT_GT(leader.pid(), 0);
  EXPECT_TRUE(ProcessGroupHasLiveMembers(leader.pid()));
}

// The case kill(-group, 0) cannot tell: the group still exists, but only as an unreaped leader.
TEST(ProcessGroupTest, UnreapedLeaderAloneIsNone) {
  GroupLeader leader([](int ready) { ::close(ready); });
  ASSERT_GT(leader.pid(), 0);
  leader.WaitForEnd();
  ASSERT_EQ(::kill(-leader.pid(), 0), 0) << "the group is expected to exist";
  EXPECT_FALSE(ProcessGroupHasLiveMembers(leader.pid()));
  const pid_t group = leader.pid();
  leader.Reap();
  EXPECT_FALSE(ProcessGroupHasLiveMembers(group));
}

// What a command left in its group after it ended.
TEST(ProcessGroupTest, ProcessLeftByAnEndedLeaderIsALiveMember) {
  GroupLeader leader([](int ready) {
    if (::fork() == 0) {
      ::close(ready);
      for (;;) ::pause();
    }
    // The end of the pipe comes once both have closed it: the one left is running by then.
  });
  ASSERT_GT(leader.pid(), 0);
  leader.WaitForEnd();
  EXPECT_TRUE(ProcessGroupHasLiveMembers(leader.pid()));
}

// A process whose first thread has ended shows as a zombie while its other threads run.
TEST(ProcessGroupTest, ProcessWhoseFirstThreadEndedIsALiveMember) {
  GroupLeader leader([](int ready) {
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, SleepForever, nullptr) != 0) ::_exit(1);
    ::close(ready);
    // The first thread alone ends, with nothing unwound (pthread_exit would unwind this test's
    // frames in the child).
    ::syscall(SYS_exit, 0);
  });
  ASSERT_GT(leader.pid(), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (StateOf(leader.pid()) != 'Z' && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(StateOf(leader.pid()), 'Z');
  EXPECT_TRUE(ProcessGroupHasLiveMembers(leader.pid()));
}

}  // namespace
}  // namespace vhtool
