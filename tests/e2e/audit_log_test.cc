// The audit log as the system log receives it: a program that records one run as the tool does
// (tests/helpers/audit_writer.cc), and the tool itself, run with a /dev of the test's, whose "log"
// is a datagram socket the test reads.

#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "detached_run.h"
#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kAuditedProperties =
    "[General]\n"
    "base_stack_name = Demo Stack\n"
    "base_stack_key = demo-key\n"
    "audit = syslog\n";

constexpr const char* kPage = "Demo Stack Frequently Run Commands > Services > Restart";
constexpr const char* kCommand = "systemctl restart nginx";

// The system log of one run: a datagram socket bound at "dev/log" in the fixture, beside the empty
// "dev/pts" that the machine's terminals are bound onto.
class SystemLog {
 public:
  explicit SystemLog(const Fixture& fixture) : dir_(fixture.Path("dev")) {
    ::mkdir(dir_.c_str(), 0755);
    ::mkdir((dir_ + "/pts").c_str(), 0755);
    // Where the machine's /dev/null and /dev/tty are bound, for the tool.
    fixture.WriteFile("dev/null", "");
    fixture.WriteFile("dev/tty", "");
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const std::string path = dir_ + "/log";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd_ < 0 || path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~SystemLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  SystemLog(const SystemLog&) = delete;
  SystemLog& operator=(const SystemLog&) = delete;

  bool Bound() const { return bound_; }

  // Queues datagrams until the socket takes no more, as a system log that has stopped reading
  // leaves it; whether it filled.
  bool Fill() const {
    const int other = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    bool full = false;
    if (::connect(other, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      for (int sent = 0; sent < 100000 && !full; ++sent) {
        full = ::send(other, "x", 1, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
    }
    ::close(other);
    return full;
  }
  const std::string& Dir() const { return dir_; }

  // Every record sent so far. The writer has ended when this is called, and a datagram is queued
  // by the send itself, so nothing more can come.
  std::vector<std::string> Records() const {
    std::vector<std::string> records;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      records.emplace_back(buffer, static_cast<size_t>(n));
    }
    return records;
  }

 private:
  std::string dir_;
  int fd_ = -1;
  bool bound_ = false;
};

std::string LoginName() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? entry->pw_name : std::to_string(::getuid());
}

// A record as the C library sends it: priority 86 (authpriv, info), a time stamp, the ident with
// the process id, then the text, which `text` matches whole.
void ExpectRecord(const std::string& record, const std::string& text) {
  const std::regex form("<86>.+ vhtool\\[\\d+\\]: " + text);
  EXPECT_TRUE(std::regex_match(record, form)) << record << "\nexpected text: " << text;
}

SessionOptions WriterOptions(const Fixture& fixture, const SystemLog& log) {
  SessionOptions options = ToolOptions(fixture);
  options.program = VHTOOL_AUDIT_WRITER;
  options.args = {kPage, kCommand, "signal: terminated", "2.5"};
  options.dev_dir = log.Dir();
  return options;
}

#define SKIP_UNLESS_COVERED(status, output) \
  if ((status) == 126) GTEST_SKIP() << "no mount namespace of its own here: " << (output)

TEST(AuditLogTest, RunOnATerminalSendsTheStartAndTheEndToTheSystemLog) {
  Fixture fixture;
  fixture.WriteProperties(kAuditedProperties);
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  SessionOptions options = WriterOptions(fixture, log);
  options.env["SUDO_USER"] = "carol";

  TerminalSession session(options);
  const std::optional<int> status = session.WaitForExit();
  SKIP_UNLESS_COVERED(status, session.Output());
  ASSERT_EQ(status, 0) << session.Output();
  EXPECT_EQ(session.Output(), "recorded\r\n");

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string who = "user=" + RegexQuoted(LoginName()) +
                          " uid=" + std::to_string(::getuid()) +
                          " sudo_user=carol tty=/dev/pts/\\d+ stack=\"Demo Stack\" page=\"" +
                          RegexQuoted(kPage) + "\" command=\"" + kCommand + "\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1],
               "event=run-end " + who + " outcome=\"signal: terminated\" seconds=2\\.500");
}

TEST(AuditLogTest, RunWithoutATerminalSaysNone) {
  Fixture fixture;
  fixture.WriteProperties(kAuditedProperties);
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);

