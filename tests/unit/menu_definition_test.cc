#include "config/menu_definition.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/menu_fields.h"

namespace vhtool {
namespace {

// The JSON text is passed separately, so this name matters here as the start of the expected
// problem texts. The prefixes in the MalformedCase table repeat it literally and must change with
// it.
constexpr std::string_view kFile = "vhtool/vhtool.json";
// Kept as a std::string because the case tables join it to string literals with +, which needs a
// std::string operand.
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Passes the same file name for each input, so a problem text depends on the JSON alone.
DecodeResult Decode(std::string_view json) { return DecodeMenuDefinition(json, kFile); }

// Suits problems located by a path, such as "[0].Cli: ...". Syntax errors carry line and column
// directly after the file name, without this blank, so their tests write the prefix out.
std::string Problem(std::string_view detail) {
  return std::string(kFile) + ": " + std::string(detail);
}

// JSON of one chain of entries, each holding the next as its only sub-option.
std::string NestedEntries(std::size_t subOptionLevels) {
  // The argument counts the entries that wrap the leaf, so the chain is one entry longer. With 1
  // the result is [{"Title":"level 0","SubOptions":[{"Title":"leaf"}]}].
  std::string json;
  for (std::size_t i = 0; i < subOptionLevels; ++i) {
    json += R"([{"Title":"level )" + std::to_string(i) + R"(","SubOptions":)";
  }
  json += R"([{"Title":"leaf"}])";
  // Each level opened one array and one object, so each is closed by one "}]". The text therefore
  // ends in the bracket of the outermost array, which the test beyond the nesting limit removes to
  // append another entry.
  for (std::size_t i = 0; i < subOptionLevels; ++i) json += "}]";
  return json;
}

TEST(MenuDefinitionTest, DecodesEveryFieldOfNestedEntries) {
  const DecodeResult result = Decode(R"([
    {"Title": "Services", "Description": "line 1\nline 2", "Status": "running",
     "SubOptions": [
       {"Title": "Restart", "Cli": "systemctl restart", "Success": "Done", "Fail": "Failed",
        "PrintOut": true, "External": false, "Disable": false,
        "Args": [
          {"Envar": "UNIT", "Name": "--unit", "Title": "Which unit", "Description": "a unit",
           "Value": ["nginx", "ssh"], "IsBoolean": false, "Valuebool": true, "Multiple": true},
          {"Name": "--force", "IsBoolean": true}
        ]},
       {"Title": "Toggle", "Optional": true, "Selected": true, "Execute": null, "Error": null,
        "SubOptions": [{"Title": "Deep", "Exit": true}]}
     ]},
    {"Title": "Shell", "External": true, "Disable": true, "Exit": false}
  ])");

  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 2u);

  const Option& services = result.options[0];
  EXPECT_EQ(services.Title, "Services");
  EXPECT_EQ(services.Description, "line 1\nline 2");
  EXPECT_EQ(services.Status, "running");
  EXPECT_EQ(services.Cli, "");
  EXPECT_TRUE(services.Args.empty());
  ASSERT_EQ(services.SubOptions.size(), 2u);

  const Option& restart = services.SubOptions[0];
  EXPECT_EQ(restart.Title, "Restart");
  EXPECT_EQ(restart.Cli, "systemctl restart");
  EXPECT_EQ(restart.Success, "Done");
  EXPECT_EQ(restart.Fail, "Failed");
  EXPECT_TRUE(restart.PrintOut);
  EXPECT_FALSE(restart.External);
  EXPECT_FALSE(restart.Disable);
  EXPECT_FALSE(restart.Run->Execute);
  EXPECT_FALSE(restart.Run->Error.has_value());
  EXPECT_TRUE(restart.Run->bufferOut.empty());
  EXPECT_TRUE(restart.SubOptions.empty());
  ASSERT_EQ(restart.Args.size(), 2u);

  const Argument& unit = restart.Args[0];
  EXPECT_EQ(unit.Envar, "UNIT");
  EXPECT_EQ(unit.Name, "--unit");
  EXPECT_EQ(unit.Title, "Which unit");
  EXPECT_EQ(unit.Description, "a unit");
  EXPECT_EQ(unit.Value, (std::vector<std::string>{"nginx", "ssh"}));
  EXPECT_FALSE(unit.IsBoolean);
  EXPECT_TRUE(unit.Valuebool);
  EXPECT_TRUE(unit.Multiple);

  const Argument& force = restart.Args[1];
  EXPECT_EQ(force.Name, "--force");
  EXPECT_TRUE(force.IsBoolean);
  EXPECT_FALSE(force.Valuebool);
  EXPECT_FALSE(force.Multiple);
  EXPECT_TRUE(force.Value.empty());

  const Option& toggle = services.SubOptions[1];
  EXPECT_TRUE(toggle.Optional);
  EXPECT_TRUE(toggle.Selected);
  EXPECT_FALSE(toggle.Run->Execute);
  EXPECT_FALSE(toggle.Run->Error.has_value());
  ASSERT_EQ(toggle.SubOptions.size(), 1u);
  EXPECT_EQ(toggle.SubOptions[0].Title, "Deep");
  EXPECT_TRUE(toggle.SubOptions[0].Exit);

  const Option& shell = result.options[1];
  EXPECT_EQ(shell.Title, "Shell");
  EXPECT_TRUE(shell.External);
  EXPECT_TRUE(shell.Disable);
  EXPECT_FALSE(shell.Exit);
  EXPECT_FALSE(shell.Optional);
  EXPECT_TRUE(shell.SubOptions.empty());
}

TEST(MenuDefinitionTest, SuccessCodesAreReadAsExitStatuses) {
  const DecodeResult result =
      Decode(R"([{"Cli": "grep -q x f", "SuccessCodes": [0, 1]}, {"Cli": "ls"},)"
             R"( {"Cli": "diff a b", "successcodes": [1], "SuccessCodes": [2, 300, -1]}])");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 3u);
  EXPECT_EQ(result.options[0].SuccessCodes, (std::vector<int>{0, 1}));
  EXPECT_TRUE(result.options[1].SuccessCodes.empty()) << "only 0 counts, as without the key";
  // As for every key, the last spelling given wins; statuses no run can end with are kept, and
  // simply never match.
  EXPECT_EQ(result.options[2].SuccessCodes, (std::vector<int>{2, 300, -1}));
}

