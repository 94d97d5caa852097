#include "widgets/line_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

Event Key(KeyCode key) { return Event{EventKind::kKey, key, 0}; }

// Typed text, then keys; the line starts empty with the cursor at its start.
struct Case {
  const char* name;
  std::u32string typed;
  std::vector<KeyCode> keys;
  std::u32string text;  // the line afterwards, with '|' where the cursor is
};

// A cursor beyond the end of the text would make substr throw, so each case also checks that the
// cursor stays within the line.
std::u32string Edit(const Case& c) {
  std::u32string text;
  std::size_t cursor = 0;
  for (char32_t rune : c.typed)
    EditLine(text, cursor, Event{EventKind::kKey, KeyCode::kRune, rune});
  for (KeyCode key : c.keys) EditLine(text, cursor, Key(key));
  return text.substr(0, cursor) + U"|" + text.substr(cursor);
}

TEST(LineEditingTest, KeysEditAtTheCursor) {
  using K = KeyCode;
  // Ctrl-W first skips blanks, then the word. In "grep -e word  " the cursor goes from 14 over the
  // blanks to 12 and over the word to 8, and the text between 8 and 14 is removed. In "one two"
  // with the cursor at 6 only "tw" goes, so the "o" after the cursor stays.
  const Case cases[] = {
      {"typing puts the cursor after the text", U"abc", {}, U"abc|"},
      {"left twice, then typing goes in there", U"ABCD", {K::kLeft, K::kLeft}, U"AB|CD"},
      {"backspace takes the character before", U"ABCD", {K::kLeft, K::kBackspace2}, U"AB|D"},
      {"delete takes the character under", U"ABCD", {K::kHome, K::kDelete}, U"|BCD"},
      {"delete at the end does nothing", U"AB", {K::kDelete}, U"AB|"},
      {"backspace at the start does nothing", U"AB", {K::kCtrlA, K::kBackspace}, U"|AB"},
      {"left stops at the start, right at the end",
       U"ab",
       {K::kLeft, K::kLeft, K::kLeft, K::kRight, K::kRight, K::kRight},
       U"ab|"},
      {"home and end, ctrl-a and ctrl-e",
       U"abc",
       {K::kHome, K::kRight, K::kEnd, K::kCtrlA},
       U"|abc"},
      {"ctrl-u takes everything before", U"abcd", {K::kLeft, K::kCtrlU}, U"|d"},
      {"ctrl-k takes everything from the cursor", U"abcd", {K::kLeft, K::kLeft, K::kCtrlK}, U"ab|"},
      {"ctrl-w takes the word before with its blanks",
       U"grep -e word  ",
       {K::kCtrlW},
       U"grep -e |"},
      {"ctrl-w inside a word takes its start", U"one two", {K::kLeft, K::kCtrlW}, U"one |o"},
      {"ctrl-w at the start does nothing", U"x", {K::kHome, K::kCtrlW}, U"|x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edit(c), c.text);
  }
}

TEST(LineEditingTest, OtherKeysChangeNothing) {
  std::u32string text = U"abc";
  // In the middle of the text, so that a move or a deletion in either direction would show.
  std::size_t cursor = 1;
  for (KeyCode key :
       {KeyCode::kUp, KeyCode::kEnter, KeyCode::kEscape, KeyCode::kCtrlL, KeyCode::kOther}) {
    EXPECT_FALSE(EditLine(text, cursor, Key(key)));
  }
  EXPECT_EQ(text, U"abc");
  EXPECT_EQ(cursor, 1u);
}

}  // namespace
}  // namespace vhtool
