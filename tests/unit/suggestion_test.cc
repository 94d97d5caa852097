/*
 * Checks the edit distance that ignores case and the field suggestion, which picks the closest
 * known name or gives an empty string when none is near enough.
 */
#include "check/suggestion.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool::check {
namespace {

struct DistanceCase {
  std::string a;
  std::string b;
  std::size_t edits;
};

class EditDistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistanceTest, CountsEdits) {
  EXPECT_EQ(EditDistanceIgnoringCase(GetParam().a, GetParam().b), GetParam().edits);
  // Swapping the arguments must not change the count.
  EXPECT_EQ(EditDistanceIgnoringCase(GetParam().b, GetParam().a), GetParam().edits);
}

// Swapping two neighbouring letters counts as one edit, so "Tilte" is 1 away from "Title", where
// plain substitutions would make it 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditDistanceTest,
    testing::Values(DistanceCase{"", "", 0}, DistanceCase{"", "abc", 3},
                    DistanceCase{"Title", "TITLE", 0}, DistanceCase{"Sucess", "Success", 1},
                    DistanceCase{"Tilte", "Title", 1}, DistanceCase{"Exti", "Exit", 1},
                    DistanceCase{"Dsecription", "Description", 1},
                    DistanceCase{"Optinal", "Optional", 1}, DistanceCase{"kitten", "sitting", 3}));

constexpr MenuField kFields[] = {
    {"Title", FieldKind::kText}, {"Cli", FieldKind::kText}, {"Fail", FieldKind::kText}};

TEST(SuggestFieldTest, ClosestWithinTwoEdits) {
  EXPECT_EQ(SuggestField("titel", kFields), "Title");
  EXPECT_EQ(SuggestField("CL", kFields), "Cli");
  EXPECT_EQ(SuggestField("Fall", kFields), "Fail");
  EXPECT_EQ(SuggestField("Colour", kFields), "");
  // "Failing" needs three deletions to become "Fail", one more than the limit.
  EXPECT_EQ(SuggestField("Failing", kFields), "");
}

TEST(SuggestFieldTest, TiesGoToTheFieldListedFirst) {
  constexpr MenuField fields[] = {{"ab", FieldKind::kText}, {"ac", FieldKind::kText}};
  // "aa" is one substitution away from both names, so only their order decides.
  EXPECT_EQ(SuggestField("aa", fields), "ab");
}

}  // namespace
}  // namespace vhtool::check