// Outcomes are texts by exit status: keys that name none and values that are no text are left
// out, each reported, and the rest of the entry is kept.
TEST(MenuDefinitionTest, OutcomesAreTextsByExitStatus) {
  const DecodeResult result = Decode(
      R"([{"Cli": "grep", "Outcomes": {"0": "found", "1": "No match found", "01": "a", "256": "b",)"
      R"( "x": "c", "2": 2, "3": null, "4": {"d": 1}, "1": "none"}, "Title": "t"}])");
  ASSERT_EQ(result.options.size(), 1u);
  EXPECT_EQ(result.options[0].Outcomes, (std::map<int, std::string>{{0, "found"}, {1, "none"}}))
      << "a later key for the same status replaces the earlier one";
  EXPECT_EQ(result.options[0].Title, "t");
  EXPECT_EQ(result.problems,
            (std::vector<std::string>{
                Problem("[0].Outcomes: \"01\" is not an exit status (0 to 255); left out"),
                Problem("[0].Outcomes: \"256\" is not an exit status (0 to 255); left out"),
                Problem("[0].Outcomes: \"x\" is not an exit status (0 to 255); left out"),
                Problem("[0].Outcomes.\"2\": expected a string, found a number"),
                Problem("[0].Outcomes.\"4\": expected a string, found an object")}));
}

// Argv is taken as it stands; an entry that also gives Cli is reported, and runs its Argv.
TEST(MenuDefinitionTest, ArgvJoinAndPatternHintAreRead) {
  const DecodeResult result = Decode(
      R"([{"Argv": ["sh", "-c", "du -sh \"$1\"", "sh", "@DIR@"], "Args": [{"Placeholder": "@DIR@",)"
      R"( "Join": ",", "PatternHint": "a directory"}]}, {"Cli": "ls", "Argv": ["ls", "-l"]}])");
  ASSERT_EQ(result.options.size(), 2u);
  EXPECT_EQ(result.options[0].Argv,
            (std::vector<std::string>{"sh", "-c", "du -sh \"$1\"", "sh", "@DIR@"}));
  EXPECT_EQ(result.options[0].Args[0].Join, ",");
  EXPECT_EQ(result.options[0].Args[0].PatternHint, "a directory");
  EXPECT_EQ(result.problems,
            (std::vector<std::string>{Problem("[1]: both Cli and Argv given; Argv is used")}));
}

// One input with a value of a JSON kind its field does not take. The rest of the input is well
// formed, so check can verify both the field left at its default and the neighbours that must
// survive.
struct WrongKindCase {
  // Becomes part of the test's name through the generator that ends the instantiation. GoogleTest
  // requires such names to be unique within the suite and to hold only letters, digits and
  // underscores.
  std::string name;
  std::string json;
  std::string problem;  // without the file name
  // Returns void because the checks use ASSERT macros, which leave the enclosing function with a
  // plain return.
  std::function<void(const SharedList<Option>&)> check;
};

class WrongKindTest : public testing::TestWithParam<WrongKindCase> {};

