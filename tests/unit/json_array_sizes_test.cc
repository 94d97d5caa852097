#include "config/json_array_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

// `count` copies of `element`, joined by commas.
std::string Repeated(const std::string& element, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) joined += (i > 0 ? "," : "") + element;
  return joined;
}

struct SizesCase {
  std::string name;
  std::string json;
  std::size_t maxDepth;
  std::vector<JsonArraySize> sizes;
};

class LongJsonArraySizesTest : public testing::TestWithParam<SizesCase> {};

TEST_P(LongJsonArraySizesTest, CountsTheElementsOfLongArraysByKind) {
  const SizesCase& c = GetParam();
  const std::vector<JsonArraySize> sizes = LongJsonArraySizes(c.json, c.maxDepth);
  ASSERT_EQ(sizes.size(), c.sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i].ordinal, c.sizes[i].ordinal) << i;
    EXPECT_EQ(sizes[i].objects, c.sizes[i].objects) << i;
    EXPECT_EQ(sizes[i].texts, c.sizes[i].texts) << i;
  }
}

const std::string kLongMixed = "[" + Repeated(R"({"a": [1, "]", {"[": 2}]})", 70) + ", " +
                               Repeated(R"("x\"[")", 5) + ", null, 3, true, [[]]]";

INSTANTIATE_TEST_SUITE_P(
    LongJsonArraySizesTest, LongJsonArraySizesTest,
    testing::Values(SizesCase{"ShortArraysAreLeftOut", "[[1, 2], {\"a\": [3]}]", 10, {}},
                    // Brackets inside strings and the arrays inside the elements do not disturb the
                    // count; the nested arrays are numbered all the same.
                    SizesCase{"MixedElements", kLongMixed, 10, {{0, 70, 6}}},
                    SizesCase{"InnerLongArrayAfterShortOnes",
                              "[[1], {\"k\": [" + Repeated("{}", 64) + "]}, [" +
                                  Repeated("\"t\"", 100) + "]]",
                              10,
                              {{2, 64, 0}, {3, 0, 100}}},
                    // Arrays deeper than asked for are neither counted nor numbered.
                    SizesCase{"TooDeep",
                              "[[[" + Repeated("{}", 64) + "]], [" + Repeated("{}", 65) + "]]",
                              2,
                              {{2, 65, 0}}},
                    SizesCase{"EmptyAndBlank", " [ \n\t ] ", 10, {}}),
    [](const testing::TestParamInfo<SizesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vhtool
