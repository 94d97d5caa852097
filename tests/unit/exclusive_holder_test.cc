#include "exec/exclusive_holder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "exec/exclusive_name.h"

namespace vhtool {
namespace {

namespace fs = std::filesystem;

// The device number of `major`:`minor` as the process file system writes it.
unsigned long long Device(unsigned long long major, unsigned long long minor) {
  return (minor & 0xff) | (major << 8) | ((minor & ~0xffULL) << 12);
}

TEST(ExclusiveHolderTest, TerminalNamesFromDeviceNumbers) {
  const struct {
    unsigned long long device;
    std::string_view name;
  } cases[] = {
      {0, ""},
      {Device(136, 3), "pts/3"},
      {Device(136, 300), "pts/300"},
      {Device(4, 1), "tty1"},
      {Device(4, 63), "tty63"},
      {Device(4, 64), "ttyS0"},
      {Device(4, 0), ""},
      {Device(5, 1), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalName(c.device), c.name) << c.device;
  }
}

TEST(ExclusiveHolderTest, OnlyALineOfDigitsTellsTheTime) {
  const struct {
    std::string_view line;
    std::optional<std::time_t> since;
  } cases[] = {
      {"1700000000\n", 1700000000},
      {"0\n", 0},
      {"123456789012345678\n", 123456789012345678},
      {"1234567890123456789\n", std::nullopt},
      {"1700000000", std::nullopt},
      {"\n", std::nullopt},
      {"", std::nullopt},
      {"+17\n", std::nullopt},
      {" 17\n", std::nullopt},
      {"17 \n", std::nullopt},
      {"17\n\n", std::nullopt},
      {"17\nx", std::nullopt},
      {"1\x1b[2J\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHoldStartLine(c.line), c.since) << c.line;
  }
  EXPECT_EQ(ParseHoldStartLine(HoldStartLine(1700000000)), 1700000000);
}

// Local time as UTC while it lives.
class UtcClock {
 public:
  UtcClock() {
    if (const char* tz = ::getenv("TZ")) previous_ = tz;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~UtcClock() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  UtcClock(const UtcClock&) = delete;
  UtcClock& operator=(const UtcClock&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(ExclusiveHolderTest, TheTextLeavesOutWhatIsUnknown) {
  const UtcClock utc;
  // 2023-11-14 22:13:20 UTC.
  const std::time_t since = 1700000000;
  const struct {
    ExclusiveHolder holder;
    std::string_view text;
  } cases[] = {
      {{4242, "alice", "pts/3", since}, "in use by alice (pid 4242, pts/3) since 22:13"},
      {{4242, "alice", "", since}, "in use by alice (pid 4242) since 22:13"},
      {{4242, "1001", "", std::nullopt}, "in use by 1001 (pid 4242)"},
      {{std::nullopt, "", "", std::nullopt}, "in use"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InUseText(c.holder), c.text);
  }
}

class ExclusiveHolderProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vhtool-proc-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
    root_ = buffer.data();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }

  fs::path root_;
};

TEST_F(ExclusiveHolderProcTest, TheLoginUserWhenSetElseTheSocketsUserAndTheTerminal) {
  // uid 0 has a name everywhere; 3999999999 nowhere.
  Write("10/loginuid", "4294967295");
  Write("10/stat", "10 (a) b) (c) S 1 10 10 " + std::to_string(Device(136, 7)) + " 10 0 0");
  Write("11/loginuid", "0");
  Write("11/stat", "11 (sh) S 1 11 11 0 -1 4194560");
  Write("12/stat", "12 (getty) S 1 12 12 " + std::to_string(Device(4, 2)) + " 12");
  Write("13/loginuid", "12x");
  const struct {
    pid_t pid;
    uid_t uid;
    std::string_view user;
    std::string_view terminal;
  } cases[] = {
      {10, 0, "root", "pts/7"},
      {11, 3999999999u, "root", ""},
      {12, 3999999999u, "3999999999", "tty2"},
      {13, 0, "root", ""},
      {14, 3999999999u, "3999999999", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pid);
    const ExclusiveHolder holder = HolderFromKernel(c.pid, c.uid, root_.string());
    EXPECT_EQ(holder.pid, c.pid);
    EXPECT_EQ(holder.user, c.user);
    EXPECT_EQ(holder.terminal, c.terminal);
    EXPECT_EQ(holder.since, std::nullopt);
  }
}

TEST(ExclusiveAddressTest, EachStackAndNameHasItsOwnAddressThatFits) {
  EXPECT_NE(ExclusiveAddress("a:b", "c"), ExclusiveAddress("a", "b:c"));
  EXPECT_NE(ExclusiveAddress("web", "restart"), ExclusiveAddress("web", "upgrade"));
  EXPECT_NE(ExclusiveAddress("web", "restart"), ExclusiveAddress("db", "restart"));
  const std::string stack(80, 's');
  const std::string longName = std::string(60, 'n') + "1";
  const std::string otherLongName = std::string(60, 'n') + "2";
  const std::string address = ExclusiveAddress(stack, longName);
  EXPECT_EQ(address.size(), kMaxAbstractNameBytes);
  EXPECT_EQ(address, ExclusiveAddress(stack, longName));
  EXPECT_NE(address, ExclusiveAddress(stack, otherLongName));
  EXPECT_EQ(address.substr(0, 17), "vhtool/exclusive/");
}

}  // namespace
}  // namespace vhtool
