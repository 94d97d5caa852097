#include "config/menu_drop_ins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vhtool {
namespace {

namespace fs = std::filesystem;

// The tree as one line: each title, its sub-menu's entries in brackets after it.
std::string Shape(const SharedList<Option>& options) {
  std::string shape;
  bool first = true;
  for (const Option& option : options) {
    if (!std::exchange(first, false)) shape += ',';
    shape += option.Title;
    if (option.SubOptions.empty()) continue;
    shape += '[';
    shape += Shape(option.SubOptions);
    shape += ']';
  }
  return shape;
}

// The menu definition's elements, joined by commas, in one top-level array.
std::string ArrayOf(const std::string& element, std::size_t count) {
  std::string json = "[";
  for (std::size_t i = 0; i < count; ++i) json += (i > 0 ? "," : "") + element;
  return json + "]";
}

class MenuDropInsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vhtool-drop-ins-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string MenuPath() const { return (dir_ / "vhtool.json").string(); }
  std::string DropInPath(const std::string& name) const {
    return (dir_ / kDropInDirectoryName / name).string();
  }

  void WriteDropIn(const std::string& name, const std::string& content) const {
    fs::create_directories(dir_ / kDropInDirectoryName);
    std::ofstream(DropInPath(name), std::ios::binary) << content;
  }

  // The main file decoded from `json`, with the drop-ins written so far.
  DecodeResult Load(const std::string& json) const {
    return WithDropIns(DecodeMenuDefinition(json, MenuPath()), MenuPath());
  }

  fs::path dir_;
};

struct MergeCase {
  const char* name;
  const char* menu;
  std::vector<std::pair<std::string, std::string>> dropIns;  // name, content
  const char* shape;
};

class MergeTest : public MenuDropInsTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, MergesTheDropInsIntoTheTree) {
  const MergeCase& c = GetParam();
  for (const auto& [name, content] : c.dropIns) WriteDropIn(name, content);
  const DecodeResult loaded = Load(c.menu);
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_EQ(Shape(loaded.options), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    MenuDropInsTest, MergeTest,
    testing::Values(
        MergeCase{"IntoAnExistingSubMenu",
                  R"([{"Title": "Web", "SubOptions": [{"Title": "Status"}]}, {"Title": "Exit"}])",
                  {{"web.json", R"([{"Title": "Web", "SubOptions": [{"Title": "Rotate"}]}])"}},
                  "Web[Status,Rotate],Exit"},
        MergeCase{"RecursivelyByTitle",
                  R"([{"Title": "Web", "SubOptions": [
                       {"Title": "Logs", "SubOptions": [{"Title": "Tail"}]}, {"Title": "Status"}]}])",
                  {{"web.json", R"([{"Title": "Web", "SubOptions": [
                       {"Title": "Logs", "SubOptions": [{"Title": "Rotate"}]},
                       {"Title": "Certs", "SubOptions": [{"Title": "Renew"}]}]}])"}},
                  "Web[Logs[Tail,Rotate],Status,Certs[Renew]]"},
        MergeCase{"OthersAppended",
                  R"([{"Title": "Disk"}, {"Title": "Exit"}])",
                  {{"more.json", R"([{"Title": "Backup"}, {"Title": "Tools", "SubOptions":
                       [{"Title": "Top"}]}])"}},
                  "Disk,Exit,Backup,Tools[Top]"},
        // Only a sub-menu merges into a sub-menu: the same title on an entry without SubOptions,
        // on either side, is an entry of its own.
        MergeCase{"TitleOfAnEntryWithoutSubOptions",
                  R"([{"Title": "Web", "Cli": "true"}, {"Title": "Db", "SubOptions": [{"Title":
                       "Dump"}]}])",
                  {{"more.json", R"([{"Title": "Web", "SubOptions": [{"Title": "Status"}]},
                       {"Title": "Db", "Cli": "true"}, {"Title": "Db", "SubOptions": []}])"}},
                  "Web,Db[Dump],Web[Status],Db,Db"},
        // "B" (0x42) comes before "a" (0x61), digits before both; a later file merges into the
        // sub-menu an earlier one brought.
        MergeCase{"InTheByteOrderOfTheNames",
                  "[]",
                  {{"b.json", R"([{"Title": "b"}, {"Title": "Tools", "SubOptions": [{"Title":
                       "from b"}]}])"},
                   {"a.json", R"([{"Title": "a"}, {"Title": "Tools", "SubOptions": [{"Title":
                       "from a"}]}])"},
                   {"B.json", R"([{"Title": "B"}])"},
                   {"10.json", R"([{"Title": "10"}])"}},
                  "10,B,a,Tools[from a,from b],b"},
        // Hidden files, editors' backups and other names are not read: they would be errors.
        MergeCase{"OnlyVisibleJsonNames",
                  R"([{"Title": "Main"}])",
                  {{".hidden.json", "broken"},
                   {".json", "broken"},
                   {"menu.json~", "broken"},
                   {"menu.json.dpkg-old", "broken"},
                   {"notes.txt", "broken"},
                   {"z.json", R"([{"Title": "z"}])"}},
                  "Main,z"},
        MergeCase{"NoDirectory", R"([{"Title": "Main"}])", {}, "Main"}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// A drop-in that is not well-formed adds nothing, not even its entries before the fault; the
