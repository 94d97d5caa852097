#include "exec/error_text.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

namespace vhtool {
namespace {

struct WordCase {
  std::string text;
  std::string expected;
};

TEST(ErrorTextTest, LowersOnlyAPlainlyOrdinaryFirstWord) {
  // The first word keeps its capital when it is a single letter, has a second capital or holds a
  // sign such as "/" or "-". The words after it stay untouched, so "Mixed Case" becomes "mixed
  // Case".
  const WordCase cases[] = {
      {"Terminated", "terminated"},
      {"Killed", "killed"},
      {"Segmentation fault", "segmentation fault"},
      {"No such file or directory", "no such file or directory"},
      {"CPU time limit exceeded", "CPU time limit exceeded"},
      {"I/O possible", "I/O possible"},
      {"EMT trap", "EMT trap"},
      {"Real-time signal 3", "Real-time signal 3"},
      {"IOT trap", "IOT trap"},
      {"A word", "A word"},
      {"Mixed Case", "mixed Case"},
      {"already lower", "already lower"},
      {"", ""},
  };
  for (const WordCase& c : cases) EXPECT_EQ(LowerOrdinaryFirstWord(c.text), c.expected) << c.text;
}

struct StatusCase {
  int status;  // as waitpid reports it on Linux
  ErrorValue expected;
};

TEST(ErrorTextTest, WaitStatusesReadAsTheSystemWritesThem) {
  // An exit code sits in bits 8 to 15, so 3 << 8 is 768 and reads as exit status 3. A signal
  // number sits in the low seven bits, and 0x80 beside it marks a core dump. Status 0 is no error
  // at all, hence nullopt.
  const StatusCase cases[] = {
      {0, std::nullopt},
      {3 << 8, "exit status 3"},
      {SIGTERM, "signal: terminated"},
      {SIGKILL, "signal: killed"},
      {SIGHUP, "signal: hangup"},
      {SIGXCPU, "signal: CPU time limit exceeded"},
      {SIGIO, "signal: I/O possible"},
      {SIGSEGV | 0x80, "signal: segmentation fault (core dumped)"},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(DescribeWaitStatus(c.status), c.expected) << c.status;
}

// A stop reads as the wait statuses do, the signal named the same way.
TEST(ErrorTextTest, StopSignalsReadAsTheSignalsOfWaitStatuses) {
  EXPECT_EQ(DescribeStopSignal(SIGSTOP), "stopped by signal: stopped (signal)");
  EXPECT_EQ(DescribeStopSignal(SIGTSTP), "stopped by signal: stopped");
  EXPECT_EQ(DescribeStopSignal(SIGTTIN), "stopped by signal: stopped (tty input)");
  EXPECT_EQ(DescribeStopSignal(SIGTTOU), "stopped by signal: stopped (tty output)");
  for (int sig : {SIGSTOP, SIGTSTP, SIGTERM}) {
    EXPECT_EQ(DescribeStopSignal(sig), "stopped by signal: " + DescribeWaitStatus(sig)->substr(
                                                                   std::string("signal: ").size()));
  }
}

TEST(ErrorTextTest, ErrnoDescriptionsAndStartFailures) {
  EXPECT_EQ(DescribeErrno(ENOENT), "no such file or directory");
  EXPECT_EQ(DescribeErrno(EACCES), "permission denied");
  EXPECT_EQ(DescribeStartFailure("/bin/x", EINVAL), "fork/exec /bin/x: invalid argument");
}

}  // namespace
}  // namespace vhtool
