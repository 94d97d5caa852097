#include "check/menu_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/menu_definition.h"
#include "config/menu_fields.h"

namespace vhtool::check {
namespace {

// Stands in for the PATH search, so that the lines do not depend on this machine.
ErrorValue FakeProbe(const std::string& word) {
  // The text returned is the end of the printed warning: program "missing-program" followed by
  // "not found in PATH". No value means the program was found, which is the answer for every other
  // word.
  if (word == "missing-program") return "not found in PATH";
  if (word == "/no/such") return "does not exist";
  return std::nullopt;
}

// What the checker finds in a file that it does not refuse.
std::vector<Finding> Findings(std::string_view json, const ProgramProbe& probe = FakeProbe) {
  MenuCheck check = CheckMenuFile(json, "m.json", probe);
  EXPECT_EQ(check.refusal, std::nullopt);
  return std::move(check.findings);
}

std::string Lines(const std::string& json) {
  std::string lines;
  for (const Finding& finding : Findings(json)) {
    lines += FormatFinding("m.json", finding) + "\n";
  }
  return lines;
}

struct MenuCase {
  const char* name;
  std::string json;
  std::string lines;  // exactly what the checker prints
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuCheckTest : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuCheckTest, PrintsExactLines) { EXPECT_EQ(Lines(GetParam().json), GetParam().lines); }

const MenuCase kMenuCases[] = {
    {"NothingWrong",
     R"([{"Title": "a", "cli": "ls -l", "Args": [{"Name": "-a", "IsBoolean": true},)"
     R"( {"Envar": "TZ", "Value": ["UTC"]}, {"Envar": ""}]},)"
     R"( {"Exit": true}, {"Optional": true, "Selected": null}, {"Cli": "ls", "bufferOut": [1]},)"
     R"( {"SubOptions": [{"Cli": "/bin/sh"}], "Execute": null}])",
     ""},
    {"EmptyFile", "[]", ""},
    {"NullFile", "null", ""},
    {"SyntaxError", R"([{"Cli": "ls",}])",
     "m.json:1:15: error: syntax error: expected a key in double quotes, found '}'\n"},
    {"SyntaxErrorAfterProblems", "[{\"Title\": 1},\n{\"Cli\" \"ls\"}]",
     "m.json:2:8: error: syntax error: expected ':' after a key, found '\"'\n"},
    {"TopLevelNotArray", R"({"Cli": "ls"})",
     "m.json:1:1: error: top level: expected an array of entries, found an object\n"},
    {"EntryNotObject", "[1]", "m.json:1:2: error: [0]: expected an object, found a number\n"},
    {"WrongKindFlag", "[{\"Cli\": \"ls\",\n  \"PrintOut\": \"yes\"}]",
     "m.json:2:15: error: [0].PrintOut: expected true or false, found a string\n"},
    {"WrongKindNullOnly", R"([{"Cli": "ls", "Execute": "x"}])",
     "m.json:1:27: error: [0].Execute: expected null, found a string\n"},
    {"WrongKindList", R"([{"SubOptions": {}, "Cli": "ls"}])",
     "m.json:1:17: error: [0].SubOptions: expected an array, found an object\n"},
    {"WrongKindValueElement", R"([{"Cli": "ls", "Args": [{"Value": ["a", 2]}]}])",
     "m.json:1:41: error: [0].Args[0].Value[1]: expected a string, found a number\n"},
    {"WrongKindNested", R"([{"SubOptions": [{"Cli": 5}]}])",
     "m.json:1:18: error: [0].SubOptions[0]: the entry can do nothing: no SubOptions, no Cli, "
     "neither Exit nor Optional\n"
     "m.json:1:26: error: [0].SubOptions[0].Cli: expected a string, found a number\n"},
    {"UnknownKeySuggested", R"([{"Cli": "ls", "Sucess": "ok"}])",
     "m.json:1:16: warning: unknown key \"Sucess\"; did you mean \"Success\"?\n"},
    {"UnknownArgumentKeySuggested", R"([{"Cli": "ls", "Args": [{"Envr": "X"}]}])",
     "m.json:1:26: warning: unknown key \"Envr\"; did you mean \"Envar\"?\n"},
    {"UnknownKeyFarFromAll", R"([{"Cli": "ls", "Colour": 1}])",
     "m.json:1:16: warning: unknown key \"Colour\"\n"},
    {"KeyGivenTwice", R"([{"Cli": "ls", "cli": "df", "Cli": "free"}])",
     "m.json:1:16: error: key \"cli\" given twice; the first, at 1:3, is ignored\n"
     "m.json:1:29: error: key \"Cli\" given twice; the first, at 1:16, is ignored\n"},
    {"EntriesThatDoNothing", R"([{"Title": "t"}, null, {"SubOptions": [], "Cli": ""}])",
     "m.json:1:2: error: [0]: the entry can do nothing: no SubOptions, no Cli, neither Exit nor "
     "Optional\n"
     "m.json:1:18: warning: [1]: null; vhtool leaves it out\n"
     "m.json:1:24: error: [2]: the entry can do nothing: no SubOptions, no Cli, neither Exit nor "
     "Optional\n"},
    {"CliEmptyWords", R"([{"Cli": " ls"}, {"Cli": "ls "}, {"Cli": "ls  -l"}])",
     "m.json:1:11: error: [0].Cli: empty word from a leading blank; words are separated by "
     "single blanks\n"
     "m.json:1:29: error: [1].Cli: empty word from a trailing blank; words are separated by "
     "single blanks\n"
     "m.json:1:46: error: [2].Cli: empty word from doubled blanks; words are separated by single "
     "blanks\n"},
    // Every empty word is reported at its own blank; an empty first word is no program to look
    // for.
    {"CliEveryEmptyWord", R"([{"Cli": " true  x "}])",
     "m.json:1:11: error: [0].Cli: empty word from a leading blank; words are separated by "
     "single blanks\n"
     "m.json:1:17: error: [0].Cli: empty word from doubled blanks; words are separated by single "
     "blanks\n"
     "m.json:1:19: error: [0].Cli: empty word from a trailing blank; words are separated by "
     "single blanks\n"},
    // The columns are those of the file, where an escape takes six.
    {"CliEmptyWordsAfterAProgram", R"([{"Cli": "missing-pro\u0067ram  -x "}])",
     "m.json:1:10: warning: [0].Cli: program \"missing-program\" not found in PATH\n"
     "m.json:1:32: error: [0].Cli: empty word from doubled blanks; words are separated by single "
     "blanks\n"
     "m.json:1:35: error: [0].Cli: empty word from a trailing blank; words are separated by "
     "single blanks\n"},
    {"CliOfOneBlank", R"([{"Cli": " "}])",
     "m.json:1:11: error: [0].Cli: empty word from a leading blank; words are separated by "
     "single blanks\n"},
    {"NullArgumentsAndTexts",
     R"([{"Cli": "ls", "Args": [null, {"Value": [null, "v"]}, {"Choices": ["a", null]}]}])",
     "m.json:1:25: warning: [0].Args[0]: null; vhtool leaves it out\n"
     "m.json:1:42: warning: [0].Args[1].Value[0]: null; vhtool passes it as an empty word\n"
     "m.json:1:73: warning: [0].Args[2].Choices[1]: null; vhtool offers it as an empty choice\n"},
    {"ProgramNotFound", R"([{"Cli": "missing-program -x"}, {"Cli": "/no/such"}])",
     "m.json:1:10: warning: [0].Cli: program \"missing-program\" not found in PATH\n"
     "m.json:1:41: warning: [1].Cli: program \"/no/such\" does not exist\n"},
    {"NulInCli", R"([{"Cli": "ls\u0000x"}])",
     "m.json:1:10: error: [0].Cli: holds a NUL character (\\u0000)\n"},
    // The state commands are command lines as Cli is; those of a toggle need one, and a fixed
    // Status or Disable makes the command beside it pointless.
    {"StateCommandsAreCommandLines",
     R"([{"Cli": "true", "StatusCli": "missing-program", "EnableCli": "ls  -d"}])",
     "m.json:1:31: warning: [0].StatusCli: program \"missing-program\" not found in PATH\n"
     "m.json:1:67: error: [0].EnableCli: empty word from doubled blanks; words are separated by "
     "single blanks\n"},
    {"ToggleCommandsOnAnEntryThatIsNoToggle",
     R"([{"Cli": "true", "StateCli": "true", "OnCli": "true", "OffCli": "true"},
{"Optional": true, "StateCli": "true", "OnCli": "true", "OffCli": "true"}])",
     "m.json:1:18: warning: [0].StateCli: never run: only a toggle (Optional) has a state to read "
     "or flip\n"
     "m.json:1:38: warning: [0].OnCli: never run: only a toggle (Optional) has a state to read or "
     "flip\n"
     "m.json:1:55: warning: [0].OffCli: never run: only a toggle (Optional) has a state to read or "
     "flip\n"},
    {"StatusCliBesideStatus", R"([{"Cli": "true", "Status": "up", "StatusCli": "true"}])",
     "m.json:1:18: warning: [0].Status: never shown: the entry's StatusCli gives its tag\n"},
    {"EnableCliBesideDisable", R"([{"Cli": "true", "Disable": true, "EnableCli": "true"},
{"Cli": "true", "Disable": false, "EnableCli": "true"}])",
     "m.json:1:35: warning: [0].EnableCli: never run: the entry is disabled (Disable) whatever it "
     "says\n"},
    // vhtool takes an empty name, or one of the wrong kind, for none.
    {"ExclusiveNames",
     R"([{"Cli": "true", "Exclusive": "upgrade"}, {"Cli": "true", "Exclusive": ""},
{"Cli": "true", "Exclusive": true}, {"SubOptions": [{"Exit": true}], "Exclusive": "x"}])",
     "m.json:1:72: warning: [1].Exclusive: empty, so runs of the entry are not kept one at a time\n"
     "m.json:2:30: error: [2].Exclusive: expected a string, found a boolean\n"
     "m.json:2:70: warning: [3].Exclusive: never held: an entry with SubOptions opens its sub-menu "
     "instead\n"},
    {"ArgsBesideSubOptions", R"([{"SubOptions": [{"Exit": true}], "Args": [{"Name": "-a"}]}])",
     "m.json:1:35: error: [0].Args: never asked: an entry with SubOptions opens its sub-menu "
     "instead\n"},
    {"ValueOnYesNoArgument",
     "[{\"Cli\": \"ls\", \"Args\": [\n  {\"Name\": \"-a\", \"IsBoolean\": true, \"Value\": "
     "[\"x\"]}]}]",
     "m.json:2:37: error: [0].Args[0].Value: a yes/no argument (IsBoolean) takes no Value; its "
     "answer is Valuebool\n"},
    {"EnvarNotAName",
     R"([{"Cli": "date", "Args": [{"Envar": "1TZ"}, {"Envar": "TZ-X"}, {"Envar": "_ok9"}]}])",
     "m.json:1:37: error: [0].Args[0].Envar: \"1TZ\" is not a variable name (a letter or _, then "
     "letters, digits or _)\n"
     "m.json:1:55: error: [0].Args[1].Envar: \"TZ-X\" is not a variable name (a letter or _, then "
     "letters, digits or _)\n"},
    // The sub-menu's own placeholder is checked against its own command line.
    {"PlaceholderNotInCli",
     R"([{"Cli": "grep @P@ log", "Args": [{"Placeholder": "@P@"}, {"Placeholder": "@Q@"}]},)"
     "\n"
     R"( {"SubOptions": [{"Cli": "ls @D@", "Args": [{"Placeholder": "@D@"}]}]},)"
     "\n"
     R"( {"Cli": "env", "Args": [{"Placeholder": "@E@", "Envar": "E"}, {"placeholder": "@X@"}]}])",
     "m.json:1:75: error: [0].Args[1].Placeholder: \"@Q@\" is no word of Cli; the answer would "
     "go at its end\n"
     "m.json:3:42: warning: [2].Args[0].Placeholder: not read: with Envar the answer goes into "
     "the variable\n"
     "m.json:3:80: error: [2].Args[1].Placeholder: \"@X@\" is no word of Cli; the answer would "
     "go at its end\n"},
    {"PlaceholderBesideEnvar",
     R"([{"Cli": "env @X@", "Args": [{"Envar": "X", "Placeholder": "@X@"}]},)"
     "\n"
     R"( {"Cli": "cp @F@ /tmp", "Args": [{"Placeholder": "@F@"}, {"Envar": "F", "Placeholder": "@F@"}]}])",
     "m.json:1:60: error: [0].Args[0].Placeholder: \"@X@\" stays in Cli as written: with Envar "
     "the answer goes into the variable, and the Placeholder is not read\n"
     "m.json:2:88: warning: [1].Args[1].Placeholder: not read: with Envar the answer goes into "
     "the variable\n"},
    {"PlaceholderTwice",
     R"([{"Cli": "cp @F@ /tmp", "Args": [{"Placeholder": "@F@"}, {"Placeholder": "@F@"}]}])",
     "m.json:1:74: error: [0].Args[1].Placeholder: \"@F@\" is already the Placeholder of "
     "[0].Args[0].Placeholder, whose answer takes its place; this answer would go at the end of "
     "Cli\n"},
    {"PlaceholderCanLeaveNoProgram",
     // Each line: no word can be left; a later word is left; an answer at the end is left; the
     // yes/no Name is the program to look up; a value in the program's place is not looked up.
     R"([{"Title":"B","Cli":"@P@","Args":[{"Title":"Use sudo?","IsBoolean":true,"Placeholder":"@P@","Name":"/usr/bin/sudo"}]},)"
     "\n"
     R"( {"Cli": "@A@ @B@", "Args": [{"IsBoolean": true, "Placeholder": "@A@"}, {"IsBoolean": true, "Placeholder": "@B@"}, {"Envar": "E"}]},)"
     "\n"
     R"( {"Cli": "@S@ ls", "Args": [{"IsBoolean": true, "Placeholder": "@S@", "Name": "sudo"}]},)"
     "\n"
     R"( {"Cli": "@A@", "Args": [{"IsBoolean": true, "Placeholder": "@A@"}, {"Name": "missing-program"}]},)"
     "\n"
     R"( {"Cli": "@S@ x", "Args": [{"IsBoolean": true, "Placeholder": "@S@", "Name": "missing-program"}]},)"
     "\n"
     R"( {"Cli": "@C@ -v", "Args": [{"Placeholder": "@C@"}]}])",
     "m.json:1:21: error: [0].Cli: every word is a Placeholder that an answer can leave empty (a "
     "yes/no argument answered N), and then there is no program to run\n"
     "m.json:2:10: error: [1].Cli: every word is a Placeholder that an answer can leave empty (a "
     "yes/no argument answered N), and then there is no program to run\n"
     "m.json:5:10: warning: [4].Cli: program \"missing-program\" not found in PATH\n"},
    {"PatternNotRead",
     R"([{"Cli": "ls", "Args": [{"IsBoolean": true, "Name": "-a", "Pattern": "y"},)"
     R"( {"Choices": ["a", "b"], "Pattern": "a"}, {"Pattern": "a"}, {"IsBoolean": true, "Pattern": ""}]}])",
     "m.json:1:70: warning: [0].Args[0].Pattern: not read: a yes/no argument (IsBoolean) is "
     "answered with Y or N\n"
     "m.json:1:111: warning: [0].Args[1].Pattern: not read: the answer is picked from the "
     "Choices\n"},
    {"ControlCharactersInAFinding",
     // The NUL and the escape sequence come from the file; the finding after them is kept.
     R"([{"Cli": "ls", "Sub\u0000x": 1, "\u001b]0;PWNED\u0007": 2, "Sucess": 3}])",
     "m.json:1:16: warning: unknown key \"Sub\\u0000x\"\n"
     "m.json:1:33: warning: unknown key \"\\u001b]0;PWNED\\u0007\"\n"
     "m.json:1:60: warning: unknown key \"Sucess\"; did you mean \"Success\"?\n"},
    {"SecretOnTheCommandLine",
     R"([{"Cli": "login", "Args": [{"Name": "-p", "Secret": true},)"
     R"( {"Envar": "PASS", "Secret": true}, {"IsBoolean": true, "Secret": true}]}])",
     "m.json:1:43: warning: [0].Args[0].Secret: without Envar the secret goes onto the command "
     "line, which every user of the machine can read (ps); bind it to a variable with Envar\n"},
    {"YesNoDefault",
     R"([{"Cli": "ls", "Args": [{"IsBoolean": true, "Default": "yes"},)"
     R"( {"IsBoolean": true, "Default": "N"}, {"Default": "anything"}]}])",
     "m.json:1:56: error: [0].Args[0].Default: a yes/no argument (IsBoolean) takes \"y\" or "
     "\"n\" as its Default, not \"yes\"\n"},
    {"PatternAndItsDefault",
     R"([{"Cli": "ss", "Args": [{"Pattern": "[0-9", "Default": "x"},)"
     R"( {"Pattern": "[0-9]{1,5}", "Default": "80a"}, {"Pattern": "[0-9]+", "Default": "22"}]}])",
     "m.json:1:37: error: [0].Args[0].Pattern: \"[0-9\" cannot be used: missing ]: [0-9\n"
     "m.json:1:99: error: [0].Args[1].Default: \"80a\" does not match the Pattern, so Enter "
     "would refuse it\n"},
    // The engine and the budget of vhtool, matching characters whatever the locale.
    {"PatternsVhtoolRefuses",
     R"([{"Cli": "ss", "Args": [{"Pattern": "([a-z])([0-9])\\2"},)"
     R"( {"Pattern": "((a{1,100}){1,100}){1,100}"}, {"Pattern": "\\pL{1,1000}"},)"
     R"( {"Pattern": ".", "Default": "é"}, {"Pattern": "..", "Default": "é"}]}])",
     "m.json:1:37: error: [0].Args[0].Pattern: \"([a-z])([0-9])\\2\" cannot be used: invalid "
     "escape sequence: \\2\n"
     "m.json:1:71: error: [0].Args[1].Pattern: \"((a{1,100}){1,100}){1,100}\" cannot be used: "
     "invalid repetition size: {1,100}\n"
     "m.json:1:114: error: [0].Args[2].Pattern: \"\\pL{1,1000}\" cannot be used: too large: it "
     "needs more than the 4 MiB a pattern may take\n"
     "m.json:1:194: error: [0].Args[4].Default: \"é\" does not match the Pattern, so Enter would "
     "refuse it\n"},
    {"Choices",
     R"([{"Cli": "journalctl", "Args": [{"Choices": []}, {"IsBoolean": true, "Choices": ["y"]},)"
     R"( {"Choices": ["info", "debug"], "Default": "warn"},)"
     R"( {"Choices": ["info", "debug"], "Default": "debug"}]}])",
     "m.json:1:45: error: [0].Args[0].Choices: the list is empty, so the prompt could take no "
     "answer\n"
     "m.json:1:81: error: [0].Args[1].Choices: a yes/no argument (IsBoolean) is answered with Y "
     "or N, not from Choices\n"
     "m.json:1:131: error: [0].Args[2].Default: \"warn\" is not one of the Choices, so the "
     "prompt cannot start on it\n"},
    {"ChoicesAndDefaultReadFromCommands",
     R"([{"Cli": "systemctl restart", "Args": [)"
     R"({"ChoicesCli": "ls /etc", "Choices": ["a"], "Default": "b"},)"
     R"( {"IsBoolean": true, "ChoicesCli": "ls", "DefaultCli": "ls"},)"
     R"( {"DefaultCli": "hostname", "Default": "localhost"},)"
     R"( {"ChoicesCli": "ls  /var", "Pattern": "[a-z]+"}]}])",
     // Neither the listed Choices nor a Default beside DefaultCli is a mistake: the first are
     // replaced, the second shows until the command's line arrives.
     "m.json:1:77: warning: [0].Args[0].Choices: not offered: the choices are read from "
     "ChoicesCli instead\n"
     "m.json:1:135: error: [0].Args[1].ChoicesCli: not read: a yes/no argument (IsBoolean) is "
     "answered with Y or N\n"
     "m.json:1:155: error: [0].Args[1].DefaultCli: not read: a yes/no argument (IsBoolean) is "
     "answered with Y or N\n"
     "m.json:1:233: error: [0].Args[3].ChoicesCli: empty word from doubled blanks; words are "
     "separated by single blanks\n"
     "m.json:1:252: warning: [0].Args[3].Pattern: not read: the answer is picked from the "
     "choices ChoicesCli reads\n"},
    {"SuccessCodes",
     R"([{"Cli": "grep", "SuccessCodes": [0, 1, 256, -1, 1.5, "2", null, 1e2, 255]},)"
     R"( {"Cli": "diff", "SuccessCodes": []}, {"Cli": "ls", "SuccessCodes": 1}])",
     "m.json:1:41: error: [0].SuccessCodes[2]: 256 is no exit status (0 to 255), so no run can "
     "end with it\n"
     "m.json:1:46: error: [0].SuccessCodes[3]: -1 is no exit status (0 to 255), so no run can end "
     "with it\n"
     "m.json:1:50: error: [0].SuccessCodes[4]: 1.5 is not a whole number; vhtool leaves it out\n"
     "m.json:1:55: error: [0].SuccessCodes[5]: expected an exit status (a whole number), found a "
     "string\n"
     "m.json:1:60: error: [0].SuccessCodes[6]: expected an exit status (a whole number), found "
     "null\n"
     "m.json:1:66: error: [0].SuccessCodes[7]: 1e2 is not a whole number; vhtool leaves it out\n"
     "m.json:1:110: error: [1].SuccessCodes: the list is empty, so no exit status would count as "
     "success\n"
     "m.json:1:145: error: [2].SuccessCodes: expected an array, found a number\n"},
    // A note of the reader comes before a finding at the same place.
    {"NumberOutOfRangeAsEntry", "[1e999]",
     "m.json:1:2: warning: number out of range; vhtool only takes it for a number\n"
     "m.json:1:2: error: [0]: expected an object, found a number\n"},
    {"SyntaxErrorAfterANote", "[1e999, {\"Title\": 1},\n{\"Cli\" \"ls\"}]",
     "m.json:1:2: warning: number out of range; vhtool only takes it for a number\n"
     "m.json:2:8: error: syntax error: expected ':' after a key, found '\"'\n"},
    // A placeholder belongs to its own entry's Cli, not to the next entry's.
    {"PlaceholderOfAnotherEntry",
     R"([{"Cli": "ls", "Args": [{"Placeholder": "X"}]}, {"Cli": "ls X"}])",
     "m.json:1:41: error: [0].Args[0].Placeholder: \"X\" is no word of Cli; the answer would go "
     "at its end\n"},
    {"TextAfterTheArray", "[]\nx", "m.json:2:1: warning: text after the first value is ignored\n"},
    // Well-formed, though the decoder reads them differently from how they are written.
    {"LoneSurrogate", R"([{"Cli": "ls", "Title": "a\ud83d"}])",
     "m.json:1:27: warning: lone surrogate escape; vhtool shows it as U+FFFD\n"},
    {"NumberOutOfRange", R"([{"Cli": "ls", "Other": 1e999, "Title": -1e999}])",
     "m.json:1:16: warning: unknown key \"Other\"\n"
     "m.json:1:25: warning: number out of range; vhtool only takes it for a number\n"
     "m.json:1:41: warning: number out of range; vhtool only takes it for a number\n"
     "m.json:1:41: error: [0].Title: expected a string, found a number\n"},
    {"CliAndArgv",
     R"([{"Cli": "ls", "Argv": ["ls", "-l"]}, {"Argv": []}, {"Argv": ["", "x"]},)"
     R"( {"Argv": ["missing-program", 1, "a b"]}, {"Argv": ["ls", "two words"]}])",
     "m.json:1:24: error: [0].Argv: an entry gives Cli or Argv, not both; vhtool runs Argv "
     "and ignores Cli\n"
     "m.json:1:39: error: [1]: the entry can do nothing: no SubOptions, no Cli, neither "
     "Exit nor Optional\n"
     "m.json:1:48: error: [1].Argv: the list is empty, so vhtool splits Cli instead\n"
     "m.json:1:63: error: [2].Argv[0]: the program word is empty\n"
     "m.json:1:84: warning: [3].Argv: program \"missing-program\" not found in PATH\n"
     "m.json:1:103: error: [3].Argv[1]: expected a string, found a number\n"},
    // An answer stands for a whole word only; a script takes it as a word after it.
    {"PlaceholderInsideAWord",
     R"([{"Argv": ["sh", "-c", "du -sh @DIR@", "sh", "@DIR@"], "Args": [{"Placeholder": "@DIR@"}]},)"
     R"( {"Cli": "ls --dir=@D@ @D@", "Args": [{"Placeholder": "@D@"}]},)"
     R"( {"Argv": ["sh", "-c", "du -sh \"$1\"", "sh", "@DIR@"], "Args": [{"Placeholder": "@DIR@"}]}])",
     "m.json:1:24: error: [0].Argv[2]: \"@DIR@\" stands inside the longer word \"du -sh "
     "@DIR@\", where it stays as written: a Placeholder is replaced only as a whole word; "
     "give the answer as a word of its own (for sh -c, a word after the script, read there "
     "as $1)\n"
     "m.json:1:105: error: [1].Cli: \"@D@\" stands inside the longer word \"--dir=@D@\", "
     "where it stays as written: a Placeholder is replaced only as a whole word; give the "
     "answer as a word of its own (for sh -c, a word after the script, read there as $1)\n"},
    {"Join",
     R"([{"Cli": "clush", "Args": [{"Name": "-w", "Join": ",", "Multiple": true},)"
     R"( {"Join": ","}, {"Join": ",", "IsBoolean": true, "Multiple": true}, {"Join": 1}]}])",
     "m.json:1:84: error: [0].Args[1].Join: joins the values of an argument with Multiple; "
     "this one takes a single answer\n"
     "m.json:1:99: error: [0].Args[2].Join: joins the values of an argument with Multiple; "
     "this one takes a single answer\n"
     "m.json:1:151: error: [0].Args[3].Join: expected a string, found a number\n"},
    {"PatternHint",
     R"([{"Cli": "ls", "Args": [{"PatternHint": "two letters"},)"
     R"( {"Pattern": "[a-z]{2}", "PatternHint": "two letters"}]}])",
     "m.json:1:41: warning: [0].Args[0].PatternHint: never shown: the argument has no "
     "Pattern\n"},
    {"Outcomes",
     R"([{"Cli": "grep", "Outcomes": {"0": "found", "1": "No match found", "256": "x", "01": "y",)"
     R"( "-1": "z", "x": "w", "2": 2, "3": null}}, {"Cli": "ls", "Outcomes": ["a"]},)"
     R"( {"Cli": "top", "External": true, "Outcomes": {"0": "Done."}}])",
     "m.json:1:68: error: [0].Outcomes.\"256\": not an exit status (a decimal number from "
     "0 to 255, without leading zeros); vhtool leaves it out\n"
     "m.json:1:80: error: [0].Outcomes.\"01\": not an exit status (a decimal number from 0 "
     "to 255, without leading zeros); vhtool leaves it out\n"
     "m.json:1:91: error: [0].Outcomes.\"-1\": not an exit status (a decimal number from 0 "
     "to 255, without leading zeros); vhtool leaves it out\n"
     "m.json:1:102: error: [0].Outcomes.\"x\": not an exit status (a decimal number from 0 "
     "to 255, without leading zeros); vhtool leaves it out\n"
     "m.json:1:117: error: [0].Outcomes.\"2\": expected a string, found a number\n"
     "m.json:1:125: warning: [0].Outcomes.\"3\": null; vhtool leaves it out\n"
     "m.json:1:159: error: [1].Outcomes: expected an object, found an array\n"
     "m.json:1:212: warning: [2].Outcomes: never shown: an interactive command (External) has "
     "no result page\n"},
};