TEST_P(WrongKindTest, LeavesFieldAtDefaultKeepsEntriesAndReportsFirstProblem) {
  const WrongKindCase& c = GetParam();
  const DecodeResult result = Decode(c.json);
  // A missing error is compared as an empty text, so the test fails with a readable difference
  // instead of reading an empty optional.
  EXPECT_EQ(result.error.value_or(""), Problem(c.problem));
  // A failed ASSERT inside check leaves only the callback, not this body. The call is therefore
  // last, with nothing after it that relies on its checks.
  c.check(result.options);
}

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, WrongKindTest,
    testing::Values(
        // Each value that is no whole number is left out of the list; the rest are kept.
        WrongKindCase{"NoExitStatusInSuccessCodes",
                      R"([{"Cli": "grep", "SuccessCodes": [0, "1", 1.5, null, 2, [3], 4]}])",
                      "[0].SuccessCodes[1]: expected an exit status (a whole number), found a "
                      "string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_EQ(o[0].SuccessCodes, (std::vector<int>{0, 2, 4}));
                      }},
        WrongKindCase{"NumberForSuccessCodes", R"([{"Cli": "grep", "SuccessCodes": 1}])",
                      "[0].SuccessCodes: expected an array, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_TRUE(o[0].SuccessCodes.empty());
                      }},
        WrongKindCase{"NumberForText", R"([{"Title": 5, "Cli": "ls"}, {"Title": "b"}])",
                      "[0].Title: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 2u);
                        EXPECT_EQ(o[0].Title, "");
                        EXPECT_EQ(o[0].Cli, "ls");
                        EXPECT_EQ(o[1].Title, "b");
                      }},
        WrongKindCase{"StringForBoolean",
                      R"([{"Title": "a"}, {"Title": "b"},
                          {"Args": [{"IsBoolean": "yes", "Name": "-n", "Multiple": true}]}])",
                      "[2].Args[0].IsBoolean: expected true or false, found a string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 3u);
                        ASSERT_EQ(o[2].Args.size(), 1u);
                        EXPECT_FALSE(o[2].Args[0].IsBoolean);
                        EXPECT_EQ(o[2].Args[0].Name, "-n");
                        EXPECT_TRUE(o[2].Args[0].Multiple);
                      }},
        WrongKindCase{"NumberForBooleanOfOption", R"([{"Optional": 1, "Selected": true}])",
                      "[0].Optional: expected true or false, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_FALSE(o[0].Optional);
                        EXPECT_TRUE(o[0].Selected);
                      }},
        WrongKindCase{"DeepArrayForTextIsSkippedWhole",
                      R"([{"Title": [[{"Title": "inner"}], 1], "Cli": "c"}])",
                      "[0].Title: expected a string, found an array",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_EQ(o[0].Title, "");
                        EXPECT_EQ(o[0].Cli, "c");
                      }},
        WrongKindCase{"TextInNestedSubOptions",
                      R"([{"SubOptions": [{"Title": "x"}, {"Title": false, "Cli": "y"}]}])",
                      "[0].SubOptions[1].Title: expected a string, found a boolean",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].SubOptions.size(), 2u);
                        EXPECT_EQ(o[0].SubOptions[0].Title, "x");
                        EXPECT_EQ(o[0].SubOptions[1].Title, "");
                        EXPECT_EQ(o[0].SubOptions[1].Cli, "y");
                      }},
        WrongKindCase{"ObjectForSubOptions", R"([{"SubOptions": {"Title": "x"}, "Title": "t"}])",
                      "[0].SubOptions: expected an array, found an object",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_TRUE(o[0].SubOptions.empty());
                        EXPECT_EQ(o[0].Title, "t");
                      }},
        WrongKindCase{"StringElementOfSubOptions", R"([{"SubOptions": ["x", {"Title": "y"}]}])",
                      "[0].SubOptions[0]: expected an object, found a string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].SubOptions.size(), 1u);
                        EXPECT_EQ(o[0].SubOptions[0].Title, "y");
                      }},
        WrongKindCase{"NumberForArgs", R"([{"Args": 3, "Title": "t"}])",
                      "[0].Args: expected an array, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_TRUE(o[0].Args.empty());
                        EXPECT_EQ(o[0].Title, "t");
                      }},
        WrongKindCase{"NumberElementOfArgs", R"([{"Args": [7, {"Name": "n"}]}])",
                      "[0].Args[0]: expected an object, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].Args.size(), 1u);
                        EXPECT_EQ(o[0].Args[0].Name, "n");
                      }},
        WrongKindCase{"NumberElementOfValue", R"([{"Args": [{"Value": ["a", 1, "c"]}]}])",
                      "[0].Args[0].Value[1]: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].Args.size(), 1u);
                        EXPECT_EQ(o[0].Args[0].Value, (std::vector<std::string>{"a", "c"}));
                      }},
        WrongKindCase{"StringForValue", R"([{"Args": [{"Value": "x", "Name": "n"}]}])",
                      "[0].Args[0].Value: expected an array, found a string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].Args.size(), 1u);
                        EXPECT_TRUE(o[0].Args[0].Value.empty());
                        EXPECT_EQ(o[0].Args[0].Name, "n");
                      }},
        WrongKindCase{"StringForExecute", R"([{"Execute": "run", "Cli": "ls"}])",
                      "[0].Execute: expected null, found a string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_FALSE(o[0].Run->Execute);
                        EXPECT_EQ(o[0].Cli, "ls");
                      }},
        WrongKindCase{"ObjectForError", R"([{"Error": {"text": "x"}, "Title": "t"}])",
                      "[0].Error: expected null, found an object",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_FALSE(o[0].Run->Error.has_value());
                        EXPECT_EQ(o[0].Title, "t");
                      }},
        WrongKindCase{"OnlyTheFirstOfSeveralIsReported",
                      R"([{"Title": "a", "Cli": 1}, {"Title": 2}, {"Exit": "yes"}])",
                      "[0].Cli: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 3u);
                        EXPECT_EQ(o[0].Title, "a");
                        EXPECT_EQ(o[1].Title, "");
                        EXPECT_FALSE(o[2].Exit);
                      }},
        WrongKindCase{"BooleanForConfirm", R"([{"Confirm": true, "Title": "t"}])",
                      "[0].Confirm: expected a string, found a boolean",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_EQ(o[0].Confirm, "");
                        EXPECT_EQ(o[0].Title, "t");
                      }},
        // A wrong kind leaves the entry without a name to hold: it runs as any other does.
        WrongKindCase{"NumberForExclusive", R"([{"Exclusive": 1, "Title": "t"}])",
                      "[0].Exclusive: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_EQ(*o[0].Exclusive, "");
                        EXPECT_EQ(o[0].Title, "t");
                      }},
        WrongKindCase{"NumberOutOfRangeForText",
                      R"([{"Title": 1e999, "Cli": "ls"}, {"Title": "b"}])",
                      "[0].Title: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 2u);
                        EXPECT_EQ(o[0].Title, "");
                        EXPECT_EQ(o[0].Cli, "ls");
                        EXPECT_EQ(o[1].Title, "b");
                      }},
        WrongKindCase{"NegativeNumberOutOfRangeForFlag",
                      R"([{"Optional": -1e999, "Selected": true}])",
                      "[0].Optional: expected true or false, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        EXPECT_FALSE(o[0].Optional);
                        EXPECT_TRUE(o[0].Selected);
                      }},
        WrongKindCase{"IntegerOutOfRangeInValue",
                      R"([{"Args": [{"Value": ["a", 1)" + std::string(400, '0') + R"(, "c"]}]}])",
                      "[0].Args[0].Value[1]: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 1u);
                        ASSERT_EQ(o[0].Args.size(), 1u);
                        EXPECT_EQ(o[0].Args[0].Value, (std::vector<std::string>{"a", "c"}));
                      }},
        // Under keys that are not read, numbers out of range go unreported; the first real
        // problem after them still is.
        WrongKindCase{"NumberOutOfRangeUnderIgnoredKeys",
                      R"([{"Other": 1e999, "bufferOut": [-2E+400, {"x": 1e99999999999999999999}],
                           "Title": "t", "Cli": 2}, {"Title": "u"}])",
                      "[0].Cli: expected a string, found a number",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 2u);
                        EXPECT_EQ(o[0].Title, "t");
                        EXPECT_EQ(o[0].Cli, "");
                        EXPECT_EQ(o[1].Title, "u");
                      }},
        WrongKindCase{"ElementOfTopLevel", R"([{"Title": "a"}, "b", {"Title": "c"}])",
                      "[1]: expected an object, found a string",
                      [](const SharedList<Option>& o) {
                        ASSERT_EQ(o.size(), 2u);
                        EXPECT_EQ(o[0].Title, "a");
                        EXPECT_EQ(o[1].Title, "c");
                      }}),
    [](const testing::TestParamInfo<WrongKindCase>& info) { return info.param.name; });

// One entry object that must decode without a problem. The body wraps it in the brackets of the
// top-level list, so check receives the entry itself.
struct KeyCase {
  std::string name;
  std::string entry;  // one entry object
  std::function<void(const Option&)> check;
};

class KeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, MatchesFieldNames) {
  const DecodeResult result = Decode("[" + GetParam().entry + "]");
  // Holds for each case in the table, so keys that are ignored must not be reported even when
  // their values would be wrong for a field.
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 1u);
  GetParam().check(result.options[0]);
}

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, KeyTest,
    testing::Values(
        KeyCase{"SmallLetters", R"({"cli": "ls", "title": "t", "printout": true})",
                [](const Option& o) {
                  EXPECT_EQ(o.Cli, "ls");
                  EXPECT_EQ(o.Title, "t");
                  EXPECT_TRUE(o.PrintOut);
                }},
        KeyCase{
            "MixedCaseInArguments",
            R"({"ARGS": [{"envar": "E", "isboolean": true, "VALUE": ["v"], "valueBool": true}]})",
            [](const Option& o) {
              ASSERT_EQ(o.Args.size(), 1u);
              EXPECT_EQ(o.Args[0].Envar, "E");
              EXPECT_TRUE(o.Args[0].IsBoolean);
              EXPECT_TRUE(o.Args[0].Valuebool);
              EXPECT_EQ(o.Args[0].Value, std::vector<std::string>{"v"});
            }},
        KeyCase{"Confirm", R"({"Confirm": "Really restart?", "Cli": "x"})",
                [](const Option& o) { EXPECT_EQ(o.Confirm, "Really restart?"); }},
        KeyCase{"ConfirmInOtherLetterCase", R"({"CONFIRM": "Sure?"})",
                [](const Option& o) { EXPECT_EQ(o.Confirm, "Sure?"); }},
        KeyCase{"ConfirmAbsentAsksNothing", R"({"Title": "t"})",
                [](const Option& o) { EXPECT_EQ(o.Confirm, ""); }},
        KeyCase{"LaterConfirmKeyWins", R"({"Confirm": "exact", "confirm": "folded"})",
                [](const Option& o) { EXPECT_EQ(o.Confirm, "folded"); }},
        KeyCase{"Exclusive", R"({"Exclusive": "nginx-restart", "Cli": "x"})",
                [](const Option& o) { EXPECT_EQ(*o.Exclusive, "nginx-restart"); }},
        KeyCase{"ExclusiveAbsentHoldsNothing", R"({"Cli": "x"})",
                [](const Option& o) { EXPECT_EQ(*o.Exclusive, ""); }},
        KeyCase{"LaterExactKeyWins", R"({"cli": "a", "Cli": "b"})",
                [](const Option& o) { EXPECT_EQ(o.Cli, "b"); }},
        KeyCase{"LaterFoldedKeyWins", R"({"Cli": "a", "cli": "b"})",
                [](const Option& o) { EXPECT_EQ(o.Cli, "b"); }},
        KeyCase{"RepeatedKeysInFileOrder", R"({"Cli": "a", "cli": "b", "Cli": "c"})",
                [](const Option& o) { EXPECT_EQ(o.Cli, "c"); }},
        KeyCase{"LaterListReplacesEarlier",
                R"({"Args": [{"Name": "a"}, {"Name": "b"}], "args": [{"Name": "c"}]})",
                [](const Option& o) {
                  ASSERT_EQ(o.Args.size(), 1u);
                  EXPECT_EQ(o.Args[0].Name, "c");
                }},
        KeyCase{"NullKeepsEarlierValue", R"({"Cli": "a", "cli": null, "Args": null})",
                [](const Option& o) {
                  EXPECT_EQ(o.Cli, "a");
                  EXPECT_TRUE(o.Args.empty());
                }},
        KeyCase{"BufferOutIgnoredInAnyCase",
                R"({"bufferOut": ["x"], "BUFFEROUT": 5, "Title": "t"})",
                [](const Option& o) {
                  EXPECT_TRUE(o.Run->bufferOut.empty());
                  EXPECT_EQ(o.Title, "t");
                }},
        KeyCase{"UnknownKeysIgnoredWhateverTheyHold",
                R"({"Comment": {"deep": [1, 2.5, {"x": null}], "Title": "no"},
                    "Name": "not an option field", "Titles": 3, "Title": "t"})",
                [](const Option& o) {
                  EXPECT_EQ(o.Title, "t");
                  EXPECT_TRUE(o.SubOptions.empty());
                }},
        KeyCase{"OptionKeysInsideArgumentIgnored", R"({"Args": [{"Cli": 5, "Name": "n"}]})",
                [](const Option& o) {
                  ASSERT_EQ(o.Args.size(), 1u);
                  EXPECT_EQ(o.Args[0].Name, "n");
                }}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// An exact spelling wins wherever it is listed; among spellings that differ only in letter case,
// the first listed.
TEST(FindMenuFieldTest, ExactSpellingBeforeLetterCase) {
  constexpr MenuField kFields[] = {
      {"name", FieldKind::kText}, {"Name", FieldKind::kFlag}, {"NAME", FieldKind::kTextList}};
  EXPECT_EQ(FindMenuField(kFields, "Name"), &kFields[1]);
  EXPECT_EQ(FindMenuField(kFields, "NAME"), &kFields[2]);
  EXPECT_EQ(FindMenuField(kFields, "nAmE"), &kFields[0]);
  EXPECT_EQ(FindMenuField(kFields, "nam"), nullptr);
  EXPECT_EQ(FindMenuField(kFields, "names"), nullptr);
  EXPECT_EQ(FindMenuField({}, "name"), nullptr);
}

// A null field keeps its default and a null text is the empty text, but a null among entries or
// arguments is no entry or argument at all.
TEST(MenuDefinitionTest, NullsGiveDefaultsOrAreLeftOut) {
  const DecodeResult result = Decode(
      R"([null, {"Title": null, "SubOptions": [null], "Args": [null, {"Value": [null, "v"]}],
                 "Optional": null, "Execute": null, "Error": null}])");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 1u);
  const Option& entry = result.options[0];
  EXPECT_EQ(entry.Title, "");
  EXPECT_FALSE(entry.Optional);
  EXPECT_TRUE(entry.SubOptions.empty());
  ASSERT_EQ(entry.Args.size(), 1u);
  EXPECT_EQ(entry.Args[0].Value, (std::vector<std::string>{"", "v"}));
}

// Inputs that probe what may stand at the top level and what may follow it. Unlike in
// WrongKindCase, problem is the full text with the file name, because an empty value has to stand
// for no problem.
struct TopLevelCase {
  std::string name;
  std::string json;
  std::string problem;  // empty: none expected
  std::size_t entries;
};

