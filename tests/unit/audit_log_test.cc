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
      // C1 controls and the line and paragraph separators, byte by byte; and a byte that begins
      // no character, which a reader taking the text as Latin-1 would see as NEL or CSI.
      {"a\xc2\x85"
       "b",
       "command=\"a\\xc2\\x85b\""},
      {"\xc2\x9b"
       "31m",
       "command=\"\\xc2\\x9b31m\""},
      {"\xc2\x80\xc2\x9f", "command=\"\\xc2\\x80\\xc2\\x9f\""},
      {"x\xe2\x80\xa8y", "command=\"x\\xe2\\x80\\xa8y\""},
      {"x\xe2\x80\xa9y", "command=\"x\\xe2\\x80\\xa9y\""},
      {"\x85\x9b", "command=\"\\x85\\x9b\""},
      {"\xc2\xa0nbsp", "command=\xc2\xa0nbsp"},
      {"\xe2\x80\xa7", "command=\xe2\x80\xa7"},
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

// What the record keeps of a value that was cut: the quoted text before the mark.
std::string KeptOf(const std::string& line, const std::string& key) {
  const std::size_t start = line.find(" " + key + "=\"");
  if (start == std::string::npos) return "(no " + key + ")";
  const std::size_t from = start + key.size() + 3;
  const std::size_t end = line.find("...\"", from);
  return end == std::string::npos ? "(not cut)" : line.substr(from, end - from);
}

// A record too long for one datagram is cut where its values are longest, never within a character
// or an escape, and says which fields were cut; the short fields stay whole.
TEST(AuditLogTest, LongRecordIsCutToItsSizeWithAMark) {
  struct Case {
    std::string page;
    std::string command;
    std::size_t maxBytes;
    std::string cut;  // the cut= field expected, empty for none
  };
  const std::string big(120 * 1024, 'p');
  const std::string huge(120 * 1024, 'c');
  const Case cases[] = {
      {big, huge, 8128, "cut=\"page command\""},
      {"Root > Entry", huge, 8128, "cut=command"},
      {big, "uptime", 2000, "cut=page"},
      {"Root > Entry", "uptime", 8128, ""},
      // Escapes and characters of several bytes are never split.
      {"R", std::string(5000, '\n'), 1001, "cut=command"},
      {"R", std::string(3000, '"'), 1000, "cut=command"},
      {"R", "\xe2\x82\xac" + std::string(2000, 'x'), 240, "cut=command"},
      {"R", std::string(9000, 'x') + "\xc2\x85", 1003, "cut=command"},
  };
  for (const Case& c : cases) {
    const std::string line =
        FormatRunEnded(Alice(), "S", {c.page, c.command}, "exit 0", 1.5, c.maxBytes);
    SCOPED_TRACE(c.maxBytes);
    EXPECT_LE(line.size(), c.maxBytes);
    EXPECT_TRUE(line.starts_with("event=run-end user=alice uid=1000 tty=/dev/pts/3 stack=S page="))
        << line.substr(0, 200);
    if (c.cut.empty()) {
      EXPECT_EQ(line, FormatRunEnded(Alice(), "S", {c.page, c.command}, "exit 0", 1.5));
      continue;
    }
    EXPECT_TRUE(line.ends_with(" outcome=\"exit 0\" seconds=1.500 " + c.cut))
        << line.substr(line.size() - std::min<std::size_t>(line.size(), 200));
    // Cut close to the room: what is left unused is the room kept for naming every field cut.
    EXPECT_GE(line.size() + 64, c.maxBytes);
    const std::string kept = KeptOf(line, "command");
    if (c.cut.find("command") == std::string::npos) continue;
    // What is kept is a start of the value, whole characters, each written as it is in full.
    bool keptIsAStart = false;
    for (std::size_t length = 0; length <= c.command.size(); ++length) {
      std::string written = RecordValue(c.command.substr(0, length));
      if (written.starts_with('"')) written = written.substr(1, written.size() - 2);
      if (written.size() > kept.size()) break;
      keptIsAStart = keptIsAStart || written == kept;
    }
    EXPECT_TRUE(keptIsAStart) << kept.substr(0, 80);
    EXPECT_GT(kept.size(), 0u);
  }
}

// Two cut values are cut to the same length: the longer value loses more.
TEST(AuditLogTest, CutValuesShareTheRoom) {
  const std::string line =
      FormatRunStarted(Alice(), "S", {std::string(20000, 'p'), std::string(90000, 'c')}, 4000);
  EXPECT_EQ(KeptOf(line, "page").size(), KeptOf(line, "command").size());
  EXPECT_TRUE(line.ends_with(" cut=\"page command\"")) << line.substr(line.size() - 40);
}

TEST(AuditLogTest, AFailedRecordIsReportedAndTheNextOneStillTried) {
  int tries = 0;
  const AuditLog log(
      [&tries](const std::string&) -> ErrorValue {
        ++tries;
        return "/dev/log: connection refused";
      },
      Alice(), "S");
  EXPECT_EQ(log.RunStarted({"P", "true"}), "/dev/log: connection refused");
  EXPECT_EQ(log.RunEnded({"P", "true"}, "exit 0", 1), "/dev/log: connection refused");
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(AuditFailureLine("/dev/log: connection refused"),
            "audit record not written: /dev/log: connection refused");
}

TEST(AuditLogTest, WritesBothRecordsToItsSink) {
  std::vector<std::string> lines;
  const AuditLog log(
      [&lines](const std::string& line) -> ErrorValue {
        lines.push_back(line);
        return std::nullopt;
      },
      Alice(), "S");
  EXPECT_TRUE(log.Records());
  EXPECT_EQ(log.RunStarted({"P", "true"}), std::nullopt);
  EXPECT_EQ(log.RunEnded({"P", "true"}, "exit 1", 2.5), std::nullopt);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], FormatRunStarted(Alice(), "S", {"P", "true"}));
  EXPECT_EQ(lines[1], FormatRunEnded(Alice(), "S", {"P", "true"}, "exit 1", 2.5));
}

TEST(AuditLogTest, DefaultLogRecordsNothing) {
  const AuditLog log;
  EXPECT_FALSE(log.Records());
  // Must not reach any sink, nor crash, nor count as a failure.
  EXPECT_EQ(log.RunStarted({"P", "true"}), std::nullopt);
  EXPECT_EQ(log.RunEnded({"P", "true"}, "exit 0", 0), std::nullopt);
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