  const DetachedRun run =
      RunDetached(WriterOptions(fixture, log), Stream::kNull, Stream::kFile, fixture.Dir());
  SKIP_UNLESS_COVERED(run.status, run.err);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "recorded\n");

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string who = "user=" + RegexQuoted(LoginName()) +
                          " uid=" + std::to_string(::getuid()) +
                          " tty=none stack=\"Demo Stack\" page=\"" + RegexQuoted(kPage) +
                          "\" command=\"" + kCommand + "\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1],
               "event=run-end " + who + " outcome=\"signal: terminated\" seconds=2\\.500");
}

TEST(AuditLogTest, WithoutTheSettingNothingIsSent) {
  Fixture fixture;
  fixture.WriteProperties();
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);

  TerminalSession session(WriterOptions(fixture, log));
  const std::optional<int> status = session.WaitForExit();
  SKIP_UNLESS_COVERED(status, session.Output());
  ASSERT_EQ(status, 0) << session.Output();
  EXPECT_EQ(session.Output(), "not recorded\r\n");
  EXPECT_EQ(log.Records(), std::vector<std::string>{});
}

// A captured run from a sub-menu, with a secret answer bound to a variable.
constexpr std::string_view kAuditedMenu = R"([
  {"Title": "Services", "SubOptions": [
    {"Title": "Restart", "Cli": "sh ./service.sh restart nginx", "Success": "Restarted.",
     "Args": [{"Envar": "TOKEN", "Title": "Token", "Secret": true}]}]}
])";

// Runs the entry of kAuditedMenu through the real tool with `properties`, to its result page,
// then ends the tool; the status it ended with.
std::optional<int> RunAuditedEntry(const Fixture& fixture, const SystemLog& log,
                                   std::string_view properties, std::string& output) {
  fixture.WriteProperties(properties);
  fixture.WriteConfig(kAuditedMenu);
  fixture.WriteFile("service.sh", "echo \"$1 $2 with $TOKEN\" > ran\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Services")) {
    output = session.Output();
    return session.WaitForExit();
  }
  session.Press(Key::kEnter);
  session.Press(Key::kEnter);
  if (!session.WaitForText("Token:")) ADD_FAILURE() << session.Screen();
  session.Type("hunter2");
  session.Press(Key::kEnter);
  if (!session.WaitForText("Restarted.")) ADD_FAILURE() << session.Screen();
  // Back to the sub-menu, to the root menu, and out, each once the page before is left.
  session.Press(Key::kEscape);
  if (!session.WaitFor([&] { return !session.Contains("Restarted."); })) ADD_FAILURE();
  session.Press(Key::kEscape);
  if (!session.WaitFor([&] { return TrimmedRow(session, session.Rows() - 1) == kExitBar; })) {
    ADD_FAILURE() << session.Screen();
  }
  session.Press(Key::kEscape);
  const std::optional<int> status = session.WaitForExit();
  output = session.Output();
  return status;
}

TEST(AuditLogTest, TheToolRecordsEveryRunItStarts) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  std::string output;
  const std::optional<int> status = RunAuditedEntry(fixture, log, kAuditedProperties, output);
  SKIP_UNLESS_COVERED(status, output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(fixture.ReadFile("ran"), "restart nginx with hunter2\n");

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  // The page as its title shows it, the command as the Confirm page would: the secret hidden.
  const std::string who =
      "user=" + RegexQuoted(LoginName()) + " uid=" + std::to_string(::getuid()) +
      " tty=/dev/pts/\\d+ stack=\"Demo Stack\" page=\"" +
      RegexQuoted("Demo Stack Frequently Run Commands > Services > Restart") + "\" command=\"" +
      RegexQuoted("TOKEN=*** sh ./service.sh restart nginx") + "\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1], "event=run-end " + who + " outcome=\"exit 0\" seconds=\\d+\\.\\d{3}");
  for (const std::string& record : records) {
    EXPECT_EQ(record.find("hunter2"), std::string::npos) << record;
  }
}

