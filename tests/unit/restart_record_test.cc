#include "pages/restart_record.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <string>
#include <vector>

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

// A title holding every separator of the record, and a byte that is no character; toggles on the
// path and off it.
MenuPlace SamplePlace() {
  return {{{2, "Tools"}, {10, std::string("a:b+c.d;\xFF\n", 11)}, {0, ""}},
          {{{{1, "Root toggle"}}, true},
           {{{2, "Tools"}, {1, "Verbose"}}, false},
           {{{4, "Other"}, {0, "Deep"}, {3, "x"}}, true}}};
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

// Each part missing in both, or present in both with the same value.
void ExpectSameRecord(const RestartRecord& got, const RestartRecord& expected) {
  ASSERT_EQ(got.terminalModes.has_value(), expected.terminalModes.has_value());
  if (expected.terminalModes) ExpectSameModes(*got.terminalModes, *expected.terminalModes);
  EXPECT_EQ(got.place, expected.place);
}

struct RoundTripCase {
  const char* name;
  RestartRecord record;
};

TEST(RestartRecordTest, DecodingGivesBackWhatWasEncoded) {
  const RoundTripCase cases[] = {
      {"place with toggles", {std::nullopt, SamplePlace()}},
      {"place without toggles", {std::nullopt, MenuPlace{{{0, "Stay"}}, {}}}},
      {"terminal modes", {SampleModes(), std::nullopt}},
      {"both", {SampleModes(), SamplePlace()}},
      {"empty", {}},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = EncodeRestartRecord(c.record);
    ExpectSameRecord(DecodeRestartRecord(text), c.record);
    // Nothing but digits, separators and the toggles' marks.
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef:;+.yn"), std::string::npos) << text;
  }
}

// `text` with its part `n` (1 the terminal modes, 2 the place) replaced by what `change` makes
// of it.
std::string WithPart(const std::string& text, int n, std::string (*change)(std::string part)) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = text.find(';', start) + 1;
  const std::size_t end = text.find(';', start);
  return text.substr(0, start) + change(text.substr(start, end - start)) + text.substr(end);
}

// Where field `n` of the terminal modes begins.
std::size_t FieldStart(const std::string& modes, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = modes.find(':', at) + 1;
  return at;
}

// `text` with the character at `at` overwritten; std::string::replace of one character here makes
// g++'s optimiser warn of an overlap that cannot happen.
std::string WithCharAt(std::string text, std::size_t at, char c) {
  text.at(at) = c;
  return text;
}

struct DamageCase {
  const char* name;
  std::string (*damage)(std::string text);
};

// The record itself damaged: nothing of it is taken, not even a part that reads well.
TEST(RestartRecordTest, DamagedRecordIsIgnoredWhole) {
  const std::string good = EncodeRestartRecord({SampleModes(), SamplePlace()});
  const DamageCase cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"not a record at all", [](std::string) { return std::string("stty sane"); }},
      {"earlier layout", [](std::string text) { return WithCharAt(std::move(text), 0, '1'); }},
      {"other layout", [](std::string text) { return WithCharAt(std::move(text), 0, '9'); }},
      {"blank in front", [](std::string text) { return " " + text; }},
      {"part added", [](std::string text) { return text + "0.61;"; }},
      {"empty part added", [](std::string text) { return text + ";"; }},
      {"text after the end", [](std::string text) { return text + "0.61"; }},
      {"place part missing",
       [](std::string text) { return text.substr(0, text.rfind(';', text.size() - 2) + 1); }},
  };
  for (const DamageCase& c : cases) {
    const std::string text = c.damage(good);
    const RestartRecord record = DecodeRestartRecord(text);
    EXPECT_FALSE(record.terminalModes.has_value()) << c.name << ": " << text;
    EXPECT_FALSE(record.place.has_value()) << c.name << ": " << text;
  }
  // Cut anywhere: a place cut short may still read as another place, so the cut must show.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const RestartRecord record = DecodeRestartRecord(good.substr(0, size));
    EXPECT_FALSE(record.terminalModes.has_value()) << good.substr(0, size);
    EXPECT_FALSE(record.place.has_value()) << good.substr(0, size);
  }
}

// Terminal modes not exactly as written are dropped, and the place beside them is kept: a lenient
// reading of any of them would set modes nobody chose.
TEST(RestartRecordTest, DamagedTerminalModesAreDroppedAndThePlaceKept) {
  const std::string good = EncodeRestartRecord({SampleModes(), SamplePlace()});
  const DamageCase cases[] = {
      {"not modes at all", [](std::string) { return std::string("stty sane"); }},
      {"last digit missing", [](std::string modes) { return modes.substr(0, modes.size() - 1); }},
      {"digit added", [](std::string modes) { return modes + "0"; }},
      {"field added", [](std::string modes) { return modes + ":00000000"; }},
      {"last field missing", [](std::string modes) { return modes.substr(0, modes.rfind(':')); }},
      {"separator at the end", [](std::string modes) { return modes + ":"; }},
      {"capital digit",
       [](std::string modes) { return WithCharAt(modes, modes.find_first_of("abcdef"), 'A'); }},
      {"not a digit", [](std::string modes) { return WithCharAt(std::move(modes), 2, 'g'); }},
      {"sign in a flag field",
       [](std::string modes) { return WithCharAt(modes, FieldStart(modes, 1), '-'); }},
      {"blank in the control characters",
       [](std::string modes) { return WithCharAt(modes, FieldStart(modes, 5) + 3, ' '); }},
      {"unknown speed",
       [](std::string modes) { return modes.replace(modes.rfind(':') + 1, 8, "7fffffff"); }},
  };
  for (const DamageCase& c : cases) {
    const std::string text = WithPart(good, 1, c.damage);
    ASSERT_NE(text, good) << c.name;
    const RestartRecord record = DecodeRestartRecord(text);
    EXPECT_FALSE(record.terminalModes.has_value()) << c.name << ": " << text;
    EXPECT_EQ(record.place, SamplePlace()) << c.name << ": " << text;
  }
}

// A place not exactly as written is dropped, and the terminal modes beside it are kept.
TEST(RestartRecordTest, DamagedPlaceIsDroppedAndTheTerminalModesKept) {
  const std::string good = EncodeRestartRecord({SampleModes(), SamplePlace()});
  for (const char* place :
       {"0",      "x.61",        "01.61",      "-1.61",     "0.6",           "0.6G",
        "0.6A",   "0.61+",       "0.61+x0.61", "0.61+y0.6", "1234567890.61", "0.61:",
        ":0.61",  "0.61::1.62",  "0.61 ",      " 0.61",     "0.61+y0.62:",   "0.61+y:0.62",
        "0.61+y", "0.61++y0.62", "stty sane"}) {
    const std::string text = good.substr(0, good.rfind(';', good.size() - 2) + 1) + place + ";";
    const RestartRecord record = DecodeRestartRecord(text);
    EXPECT_FALSE(record.place.has_value()) << '"' << place << '"';
    ASSERT_TRUE(record.terminalModes.has_value()) << '"' << place << '"';
    ExpectSameModes(*record.terminalModes, SampleModes());
  }
  const std::string text =
      good.substr(0, good.rfind(';', good.size() - 2) + 1) + "0.61+y0.62+n1.61:0.63;";
  const RestartRecord record = DecodeRestartRecord(text);
  EXPECT_EQ(record.place,
            (MenuPlace{{{0, "a"}}, {{{{0, "b"}}, true}, {{{1, "a"}, {0, "c"}}, false}}}));
  EXPECT_TRUE(record.terminalModes.has_value());
}

}  // namespace
}  // namespace vhtool
