#include "pages/audit_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

RunUser Alice() { return RunUser{"alice", 1000, std::nullopt, "/dev/pts/3"}; }

TEST(AuditLogTest, StartRecordHoldsEveryFieldInOrder) {
  RunUser user = Alice();
  user.sudoUser = "bob";
  EXPECT_EQ(FormatRunStarted(user, "Debian Server",
                             {"Debian Server Frequently Run Commands > Services > Restart",
                              "systemctl restart nginx"}),
            "event=run-start user=alice uid=1000 sudo_user=bob tty=/dev/pts/3 "
            "stack=\"Debian Server\" "
            "page=\"Debian Server Frequently Run Commands > Services > Restart\" "
            "command=\"systemctl restart nginx\"");
}

TEST(AuditLogTest, EndRecordAddsOutcomeAndSecondsWithoutSudoUserWhenUnset) {
  EXPECT_EQ(FormatRunEnded(Alice(), "Atlas", {"Root > Uptime", "uptime"}, "exit 0", 1.25),
            "event=run-end user=alice uid=1000 tty=/dev/pts/3 stack=Atlas "
            "page=\"Root > Uptime\" command=uptime outcome=\"exit 0\" seconds=1.250");
  EXPECT_EQ(FormatRunEnded(Alice(), "Atlas", {"R > U", "sleep 9"}, "signal: terminated", 0.0004),
            "event=run-end user=alice uid=1000 tty=/dev/pts/3 stack=Atlas page=\"R > U\" "
            "command=\"sleep 9\" outcome=\"signal: terminated\" seconds=0.000");
}

// Values from the menu definition and the environment must neither break the line nor forge a
// field.
TEST(AuditLogTest, ValuesAreQuotedAndEscapedToStayOneLine) {
  struct Case {
    const char* value;
    const char* field;
  };
  const Case cases[] = {
      {"plain", "command=plain"},
      {"", "command=\"\""},
      {"a b", "command=\"a b\""},
      {"x=1", "command=\"x=1\""},
      {"say \"hi\"", "command=\"say \\\"hi\\\"\""},
      {"back\\slash", "command=\"back\\\\slash\""},
      {"two\nlines", "command=\"two\\x0alines\""},
      {"tab\there", "command=\"tab\\x09here\""},
      {"\x1b[31mred", "command=\"\\x1b[31mred\""},
      {"del\x7f", "command=\"del\\x7f\""},
      {"caf\xc3\xa9", "command=caf\xc3\xa9"},
      {"x\" forged=1", "command=\"x\\\" forged=1\""},
  };
  for (const Case& c : cases) {
    const std::string line = FormatRunStarted(Alice(), "S", {"P", c.value});
    const std::string expected =
        "event=run-start user=alice uid=1000 tty=/dev/pts/3 stack=S "
        "page=P " +
        std::string(c.field);
    EXPECT_EQ(line, expected) << c.value;
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.value;
  }
}

TEST(AuditLogTest, WritesBothRecordsToItsSink) {
  std::vector<std::string> lines;
  const AuditLog log([&lines](const std::string& line) { lines.push_back(line); }, Alice(), "S");
  EXPECT_TRUE(log.Records());
  log.RunStarted({"P", "true"});
  log.RunEnded({"P", "true"}, "exit 1", 2.5);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], FormatRunStarted(Alice(), "S", {"P", "true"}));
  EXPECT_EQ(lines[1], FormatRunEnded(Alice(), "S", {"P", "true"}, "exit 1", 2.5));
}

TEST(AuditLogTest, DefaultLogRecordsNothing) {
  const AuditLog log;
  EXPECT_FALSE(log.Records());
  log.RunStarted({"P", "true"});  // must not reach any sink, nor crash
  log.RunEnded({"P", "true"}, "exit 0", 0);
}

TEST(AuditLogTest, CurrentUserIsTheRealUser) {
  const RunUser user = CurrentRunUser();
  EXPECT_EQ(user.uid, getuid());
  EXPECT_FALSE(user.login.empty());
  char terminal[256];
  const std::string expected =
      ttyname_r(STDIN_FILENO, terminal, sizeof terminal) == 0 ? terminal : "none";
  EXPECT_EQ(user.terminal, expected);
}

}  // namespace
}  // namespace vhtool
