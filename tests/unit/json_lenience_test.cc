/*
 * Checks two steps that work on JSON as plain text: NumberOutOfRange judges one number literal,
 * and MakeLenient replaces out-of-range numbers and lone surrogate escapes while counting each
 * kind. A replacement is as long as what it replaces, so offsets into the result also hold for the
 * original. The result refers to the input itself when nothing had to change, so the input and the
 * storage string must both outlive it.
 */
#include "config/json_lenience.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool {
namespace {

struct RangeCase {
  std::string number;
  bool outOfRange;
};

TEST(NumberOutOfRangeTest, OnlyMagnitudesBeyondTheLargestDouble) {
  // The exponent alone does not decide: 0.0001e311 is 1e307 and fits, while 0.0001e313 is 1e309
  // and does not. Digits count too, since a 1 followed by 309 zeros is out of range without any
  // exponent. A zero mantissa stays zero under the largest exponent.
  const RangeCase cases[] = {
      {"0", false},
      {"-12.5e3", false},
      {"1e308", false},
      {"1.7976931348623157e308", false},
      {"1.797693134862316e308", true},
      {"1e309", true},
      {"1e999", true},
      {"-1e999", true},
      {"1E+400", true},
      {"0.0001e311", false},
      {"0.0001e313", true},
      {"1" + std::string(308, '0'), false},
      {"1" + std::string(309, '0'), true},
      {std::string("-").append(401, '9').append(".5"), true},
      {"1e99999999999999999999999", true},
      // Too small for a double is zero, not out of range.
      {"1e-999", false},
      {"-1e-400", false},
      {"1e-99999999999999999999999", false},
      {"0e99999999999999999999999", false},
      {"0.000e999", false},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(NumberOutOfRange(c.number), c.outOfRange) << c.number;
  }
}

struct RewriteCase {
  std::string json;
  std::string want;
  std::size_t loneSurrogates;
  std::size_t numbersOutOfRange;
};

TEST(MakeLenientTest, RewritesInPlaceKeepingEveryOffset) {
  const RewriteCase cases[] = {
      {R"(["\ud83d", 1e999, "\\ud83d", "1e999"])", R"(["\ufffd", 0    , "\\ud83d", "1e999"])", 1,
       1},
      {R"({"\udc00\ud800\udc00": [-2E+400]})", R"({"\ufffd\ud800\udc00": [0      ]})", 1, 1},
      {R"(["\ud800\ud800\udfff\"\uDFFF"])", R"(["\ufffd\ud800\udfff\"\ufffd"])", 2, 0},
      // Text that breaks the grammar stays as it is, for the parser to report.
      {R"([01e999, -e999, 1.e999, "\ud8)", R"([00    , -e999, 1.e999, "\ud8)", 0, 1},
  };
  for (const RewriteCase& c : cases) {
    std::string storage;
    const LenientText lenient = MakeLenient(c.json, storage);
    EXPECT_EQ(lenient.text, c.want) << c.json;
    EXPECT_EQ(lenient.loneSurrogates, c.loneSurrogates) << c.json;
    EXPECT_EQ(lenient.numbersOutOfRange, c.numbersOutOfRange) << c.json;
  }
}

TEST(MakeLenientTest, LeavesWellBehavedTextWhereItLies) {
  const std::string json = R"([{"Title": "\ud83d\ude00 \u00e9", "n": -1.5e300}])";
  std::string storage;
  const LenientText lenient = MakeLenient(json, storage);
  // Comparing addresses, not contents, proves that no copy was made.
  EXPECT_EQ(lenient.text.data(), json.data());
  EXPECT_EQ(lenient.text.size(), json.size());
  EXPECT_TRUE(storage.empty());
}

}  // namespace
}  // namespace vhtool
