#include "widgets/folded_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vhtool {
namespace {

FoldedTexts Fold(const std::vector<std::string>& texts) {
  FoldedTexts folded;
  for (const std::string& text : texts) folded.Add(text);
  return folded;
}

std::vector<std::size_t> Found(const FoldedTexts& folded, std::string_view needle) {
  std::vector<std::size_t> found;
  folded.Find(FoldedTexts::FoldNeedle(needle), found);
  return found;
}

// What Find must give, the plain way: one search a text.
std::vector<std::size_t> Expected(const std::vector<std::string>& texts, std::string_view needle) {
  const std::string folded = FoldedTexts::FoldNeedle(needle);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (FoldedTexts::FoldNeedle(texts[i]).find(folded) != std::string::npos) found.push_back(i);
  }
  return found;
}

TEST(FoldedTextsTest, FindsTheTextsHoldingTheNeedleLetterCaseIgnored) {
  const std::vector<std::string> texts = {
      "nginx",     "A title longer than sixteen bytes, with NGINX at its end: nginx",
      "",          "Ünïcode-svc",
      "x",         "line\nbreak",
      "ends in x",
  };
  struct Case {
    std::string needle;
    std::vector<std::size_t> found;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6}},
      {"x", {0, 1, 4, 6}},  // one byte: the whole of the last text, and its last byte
      {"NX", {0, 1}},
      {"in x", {6}},
      {"its end: nginx", {1}},
      {"ÜNÏ", {3}},
      {"e b", {5}},      // a line feed in a text counts as a blank
      {"nginx\n", {1}},  // and in a needle: "NGINX at"
      {"x\nn", {}},      // never across two texts
      {"ends in xx", {}},
  };
  const FoldedTexts folded = Fold(texts);
  EXPECT_EQ(folded.Count(), texts.size());
  std::vector<std::size_t> everyText(texts.size());
  for (std::size_t i = 0; i < everyText.size(); ++i) everyText[i] = i;
  for (const Case& c : cases) {
    EXPECT_EQ(Found(folded, c.needle), c.found) << "needle " << c.needle;
    EXPECT_EQ(Found(folded, c.needle), Expected(texts, c.needle)) << "needle " << c.needle;
    std::vector<std::size_t> among;
    folded.FindAmong(FoldedTexts::FoldNeedle(c.needle), everyText, among);
    EXPECT_EQ(among, c.found) << "among every text, needle " << c.needle;
  }
}

// Many texts of every length and needles of every length, against the plain search; and the
// search among earlier matches gives what the whole search does.
TEST(FoldedTextsTest, AgreesWithAPlainSearchWhateverTheLengths) {
  std::mt19937 random(19);
  std::vector<std::string> texts;
  for (int i = 0; i < 500; ++i) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = "abAB0 "[random() % 6];
    texts.push_back(text);
  }
  const FoldedTexts folded = Fold(texts);
  for (int i = 0; i < 200; ++i) {
    std::string needle(1 + random() % 6, ' ');
    for (char& c : needle) c = "abB0 "[random() % 5];
    const std::vector<std::size_t> found = Found(folded, needle);
    ASSERT_EQ(found, Expected(texts, needle)) << "needle '" << needle << "'";
    // A shorter needle's matches hold all of this one's.
    std::vector<std::size_t> wider;
    folded.Find(FoldedTexts::FoldNeedle(needle.substr(1)), wider);
    std::vector<std::size_t> among;
    folded.FindAmong(FoldedTexts::FoldNeedle(needle), wider, among);
    ASSERT_EQ(among, found) << "needle '" << needle << "'";
  }
}

// Searched in parts on threads of their own, the texts give what one thread finds, in the same
// order, whatever the parts' sizes: parts of one text or none, and cuts inside runs of matches.
TEST(FoldedTextsTest, APartedSearchFindsWhatOneThreadDoes) {
  std::mt19937 random(23);
  std::vector<std::string> texts;
  for (int i = 0; i < 301; ++i) {
    std::string text(random() % 30, ' ');
    for (char& c : text) c = "abAB0 "[random() % 6];
    texts.push_back(text);
  }
  const FoldedTexts folded = Fold(texts);
  const FoldedTexts few = Fold({"ab", "b"});
  for (const std::size_t parts : {2u, 3u, 7u}) {
    PartedSearch search(parts);
    ASSERT_EQ(search.Parts(), parts);
    for (const std::string needle : {"", "a", "ab", "0 b", "bbbb", "zz"}) {
      SCOPED_TRACE("parts " + std::to_string(parts) + ", needle '" + needle + "'");
      const std::string foldedNeedle = FoldedTexts::FoldNeedle(needle);
      // A list kept from an earlier search is emptied first.
      std::vector<std::size_t> found = {999};
      folded.Find(foldedNeedle, found, search);
      EXPECT_EQ(found, Expected(texts, needle));
      std::vector<std::size_t> wider;
      folded.Find(FoldedTexts::FoldNeedle(needle.empty() ? "" : needle.substr(1)), wider);
      std::vector<std::size_t> among = {999};
      folded.FindAmong(foldedNeedle, wider, among, search);
      EXPECT_EQ(among, found);
      few.Find(foldedNeedle, found, search);
      EXPECT_EQ(found, Found(few, needle));
    }
  }
}

}  // namespace
}  // namespace vhtool