TEST(AuditLogTest, TheToolWithoutTheSettingSendsNothing) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  std::string output;
  const std::optional<int> status = RunAuditedEntry(fixture, log, kDefaultProperties, output);
  SKIP_UNLESS_COVERED(status, output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(fixture.ReadFile("ran"), "restart nginx with hunter2\n");
  EXPECT_EQ(log.Records(), std::vector<std::string>{});
}

// A secret that is the program word shows neither in the failure to find it nor in the record.
TEST(AuditLogTest, ASecretProgramWordIsNamedNowhere) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties(kAuditedProperties);
  fixture.WriteConfig(R"([{"Title": "Run", "Cli": "@P@", "Fail": "Not run.",
    "Args": [{"Title": "Program", "Placeholder": "@P@", "Secret": true}]}])");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Run")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Program:")) << session.Screen();
  session.Type("hunter4");
  session.Press(Key::kEnter);
  const std::string failure =
      "Not run. Error ocurred:exec: \"***\": executable file not found in $PATH";
  ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, failure).has_value(); }))
      << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_TRUE(session.WaitFor([&] { return TrimmedRow(session, session.Rows() - 1) == kExitBar; }))
      << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[1].find("executable file not found"), std::string::npos) << records[1];
  for (const std::string& record : records) {
    EXPECT_EQ(record.find("hunter4"), std::string::npos) << record;
  }
  EXPECT_EQ(session.Output().find("hunter4"), std::string::npos);
}

// An interactive run is recorded too: its start before the command, its end once it has ended,
// before the wait for Enter.
TEST(AuditLogTest, TheToolRecordsAnInteractiveRun) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties(kAuditedProperties);
  fixture.WriteConfig(R"([{"Title": "Console", "External": true, "Cli": "sh ./console.sh"}])");
  fixture.WriteFile("console.sh", "echo on the terminal; exit 3\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Console")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Press the Enter Key to return to the menu")) << session.Screen();
  // Written before the wait: both records are there while the tool waits for Enter.
  std::vector<std::string> records;
  EXPECT_TRUE(session.WaitFor([&] {
    for (std::string& record : log.Records()) records.push_back(std::move(record));
    return records.size() >= 2;
  })) << records.size();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] { return TrimmedRow(session, session.Rows() - 1) == kExitBar; }))
      << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();
  for (std::string& record : log.Records()) records.push_back(std::move(record));

  ASSERT_EQ(records.size(), 2u);
  const std::string who = "user=" + RegexQuoted(LoginName()) +
                          " uid=" + std::to_string(::getuid()) +
                          " tty=/dev/pts/\\d+ stack=\"Demo Stack\" page=\"" +
                          RegexQuoted("Demo Stack Frequently Run Commands > Console") +
                          "\" command=\"sh \\./console\\.sh\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1], "event=run-end " + who + " outcome=\"exit 3\" seconds=\\d+\\.\\d{3}");
}

