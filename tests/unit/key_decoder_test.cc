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
  if (event.kind == EventKind::kPaste) return "paste:" + event.paste;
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
// pause as an Escape waits, and then by one that ends every wait.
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
  Drain(decoder, start + KeyDecoder::kPasteSilence, keys);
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
     "\x1B[15~x\x1B[24~y\x1BOPz\x1B[[Aw",
     {"other", "x", "other", "y", "other", "z", "other", "w"}},
    {"the keypad in application mode",
     "\x1BOp\x1BOq\x1BOr\x1BOs\x1BOt\x1BOu\x1BOv\x1BOw\x1BOx\x1BOy"
     "\x1BOj\x1BOk\x1BOl\x1BOm\x1BOn\x1BOo\x1BOX\x1BOM",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "+", ",", "-", ".", "/", "=",
      "Enter"}},
    {"keypad letters after CSI are no characters", "\x1B[q\x1B[k", {"other", "other"}},
    {"Alt and a key is the key",
     "\x1Bx\x1B\r\x1B\xC3\xA9\x1B\x1B[B",
     {"x", "Enter", "\u00E9", "Down"}},
    {"an Escape at the end", "a\x1B", {"a", "Escape"}},
    {"Escapes in a row are as many Escapes", "\x1B\x1B\x1B", {"Escape", "Escape", "Escape"}},
    {"Escapes before Alt and a key",
     "\x1B\x1B\x1Bx\x1B\x1B\x1BOA",
     {"Escape", "Escape", "x", "Escape", "Up"}},
    {"mouse reports give nothing",
     "a\x1B[M !!b\x1B[M\x80\xFF\x1B"
     "c\x1B[<0;10;5Md\x1B[<64;200;50me\x1B[32;10;5Mf",
     {"a", "b", "c", "d", "e", "f"}},
    {"a mouse report after Alt is nothing too", "\x1B\x1B[<0;1;1M\x1B\x1B[M!!!x", {"x"}},
    {"a mouse report cut by time gives nothing of what arrived", "x\x1B[M !", {"x"}},
    {"a paste is one event",
     "a\x1B[200~yes\r\x1B[A\xC3\xA9\x1B[201~b",
     {"a", "paste:yes\r\x1B[A\xC3\xA9", "b"}},
    {"an empty paste and an end marker alone", "\x1B[200~\x1B[201~\x1B[201~x", {"paste:", "x"}},
    {"a paste without its end marker ends with time", "\x1B[200~ab\x1B[20", {"paste:ab"}},
    {"a part of a character ends with time", "abc\xE9", {"a", "b", "c", "\uFFFD"}},
    {"a longer part is a replacement for each byte", "\xE6\x97", {"\uFFFD", "\uFFFD"}},
    {"an introducer without its final byte", "\x1B[1;", {"[", "1", ";"}},
    {"an introducer before a byte no sequence holds",
     "\x1B[\r\x1BO\xC3\xA9",
     {"[", "Enter", "O", "\u00E9"}},
};

// A terminal may deliver a sequence in pieces, so where a read ends must not change the keys. A
// case of n bytes is decoded n + 1 times: whole, once for each of the n - 1 inner cuts, and byte
// by byte.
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
  // The Escape must still be held at 24 ms, so the delay has to be longer than that.
  EXPECT_EQ(decoder.Next(start + 24ms), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), start + KeyDecoder::kEscapeDelay);
  // A key within the delay is that key typed with Alt.
  decoder.Feed("x", start + 10ms);
  std::optional<Event> key = decoder.Next(start + 10ms);
  // An assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "x");

  // One after it is a key of its own.
  decoder.Feed("\x1B", start + 1s);
  // The delay counts as over at exactly the deadline, not just after it.
  key = decoder.Next(start + 1s + KeyDecoder::kEscapeDelay);
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "Escape");
  decoder.Feed("x", start + 2s);
  key = decoder.Next(start + 2s);
  ASSERT_TRUE(key);
  EXPECT_EQ(Name(*key), "x");
  // With nothing held there is no moment to wake up for.
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderTest, AnInterruptionEndsTheKeysHeldBeforeIt) {
  const Clock::time_point start{};
  KeyDecoder decoder(true);
  // An Escape, a resize, an Escape: two keys, however close together.
  decoder.Feed("\x1B", start);
  // Without this call the two Escapes would be a row, and a row of Escapes is one key.
  decoder.Interrupt();
  EXPECT_TRUE(decoder.HoldingBeforeInterrupt());
  decoder.Feed("\x1B", start);
  std::vector<std::string> keys;
  // The first Escape comes out although no time has passed, because the interruption has settled
  // that nothing can follow it. The second one still waits.
  Drain(decoder, start, keys);
  EXPECT_EQ(keys, std::vector<std::string>{"Escape"});
  EXPECT_FALSE(decoder.HoldingBeforeInterrupt());
  // The list is not cleared, so it now holds both Escapes.
  Drain(decoder, start + KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "Escape"}));

  // A character is not cut by it.
  decoder.Feed("\xE6\x97", start);
  // Two of the three bytes of U+65E5 are in at this point. The third must still complete it.
  decoder.Interrupt();
  decoder.Feed("\xA5", start);
  keys.clear();
  Drain(decoder, start, keys);
  EXPECT_EQ(keys, std::vector<std::string>{"\u65E5"});
  EXPECT_FALSE(decoder.Holding());
}

