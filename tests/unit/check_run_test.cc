#include "check/check_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vhtool::check {
namespace {

namespace fs = std::filesystem;

// Holds both required keys; a test that wants a finding leaves one or both out.
constexpr char kGoodProperties[] = "[General]\nbase_stack_name = N\nbase_stack_key = k\n";
constexpr char kGoodMenu[] = R"([{"Title": "Exit", "Exit": true}])";

// Handed to RunCheck as its second argument. It reports no problem whatever it is asked, so the
// findings depend on the files alone.
ErrorValue NothingMissing(const std::string&) { return std::nullopt; }

// Each test gets its own directory and the working directory back afterwards.
class RunCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "vhtool-check-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    oldCwd_ = fs::current_path();
  }

  void TearDown() override {
    // A test may have moved into dir_, so the process leaves it before it is removed.
    fs::current_path(oldCwd_);
    // With an error code, remove_all reports a failed cleanup there instead of throwing.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Creates parent directories too, as "vhtool/vhtool.json" needs, and returns the full path.
  std::string Write(const std::string& name, const std::string& content) const {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. Binary mode writes the line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  CheckRun Run(std::vector<std::string> args) const { return RunCheck(args, NothingMissing); }

  fs::path dir_;
  fs::path oldCwd_;
};

// The menu definition's elements, joined by commas, in one top-level array.
std::string ArrayOf(const std::string& element, std::size_t count) {
  std::string json = "[";
  for (std::size_t i = 0; i < count; ++i) json += (i > 0 ? "," : "") + element;
  return json + "]";
}

struct RefusedMenuCase {
  std::string name;
  std::string menu;
  std::string reason;
};

class RefusedMenuTest : public RunCheckTest, public testing::WithParamInterface<RefusedMenuCase> {};

// A menu definition that vhtool refuses, or that would not fit in the checker's memory, is not
// checked: it is reported like a file that cannot be read.
TEST_P(RefusedMenuTest, IsReportedAsUnreadable) {
  const std::string menu = Write("m.json", GetParam().menu);
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vhtool-check: " + menu + ": " + GetParam().reason + "\n");
  EXPECT_EQ(run.status, kCannotRead);
}

INSTANTIATE_TEST_SUITE_P(
    RunCheckTest, RefusedMenuTest,
    testing::Values(RefusedMenuCase{"MoreEntriesThanVhtoolTakes",
                                    ArrayOf(R"({"Exit":true})", 500001),
                                    "more than 500000 entries and arguments"},
                    RefusedMenuCase{"MoreArgumentsThanVhtoolTakes",
                                    R"([{"Cli":"ls","Args":)" + ArrayOf("{}", 500000) + "}]",
                                    "more than 500000 entries and arguments"},
                    // vhtool stops at the limit before it reaches the error.
                    RefusedMenuCase{"MoreArgumentsThanVhtoolTakesBeforeASyntaxError",
                                    R"([{"Cli":"ls","Args":)" + ArrayOf("{}", 500000) + ",]}]",
                                    "more than 500000 entries and arguments"},
                    RefusedMenuCase{"OneEntryWithTooManyValuesToHold",
                                    R"([{"Cli":"ls","Args":[{"Value":)" +
                                        ArrayOf("0", 8 * 1024 * 1024 - 32) + "}]}]",
                                    "its values would take more than 192 MiB to check"}),
    [](const testing::TestParamInfo<RefusedMenuCase>& info) { return info.param.name; });

// Only the first hundred findings are listed; a last line counts the others.
TEST_F(RunCheckTest, ListsTheFirstHundredFindingsAndCountsTheRest) {
  const std::string menu = Write("m.json", ArrayOf(R"({"Exit":1})", 250));
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < run.out.size();) {
    const std::size_t end = run.out.find('\n', from);
    lines.push_back(run.out.substr(from, end - from));
    from = end + 1;
  }
  // Each element has two problems: it can do nothing, and its Exit is no boolean.
  ASSERT_EQ(lines.size(), 101u) << run.out;
  EXPECT_EQ(lines.front(), menu +
                               ":1:2: error: [0]: the entry can do nothing: no SubOptions, no "
                               "Cli, neither Exit nor Optional");
  EXPECT_EQ(lines[99], menu + ":1:" + std::to_string(2 + 49 * 11 + 8) +
                           ": error: [49].Exit: expected true or false, found a number");
  EXPECT_EQ(lines.back(), "… and 400 more problems");
  EXPECT_EQ(run.status, kProblemsFound);
}

