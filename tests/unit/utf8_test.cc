/*
 * Checks UTF-8 decoding, validation, repair and encoding with well-formed and malformed input.
 * Both directions follow one rule: what cannot be represented becomes U+FFFD, which takes three
 * bytes when encoded.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vhtool {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t first;      // what DecodeUtf8At gives at position 0
  std::size_t length;  // the bytes it takes
};

class DecodeUtf8AtTest : public testing::TestWithParam<DecodeCase> {};

// Length starts at 0, a value no row expects, so a decoder that fails to set it is noticed.
TEST_P(DecodeUtf8AtTest, DecodesOneCharacterOrOneReplacement) {
  const DecodeCase& c = GetParam();
  std::size_t length = 0;
  EXPECT_EQ(DecodeUtf8At(c.bytes, 0, length), c.first);
  EXPECT_EQ(length, c.length);
}

// A malformed sequence takes one byte only, so decoding resumes at the very next byte. In
// "\xE2x\xAC" the lead byte is replaced and the x after it is not swallowed.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8AtTest,
    testing::Values(DecodeCase{"Ascii", "a", U'a', 1}, DecodeCase{"TwoBytes", "\xC3\xA9", U'é', 2},
                    DecodeCase{"ThreeBytes", "\xE2\x82\xAC", U'€', 3},
                    DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                    DecodeCase{"StrayContinuation", "\x80x", kReplacementChar, 1},
                    DecodeCase{"Overlong", "\xC0\xAF", kReplacementChar, 1},
                    DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", kReplacementChar, 1},
                    DecodeCase{"Surrogate", "\xED\xA0\x80", kReplacementChar, 1},
                    DecodeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", kReplacementChar, 1},
                    DecodeCase{"CutOff", "\xE2\x82", kReplacementChar, 1},
                    DecodeCase{"BrokenContinuation", "\xE2x\xAC", kReplacementChar, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, ValidityAndSanitising) {
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("cut \xE2\x82"));
  // The literal is split because a hex escape takes every hex digit that follows, and "\x80b"
  // would be read as one escape.
  EXPECT_EQ(SanitizeUtf8("a\x80"
                         "b\xE2\x82\xAC"),
            "a\xEF\xBF\xBD"
            "b\xE2\x82\xAC");
}

TEST(Utf8Test, EncodesAndReplacesWhatUtf8CannotCarry) {
  EXPECT_EQ(EncodeUtf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string out;
  // A surrogate and a value past U+10FFFF each append one replacement, giving six bytes in all.
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, WholeTextsDecodeAndEncodedLengthsMatchTheEncoder) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xFF\xF0\x9F\x98\x80"), U"a\u00E9\uFFFD\U0001F600");
  for (const char32_t c :
       {U'a', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
    std::string out;
    AppendUtf8(out, c);
    // The length must count the replacement too: 0xD800 gives 3, the size of the encoded U+FFFD.
    EXPECT_EQ(Utf8EncodedLength(c), out.size()) << static_cast<std::uint32_t>(c);
  }
}

TEST(Utf8Test, ContinuationBytesAreTheTenPrefixedOnes) {
  // 0x80 and 0xBF are the ends of the range with the top bits 10; 0xC0 is the first value past it.
  EXPECT_TRUE(IsUtf8ContinuationByte('\x80'));
  EXPECT_TRUE(IsUtf8ContinuationByte('\xBF'));
  EXPECT_FALSE(IsUtf8ContinuationByte('a'));
  EXPECT_FALSE(IsUtf8ContinuationByte('\xC3'));
  EXPECT_FALSE(IsUtf8ContinuationByte('\xC0'));
}

}  // namespace
}  // namespace vhtool