// A run refused because another tool holds its Exclusive name is recorded as one that could not
// start, with the reason alone: who holds it is told on the page. The refused entry is interactive:
// it is refused on a result page all the same, without leaving the screen.
TEST(AuditLogTest, ARunRefusedForAHeldNameIsRecordedAsNotStartedInUse) {
  const std::string stack = "Held " + std::to_string(::getpid());
  Fixture holding;
  holding.WriteProperties("[General]\nbase_stack_name = " + stack + "\nbase_stack_key = k\n");
  holding.WriteConfig(
      R"([{"Title": "Upgrade", "Cli": "sh ./upgrade.sh", "Exclusive": "upgrade"}])");
  holding.WriteFile("upgrade.sh", "touch started; while [ -e hold ]; do sleep 0.05; done\n");
  holding.WriteFile("hold", "");
  TerminalSession holder(ToolOptions(holding));
  ASSERT_TRUE(holder.WaitForText("Upgrade")) << holder.Screen();
  holder.Press(Key::kEnter);
  ASSERT_TRUE(holder.WaitFor([&] {
    return TrimmedRow(holder, holder.Rows() - 1) == kRunBar && holding.Exists("started");
  })) << holder.Screen();

  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties("[General]\nbase_stack_name = " + stack +
                          "\nbase_stack_key = k\naudit = syslog\n");
  fixture.WriteConfig(R"([{"Title": "Console", "External": true, "Cli": "sh ./console.sh",
    "Exclusive": "upgrade", "Fail": "Busy."}])");
  fixture.WriteFile("console.sh", "touch ran\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Console")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Contains("Busy. Error ocurred:in use by ") &&
           TrimmedRow(session, session.Rows() - 1) == ResultBar("");
  })) << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_TRUE(session.WaitFor([&] { return TrimmedRow(session, session.Rows() - 1) == kExitBar; }))
      << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();
  EXPECT_FALSE(fixture.Exists("ran"));
  ASSERT_EQ(std::remove(holding.Path("hold").c_str()), 0);

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string who = "user=" + RegexQuoted(LoginName()) +
                          " uid=" + std::to_string(::getuid()) + " tty=/dev/pts/\\d+ stack=\"" +
                          RegexQuoted(stack) + "\" page=\"" +
                          RegexQuoted(stack + " Frequently Run Commands > Console") +
                          "\" command=\"sh \\./console\\.sh\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1],
               "event=run-end " + who + " outcome=\"not started: in use\" seconds=0\\.000");
}

// Whether the process has ended (a zombie has), waiting up to `timeout` for it; it need not be a
// child of the test.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    char state = 'X';
    if (FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
      char line[512] = {};
      const size_t n = std::fread(line, 1, sizeof line - 1, stat);
      std::fclose(stat);
      const char* close = std::strrchr(line, ')');
      if (n > 0 && close != nullptr && close[1] == ' ') state = close[2];
    }
    if (state == 'Z' || state == 'X') return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

struct EndingSignalCase {
  std::string name;
  bool interactive;
  int signal;
  std::string outcome;  // as the end record gives it
};

void PrintTo(const EndingSignalCase& c, std::ostream* os) { *os << c.name; }

class AuditLogEndingSignalTest : public ::testing::TestWithParam<EndingSignalCase> {};