// The top-level array is checked one element at a time: however many elements it holds, they are
// checked, as vhtool loads them. Two million numbers would not fit in the memory the check may
// take at once.
TEST_F(RunCheckTest, ChecksEveryElementOfALongTopLevelArray) {
  constexpr std::size_t kCount = 2 * 1024 * 1024 - 1;
  const std::string menu = Write("m.json", ArrayOf("0", kCount));
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.out.starts_with(menu + ":1:2: error: [0]: expected an object, found a number\n" +
                                  menu + ":1:4: error: [1]: expected an object, found a number\n"))
      << run.out.substr(0, 200);
  EXPECT_TRUE(run.out.ends_with(menu + ":1:200: error: [99]: expected an object, found a number\n" +
                                "… and " + std::to_string(kCount - 100) + " more problems\n"))
      << run.out.substr(run.out.size() - 200);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 101);
  EXPECT_EQ(run.status, kProblemsFound);
}

TEST_F(RunCheckTest, NothingFound) {
  const CheckRun run = Run({Write("p.ini", kGoodProperties), Write("m.json", kGoodMenu)});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, kNothingFound);
}

TEST_F(RunCheckTest, ReportsBothFilesInTurn) {
  const std::string prop = Write("p.ini", "[General]\nbase_stack_key = k\n");
  // The second entry follows a line feed and one space, so it is at 2:2, and its value "yes"
  // begins at 2:11. That entry gets two messages: a string is not a valid Exit, and so it does not
  // count as one either.
  const std::string menu = Write("m.json", "[{\"Title\": \"t\"},\n {\"Exit\": \"yes\"}]");
  const CheckRun run = Run({prop, menu});
  EXPECT_EQ(run.out, prop +
                         ":1:1: error: key \"base_stack_name\" is missing from section "
                         "\"General\"\n" +
                         menu +
                         ":1:2: error: [0]: the entry can do nothing: no SubOptions, no Cli, "
                         "neither Exit nor Optional\n" +
                         menu +
                         ":2:2: error: [1]: the entry can do nothing: no SubOptions, no Cli, "
                         "neither Exit nor Optional\n" +
                         menu + ":2:11: error: [1].Exit: expected true or false, found a string\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, kProblemsFound);
}

TEST_F(RunCheckTest, WarningsAloneCount) {
  // The comma after the closed array yields only a warning, which is enough for kProblemsFound.
  const CheckRun run = Run({Write("p.ini", kGoodProperties), Write("m.json", "[]\n,")});
  EXPECT_NE(run.out.find(": warning: "), std::string::npos) << run.out;
  EXPECT_EQ(run.status, kProblemsFound);
}

TEST_F(RunCheckTest, UnreadableFileIsSaidOnStandardErrorAndTheOtherIsStillChecked) {
  const std::string missing = (dir_ / "missing.ini").string();
  const std::string menu = Write("m.json", "[1]");
  const CheckRun run = Run({missing, menu});
  EXPECT_EQ(run.err, "vhtool-check: " + missing + ": No such file or directory\n");
  EXPECT_EQ(run.out, menu + ":1:2: error: [0]: expected an object, found a number\n");
  // An unreadable file outranks the problem found in the other one.
  EXPECT_EQ(run.status, kCannotRead);
}

// The drop-ins beside the menu definition are checked after it, in the order vhtool reads them,
// each finding naming its file; one that vhtool would leave out is told like a file that cannot
// be read, and the others are still checked.
TEST_F(RunCheckTest, ChecksTheDropInsBesideTheMenuDefinition) {
  const std::string menu = Write("m.json", kGoodMenu);
  const std::string b = Write("vhtool.json.d/b.json", R"([{"Title": "B", "Exit": true}, {"Title")");
  const std::string a = Write("vhtool.json.d/a.json", R"([{"Title": "A", "Exit": 1}])");
  fs::create_directory(dir_ / "vhtool.json.d" / "c.json");
  Write("vhtool.json.d/d.json.dpkg-new", "[1]");
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  EXPECT_EQ(run.out,
            a + ":1:2: error: [0]: the entry can do nothing: no SubOptions, no Cli, " +
                "neither Exit nor Optional\n" + a +
                ":1:25: error: [0].Exit: expected true or false, found a number\n" + b +
                ":1:40: error: syntax error: expected ':' after a key, found the end of the "
                "file\n");
  EXPECT_EQ(run.err, "vhtool-check: " + (dir_ / "vhtool.json.d" / "c.json").string() +
                         ": not a regular file\n");
  EXPECT_EQ(run.status, kCannotRead);
}

// The entries and arguments of the menu definition and its drop-ins share vhtool's one limit: a
// drop-in that would pass it is refused, and one that still fits is checked.
TEST_F(RunCheckTest, RefusesADropInBeyondTheLimitOverAllTheFiles) {
  const std::string menu = Write("m.json", ArrayOf(R"({"Exit":true})", 500000 - 2));
  const std::string a = Write("vhtool.json.d/a.json", ArrayOf(R"({"Exit":true})", 3));
  Write("vhtool.json.d/b.json", ArrayOf(R"({"Exit":true})", 2));
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "vhtool-check: " + a +
                ": more than 500000 entries and arguments with the files read before it\n");
  EXPECT_EQ(run.status, kCannotRead);
}