class TopLevelTest : public testing::TestWithParam<TopLevelCase> {};

TEST_P(TopLevelTest, DecodesOnlyAnArray) {
  const DecodeResult result = Decode(GetParam().json);
  // A missing error compares equal to the empty problem of the accepted inputs, so one line serves
  // both groups. A top-level null counts as an empty list, not as a wrong kind.
  EXPECT_EQ(result.error.value_or(""), GetParam().problem);
  EXPECT_EQ(result.options.size(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, TopLevelTest,
    testing::Values(
        TopLevelCase{"Object", R"({"Title": "a"})",
                     Problem("top level: expected an array of entries, found an object"), 0},
        TopLevelCase{"Number", "42",
                     Problem("top level: expected an array of entries, found a number"), 0},
        TopLevelCase{"String", R"("[]")",
                     Problem("top level: expected an array of entries, found a string"), 0},
        TopLevelCase{"Null", "null", "", 0},
        TopLevelCase{"NullWithTrailingText", "  null garbage", "", 0},
        TopLevelCase{"EmptyArray", " [ ] ", "", 0},
        TopLevelCase{"TrailingGarbageIgnored", R"([{"Title": "a"}, {"Title": "b"}] garbage {)", "",
                     2},
        TopLevelCase{"SecondValueIgnored", R"([{"Title": "a"}][{"Title": "b"}, 1])", "", 1}),
    [](const testing::TestParamInfo<TopLevelCase>& info) { return info.param.name; });

// Reading ends with the bracket that closes the list. The second object adds no entry, and the
// byte FF, which is not valid UTF-8, causes no problem.
TEST(MenuDefinitionTest, TrailingDataIsNotRead) {
  const DecodeResult result = Decode("[{\"Title\": \"a\"}]\n{\"Title\": \"b\"}\n\xFF garbage");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 1u);
  EXPECT_EQ(result.options[0].Title, "a");
}

// Inputs that break the JSON grammar. Line and column both start at 1, and the column counts
// characters: in ColumnsCountCharacters two letters take four bytes, yet x is at column 18, not
// 20.
struct MalformedCase {
  std::string name;
  std::string json;
  std::string prefix;  // the problem text starts with it: file name, line and column
};

class MalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, YieldsNoEntriesAndLocatesTheFault) {
  const DecodeResult result = Decode(GetParam().json);
  // Entries read before the fault are discarded too: in SyntaxErrorAfterWrongKind two complete
  // entries precede the stray x. That case also shows that a syntax error displaces a wrong kind
  // found earlier.
  EXPECT_TRUE(result.options.empty());
  EXPECT_TRUE(result.error.value_or("").starts_with(GetParam().prefix))
      << result.error.value_or("") << "\nshould start with\n"
      << GetParam().prefix;
  // The prefix ends right after the position, so a longer text proves that some description
  // follows without fixing its wording.
  EXPECT_GT(result.error.value_or("").size(), GetParam().prefix.size())
      << "the fault is not described";
  // Several inputs contain line breaks, and none of them may be carried into the problem, which
  // has to stay on one line.
  EXPECT_EQ(result.error.value_or("").find('\n'), std::string::npos) << result.error.value_or("");
}

// Positions refer to the text as written. In PositionAfterLoneSurrogate the escape fills columns
// 13 to 18, so x is at 23. In HugeNumberWithLeadingZero the fault is the 1 at column 13, since
// JSON allows no digit after a leading 0.
INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, MalformedTest,
    testing::Values(
        MalformedCase{"Empty", "", "vhtool/vhtool.json:1:1: "},
        MalformedCase{"BlanksOnly", "\n\n  ", "vhtool/vhtool.json:3:3: "},
        MalformedCase{"ByteOrderMark", "\xEF\xBB\xBF[{\"Title\": \"a\"}]",
                      "vhtool/vhtool.json:1:1: "},
        MalformedCase{"Truncated", "[{\"Title\": \"a\"},\n {\"Title\": \"b\"",
                      "vhtool/vhtool.json:2:15: "},
        MalformedCase{"TruncatedString", "[{\"Title\": \"ab", "vhtool/vhtool.json:1:15: "},
        MalformedCase{"InvalidLiteral", "[\n  {\"Title\": \"a\",\n   \"Cli\": x}\n]",
                      "vhtool/vhtool.json:3:11: "},
        MalformedCase{"ColumnsCountCharacters", "[{\"Title\": \"\xC3\xA4\xC3\xB6\", x}]",
                      "vhtool/vhtool.json:1:18: "},
        MalformedCase{"InvalidByteIsOneColumn", "[{\"Title\": \"\xFF\", x}]",
                      "vhtool/vhtool.json:1:17: "},
        MalformedCase{"TrailingComma", "[{\"Title\": \"a\"},]", "vhtool/vhtool.json:1:17: "},
        MalformedCase{"SyntaxErrorAfterWrongKind", "[{\"Title\": 1}, {\"Title\": \"b\"} x",
                      "vhtool/vhtool.json:1:31: "},
        // Only what follows the number grammar counts as a number out of range.
        MalformedCase{"HugeNumberWithLeadingZero", "[{\"Other\": 01e999}]",
                      "vhtool/vhtool.json:1:13: "},
        MalformedCase{"HugeNumberWithoutExponentDigits", "[{\"Other\": 1e999e}]",
                      "vhtool/vhtool.json:1:17: "},
        MalformedCase{"PositionAfterLoneSurrogate", "[{\"Title\": \"\\ud83d\"}, x]",
                      "vhtool/vhtool.json:1:23: "},
        MalformedCase{"PositionAfterHugeNumber", "[{\"Other\": -1e999}, x]",
                      "vhtool/vhtool.json:1:21: "},
        MalformedCase{"ByteOrderMarkInside", "[\xEF\xBB\xBF]", "vhtool/vhtool.json:1:2: "}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(MenuDefinitionTest, SyntaxErrorTextCarriesTheParserDescription) {
  const DecodeResult result = Decode("[{\"Title\": tru}]");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // column is left open.
  EXPECT_EQ(result.error.value_or("").rfind("vhtool/vhtool.json:1:", 0), 0u)
      << result.error.value_or("");
  EXPECT_NE(result.error.value_or("").find("syntax error"), std::string::npos)
      << result.error.value_or("");
  EXPECT_NE(result.error.value_or("").find("tru"), std::string::npos) << result.error.value_or("");
  // The description is passed on, but without the identifier that the JSON library puts in front
  // of its exception texts.
  EXPECT_EQ(result.error.value_or("").find("json.exception"), std::string::npos)
      << result.error.value_or("");
}

TEST(MenuDefinitionTest, SyntaxErrorQuotesTheFileNotTheRewrittenNumber) {
  const DecodeResult result = Decode("[{\"Other\": -1e999}, x]");
  // The excerpt has to show -1e999 exactly as the file spells it and run on to the x at which
  // parsing stops, even though the number is out of range.
  EXPECT_NE(result.error.value_or("").find("last read: '-1e999}, x'"), std::string::npos)
      << result.error.value_or("");
}

TEST(MenuDefinitionTest, ByteOrderMarkIsNamedInTheProblem) {
  const DecodeResult result = Decode("\xEF\xBB\xBF[]");
  EXPECT_NE(result.error.value_or("").find("byte-order mark"), std::string::npos)
      << result.error.value_or("");
}

TEST(MenuDefinitionTest, InvalidUtf8InStringsBecomesReplacementCharacter) {
  // The first literal is split after \xFF because a hexadecimal escape takes in all hex digits
  // that follow, and the b would become part of it.
  const DecodeResult result = Decode(
      "[{\"Title\": \"a\xFF"
      "b\", \"Args\": [{\"Value\": [\"\xC3\", \"ok\"]}]},\n"
      " {\"Ti\x80tle\": \"ignored\", \"Cli\": \"\xED\xA0\x80\"},\n"
      " {\"Title\": \"after\"}]");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 3u);
  EXPECT_EQ(result.options[0].Title, "a" + kReplacement + "b");
  ASSERT_EQ(result.options[0].Args.size(), 1u);
  EXPECT_EQ(result.options[0].Args[0].Value, (std::vector<std::string>{kReplacement, "ok"}));
  // The stray byte makes the key differ from "Title". It therefore names no field, and its value
  // is dropped without a problem.
  EXPECT_EQ(result.options[1].Title, "");
  // ED A0 80 would encode the surrogate D800, which UTF-8 does not allow. Each of the three bytes
  // is replaced separately, hence three replacement characters.
  EXPECT_EQ(result.options[1].Cli, kReplacement + kReplacement + kReplacement);
  EXPECT_EQ(result.options[2].Title, "after");
}