// The case name becomes part of the test name. gtest wants such names unique and made of letters,
// digits and underscores, so a name with blanks would not do here.
INSTANTIATE_TEST_SUITE_P(Rules, MenuCheckTest, testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// SubOptions nested deeper than the decoder follows are reported where the decoder stops.
TEST(MenuCheckTest, SubOptionsNestedTooDeep) {
  std::string json;
  for (std::size_t i = 0; i <= kMaxSubOptionsNesting; ++i) json += R"([{"SubOptions": )";
  json += "[]";
  for (std::size_t i = 0; i <= kMaxSubOptionsNesting; ++i) json += "}]";
  const std::vector<Finding> findings = Findings(json);
  ASSERT_FALSE(findings.empty());
  const Finding& deepest = findings.back();
  EXPECT_EQ(deepest.at.column, static_cast<int>(16 * (kMaxSubOptionsNesting + 1) + 1));
  EXPECT_NE(deepest.text.find(": SubOptions nested more than 100 levels deep; left empty"),
            std::string::npos)
      << deepest.text;
}

// vhtool loads values nested however deep under keys it ignores: the checker says it did not look
// inside, and goes on to report what follows.
TEST(MenuCheckTest, DeepValuesUnderIgnoredKeysAreNoSyntaxError) {
  const std::size_t depth = 600;
  const std::string deepArray = std::string(depth, '[') + std::string(depth, ']');
  std::string deepObject;
  for (std::size_t i = 0; i < depth; ++i) deepObject += R"({"k": )";
  deepObject += "null" + std::string(depth, '}');
  const std::string json = R"([{"Cli": "ls", "bufferOut": )" + deepArray + R"(, "Colour": )" +
                           deepObject + "},\n" + R"( {"Cli": "ls", "PrintOut": "yes"}])";
  const std::string lines = Lines(json);
  EXPECT_EQ(lines.find("syntax error"), std::string::npos) << lines;
  EXPECT_NE(
      lines.find("m.json:2:28: error: [1].PrintOut: expected true or false, found a string\n"),
      std::string::npos)
      << lines;
  EXPECT_NE(lines.find(": warning: arrays and objects nested more than 512 levels deep; what they "
                       "hold is not checked\n"),
            std::string::npos)
      << lines;
  // That error is the only one.
  EXPECT_EQ(lines.find(": error: "), lines.rfind(": error: ")) << lines;
}

// Past the depth that is kept, the syntax is still checked.
TEST(MenuCheckTest, DeepValuesAreStillReadStrictly) {
  const std::string json = R"([{"Cli": "ls", "bufferOut": )" + std::string(600, '[') + "1 2" +
                           std::string(600, ']') + "}]";
  EXPECT_EQ(Lines(json),
            "m.json:1:539: warning: arrays and objects nested more than 512 levels deep; what "
            "they hold is not checked\n"
            "m.json:1:631: error: syntax error: expected ',' or ']' after an array element, "
            "found '2'\n");
}

// However many entries the top-level array holds, each is checked, and the first findings are kept
// with the count of the others.
TEST(MenuCheckTest, ChecksManyTopLevelEntries) {
  constexpr std::size_t kCount = 300000;
  std::string json = "[";
  for (std::size_t i = 0; i < kCount; ++i) json += i == 0 ? R"({"Exit":1})" : R"(,{"Exit":1})";
  json += "]";
  const MenuCheck check = CheckMenuFile(json, "m.json", FakeProbe);
  EXPECT_FALSE(check.refusal) << *check.refusal;
  ASSERT_EQ(check.findings.size(), kMaxKeptProblems);
  // Each entry can do nothing, and its Exit is no boolean.
  EXPECT_EQ(FormatFinding("m.json", check.findings[0]),
            "m.json:1:2: error: [0]: the entry can do nothing: no SubOptions, no Cli, neither Exit "
            "nor Optional");
  EXPECT_EQ(FormatFinding("m.json", check.findings[99]),
            "m.json:1:549: error: [49].Exit: expected true or false, found a number");
  EXPECT_EQ(check.moreFindings, 2 * kCount - kMaxKeptProblems);
}

// The program word of each command line is looked up once per check, however many entries start
// it; every entry with a missing program is still reported.
TEST(MenuCheckTest, LooksEachProgramUpOnce) {
  std::vector<std::string> asked;
  const ProgramProbe countingProbe = [&](const std::string& word) {
    asked.push_back(word);
    return FakeProbe(word);
  };
  const std::vector<Finding> findings =
      Findings(R"([{"Cli": "ls -l"}, {"Cli": "missing-program"}, {"SubOptions": [{"Cli": "ls"}]},)"
               R"( {"Cli": "missing-program a"}])",
               countingProbe);
  EXPECT_EQ(asked, (std::vector<std::string>{"ls", "missing-program"}));
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(FormatFinding("m.json", findings[0]),
            "m.json:1:28: warning: [1].Cli: program \"missing-program\" not found in PATH");
  EXPECT_EQ(FormatFinding("m.json", findings[1]),
            "m.json:1:89: warning: [3].Cli: program \"missing-program\" not found in PATH");
}

// A key of an entry, and the text field it sets; empty when it sets none.
struct TextKeyCase {
  const char* key;
  std::string_view field;
};

constexpr TextKeyCase kTextKeys[] = {
    {"Cli", "Cli"},
    {"cli", "Cli"},
    {"CLI", "Cli"},
    {"cLi", "Cli"},
    {"tItLe", "Title"},
    {"DESCRIPTION", "Description"},
    {"confirm", "Confirm"},
    {"STATUS", "Status"},
    {"exclusive", "Exclusive"},
    {"EXCLUSIVE", "Exclusive"},
    // Letters beyond ASCII that Unicode case folding takes for an ASCII one stand for none here.
    {"\xC5\xBFtatus", ""},   // U+017F LATIN SMALL LETTER LONG S
    {"T\xC4\xB1tle", ""},    // U+0131 LATIN SMALL LETTER DOTLESS I
    {"T\xC4\xB0TLE", ""},    // U+0130 LATIN CAPITAL LETTER I WITH DOT ABOVE
    {"\xEF\xBC\xA3li", ""},  // U+FF23 FULLWIDTH LATIN CAPITAL LETTER C
    {"Cli ", ""},
    {"Cl", ""},
    {"", ""},
};

// Whatever the key, the decoder sets the field that FindMenuField names, and the checker calls
// the key unknown exactly when it names none.
TEST(MenuCheckTest, DecoderAndCheckerMatchKeysAlike) {
  const std::pair<std::string_view, std::string Option::*> textFields[] = {
      {"Title", &Option::Title},     {"Description", &Option::Description},
      {"Cli", &Option::Cli},         {"Success", &Option::Success},
      {"Fail", &Option::Fail},       {"Status", &Option::Status},
      {"Confirm", &Option::Confirm},
  };
  for (const TextKeyCase& c : kTextKeys) {
    SCOPED_TRACE(std::string("key \"") + c.key + "\"");
    const MenuField* field = FindMenuField(OptionFieldList(), c.key);
    EXPECT_EQ(field ? field->name : std::string_view(), c.field);
    const std::string json = R"([{")" + std::string(c.key) + R"(": "x", "Exit": true}])";
    const DecodeResult decoded = DecodeMenuDefinition(json, "m.json");
    EXPECT_EQ(decoded.error, std::nullopt);
    ASSERT_EQ(decoded.options.size(), 1u);
    for (const auto& [name, member] : textFields) {
      EXPECT_EQ(decoded.options[0].*member, name == c.field ? "x" : "") << name;
    }
    EXPECT_EQ(*decoded.options[0].Exclusive, c.field == "Exclusive" ? "x" : "");
    const std::vector<Finding> findings = Findings(json);
    const bool unknown = std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
      return f.text.starts_with("unknown key");
    });
    EXPECT_EQ(unknown, c.field.empty());
  }
}

}  // namespace
}  // namespace vhtool::check
