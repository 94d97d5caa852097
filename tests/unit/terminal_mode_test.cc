#include "base/terminal_mode.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/environment.h"

namespace vhtool {
namespace {

// Modes unlike any default: every field holds something of its own.
struct termios SampleModes() {
  struct termios modes {};
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD | HUPCL;
  modes.c_lflag = ISIG | ICANON | IEXTEN | ECHOE | ECHOK;
  modes.c_line = 0;
  for (int i = 0; i < NCCS; ++i) modes.c_cc[i] = static_cast<cc_t>(0x80 + i);
  cfsetispeed(&modes, B9600);
  cfsetospeed(&modes, B38400);
  return modes;
}

void ExpectSameModes(const struct termios& got, const struct termios& expected) {
  EXPECT_EQ(got.c_iflag, expected.c_iflag);
  EXPECT_EQ(got.c_oflag, expected.c_oflag);
  EXPECT_EQ(got.c_cflag, expected.c_cflag);
  EXPECT_EQ(got.c_lflag, expected.c_lflag);
  EXPECT_EQ(got.c_line, expected.c_line);
  EXPECT_EQ(std::memcmp(got.c_cc, expected.c_cc, sizeof got.c_cc), 0);
  EXPECT_EQ(cfgetispeed(&got), cfgetispeed(&expected));
  EXPECT_EQ(cfgetospeed(&got), cfgetospeed(&expected));
}

TEST(TerminalModeTest, DecodingGivesBackWhatWasEncoded) {
  const struct termios modes = SampleModes();
  const std::string text = EncodeTerminalMode(modes);
  const std::optional<struct termios> decoded = DecodeTerminalMode(text);
  ASSERT_TRUE(decoded.has_value()) << text;
  ExpectSameModes(*decoded, modes);
  // Nothing but digits and separators, so that the text passes through the environment as it is.
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef:"), std::string::npos) << text;
}

// Where field `n` (0 for the layout) of an encoded text begins.
std::size_t FieldStart(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find(':', at) + 1;
  return at;
}

// Each a change of a good text; a lenient reading of any of them would set modes nobody chose.
struct MalformedCase {
  const char* name;
  std::string (*mangle)(std::string text);
};

const std::vector<MalformedCase>& MalformedCases() {
  static const std::vector<MalformedCase> cases = {
      {"empty", [](std::string) { return std::string(); }},
      {"not modes at all", [](std::string) { return std::string("stty sane"); }},
      {"other layout", [](std::string text) { return text.replace(0, 1, "2"); }},
      {"last digit missing", [](std::string text) { return text.substr(0, text.size() - 1); }},
      {"digit added", [](std::string text) { return text + "0"; }},
      {"field added", [](std::string text) { return text + ":00000000"; }},
      {"last field missing", [](std::string text) { return text.substr(0, text.rfind(':')); }},
      {"separator at the end", [](std::string text) { return text + ":"; }},
      {"capital digit",
       [](std::string text) { return text.replace(text.find_first_of("abcdef"), 1, "A"); }},
      {"sign in a flag field",
       [](std::string text) { return text.replace(FieldStart(text, 2), 1, "-"); }},
      {"blank in the control characters",
       [](std::string text) { return text.replace(FieldStart(text, 6) + 3, 1, " "); }},
      {"unknown speed",
       [](std::string text) { return text.replace(text.rfind(':') + 1, 8, "7fffffff"); }},
  };
  return cases;
}

TEST(TerminalModeTest, MalformedTextsAreRefused) {
  const std::string good = EncodeTerminalMode(SampleModes());
  ASSERT_TRUE(DecodeTerminalMode(good).has_value());
  for (const MalformedCase& c : MalformedCases()) {
    const std::string text = c.mangle(good);
    EXPECT_FALSE(DecodeTerminalMode(text).has_value()) << c.name << ": " << text;
  }
}

TEST(TerminalModeTest, TheCarriedModesAreTakenOnceAndTheVariableGoes) {
  const std::string name(kCarriedTerminalModeVariable);
  const struct termios modes = SampleModes();
  CarryTerminalMode(modes);
  EXPECT_EQ(GetVariable(name), EncodeTerminalMode(modes));
  const std::optional<struct termios> taken = TakeCarriedTerminalMode();
  ASSERT_TRUE(taken.has_value());
  ExpectSameModes(*taken, modes);
  EXPECT_EQ(GetVariable(name), "");
  EXPECT_FALSE(TakeCarriedTerminalMode().has_value());

  // A value that is refused goes all the same, so that no command sees it.
  SetVariable(name, "stty sane");
  EXPECT_FALSE(TakeCarriedTerminalMode().has_value());
  for (const std::string& entry : EnvironmentSnapshot()) {
    EXPECT_NE(entry.rfind(name + "=", 0), 0u) << entry;
  }
}

}  // namespace
}  // namespace vhtool