// The escapes are written as raw strings, so the decoder receives the backslash, the u and the
// four digits. A surrogate without its partner is accepted by the decoder, not treated as
// malformed.
struct SurrogateCase {
  std::string name;
  std::string escaped;  // the inside of a JSON string, as written in the file
  std::string title;    // what it decodes to
};

class LoneSurrogateTest : public testing::TestWithParam<SurrogateCase> {};

TEST_P(LoneSurrogateTest, DecodesAsReplacementCharacterAndKeepsTheFile) {
  const SurrogateCase& c = GetParam();
  const DecodeResult result =
      Decode(R"([{"Title": ")" + c.escaped + R"(", "Cli": "ls"}, {"Title": "next"}])");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 2u);
  EXPECT_EQ(result.options[0].Title, c.title);
  EXPECT_EQ(result.options[0].Cli, "ls");
  EXPECT_EQ(result.options[1].Title, "next");
}

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, LoneSurrogateTest,
    testing::Values(
        SurrogateCase{"High", R"(\ud83d)", kReplacement},
        SurrogateCase{"Low", R"(\udc00)", kReplacement},
        SurrogateCase{"HighUpperCaseHex", R"(a\uD800b)", "a" + kReplacement + "b"},
        SurrogateCase{"HighThenOtherEscape", R"(\ud83d\u0041)", kReplacement + "A"},
        SurrogateCase{"HighThenShortEscape", R"(\ud83d\n)", kReplacement + "\n"},
        SurrogateCase{"HighThenPair", R"(\ud83d\ud83d\ude00)", kReplacement + "\xF0\x9F\x98\x80"},
        SurrogateCase{"LowThenHigh", R"(\ude00\ud83d)", kReplacement + kReplacement},
        SurrogateCase{"HighAtTheEnd", R"(x\udbff)", "x" + kReplacement},
        SurrogateCase{"PairIsKept", R"(\udbff\udfff)", "\xF4\x8F\xBF\xBF"},
        SurrogateCase{"EscapedBackslashIsText", R"(\\ud83d)", "\\ud83d"},
        SurrogateCase{"EscapeAfterEscapedBackslash", R"(\\\ud83d)", "\\" + kReplacement}),
    [](const testing::TestParamInfo<SurrogateCase>& info) { return info.param.name; });

TEST(MenuDefinitionTest, LoneSurrogateInAKeyNamesNoField) {
  const DecodeResult result = Decode(R"([{"\ud83d": 1, "Title\udc00": "x", "Cli": "ls"}])");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 1u);
  EXPECT_EQ(result.options[0].Title, "");
  EXPECT_EQ(result.options[0].Cli, "ls");
}

TEST(MenuDefinitionTest, SubOptionsUpToTheNestingLimitAreDecoded) {
  const DecodeResult result = Decode(NestedEntries(kMaxSubOptionsNesting));
  EXPECT_EQ(result.error, std::nullopt);
  const Option* option = &result.options[0];
  // Entry 0 is at the top, so kMaxSubOptionsNesting steps down through SubOptions pass each
  // wrapping entry and end on the leaf. The limit itself is still allowed.
  for (std::size_t level = 0; level < kMaxSubOptionsNesting; ++level) {
    ASSERT_EQ(option->SubOptions.size(), 1u) << "at level " << level;
    option = &option->SubOptions[0];
  }
  EXPECT_EQ(option->Title, "leaf");
}

