// The signal dispositions a started command gets: every signal the tool was started with ignored
// stays ignored in it; the others it gets at their defaults, whatever the tool does with them.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/signals.h"
#include "exec/child_process.h"
#include "exec/pipe.h"
#include "exec/program_lookup.h"

namespace vhtool {
namespace {

void Ignore(int sig) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(sig, &ignore, nullptr);
}

// Reads until the end of input.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[256];
  ssize_t count;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, count);
  return text;
}

// The "SigIgn:" mask of a command started as `attached` or captured, as the command itself reads
// it; 0 with a message on standard error when that fails.
unsigned long long IgnoredInACommand(bool attached) {
  const ProgramLookup grep = FindProgram("grep");
  PipeEnds pipe;
  if (grep.error || OpenPipe(pipe)) return 0;
  const std::vector<std::string> words = {"grep", "^SigIgn:", "/proc/self/status"};
  SpawnResult started;
  if (attached) {
    // An attached command writes to the tool's standard output.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipe.write.Get(), STDOUT_FILENO);
    started = SpawnAttached(grep.path, words, EnvironmentSnapshot());
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  } else {
    started = SpawnCaptured(grep.path, words, EnvironmentSnapshot(),
                            {pipe.write.Get(), pipe.write.Get()});
  }
  pipe.write.Reset();
  if (started.error) {
    std::fprintf(stderr, "start: %s\n", started.error->c_str());
    return 0;
  }
  const std::string line = ReadToEnd(pipe.read.Get());
  (void)started.child.Wait();
  unsigned long long mask = 0;
  if (std::sscanf(line.c_str(), "SigIgn: %llx", &mask) != 1) {
    std::fprintf(stderr, "unexpected: %s\n", line.c_str());
  }
  return mask;
}

bool Has(unsigned long long mask, int sig) { return (mask >> (sig - 1)) & 1; }

// Started with SIGHUP and SIGUSR1 ignored (as under nohup, or after trap "" HUP), the tool leaves
// both ignored in every command it starts. SIGINT and SIGQUIT, which the tool ignores itself while
// a command runs on the terminal, and the signals it handles, the command gets at their defaults.
TEST(CommandSignalsDeathTest, SignalsIgnoredAtTheStartStayIgnoredInCommands) {
  EXPECT_EXIT(
      {
        Ignore(SIGHUP);
        Ignore(SIGUSR1);
        InstallFatalSignalHandlers();
        const sigset_t defaulted = CommandDefaultSignals();
        if (sigismember(&defaulted, SIGHUP) != 0) ::_exit(2);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
          if (sigismember(&defaulted, sig) != 1) ::_exit(3);
        }
        const InterruptsIgnored interrupts;
        for (bool attached : {false, true}) {
          const unsigned long long ignored = IgnoredInACommand(attached);
          if (!Has(ignored, SIGHUP) || !Has(ignored, SIGUSR1)) ::_exit(attached ? 4 : 5);
          for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR2}) {
            if (Has(ignored, sig)) ::_exit(attached ? 6 : 7);
          }
        }
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without a signal ignored at the start, the command gets even those the tool ignores meanwhile at
// their defaults: SIGPIPE, and the job-control signals, which the screen library ignores for a
// moment around its updates.
TEST(CommandSignalsDeathTest, SignalsIgnoredLaterAreDefaultedInCommands) {
  EXPECT_EXIT(
      {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
          ::sigaction(sig, &byDefault, nullptr);
        }
        InstallFatalSignalHandlers();
        for (int sig : {SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) Ignore(sig);
        const InterruptsIgnored interrupts;
        for (bool attached : {false, true}) {
          const unsigned long long ignored = IgnoredInACommand(attached);
          for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
            if (Has(ignored, sig)) ::_exit(attached ? 2 : 3);
          }
        }
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vhtool