// A signal that ends the tool during a run still leaves the run's end in the log, with the signal
// as its outcome; the command's whole group is ended first, also a member that ignores SIGHUP and
// SIGTERM (killed once the grace period is over), so nothing of the run outlives the tool.
TEST_P(AuditLogEndingSignalTest, EndRecordIsWrittenAndNothingOfTheRunIsLeft) {
  const EndingSignalCase& c = GetParam();
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties(kAuditedProperties);
  fixture.WriteConfig(std::string(R"([{"Title": "Stubborn", "Cli": "sh ./stubborn.sh")") +
                      (c.interactive ? R"(, "External": true)" : "") + "}]");
  fixture.WriteFile("stubborn.sh",
                    "trap '' HUP TERM\n"
                    "sleep 30 &\n"
                    "echo \"$$ $!\" > pids.tmp && mv pids.tmp pids\n"
                    "wait\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Stubborn")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  session.Press(Key::kEnter);
  // An interactive command's start writes nothing more to the terminal: the file is looked for
  // every few milliseconds, not only when output comes.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  const auto started = [&] {
    return fixture.Exists("pids") && fixture.ReadFile("pids").ends_with("\n");
  };
  while (!session.WaitFor(started, std::chrono::milliseconds(10)) &&
         std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_TRUE(started()) << session.Screen();
  pid_t shell = 0;
  pid_t sleeper = 0;
  std::istringstream(fixture.ReadFile("pids")) >> shell >> sleeper;
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);

  ASSERT_EQ(::kill(session.Pid(), c.signal), 0);
  // The members ignore both signals: only the kill after the grace period ends them.
  EXPECT_EQ(session.WaitForExit(std::chrono::seconds(15)), 128 + c.signal) << session.Output();
  EXPECT_TRUE(EndsWithin(shell, std::chrono::seconds(2)))
      << "the command (pid " << shell << ") outlived the tool";
  EXPECT_TRUE(EndsWithin(sleeper, std::chrono::seconds(2)))
      << "its background process (pid " << sleeper << ") outlived the tool";
  if (!EndsWithin(shell, std::chrono::seconds(0))) ::kill(shell, SIGKILL);
  if (!EndsWithin(sleeper, std::chrono::seconds(0))) ::kill(sleeper, SIGKILL);

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  ExpectRecord(records[0], "event=run-start .* command=\"sh \\./stubborn\\.sh\"");
  ExpectRecord(records[1], "event=run-end .* command=\"sh \\./stubborn\\.sh\" outcome=\"" +
                               c.outcome + "\" seconds=\\d+\\.\\d{3}");
}

INSTANTIATE_TEST_SUITE_P(
    Signal, AuditLogEndingSignalTest,
    ::testing::Values(EndingSignalCase{"CapturedTerminate", false, SIGTERM, "signal: terminated"},
                      EndingSignalCase{"CapturedHangUp", false, SIGHUP, "signal: hangup"},
                      EndingSignalCase{"InteractiveTerminate", true, SIGTERM, "signal: terminated"},
                      EndingSignalCase{"InteractiveHangUp", true, SIGHUP, "signal: hangup"}),
    [](const ::testing::TestParamInfo<EndingSignalCase>& info) { return info.param.name; });

// A system log that has stopped reading costs each record a short wait, and the run's page says
// what was not written; the run itself, and the keys, go on as ever.
TEST(AuditLogTest, AnUnreadSystemLogStopsNothingAndThePageSaysSo) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  ASSERT_TRUE(log.Fill());
  fixture.WriteProperties(kAuditedProperties);
  fixture.WriteConfig(R"([
    {"Title": "Uptime", "Cli": "sh ./uptime.sh", "Success": "Done.", "PrintOut": true},
    {"Title": "Console", "External": true, "Cli": "sh ./console.sh"}
  ])");
  fixture.WriteFile("uptime.sh", "echo up 3 days; echo ran >> ran\n");
  fixture.WriteFile("console.sh", "echo on the terminal\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Uptime")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  const std::string notWritten =
      "audit record not written: /dev/log: the system log took nothing for 200 ms";
  // More runs than the socket's queue ever let through before.
  for (int run = 1; run <= 8; ++run) {
    session.Press(Key::kEnter);
    // The whole result page, its bar drawn: then the row is the page's last one above the bar.
    const auto lastRowAboveTheBar = [&] {
      int last = session.Rows() - 2;
      while (last > 0 && TrimmedRow(session, last).empty()) --last;
      return TrimmedRow(session, last);
    };
    ASSERT_TRUE(session.WaitFor([&] {
      return TrimmedRow(session, session.Rows() - 1).starts_with("  Press ESC to go back") &&
             session.Contains("Done.") && lastRowAboveTheBar() == "  " + notWritten;
    })) << "run "
        << run << "\n"
        << session.Screen();
    EXPECT_TRUE(session.Contains("up 3 days")) << session.Screen();
    session.Press(Key::kEscape);
    // The whole menu again, down to its bar, before the next run.
    ASSERT_TRUE(session.WaitFor([&] {
      return !session.Contains("Done.") && TrimmedRow(session, session.Rows() - 1) == kExitBar;
    })) << session.Screen();
  }
  EXPECT_EQ(fixture.ReadFile("ran"), "ran\nran\nran\nran\nran\nran\nran\nran\n");
  // An interactive run says it after the command, before the wait for Enter.
  session.Press(Key::kDown);
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Press the Enter Key to return to the menu")) << session.Screen();
  EXPECT_TRUE(session.Contains(notWritten)) << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] { return TrimmedRow(session, session.Rows() - 1) == kExitBar; }))
      << session.Screen();
  session.Press(Key::kEscape);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Output();
}