TEST(KeyDecoderTest, APartOfACharacterWaitsForTheRestAsLongAsAnEscape) {
  const Clock::time_point start{};
  for (const std::string prefix : {"", "\x1B"}) {
    SCOPED_TRACE(prefix.size());
    KeyDecoder decoder(true);
    decoder.Feed(prefix + "\xE6\x97", start);
    EXPECT_EQ(decoder.Deadline(), start + KeyDecoder::kEscapeDelay);
    EXPECT_FALSE(decoder.EventReady()) << "no key yet: the page is shown meanwhile";
    EXPECT_EQ(decoder.Next(start + 24ms), std::nullopt);
    decoder.Feed("\xA5", start + 24ms);
    std::optional<Event> key = decoder.Next(start + 24ms);
    ASSERT_TRUE(key);
    EXPECT_EQ(Name(*key), "\u65E5");
    EXPECT_FALSE(decoder.Holding());

    decoder.Feed(prefix + "\xE6\x97", start + 1s);
    std::vector<std::string> keys;
    Drain(decoder, start + 1s + 24ms, keys);
    EXPECT_TRUE(keys.empty());
    Drain(decoder, start + 1s + KeyDecoder::kEscapeDelay, keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"\uFFFD", "\uFFFD"}));
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
}

TEST(KeyDecoderTest, AKeyIsReadyOnlyWhenNothingMoreIsWaitedFor) {
  const struct {
    std::string bytes;
    bool ready;
  } cases[] = {
      {"x", true},
      {"\x1B", false},
      {"\x1B[", false},
      {"\x1B[M !", false},
      {"\x1B[M !!", false},
      {"\x1B[M !!\x1B[A", true},
      {"\x1B[200~ab", false},
      {"\x1B[200~ab\x1B[201~", true},
      {"\xC3", false},
      {"\xFF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    KeyDecoder decoder(true);
    decoder.Feed(c.bytes, Clock::time_point{});
    EXPECT_EQ(decoder.EventReady(), c.ready);
  }
}

TEST(KeyDecoderTest, APasteWhoseEndIsLateIsGivenInPartsAndStaysText) {
  const Clock::time_point start{};
  KeyDecoder decoder(true);
  std::vector<std::string> keys;
  decoder.Feed("\x1B[200~ab", start);
  Drain(decoder, start + 24ms, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(decoder.EventReady());
  EXPECT_EQ(decoder.Deadline(), start + KeyDecoder::kEscapeDelay);
  // What has arrived shows after an Escape's wait; what comes later is still pasted text, and a
  // marker cut between two reads ends it.
  Drain(decoder, start + KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(keys, std::vector<std::string>{"paste:ab"});
  EXPECT_EQ(decoder.Deadline(), start + KeyDecoder::kPasteSilence);
  decoder.Feed("y\r\x1B[2", start + 500ms);
  Drain(decoder, start + 500ms + KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"paste:ab", "paste:y\r"}));
  decoder.Feed("01~\r", start + 900ms);
  Drain(decoder, start + 900ms, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"paste:ab", "paste:y\r", "Enter"}));
  EXPECT_FALSE(decoder.Holding());

  // Without its end marker, it ends once nothing more has come for so long.
  decoder.Feed("\x1B[200~ef", start + 2s);
  keys.clear();
  Drain(decoder, start + 2s + KeyDecoder::kEscapeDelay, keys);
  Drain(decoder, start + 2s + KeyDecoder::kPasteSilence - 1ms, keys);
  EXPECT_TRUE(decoder.Pasting());
  Drain(decoder, start + 2s + KeyDecoder::kPasteSilence, keys);
  EXPECT_FALSE(decoder.Holding());
  decoder.Feed("\r", start + 4s);
  Drain(decoder, start + 4s, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"paste:ef", "Enter"}));
}

// The paste as it reaches the page, arriving in reads of `chunk` bytes.
std::vector<std::string> PasteInChunks(const std::string& text, std::size_t chunk) {
  const std::string bytes = "\x1B[200~" + text + "\x1B[201~x";
  KeyDecoder decoder(true);
  std::vector<std::string> events;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    decoder.Feed(std::string_view(bytes).substr(at, chunk), Clock::time_point{});
    while (std::optional<Event> event = decoder.Next(Clock::time_point{})) {
      events.push_back(event->kind == EventKind::kPaste ? event->paste : Name(*event));
    }
  }
  EXPECT_FALSE(decoder.Holding());
  return events;
}

TEST(KeyDecoderTest, APasteOverTheLimitIsCutWhereACharacterEnds) {
  // Two-byte characters with one byte before them: the limit falls inside one.
  std::string text = "a";
  while (text.size() < KeyDecoder::kPasteLimit + 1000) text += "\xC3\xA9";
  std::string kept = text.substr(0, KeyDecoder::kPasteLimit);
  kept.pop_back();
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{7}, text.size() + 20}) {
    SCOPED_TRACE(chunk);
    const std::vector<std::string> events = PasteInChunks(text, chunk);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].size(), kept.size());
    EXPECT_TRUE(events[0] == kept);
    EXPECT_EQ(events[1], "x") << "the end marker ends the paste";
  }
  // A paste that fits is kept whole, whatever the reads.
  const std::string fits(KeyDecoder::kPasteLimit, 'z');
  EXPECT_EQ(PasteInChunks(fits, 4096), (std::vector<std::string>{fits, "x"}));
}

}  // namespace
}  // namespace vhtool
