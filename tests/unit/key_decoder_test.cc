#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"

namespace vhtool {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

// An event as a short word, so that a failure shows what came instead.
std::string Name(const Event& event) {
  if (event.kind != EventKind::kKey) return "not a key";
  switch (event.key) {
    case KeyCode::kRune:
      return EncodeUtf8(std::u32string(1, event.rune));
    case KeyCode::kEnter:
      return "Enter";
    case KeyCode::kEscape:
      return "Escape";
    case KeyCode::kBackspace:
      return "Backspace";
    case KeyCode::kBackspace2:
      return "DEL";
    case KeyCode::kCtrlL:
      return "Ctrl-L";
    case KeyCode::kCtrlC:
      return "Ctrl-C";
    case KeyCode::kUp:
      return "Up";
    case KeyCode::kDown:
      return "Down";
    case KeyCode::kPageUp:
      return "PgUp";
    case KeyCode::kPageDown:
      return "PgDn";
    case KeyCode::kHome:
      return "Home";
    case KeyCode::kEnd:
      return "End";
    case KeyCode::kLeft:
      return "Left";
    case KeyCode::kRight:
      return "Right";
    case KeyCode::kDelete:
      return "Delete";
    case KeyCode::kCtrlA:
      return "Ctrl-A";
    case KeyCode::kCtrlE:
      return "Ctrl-E";
    case KeyCode::kCtrlK:
      return "Ctrl-K";
    case KeyCode::kCtrlU:
      return "Ctrl-U";
    case KeyCode::kCtrlW:
      return "Ctrl-W";
    case KeyCode::kOther:
      return "other";
  }
  return "?";
}

// Every key the decoder gives at `now`.
void Drain(KeyDecoder& decoder, Clock::time_point now, std::vector<std::string>& keys) {
  while (std::optional<Event> event = decoder.Next(now)) keys.push_back(Name(*event));
}

// The keys of `bytes` arriving in reads cut at `cuts`, all in one instant, followed by as long a
// pause as an Escape waits.
std::vector<std::string> Decode(std::string_view bytes, bool utf8, std::vector<std::size_t> cuts) {
  KeyDecoder decoder(utf8);
  const Clock::time_point start{};
  std::vector<std::string> keys;
  std::size_t from = 0;
  cuts.push_back(bytes.size());
  for (std::size_t cut : cuts) {
    decoder.Feed(bytes.substr(from, cut - from), start);
    Drain(decoder, start, keys);
    from = cut;
  }
  Drain(decoder, start + KeyDecoder::kEscapeDelay, keys);
  EXPECT_FALSE(decoder.Holding());
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
  bool utf8 = true;
};

const Case kCases[] = {
    {"characters",
     "a\xC3\xA9"
     "b\xC3\xA7"
     "d\xE6\x97\xA5\xF0\x9F\x98\x80",
     {"a", "\u00E9", "b", "\u00E7", "d", "\u65E5", "\U0001F600"}},
    {"an invalid byte takes nothing after it",
     "ab\xFF"
     "ccc",
     {"a", "b", "\uFFFD", "c", "c", "c"}},
    {"a lead without its continuation", "\xC3(\xE2\x82)", {"\uFFFD", "(", "\uFFFD", "\uFFFD", ")"}},
    {"overlong, surrogate and past the last character",
     "\xE0\x80\xED\xA0\xF4\x90",
     {"\uFFFD", "\uFFFD", "\uFFFD", "\uFFFD", "\uFFFD", "\uFFFD"}},
    {"stray continuation bytes", "\x80\xBFx", {"\uFFFD", "\uFFFD", "x"}},
    {"a C1 control", "\xC2\x85y", {"other", "y"}},
    {"bytes of a character set that is not UTF-8",
     "ab\xE9\xC3\xA9"
     "c",
     {"a", "b", "\uFFFD", "\uFFFD", "\uFFFD", "c"},
     false},
    {"control keys",
     "\r\b\x7F\x0C\x03\x01\x05\x0B\x15\x17\x02\n\t",
     {"Enter", "Backspace", "DEL", "Ctrl-L", "Ctrl-C", "Ctrl-A", "Ctrl-E", "Ctrl-K", "Ctrl-U",
      "Ctrl-W", "other", "other", "other"}},
    {"xterm cursor keys in both modes",
     "\x1B[A\x1BOB\x1B[C\x1BOD\x1B[H\x1BOF",
     {"Up", "Down", "Right", "Left", "Home", "End"}},
    {"modifiers",
     "\x1B[1;5A\x1BO5B\x1BO1;3C\x1B[1;16D\x1B[5;2~\x1B[6;8~",
     {"Up", "Down", "Right", "Left", "PgUp", "PgDn"}},
    {"numbered keys",
     "\x1B[1~\x1B[4~\x1B[7~\x1B[8~\x1B[5~\x1B[6~\x1B[3~\x1B[2~",
     {"Home", "End", "Home", "End", "PgUp", "PgDn", "Delete", "other"}},
    {"rxvt forms",
     "\x1B[a\x1BOb\x1B[c\x1BOd\x1B[5^\x1B[6$\x1B[7@\x1B[8^",
     {"Up", "Down", "Right", "Left", "PgUp", "PgDn", "Home", "End"}},
    {"keys of no use are one key each",
     "\x1B[15~x\x1B[200~y\x1BOPz\x1B[[Aw",
     {"other", "x", "other", "y", "other", "z", "other", "w"}},
    {"the keypad's Enter", "\x1BOM", {"Enter"}},
    {"Alt and a key is the key",
     "\x1Bx\x1B\r\x1B\xC3\xA9\x1B\x1B[B",
     {"x", "Enter", "\u00E9", "Down"}},
    {"an Escape at the end", "a\x1B", {"a", "Escape"}},
    {"Escapes in a row are one", "\x1B\x1B\x1B", {"Escape"}},
    {"an introducer without its final byte", "\x1B[1;", {"[", "1", ";"}},
    {"an introducer before a byte no sequence holds",
     "\x1B[\r\x1BO\xC3\xA9",
     {"[", "Enter", "O", "\u00E9"}},
};

TEST(KeyDecoderTest, EveryCutOfTheBytesGivesTheSameKeys) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes, c.utf8, {}), c.keys);
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_EQ(Decode(c.bytes, c.utf8, {cut}), c.keys);
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(Decode(c.bytes, c.utf8, everyByte), c.keys);
  }
}

