#include "exec/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "argument_builders.h"
#include "base/environment.h"

namespace vhtool {
namespace {

using ::testing::ElementsAre;

struct SplitCase {
  std::string cli;
  std::vector<std::string> words;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

// Each space ends a word, so n spaces give n + 1 words: "a   b" has three and yields "a", two
// empty words and "b". Quotes and tabs are ordinary characters.
TEST_P(SplitCommandLineTest, SplitsAtEverySingleSpace) {
  EXPECT_EQ(SplitCommandLine(GetParam().cli), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    testing::Values(SplitCase{"ls", {"ls"}}, SplitCase{"ls -l /tmp", {"ls", "-l", "/tmp"}},
                    SplitCase{"a  b", {"a", "", "b"}}, SplitCase{"a   b", {"a", "", "", "b"}},
                    SplitCase{" a", {"", "a"}}, SplitCase{"a ", {"a", ""}}, SplitCase{"", {""}},
                    SplitCase{" ", {"", ""}},
                    SplitCase{"echo \"two words\"", {"echo", "\"two", "words\""}},
                    SplitCase{"a\tb", {"a\tb"}}));

// Tells an unset variable from an empty one, which GetVariable does not: it gives "" for an unset
// one. The value is copied, since a later change of the environment may invalidate the pointer.
std::optional<std::string> Lookup(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Whether `environment` sets `name`, to what.
std::optional<std::string> Lookup(const CommandEnvironment& environment, const std::string& name) {
  for (const std::string& entry : environment.Entries()) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

// The answers change a command's environment, which starts here as the tool's would with two
// variables set.
class ApplyArgumentsTest : public testing::Test {
 protected:
  std::vector<std::string> Apply(std::vector<Argument> arguments) {
    std::vector<std::string> words = {"prog", "fixed"};
    ApplyArguments(SharedList<Argument>(std::move(arguments)), words, environment_);
    return words;
  }

  CommandEnvironment environment_{{"HOME=/root", "VHTOOL_TEST_B=kept", "PATH=/bin"}};
};

TEST_F(ApplyArgumentsTest, FlagAnsweredYesAddsItsName) {
  EXPECT_THAT(Apply({Flag("--force", true)}), ElementsAre("prog", "fixed", "--force"));
}

TEST_F(ApplyArgumentsTest, FlagAnsweredNoAddsNothing) {
  EXPECT_THAT(Apply({Flag("--force", false)}), ElementsAre("prog", "fixed"));
}

TEST_F(ApplyArgumentsTest, EachValueAddsNameAndValue) {
  EXPECT_THAT(Apply({Values("--host", {"a", "b"})}),
              ElementsAre("prog", "fixed", "--host", "a", "--host", "b"));
}

// Positional values: no empty word in front of each, and a yes/no answer without a name has no
// word to add at all.
TEST_F(ApplyArgumentsTest, EmptyNameAddsOnlyTheValues) {
  // The nameless yes adds nothing, but the empty value is still a word of its own, so "" stands
  // before "-f".
  EXPECT_THAT(Apply({Values("", {"v1", "v2"}), Flag("", true), Values("", {""}), Flag("-f", true)}),
              ElementsAre("prog", "fixed", "v1", "v2", "", "-f"));
}

TEST_F(ApplyArgumentsTest, ValueArgumentWithoutValuesAddsNothing) {
  EXPECT_THAT(Apply({Values("--host", {})}), ElementsAre("prog", "fixed"));
}

TEST_F(ApplyArgumentsTest, WordsFollowTheOrderOfTheArguments) {
  EXPECT_THAT(Apply({Values("-b", {"2"}), Flag("-a", true), Values("-c", {"3"})}),
              ElementsAre("prog", "fixed", "-b", "2", "-a", "-c", "3"));
}

// An argument with a Placeholder puts its words where the command line's own words equal it.
TEST_F(ApplyArgumentsTest, PlaceholdersTakeTheirArgumentsWordsInPlace) {
  const auto placed = [](Argument argument, std::string placeholder) {
    argument.Placeholder = std::move(placeholder);
    return argument;
  };
  struct Case {
    const char* name;
    std::vector<std::string> cli;
    std::vector<Argument> arguments;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"in the middle",
       {"grep", "@P@", "app.log"},
       {placed(Values("", {"err"}), "@P@")},
       {"grep", "err", "app.log"}},
      {"every such word, several values, the name before each",
       {"tar", "-C", "@D@", "-xf", "@D@"},
       {placed(Values("--dir", {"a", "b"}), "@D@")},
       {"tar", "-C", "--dir", "a", "--dir", "b", "-xf", "--dir", "a", "--dir", "b"}},
      {"the others still at the end, in their order",
       {"systemctl", "restart", "@UNIT@", "--now"},
       {Flag("--quiet", true), placed(Values("", {"nginx"}), "@UNIT@"), Values("-n", {"5"})},
       {"systemctl", "restart", "nginx", "--now", "--quiet", "-n", "5"}},
      {"a yes answered no leaves nothing in its place",
       {"run", "@F@", "x"},
       {placed(Flag("--force", false), "@F@")},
       {"run", "x"}},
      {"no word of the command line equals it: at the end",
       {"ls", "-l"},
       {placed(Values("", {"/tmp"}), "@DIR@")},
       {"ls", "-l", "/tmp"}},
      {"an answer equal to a placeholder is not replaced",
       {"echo", "@A@"},
       {placed(Values("", {"@B@"}), "@A@"), placed(Values("", {"b"}), "@B@")},
       {"echo", "@B@", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = c.cli;
    ApplyArguments(SharedList<Argument>(c.arguments), words, environment_);
    EXPECT_EQ(words, c.words);
  }
}

// Values are neither split at spaces nor read as shell text: three values give three pairs of name
// and value, the empty one included.
TEST_F(ApplyArgumentsTest, ValuesAreKeptVerbatim) {
  EXPECT_THAT(Apply({Values("x y", {"$(touch pwned)", "; rm -rf", ""})}),
              ElementsAre("prog", "fixed", "x y", "$(touch pwned)", "x y", "; rm -rf", "x y", ""));
}

TEST_F(ApplyArgumentsTest, FlagWithVariableAnsweredYesSetsTrue) {
  EXPECT_THAT(Apply({Flag("--ignored", true, "VHTOOL_TEST_A")}), ElementsAre("prog", "fixed"));
  EXPECT_EQ(Lookup(environment_, "VHTOOL_TEST_A"), "true");
}

TEST_F(ApplyArgumentsTest, FlagWithVariableAnsweredNoRemovesIt) {
  EXPECT_THAT(Apply({Flag("--ignored", false, "VHTOOL_TEST_B")}), ElementsAre("prog", "fixed"));
  EXPECT_THAT(environment_.Entries(), ElementsAre("HOME=/root", "PATH=/bin"));
}

TEST_F(ApplyArgumentsTest, ValueWithVariableSetsTheFirstValueOnly) {
  EXPECT_THAT(Apply({Values("--ignored", {"first", "second"}, "VHTOOL_TEST_B")}),
              ElementsAre("prog", "fixed"));
  // In its place among the others.
  EXPECT_THAT(environment_.Entries(),
              ElementsAre("HOME=/root", "VHTOOL_TEST_B=first", "PATH=/bin"));
}

TEST_F(ApplyArgumentsTest, ValueWithVariableAndNoValueLeavesTheVariable) {
  EXPECT_THAT(Apply({Values("--ignored", {}, "VHTOOL_TEST_B"), Values("", {}, "VHTOOL_TEST_C")}),
              ElementsAre("prog", "fixed"));
  EXPECT_THAT(environment_.Entries(), ElementsAre("HOME=/root", "VHTOOL_TEST_B=kept", "PATH=/bin"));
}

TEST_F(ApplyArgumentsTest, RefusedVariableNameIsIgnored) {
  EXPECT_THAT(Apply({Values("-n", {"v"}, "VHTOOL_TEST_B=x"), Flag("-f", true, "VHTOOL_TEST_B=y"),
                     Flag("-g", false, "VHTOOL_TEST_B=z"), Values("-c", {"3"})}),
              ElementsAre("prog", "fixed", "-c", "3"));
  EXPECT_THAT(environment_.Entries(), ElementsAre("HOME=/root", "VHTOOL_TEST_B=kept", "PATH=/bin"));
}

// The answers' variables go into the command's environment only: the tool's own, which every
// thread reads, never changes, and the next command starts from it again.
TEST(BuildCommandTest, AnswersChangeTheCommandsEnvironmentAndNotTheTools) {
  const std::optional<std::string> savedA = Lookup("VHTOOL_TEST_A");
  const std::optional<std::string> savedB = Lookup("VHTOOL_TEST_B");
  UnsetVariable("VHTOOL_TEST_A");
  SetVariable("VHTOOL_TEST_B", "tool's");
  const std::vector<std::string> before = EnvironmentSnapshot();
  const CommandWords command =
      BuildCommand("prog", SharedList<Argument>({Values("", {"answer"}, "VHTOOL_TEST_A"),
                                                 Flag("", false, "VHTOOL_TEST_B")}));
  const std::vector<std::string> after = EnvironmentSnapshot();
  const CommandWords next = BuildCommand("prog", SharedList<Argument>());
  if (savedA) SetVariable("VHTOOL_TEST_A", *savedA);
  if (savedB) {
    SetVariable("VHTOOL_TEST_B", *savedB);
  } else {
    UnsetVariable("VHTOOL_TEST_B");
  }

  EXPECT_EQ(command.error, std::nullopt);
  EXPECT_EQ(Lookup(command.environment, "VHTOOL_TEST_A"), "answer");
  EXPECT_EQ(Lookup(command.environment, "VHTOOL_TEST_B"), std::nullopt);
  EXPECT_EQ(after, before);
  EXPECT_EQ(next.environment.Entries(), before);
  // Everything else is the tool's.
  std::vector<std::string> others = command.environment.Entries();
  std::erase(others, "VHTOOL_TEST_A=answer");
  std::vector<std::string> toolsOthers = before;
  std::erase(toolsOthers, "VHTOOL_TEST_B=tool's");
  EXPECT_EQ(others, toolsOthers);
}

// The answers' variables made in the tool's own environment, where later commands see them; a
// value prompt without an answer leaves its variable as it was, and answers holding a NUL byte
// change nothing.
TEST(SetAnswerVariablesTest, ChangesTheToolsEnvironment) {
  const std::optional<std::string> savedA = Lookup("VHTOOL_TEST_A");
  const std::optional<std::string> savedB = Lookup("VHTOOL_TEST_B");
  const std::optional<std::string> savedC = Lookup("VHTOOL_TEST_C");
  SetVariable("VHTOOL_TEST_B", "tool's");
  SetVariable("VHTOOL_TEST_C", "kept");
  SetAnswerVariables("prog", SharedList<Argument>({Values("", {"answer"}, "VHTOOL_TEST_A"),
                                                   Flag("", false, "VHTOOL_TEST_B"),
                                                   Values("", {}, "VHTOOL_TEST_C")}));
  const std::optional<std::string> a = Lookup("VHTOOL_TEST_A");
  const std::optional<std::string> b = Lookup("VHTOOL_TEST_B");
  const std::optional<std::string> c = Lookup("VHTOOL_TEST_C");
  SetAnswerVariables("prog",
                     SharedList<Argument>({Values("", {std::string("x\0y", 3)}, "VHTOOL_TEST_C")}));
  const std::optional<std::string> afterNul = Lookup("VHTOOL_TEST_C");
  for (const auto& [name, saved] :
       {std::pair{"VHTOOL_TEST_A", savedA}, std::pair{"VHTOOL_TEST_B", savedB},
        std::pair{"VHTOOL_TEST_C", savedC}}) {
    if (saved) {
      SetVariable(name, *saved);
    } else {
      UnsetVariable(name);
    }
  }
  EXPECT_EQ(a, "answer");
  EXPECT_EQ(b, std::nullopt);
  EXPECT_EQ(c, "kept");
  EXPECT_EQ(afterNul, "kept");
}

Argument Secret(Argument argument) {
  argument.Secret = true;
  return argument;
}

Argument Placed(Argument argument, std::string placeholder) {
  argument.Placeholder = std::move(placeholder);
  return argument;
}

// A secret reaches its own command's environment and never the tool's, whatever a lasting answer
// beside it does.
TEST(SetAnswerVariablesTest, LeavesSecretsOutOfTheToolsEnvironment) {
  const std::optional<std::string> savedA = Lookup("VHTOOL_TEST_A");
  const std::optional<std::string> savedS = Lookup("VHTOOL_TEST_S");
  UnsetVariable("VHTOOL_TEST_S");
  const SharedList<Argument> args(
      {Values("", {"lasting"}, "VHTOOL_TEST_A"), Secret(Values("", {"hunter2"}, "VHTOOL_TEST_S"))});
  SetAnswerVariables("prog", args);
  const std::optional<std::string> a = Lookup("VHTOOL_TEST_A");
  const std::optional<std::string> s = Lookup("VHTOOL_TEST_S");
  const CommandWords command = BuildCommand("prog", args);
  const CommandWords next = BuildCommand("prog", SharedList<Argument>());
  for (const auto& [name, saved] :
       {std::pair{"VHTOOL_TEST_A", savedA}, std::pair{"VHTOOL_TEST_S", savedS}}) {
    if (saved) {
      SetVariable(name, *saved);
    } else {
      UnsetVariable(name);
    }
  }
  EXPECT_EQ(a, "lasting");
  EXPECT_EQ(s, std::nullopt);
  EXPECT_EQ(Lookup(command.environment, "VHTOOL_TEST_S"), "hunter2");
  EXPECT_EQ(Lookup(next.environment, "VHTOOL_TEST_S"), std::nullopt);
}

// Placeholders that take the place of every word, the program word too, leave nothing to run.
TEST(BuildCommandTest, AnswersThatLeaveNoWordFailTheRun) {
  const CommandWords command =
      BuildCommand("@P@", SharedList<Argument>({Placed(Flag("/usr/bin/sudo", false), "@P@")}));
  EXPECT_EQ(command.error, "no command to run");
  EXPECT_TRUE(command.words.empty());
  const CommandWords yes =
      BuildCommand("@P@ -n", SharedList<Argument>({Placed(Flag("/usr/bin/sudo", true), "@P@")}));
  EXPECT_EQ(yes.error, std::nullopt);
  EXPECT_THAT(yes.words, ElementsAre("/usr/bin/sudo", "-n"));
}

// Joined values are one value: one word after the Name, or the variable's whole value; a single
// value has nothing to be joined with.
TEST_F(ApplyArgumentsTest, JoinedValuesAreOneValue) {
  Argument hosts = Values("-w", {"web1", "web2", "web3"});
  hosts.Join = ",";
  Argument variable = Values("", {"a", "b"}, "VHTOOL_TEST_JOINED");
  variable.Join = " ";
  Argument single = Values("", {"only"});
  single.Join = ",";
  EXPECT_THAT(Apply({hosts, variable, single}),
              ElementsAre("prog", "fixed", "-w", "web1,web2,web3", "only"));
  EXPECT_EQ(Lookup(environment_, "VHTOOL_TEST_JOINED"), "a b");
}

// The words of an Argv are taken as they stand: blanks stay inside them, and a placeholder takes
// the place of a whole word only, never of its text inside a longer one.
TEST(BuildCommandTest, ArgvWordsStandAsGiven) {
  Option option;
  option.Cli = "ignored cli";
  option.Argv = {"sh", "-c", "du -sh \"$1\" @DIR@", "sh", "@DIR@"};
  Argument directory = Values("", {"/var/log dir"});
  directory.Placeholder = "@DIR@";
  option.Args = SharedList<Argument>({directory});
  const CommandWords command = BuildCommand(OwnCommandWords(option), option.Args);
  ASSERT_EQ(command.error, std::nullopt);
  EXPECT_THAT(command.words, ElementsAre("sh", "-c", "du -sh \"$1\" @DIR@", "sh", "/var/log dir"));
  option.Argv.clear();
  EXPECT_THAT(OwnCommandWords(option), ElementsAre("ignored", "cli"));
}

// A NUL byte is refused wherever it would reach the command: in a word of Argv, or in a Join
// that stands between two values.
TEST(BuildCommandTest, NulInArgvOrJoinFailsTheRun) {
  const std::string nul("a\0b", 3);
  EXPECT_TRUE(BuildCommand(std::vector<std::string>{"prog", nul}, {}).error);
  Argument joined = Values("", {"x", "y"});
  joined.Join = nul;
  EXPECT_TRUE(BuildCommand(std::vector<std::string>{"prog"}, SharedList<Argument>({joined})).error);
  joined.Value = {"x"};
  EXPECT_EQ(BuildCommand(std::vector<std::string>{"prog"}, SharedList<Argument>({joined})).error,
            std::nullopt);
}

// A failure to find or start the program names a secret program word as the display shows it:
// alone, or at the end of the path it was found as. Other words, and failures that do not name
// the program, read as they are.
struct ShownFailureCase {
  std::string name;
  bool secret;
  std::string word;
  std::string path;
  std::string error;
  std::string shown;
};

void PrintTo(const ShownFailureCase& c, std::ostream* os) { *os << c.name; }

class NamingTheProgramAsShownTest : public testing::TestWithParam<ShownFailureCase> {};

TEST_P(NamingTheProgramAsShownTest, HidesOnlyASecretProgramWord) {
  const ShownFailureCase& c = GetParam();
  Argument program = Values("", {c.word});
  program.Secret = c.secret;
  const CommandWords command =
      BuildCommand("@P@ x", SharedList<Argument>({Placed(program, "@P@")}));
  ASSERT_EQ(command.error, std::nullopt);
  EXPECT_EQ(command.secretProgram, c.secret);
  EXPECT_EQ(NamingTheProgramAsShown(c.error, command, c.path), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamingTheProgramAsShownTest,
    testing::Values(ShownFailureCase{"SecretNotFound", true, "e", "",
                                     "exec: \"e\": executable file not found in $PATH",
                                     "exec: \"***\": executable file not found in $PATH"},
                    ShownFailureCase{"SecretFoundInTheSearchPath", true, "e", "/usr/bin/e",
                                     "fork/exec /usr/bin/e: exec format error",
                                     "fork/exec /usr/bin/***: exec format error"},
                    ShownFailureCase{"SecretPath", true, "/opt/hunter4", "/opt/hunter4",
                                     "fork/exec /opt/hunter4: no such file or directory",
                                     "fork/exec ***: no such file or directory"},
                    ShownFailureCase{"SecretNotNamed", true, "e", "/usr/bin/e",
                                     "pipe: too many open files", "pipe: too many open files"},
                    ShownFailureCase{"PlainWord", false, "hunter4", "",
                                     "exec: \"hunter4\": executable file not found in $PATH",
                                     "exec: \"hunter4\": executable file not found in $PATH"}),
    [](const testing::TestParamInfo<ShownFailureCase>& info) { return info.param.name; });

TEST(CommandEnvironmentTest, SetReplacesInPlaceOrAppendsAndUnsetRemovesEveryCopy) {
  CommandEnvironment environment({"A=1", "AB=2", "B=3", "A=4", "C="});
  environment.Set("A", "x=y");
  environment.Set("D", "");
  environment.Unset("B");
  EXPECT_THAT(environment.Entries(), ElementsAre("A=x=y", "AB=2", "A=x=y", "C=", "D="));
  EXPECT_EQ(environment.Get("A"), "x=y");
  EXPECT_EQ(environment.Get("AB"), "2");
  EXPECT_EQ(environment.Get("B"), "");
  environment.Unset("A");
  EXPECT_THAT(environment.Entries(), ElementsAre("AB=2", "C=", "D="));
}

TEST(CommandEnvironmentTest, RefusedNamesChangeNothing) {
  CommandEnvironment environment({"A=1", "=odd"});
  for (const char* name : {"", "A=", "=odd"}) {
    environment.Set(name, "v");
    environment.Unset(name);
  }
  EXPECT_THAT(environment.Entries(), ElementsAre("A=1", "=odd"));
}

TEST(EnvironmentTest, SnapshotHoldsSetVariablesAndNotUnsetOnes) {
  const std::optional<std::string> saved = Lookup("VHTOOL_TEST_A");
  // The '=' inside the value shows that only the first one separates name and value.
  SetVariable("VHTOOL_TEST_A", "snap=shot");
  std::vector<std::string> with = EnvironmentSnapshot();
  EXPECT_EQ(GetVariable("VHTOOL_TEST_A"), "snap=shot");
  UnsetVariable("VHTOOL_TEST_A");
  std::vector<std::string> without = EnvironmentSnapshot();
  EXPECT_EQ(GetVariable("VHTOOL_TEST_A"), "");
  // This test has no fixture to restore the variable, so it does so itself, before the
  // expectations. A variable that was unset at the start is already unset here.
  if (saved) SetVariable("VHTOOL_TEST_A", *saved);
  EXPECT_THAT(with, testing::Contains("VHTOOL_TEST_A=snap=shot"));
  // The '=' belongs to the prefix, so a longer name that begins the same way would not match.
  EXPECT_THAT(without, testing::Not(testing::Contains(testing::StartsWith("VHTOOL_TEST_A="))));
}

TEST(EnvironmentTest, EmptyNameIsIgnored) {
  const std::vector<std::string> before = EnvironmentSnapshot();
  SetVariable("", "value");
  UnsetVariable("");
  // Compares the whole environment, so an entry added under any name would be noticed.
  EXPECT_EQ(EnvironmentSnapshot(), before);
}

}  // namespace
}  // namespace vhtool