TEST(MenuDefinitionTest, SubOptionsBeyondTheNestingLimitAreLeftEmptyAndReported) {
  // The chain as the first of two top-level entries: its closing bracket gives way to a second.
  std::string json = NestedEntries(kMaxSubOptionsNesting + 1);
  json.pop_back();
  const DecodeResult result = Decode(json + R"(, {"Title": "after"}])");
  ASSERT_EQ(result.options.size(), 2u);
  // The entry after the chain is still read, so the list that is too deep is skipped to its end
  // rather than ending the decoding.
  EXPECT_EQ(result.options[1].Title, "after");
  const Option* option = &result.options[0];
  std::string path = "[0]";
  for (std::size_t level = 0; level < kMaxSubOptionsNesting; ++level) {
    ASSERT_EQ(option->SubOptions.size(), 1u) << "at level " << level;
    option = &option->SubOptions[0];
    // Grows along with the descent, so that it names the entry reached: after 100 steps it is [0]
    // followed by .SubOptions[0] a hundred times.
    path += ".SubOptions[0]";
  }
  // The wrapping entries are numbered from 0, so the one reached after 100 steps is titled "level
  // 100". Its own fields are kept and only its SubOptions are empty. The literal 100 here and in
  // the problem text ties this test to the value of the limit.
  EXPECT_EQ(option->Title, "level 100");
  EXPECT_TRUE(option->SubOptions.empty());
  EXPECT_EQ(result.error.value_or(""),
            Problem(path + ".SubOptions: SubOptions nested more than 100 levels deep; left empty"));
}

TEST(MenuDefinitionTest, HostileNestingDoesNotExhaustTheStack) {
  constexpr std::size_t kDepth = 200000;
  const std::string deepArray = std::string(kDepth, '[') + std::string(kDepth, ']');

  DecodeResult ignored = Decode(R"([{"Other": )" + deepArray + R"(, "Title": "t"}])");
  EXPECT_EQ(ignored.error, std::nullopt);
  ASSERT_EQ(ignored.options.size(), 1u);
  EXPECT_EQ(ignored.options[0].Title, "t");

  DecodeResult element = Decode(deepArray);
  EXPECT_EQ(element.error.value_or(""), Problem("[0]: expected an object, found an array"));
  EXPECT_TRUE(element.options.empty());

  DecodeResult subOptions = Decode(NestedEntries(20000));
  EXPECT_NE(subOptions.error.value_or("").find("nested more than 100 levels"), std::string::npos);
  EXPECT_EQ(subOptions.options.size(), 1u);

  DecodeResult truncated = Decode(std::string(kDepth, '['));
  EXPECT_TRUE(truncated.options.empty());
  EXPECT_TRUE(truncated.error.has_value());
}

TEST(MenuDefinitionTest, LargeValuesAreHandled) {
  const std::string longText(1 << 20, 'x');
  // These numbers lie at or beyond the 64-bit integer range: -9223372036854775809 is one below the
  // signed minimum and 18446744073709551615 is the unsigned maximum. Under an unread key none of
  // them may be reported.
  const DecodeResult result = Decode(
      R"([{"Other": [123456789012345678901234567890, -9223372036854775809, 1e300, 18446744073709551615],
           "Title": ")" +
      longText + R"("}])");
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_EQ(result.options.size(), 1u);
  EXPECT_EQ(result.options[0].Title, longText);

  const DecodeResult unterminated = Decode(R"([{"Title": ")" + longText);
  EXPECT_TRUE(unterminated.options.empty());
  // The unterminated string is over a million characters long, so the problem text must not quote
  // everything read so far.
  EXPECT_LT(unterminated.error.value_or("").size(), 400u) << "the problem must fit on a line";
}

// Repeats `element`, joined by commas, `count` times inside the top-level array.
std::string ArrayOf(std::string_view element, std::size_t count) {
  std::string json = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    json += element;
  }
  return json + "]";
}

struct ProblemCapCase {
  std::string name;
  std::size_t problems;  // in the file, one per element
  std::size_t kept;
  std::size_t more;
};

class ProblemCapTest : public testing::TestWithParam<ProblemCapCase> {};

// The problems past the first hundred are counted, not kept; the first one is still the one the
// start-up line shows, and the entries between them are all decoded.
TEST_P(ProblemCapTest, KeepsTheFirstHundredAndCountsTheRest) {
  const ProblemCapCase& c = GetParam();
  const DecodeResult result = Decode(ArrayOf(R"({"Title": 1}, {"Title": "ok"})", c.problems));
  ASSERT_EQ(result.problems.size(), c.kept);
  EXPECT_EQ(result.moreProblems, c.more);
  EXPECT_EQ(result.error.value_or(""), Problem("[0].Title: expected a string, found a number"));
  EXPECT_EQ(result.problems.front(), *result.error);
  std::string lastKept = "[";
  lastKept += std::to_string(2 * (c.kept - 1));
  lastKept += "].Title: expected a string, found a number";
  EXPECT_EQ(result.problems.back(), Problem(lastKept));
  ASSERT_EQ(result.options.size(), 2 * c.problems);
  EXPECT_EQ(result.options[2 * c.problems - 1].Title, "ok");
}

INSTANTIATE_TEST_SUITE_P(MenuDefinitionTest, ProblemCapTest,
                         testing::Values(ProblemCapCase{"One", 1, 1, 0},
                                         ProblemCapCase{"Hundred", 100, 100, 0},
                                         ProblemCapCase{"HundredAndOne", 101, 100, 1},
                                         ProblemCapCase{"TenThousand", 10000, 100, 9900}),
                         [](const testing::TestParamInfo<ProblemCapCase>& info) {
                           return info.param.name;
                         });

TEST(MenuDefinitionTest, MoreProblemsTextCountsThem) {
  EXPECT_EQ(MoreProblemsText(1), "… and 1 more problems");
  EXPECT_EQ(MoreProblemsText(9900), "… and 9900 more problems");
}