TEST(KeyDecoderTest, AnEscapeWaitsForTheNextByteOnlySoLong) {
  const Clock::time_point start{};
  KeyDecoder decoder(true);
  decoder.Feed("\x1B", start);
  EXPECT_EQ(decoder.Next(start + 24ms), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), start + KeyDecoder::kEscapeDelay);
  // A key within the delay is that key typed with Alt.
  decoder.Feed("x", start + 10ms);
  std::optional<Event> key = decoder.Next(start + 10ms);
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "x");

  // One after it is a key of its own.
  decoder.Feed("\x1B", start + 1s);
  key = decoder.Next(start + 1s + KeyDecoder::kEscapeDelay);
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "Escape");
  decoder.Feed("x", start + 2s);
  key = decoder.Next(start + 2s);
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "x");
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderTest, AnInterruptionEndsTheKeysHeldBeforeIt) {
  const Clock::time_point start{};
  KeyDecoder decoder(true);
  // An Escape, a resize, an Escape: two keys, however close together.
  decoder.Feed("\x1B", start);
  decoder.Interrupt();
  EXPECT_TRUE(decoder.HoldingBeforeInterrupt());
  decoder.Feed("\x1B", start);
  std::vector<std::string> keys;
  Drain(decoder, start, keys);
  EXPECT_EQ(keys, std::vector<std::string>{"Escape"});
  EXPECT_FALSE(decoder.HoldingBeforeInterrupt());
  Drain(decoder, start + KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "Escape"}));

  // A character is not cut by it.
  decoder.Feed("\xE6\x97", start);
  decoder.Interrupt();
  decoder.Feed("\xA5", start);
  keys.clear();
  Drain(decoder, start, keys);
  EXPECT_EQ(keys, std::vector<std::string>{"\u65E5"});
  EXPECT_FALSE(decoder.Holding());
}

TEST(KeyDecoderTest, APartOfACharacterWaitsForTheRestAsLongAsItTakes) {
  const Clock::time_point start{};
  for (const std::string prefix : {"", "\x1B"}) {
    SCOPED_TRACE(prefix.size());
    KeyDecoder decoder(true);
    decoder.Feed(prefix + "\xE6\x97", start);
    EXPECT_EQ(decoder.Deadline(), std::nullopt) << "nothing to wake up for";
    EXPECT_EQ(decoder.Next(start + 1h), std::nullopt);
    decoder.Feed("\xA5", start + 1h);
    const std::optional<Event> key = decoder.Next(start + 1h);
    ASSERT_TRUE(key);
    EXPECT_EQ(Name(*key), "\u65E5");
    EXPECT_FALSE(decoder.Holding());
  }
}

}  // namespace
}  // namespace vhtool
