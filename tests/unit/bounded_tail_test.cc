/*
 * Feeds pieces to a BoundedTail and checks that Take returns the last bytes up to the limit,
 * without a character cut at the start, and that a second Take returns nothing.
 */
#include "exec/bounded_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

struct TailCase {
  std::string name;
  std::size_t limit;
  std::vector<std::string> pieces;
  std::string expected;
};

TEST(BoundedTailTest, KeepsTheLastBytes) {
  // "x中yz" has six bytes, so the last four begin with two left over from "中"; they go and "yz"
  // stays. Of eight continuation bytes five fit the limit and three of those go, which leaves two.
  const TailCase cases[] = {
      {"Nothing", 4, {}, ""},
      {"ShorterThanTheLimit", 4, {"ab", "c"}, "abc"},
      {"ExactlyTheLimit", 4, {"abcd"}, "abcd"},
      {"OnePieceTooLong", 4, {"abcdef"}, "cdef"},
      {"ManySmallPieces", 4, {"ab", "cd", "ef", "gh", "ij", "k"}, "hijk"},
      {"LongPieceAfterShortOnes", 4, {"a", "b", "123456"}, "3456"},
      // "é" is two bytes, "中" three: a character cut at the start is left out whole.
      {"CutCharacterLeftOut", 4, {"x中yz"}, "yz"},
      {"WholeCharacterKept", 4, {"xxé", "ab"}, "éab"},
      // Not UTF-8 at all: at most three bytes go.
      {"ContinuationBytesOnly", 5, {std::string(8, '\x80')}, std::string(2, '\x80')},
  };
  for (const TailCase& c : cases) {
    BoundedTail tail(c.limit);
    for (const std::string& piece : c.pieces) tail.Append(piece);
    EXPECT_EQ(tail.Take(), c.expected) << c.name;
    EXPECT_EQ(tail.Take(), "") << c.name << ": taken once";
  }
}

TEST(BoundedTailTest, LongStreamStaysBounded) {
  BoundedTail tail(64 * 1024);
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    tail.Append(line);
    expected += line;
  }
  // The lines are ASCII, so no character can be cut and exactly 64 KiB must remain of about 1.09
  // million bytes.
  EXPECT_EQ(tail.Take(), expected.substr(expected.size() - 64 * 1024));
}

}  // namespace
}  // namespace vhtool