// A Pattern the engine refuses is a problem of the file, found where it is each time it occurs;
// the entry is kept as written. Only the last of two Pattern keys counts.
TEST(MenuDefinitionTest, APatternThatCannotBeUsedIsAProblem) {
  const DecodeResult result = Decode(
      R"([{"Cli": "ss", "Args": [{"Pattern": "(a)\\1"}, {"Pattern": "[0-9]+"}]},)"
      R"( {"SubOptions": [{"Cli": "ls", "Args": [{"Pattern": "(a)\\1"},)"
      R"( {"Pattern": "[0-9", "Pattern": "[0-9]"}, {"Pattern": "[0-9]", "Pattern": "[0-9"}]}]}])");
  const std::vector<std::string> expected = {
      Problem(R"([0].Args[0].Pattern: "(a)\1" cannot be used: invalid escape sequence: \1)"),
      Problem(R"([1].SubOptions[0].Args[0].Pattern: "(a)\1" cannot be used: invalid escape )"
              R"(sequence: \1)"),
      Problem(R"([1].SubOptions[0].Args[2].Pattern: "[0-9" cannot be used: missing ]: [0-9)"),
  };
  EXPECT_EQ(result.problems, expected);
  EXPECT_EQ(result.error, expected.front());
  ASSERT_EQ(result.options.size(), 2u);
  EXPECT_EQ(result.options[0].Args[0].Pattern, "(a)\\1");
}

// The syntax error of a malformed file is kept after the problems found before it.
TEST(MenuDefinitionTest, SyntaxErrorIsKeptAmongTheProblems) {
  const DecodeResult result = Decode(R"([{"Title": 1}, {"Title": tru}])");
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0], Problem("[0].Title: expected a string, found a number"));
  EXPECT_EQ(result.problems[1], *result.error);
  EXPECT_NE(result.error->find("syntax error"), std::string::npos) << *result.error;
  EXPECT_TRUE(result.options.empty());
}

struct LeftOutCase {
  std::string name;
  std::string json;
  std::size_t problems;
};

class LeftOutTest : public testing::TestWithParam<LeftOutCase> {};

// Elements of a list that are not of its kind are not kept: however many there are, the menu holds
// only the real entry, and its lists only their real elements.
TEST_P(LeftOutTest, OnlyTheRealEntryIsKept) {
  const LeftOutCase& c = GetParam();
  const DecodeResult result = Decode(c.json);
  EXPECT_EQ(result.problems.size() + result.moreProblems, c.problems);
  ASSERT_EQ(result.options.size(), 1u);
  const Option& entry = result.options[0];
  EXPECT_EQ(entry.Title, "real");
  EXPECT_EQ(entry.SubOptions.size(), entry.Cli.empty() ? 1u : 0u);
  ASSERT_LE(entry.Args.size(), 1u);
  if (!entry.Args.empty()) {
    EXPECT_EQ(entry.Args[0].Value, std::vector<std::string>{"v"});
  }
}

const std::string kManyZeros = ArrayOf("0", 5000).substr(1, 5000 * 2 - 1);

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, LeftOutTest,
    testing::Values(LeftOutCase{"Numbers", "[" + kManyZeros + R"(, {"Title": "real", "Cli": "c"}])",
                                5000},
                    LeftOutCase{"Nulls", R"([null, null, {"Title": "real", "Cli": "c"}, null])", 0},
                    LeftOutCase{"StringsAndArrays",
                                R"(["a", [{"Title": "x"}], {"Title": "real", "Cli": "c"}])", 2},
                    LeftOutCase{"SubOptions",
                                R"([{"Title": "real", "SubOptions": [)" + kManyZeros +
                                    R"(, {"Title": "sub"}, null]}])",
                                5000},
                    LeftOutCase{"Args",
                                R"([{"Title": "real", "Cli": "c", "Args": [)" + kManyZeros +
                                    R"(, {"Value": [)" + kManyZeros + R"(, "v", {}]}, true]}])",
                                10002}),
    [](const testing::TestParamInfo<LeftOutCase>& info) { return info.param.name; });

struct RecordLimitCase {
  std::string name;
  std::size_t entries;
  std::size_t argumentsEach;  // of the first entry
  bool refused;
};

class RecordLimitTest : public testing::TestWithParam<RecordLimitCase> {};

// Up to the limit a menu is decoded whole; one entry or argument more, and nothing is, with the
// reason. Elements that are not entries do not count.
TEST_P(RecordLimitTest, RefusesBeyondTheLimit) {
  const RecordLimitCase& c = GetParam();
  std::string json = R"([{"Title": "first", "Cli": "c", "Args": [)";
  for (std::size_t i = 0; i < c.argumentsEach; ++i) json += i > 0 ? ",{}" : "{}";
  json += "]}";
  for (std::size_t i = 1; i < c.entries; ++i) json += ",0,{}";
  json += "]";
  const DecodeResult result = Decode(json);
  if (c.refused) {
    EXPECT_EQ(result.refusal.value_or(""), Problem("more than 500000 entries and arguments"));
    EXPECT_TRUE(result.options.empty());
    EXPECT_EQ(result.error, std::nullopt);
  } else {
    EXPECT_EQ(result.refusal, std::nullopt);
    ASSERT_EQ(result.options.size(), c.entries);
    EXPECT_EQ(result.options[0].Args.size(), c.argumentsEach);
    EXPECT_EQ(result.records, c.entries + c.argumentsEach);
  }
}

// A lower limit refuses as the usual one does; nested entries and arguments count, a malformed
// file keeps none.
TEST(MenuDefinitionTest, CountsTheRecordsKeptAgainstTheLimitGiven) {
  const std::string json = R"([{"Title": "a", "Args": [{}], "SubOptions": [{"Title": "b"}]}])";
  EXPECT_EQ(DecodeMenuDefinition(json, kFile, 3).records, 3u);
  const DecodeResult refused = DecodeMenuDefinition(json, kFile, 2);
  EXPECT_EQ(refused.refusal.value_or(""), Problem("more than 500000 entries and arguments"));
  EXPECT_TRUE(refused.options.empty());
  EXPECT_EQ(DecodeMenuDefinition(R"([{"Title": "a"}, {"Title")", kFile).records, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MenuDefinitionTest, RecordLimitTest,
    testing::Values(
        RecordLimitCase{"EntriesAtTheLimit", kMaxMenuRecords, 0, false},
        RecordLimitCase{"OneEntryMore", kMaxMenuRecords + 1, 0, true},
        RecordLimitCase{"ArgumentsCountToo", kMaxMenuRecords / 2, kMaxMenuRecords / 2, false},
        RecordLimitCase{"OneArgumentMore", kMaxMenuRecords / 2, kMaxMenuRecords / 2 + 1, true}),
    [](const testing::TestParamInfo<RecordLimitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vhtool