// The hundred findings listed are the first of the menu definition and its drop-ins together.
TEST_F(RunCheckTest, ListsTheFirstHundredFindingsOverTheDropInsToo) {
  const std::string menu = Write("m.json", ArrayOf(R"({"Exit":1})", 30));
  const std::string a = Write("vhtool.json.d/a.json", ArrayOf(R"({"Exit":1})", 30));
  const CheckRun run = Run({Write("p.ini", kGoodProperties), menu});
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 101) << run.out;
  // The menu definition's sixty first, then the first forty of the drop-in's.
  EXPECT_NE(run.out.find(menu + ":1:" + std::to_string(2 + 29 * 11 + 8) + ": error: [29].Exit"),
            std::string::npos);
  EXPECT_EQ(run.out.find(a + ":1:" + std::to_string(2 + 20 * 11) + ": error: [20]"),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with(a + ":1:" + std::to_string(2 + 19 * 11 + 8) +
                                ": error: [19].Exit: expected true or false, found a number\n" +
                                "… and 20 more problems\n"))
      << run.out;
  EXPECT_EQ(run.status, kProblemsFound);
}

TEST_F(RunCheckTest, UsageErrors) {
  const CheckRun tooMany = Run({"a", "b", "c"});
  EXPECT_EQ(tooMany.err, "usage: vhtool-check [PROPERTIES [MENU]]\n");
  EXPECT_EQ(tooMany.out, "");
  EXPECT_EQ(tooMany.status, kCannotRead);
  for (const char* word : {"--help", "-h"}) {
    const CheckRun help = Run({"a", word, "--version"});
    EXPECT_TRUE(help.out.starts_with("usage: vhtool-check [PROPERTIES [MENU]]\n")) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 nothing found, 1 problems found, 2 a file could not "
                            "be read"),
              std::string::npos)
        << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, kNothingFound);
  }
  const CheckRun version = Run({"--version", "--help"});
  EXPECT_EQ(version.out, std::string("vhtool-check ") + VHTOOL_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, kNothingFound);
}

// Paths not given are found as vhtool finds them: the relative fallbacks stand in for default
// paths that do not exist.
TEST_F(RunCheckTest, PathsNotGivenUseTheToolsFallbacks) {
  struct stat status;
  for (const char* fixed : {"/opt/vorlund/properties.ini", "/opt/vorlund/vhtool/vhtool.json"}) {
    // A default file on this machine would be read in place of the fallbacks.
    if (::stat(fixed, &status) == 0) GTEST_SKIP() << fixed << " exists on this machine";
  }
  Write("properties.ini", "[General]\n");
  Write("vhtool/vhtool.json", "{}");
  const std::string given = Write("given.ini", kGoodProperties);
  // The fallbacks are relative paths, so they are looked up in the test's directory.
  fs::current_path(dir_);

  const CheckRun none = Run({});
  EXPECT_EQ(none.out,
            "./properties.ini:1:1: error: key \"base_stack_name\" is missing from section "
            "\"General\"\n"
            "./properties.ini:1:1: error: key \"base_stack_key\" is missing from section "
            "\"General\"\n"
            "./vhtool/vhtool.json:1:1: error: top level: expected an array of entries, found an "
            "object\n");
  // With only the properties path given, the menu alone is looked for.
  const CheckRun one = Run({given});
  EXPECT_EQ(one.out,
            "./vhtool/vhtool.json:1:1: error: top level: expected an array of entries, found an "
            "object\n");
  EXPECT_EQ(one.status, kProblemsFound);
}

}  // namespace
}  // namespace vhtool::check