// A record longer than a datagram may be arrives shortened where it is longest, and says so.
TEST(AuditLogTest, ARecordOfLongAnswersArrivesShortened) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties(kAuditedProperties);
  const std::string first(120 * 1024, 'a');
  const std::string second(120 * 1024, 'b');
  fixture.WriteConfig(R"([{"Title": "Long", "Cli": "sh ./long.sh", "Success": "Done.", "Args": [
    {"Title": "First", "Default": ")" +
                      first + R"("},
    {"Title": "Second", "Default": ")" +
                      second + R"("}]}])");
  fixture.WriteFile("long.sh", "printf '%s %s' \"${#1}\" \"${#2}\" > ran\n");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitForText("Long")) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Output();
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("First:")) << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Second:")) << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Done.")) << session.Screen();
  EXPECT_FALSE(session.Contains("audit record not written")) << session.Screen();
  EXPECT_EQ(fixture.ReadFile("ran"), "122880 122880");

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string who = "user=" + RegexQuoted(LoginName()) +
                          " uid=" + std::to_string(::getuid()) +
                          " tty=/dev/pts/\\d+ stack=\"Demo Stack\" page=\"" +
                          RegexQuoted("Demo Stack Frequently Run Commands > Long") +
                          "\" command=\"sh \\./long\\.sh a+\\.\\.\\.\"";
  ExpectRecord(records[0], "event=run-start " + who + " cut=command");
  ExpectRecord(records[1],
               "event=run-end " + who + " outcome=\"exit 0\" seconds=\\d+\\.\\d{3} cut=command");
  for (const std::string& record : records) EXPECT_LE(record.size(), 8192u);
}

// The commands that read the server's state record nothing; a toggle's command is a run.
TEST(AuditLogTest, ProbesRecordNothingAndAToggleCommandIsARun) {
  Fixture fixture;
  SystemLog log(fixture);
  ASSERT_TRUE(log.Bound()) << std::strerror(errno);
  fixture.WriteProperties(kAuditedProperties);
  fixture.WriteConfig(R"([
    {"Title": "Feature", "Optional": true, "StateCli": "test -e on", "OnCli": "touch on"},
    {"Title": "Web", "Cli": "true", "StatusCli": "echo up", "EnableCli": "true"}
  ])");
  SessionOptions options = ToolOptions(fixture);
  options.dev_dir = log.Dir();
  TerminalSession session(options);
  if (!session.WaitFor([&] { return FindLine(session, "[ ] Feature").has_value(); }) ||
      !session.WaitFor([&] { return FindLine(session, "Web [up]").has_value(); })) {
    const std::optional<int> status = session.WaitForExit();
    SKIP_UNLESS_COVERED(status, session.Output());
    FAIL() << session.Screen();
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, "[x] Feature").has_value(); }))
      << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();

  const std::vector<std::string> records = log.Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string who =
      "user=" + RegexQuoted(LoginName()) + " uid=" + std::to_string(::getuid()) +
      " tty=/dev/pts/\\d+ stack=\"Demo Stack\" page=\"" +
      RegexQuoted("Demo Stack Frequently Run Commands > Feature") + "\" command=\"touch on\"";
  ExpectRecord(records[0], "event=run-start " + who);
  ExpectRecord(records[1], "event=run-end " + who + " outcome=\"exit 0\" seconds=\\d+\\.\\d{3}");
}

}  // namespace
}  // namespace vhtool::e2e