// others still do. Its problem names it, after the main file's.
TEST_F(MenuDropInsTest, ABrokenDropInAddsNothingAndIsNamedAfterTheMainFilesProblems) {
  WriteDropIn("10-broken.json", R"([{"Title": "Lost"}, {"Title")");
  WriteDropIn("20-kinds.json", R"([{"Title": "Kept", "Optional": "yes"}])");
  WriteDropIn("30-fine.json", R"([{"Title": "Fine"}])");
  const DecodeResult loaded = Load(R"([{"Title": 1}, {"Title": "Main"}])");

  EXPECT_EQ(Shape(loaded.options), ",Main,Kept,Fine");
  ASSERT_EQ(loaded.problems.size(), 3u) << testing::PrintToString(loaded.problems);
  EXPECT_EQ(loaded.problems[0], MenuPath() + ": [0].Title: expected a string, found a number");
  EXPECT_TRUE(loaded.problems[1].starts_with(DropInPath("10-broken.json") + ":1:"))
      << loaded.problems[1];
  EXPECT_EQ(loaded.problems[2],
            DropInPath("20-kinds.json") + ": [0].Optional: expected true or false, found a string");
  EXPECT_EQ(loaded.error, loaded.problems[0]);
}

// Without a problem in the main file the first drop-in's is the one the root menu shows; one that
// cannot be read is left out with its reason, and a directory that cannot be read is a problem
// too, not a failure.
TEST_F(MenuDropInsTest, UnreadableDropInsAreProblems) {
  WriteDropIn("a.json", R"([{"Title": "a"}])");
  fs::create_directory(dir_ / kDropInDirectoryName / "b.json");
  fs::create_symlink("nowhere.json", dir_ / kDropInDirectoryName / "c.json");
  WriteDropIn("d.json", R"([{"Title": "d"}])");
  DecodeResult loaded = Load(R"([{"Title": "Main"}])");
  EXPECT_EQ(Shape(loaded.options), "Main,a,d");
  EXPECT_EQ(loaded.problems,
            (std::vector<std::string>{DropInPath("b.json") + ": not a regular file",
                                      DropInPath("c.json") + ": No such file or directory"}));
  EXPECT_EQ(loaded.error, loaded.problems[0]);

  fs::remove_all(dir_ / kDropInDirectoryName);
  std::ofstream(dir_ / kDropInDirectoryName) << "[]";
  loaded = Load(R"([{"Title": "Main"}])");
  EXPECT_EQ(Shape(loaded.options), "Main");
  EXPECT_EQ(loaded.error, (dir_ / kDropInDirectoryName).string() + ": Not a directory");
}

// The entries and arguments of all the files together stay within the one limit: a drop-in that
// would pass it adds nothing, and a later one that fits still loads.
TEST_F(MenuDropInsTest, TheRecordLimitHoldsOverAllTheFiles) {
  WriteDropIn("a.json", R"([{"Title": "a", "Args": [{}, {}]}])");
  WriteDropIn("b.json", R"([{"Title": "b", "Args": [{}]}])");
  WriteDropIn("c.json", R"([{"Title": "c"}])");
  const DecodeResult loaded = Load(ArrayOf("{}", kMaxMenuRecords - 2));

  ASSERT_EQ(loaded.options.size(), kMaxMenuRecords - 1);
  EXPECT_EQ(loaded.options[kMaxMenuRecords - 2].Title, "b");
  EXPECT_EQ(loaded.records, kMaxMenuRecords);
  EXPECT_EQ(loaded.problems,
            (std::vector<std::string>{TooManyRecordsOverallText(DropInPath("a.json")),
                                      TooManyRecordsOverallText(DropInPath("c.json"))}));
  EXPECT_EQ(TooManyRecordsOverallText("x.json"),
            "x.json: more than 500000 entries and arguments with the files read before it");
}

// Only the first problems are kept over all the files; the others are counted.
TEST_F(MenuDropInsTest, TheKeptProblemsAreCountedOverAllTheFiles) {
  WriteDropIn("a.json", ArrayOf(R"({"Title": 1})", kMaxKeptProblems));
  const DecodeResult loaded = Load(ArrayOf(R"({"Title": 1})", 3));
  EXPECT_EQ(loaded.options.size(), kMaxKeptProblems + 3);
  EXPECT_EQ(loaded.problems.size(), kMaxKeptProblems);
  EXPECT_EQ(loaded.moreProblems, 3u);
  EXPECT_EQ(loaded.problems.back(),
            DropInPath("a.json") + ": [96].Title: expected a string, found a number");
}

TEST(DropInDirectoryTest, IsBesideTheMenuDefinitionWhateverItsName) {
  EXPECT_EQ(DropInDirectoryOf("/opt/vorlund/vhtool/vhtool.json"),
            "/opt/vorlund/vhtool/vhtool.json.d");
  EXPECT_EQ(DropInDirectoryOf("./vhtool/vhtool.json"), "./vhtool/vhtool.json.d");
  EXPECT_EQ(DropInDirectoryOf("/home/me/try/menu.json"), "/home/me/try/vhtool.json.d");
  EXPECT_EQ(DropInDirectoryOf("menu.json"), "vhtool.json.d");
}

}  // namespace
}  // namespace vhtool
