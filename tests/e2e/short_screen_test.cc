// The example stack's root menu on screens of several sizes: the header gives up rows to the list.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

std::string ReadExample(const std::string& relative) {
  std::ifstream in(std::string(VHTOOL_EXAMPLES) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

class ShortScreenTest : public ToolTest {
 protected:
  void StartExample(int cols, int rows) {
    const std::string menu = ReadExample("vhtool/vhtool.json");
    ASSERT_FALSE(menu.empty());
    SessionOptions options = ToolOptions(fixture_);
    options.cols = cols;
    options.rows = rows;
    fixture_.WriteProperties(ReadExample("properties.ini"));
    fixture_.WriteConfig(menu);
    session_ = std::make_unique<TerminalSession>(options);
    ASSERT_TRUE(s().WaitFor([&] { return Trimmed(s().Row(rows - 1)) == "  Press ESC to exit"; }))
        << s().Output();
  }
  // The rows from the first entry down to the bar.
  int EntryRows() {
    int first = -1;
    for (int y = 0; y < s().Rows(); ++y) {
      if (Trimmed(s().Row(y)) == "  Disk usage") first = y;
    }
    if (first < 0) return 0;
    int count = 0;
    for (int y = first; y < s().Rows() - 1; ++y) {
      const std::string row = Trimmed(s().Row(y));
      if (!row.empty() && row.find("more") == std::string::npos) ++count;
    }
    return count;
  }
};

TEST_F(ShortScreenTest, SmallScreensKeepTheTitleAndFiveEntries) {
  for (const auto& [cols, rows] : {std::pair{60, 15}, std::pair{80, 24}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    ASSERT_NO_FATAL_FAILURE(StartExample(cols, rows));
    EXPECT_EQ(Trimmed(s().Row(0)), "  Debian Server Frequently Run Commands");
    EXPECT_GE(EntryRows(), 5) << s().Output();
    session_.reset();
  }
}

TEST_F(ShortScreenTest, TallScreenShowsTheWholeHeader) {
  ASSERT_NO_FATAL_FAILURE(StartExample(80, 40));
  EXPECT_EQ(Trimmed(s().Row(0)), "  Debian Server Frequently Run Commands");
  EXPECT_EQ(Trimmed(s().Row(1)), "");
  EXPECT_EQ(Trimmed(s().Row(2)), "  __  __       _              _");
  EXPECT_EQ(Trimmed(s().Row(5)), "    \\/\\___/_| |_|\\_,_|_||_\\__,_|");
  EXPECT_EQ(Trimmed(s().Row(6)), "");
  EXPECT_EQ(Trimmed(s().Row(7)).rfind("  Welcome to Vorlund Helper Tool (", 0), 0u);
  EXPECT_EQ(Trimmed(s().Row(9)), "");
  EXPECT_EQ(Trimmed(s().Row(10)), "  Disk usage");
}

}  // namespace
}  // namespace vhtool::e2e
