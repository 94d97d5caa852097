/*
 * Checks how a command line becomes the words of a program call. SplitCommandLine cuts the text at
 * spaces, then ApplyArguments adds the answers of the arguments: as words at the end, as words in
 * place of a placeholder, or as an environment variable when Envar is set. The last tests cover
 * the environment functions themselves. Since variables belong to the whole test process, every
 * test that sets one has to put it back.
 */
#include "exec/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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

// Only these names are saved and restored by the fixture; a test that uses another one must add it
// here.
constexpr const char* kVariables[] = {"VHTOOL_TEST_A", "VHTOOL_TEST_B", "VHTOOL_TEST_C"};

// The arguments change the test process's own environment; each test gets it back as it found it.
class ApplyArgumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    // saved_ runs parallel to kVariables, and TearDown relies on the same index in both.
    for (const char* name : kVariables) saved_.push_back(Lookup(name));
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        SetVariable(kVariables[i], *saved_[i]);
      } else {
        UnsetVariable(kVariables[i]);
      }
    }
  }

  // Starts from two words, so that each expectation also shows that the words already there stay
  // in front.
  std::vector<std::string> Apply(std::vector<Argument> arguments) {
    std::vector<std::string> words = {"prog", "fixed"};
    ApplyArguments(SharedList<Argument>(std::move(arguments)), words);
    return words;
  }

 private:
  std::vector<std::optional<std::string>> saved_;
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
  // Takes the argument by value and returns the changed copy, so that a table row can be written
  // as one expression.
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
  // In the second case each of the two "@D@" becomes four words, so five words grow to 5 - 2 + 8 =
  // 11. In the last one "@B@" arrives as an answer; the command line itself never held it, so the
  // argument with that placeholder goes to the end.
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
    ApplyArguments(SharedList<Argument>(c.arguments), words);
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
  // Unset first, so that "true" can only come from the call.
  UnsetVariable("VHTOOL_TEST_A");
  EXPECT_THAT(Apply({Flag("--ignored", true, "VHTOOL_TEST_A")}), ElementsAre("prog", "fixed"));
  EXPECT_EQ(Lookup("VHTOOL_TEST_A"), "true");
}

TEST_F(ApplyArgumentsTest, FlagWithVariableAnsweredNoRemovesIt) {
  // The variable has to exist beforehand, or its absence afterwards would prove nothing.
  SetVariable("VHTOOL_TEST_A", "was-set");
  EXPECT_THAT(Apply({Flag("--ignored", false, "VHTOOL_TEST_A")}), ElementsAre("prog", "fixed"));
  EXPECT_EQ(Lookup("VHTOOL_TEST_A"), std::nullopt);
}

TEST_F(ApplyArgumentsTest, ValueWithVariableSetsTheFirstValueOnly) {
  // A variable holds one value, so "second" is dropped; it does not turn into a word either.
  EXPECT_THAT(Apply({Values("--ignored", {"first", "second"}, "VHTOOL_TEST_B")}),
              ElementsAre("prog", "fixed"));
  EXPECT_EQ(Lookup("VHTOOL_TEST_B"), "first");
}

TEST_F(ApplyArgumentsTest, ValueWithVariableAndNoValueLeavesTheVariable) {
  // One variable is set and one is not, to show that an empty list neither clears the first nor
  // creates the second.
  SetVariable("VHTOOL_TEST_B", "kept");
  UnsetVariable("VHTOOL_TEST_C");
  EXPECT_THAT(Apply({Values("--ignored", {}, "VHTOOL_TEST_B"), Values("", {}, "VHTOOL_TEST_C")}),
              ElementsAre("prog", "fixed"));
  EXPECT_EQ(Lookup("VHTOOL_TEST_B"), "kept");
  EXPECT_EQ(Lookup("VHTOOL_TEST_C"), std::nullopt);
}

TEST_F(ApplyArgumentsTest, RefusedVariableNameIsIgnored) {
  SetVariable("VHTOOL_TEST_A", "before");
  // A variable name cannot contain '='. These three arguments change no variable and do not fall
  // back to adding words, while the one after them still applies.
  EXPECT_THAT(Apply({Values("-n", {"v"}, "VHTOOL_TEST_A=x"), Flag("-f", true, "VHTOOL_TEST_A=y"),
                     Flag("-g", false, "VHTOOL_TEST_A=z"), Values("-c", {"3"})}),
              ElementsAre("prog", "fixed", "-c", "3"));
  EXPECT_EQ(Lookup("VHTOOL_TEST_A"), "before");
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
