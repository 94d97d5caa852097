#include "exec/command_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argument_builders.h"
#include "exec/command_line.h"

namespace vhtool {
namespace {

struct QuotingCase {
  std::string word;
  std::string shown;
};

class ShellQuotedTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(ShellQuotedTest, QuotesOnlyWhatAShellWouldRead_Otherwise) {
  EXPECT_EQ(ShellQuoted(GetParam().word), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShellQuotedTest,
    testing::Values(
        QuotingCase{"nginx", "nginx"},
        QuotingCase{"--unit=a.b/c:1,2@x%+_", "--unit=a.b/c:1,2@x%+_"}, QuotingCase{"", "''"},
        QuotingCase{"two words", "'two words'"}, QuotingCase{"it's", "'it'\\''s'"},
        QuotingCase{"say \"hi\"", "'say \"hi\"'"}, QuotingCase{"$HOME", "'$HOME'"},
        QuotingCase{"a;b|c&d", "'a;b|c&d'"}, QuotingCase{"*.log", "'*.log'"},
        QuotingCase{"~", "'~'"}, QuotingCase{"back\\slash", "'back\\slash'"},
        QuotingCase{"gr\u00fc\u00dfe", "gr\u00fc\u00dfe"},
        QuotingCase{"line\nnext", "$'line\\nnext'"}, QuotingCase{"tab\there", "$'tab\\there'"},
        QuotingCase{"\x1b[31mred", "$'\\x1b[31mred'"}, QuotingCase{"it's\x7f", "$'it\\'s\\x7f'"},
        QuotingCase{"c1\u0085", "$'c1\\xc2\\x85'"}, QuotingCase{"bad\xff", "$'bad\\xff'"}));

// A character the screen would draw as nothing is written by its bytes, so that a word never
// reads otherwise than it runs; the others stay as they are.
TEST(ShellQuotedTest, EscapesWhatTheScreenWouldNotShow) {
  const CharacterPrints prints = [](char32_t c) { return c != U'\u202e' && c != U'\u200b'; };
  EXPECT_EQ(ShellQuoted("safe\u202etxt.sh", prints), "$'safe\\xe2\\x80\\xaetxt.sh'");
  EXPECT_EQ(ShellQuoted("zero\u200bwidth it's", prints), "$'zero\\xe2\\x80\\x8bwidth it\\'s'");
  EXPECT_EQ(ShellQuoted("gr\u00fc\u00dfe", prints), "gr\u00fc\u00dfe");
  EXPECT_EQ(ShellQuoted("safe\u202etxt.sh"), "safe\u202etxt.sh");
  EXPECT_EQ(DisplayCommand("rm safe\u202etxt.sh", {}, prints), "rm $'safe\\xe2\\x80\\xaetxt.sh'");
}

TEST(DisplayCommandTest, WordsVariablesAndSecrets) {
  Argument secret = Values("--token", {"hunter 2"});
  secret.Secret = true;
  Argument secretVariable = Values("", {"s3cret"}, "DB_PASSWORD");
  secretVariable.Secret = true;
  const SharedList<Argument> args{Values("--unit", {"my service"}),
                                  Values("", {"staging area"}, "TARGET"),
                                  Flag("--force", true),
                                  Flag("", false, "DRY_RUN"),
                                  secret,
                                  secretVariable};
  EXPECT_EQ(DisplayCommand("systemctl restart", args),
            "TARGET='staging area' DB_PASSWORD=*** systemctl restart --unit 'my service' --force "
            "--token ***");
}

// The Confirm page and the audit record show joined values as the one word they run as, and a
// joined secret as one secret.
TEST(DisplayCommandTest, JoinedValuesAndArgvWords) {
  Argument hosts = Values("-w", {"web1", "web2", "web3"});
  hosts.Join = ",";
  Argument secret = Values("--keys", {"k1", "k2"});
  secret.Secret = true;
  secret.Join = ",";
  EXPECT_EQ(DisplayCommand(std::vector<std::string>{"clush", "-b", "uptime and more"},
                           SharedList<Argument>({hosts, secret})),
            "clush -b 'uptime and more' -w web1,web2,web3 --keys ***");
}

TEST(DisplayCommandTest, EmptyWordsOfTheCommandLineAreShown) {
  EXPECT_EQ(DisplayCommand("echo  x ", {}), "echo '' x ''");
}

TEST(DisplayCommandTest, AProgramWordWithAnEqualsSignIsNoVariable) {
  EXPECT_EQ(DisplayCommand("./a=b c=d", {}), "'./a=b' c=d");
}

// The display is the run's own words and variables: every word of BuildCommand, in its order,
// and every variable it sets that the tool's environment does not already hold so.
TEST(DisplayCommandTest, HeldTogetherWithTheWordsOfTheRun) {
  Argument placed = Values("", {"db one"});
  placed.Placeholder = "UNIT";
  const SharedList<Argument> args{placed, Values("-n", {"10", "it's"}),
                                  Values("", {"x y"}, "VHTOOL_DISPLAY_TEST_VARIABLE"),
                                  Flag("--all", true)};
  const std::string cli = "journalctl -u UNIT --no-pager";
  const CommandWords built = BuildCommand(cli, args);
  ASSERT_FALSE(built.error);

  std::string expected = "VHTOOL_DISPLAY_TEST_VARIABLE=" + ShellQuoted("x y");
  for (const std::string& word : built.words) expected += " " + ShellQuoted(word);
  EXPECT_EQ(DisplayCommand(cli, args), expected);
  EXPECT_EQ(built.environment.Get("VHTOOL_DISPLAY_TEST_VARIABLE"), "x y");
  EXPECT_EQ(expected,
            "VHTOOL_DISPLAY_TEST_VARIABLE='x y' journalctl -u 'db one' --no-pager -n 10 -n "
            "'it'\\''s' --all");
}

}  // namespace
}  // namespace vhtool
