#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstddef>

#include "base/utf8.h"

namespace vhtool {
namespace {

constexpr char kEscape = '\x1b';
// A sequence longer than any key sends is not a key: its introducer was typed with Alt.
constexpr std::size_t kLongestSequence = 32;

// What the bytes at the front decode to: a key and the bytes it took, or nothing yet.
struct Decoded {
  std::optional<Event> event;  // none: the bytes so far are the start of something longer
  std::size_t length = 0;
};

Decoded Incomplete() { return {}; }

Event Key(KeyCode key) { return Event{EventKind::kKey, key, 0}; }

Event Rune(char32_t rune) { return Event{EventKind::kKey, KeyCode::kRune, rune}; }

Decoded Take(Event event, std::size_t length) { return {event, length}; }

// A control character, DEL or an ASCII character.
Event AsciiKey(unsigned char byte) {
  switch (byte) {
    case '\r':
      return Key(KeyCode::kEnter);
    case '\b':
      return Key(KeyCode::kBackspace);
    case 0x7F:
      return Key(KeyCode::kBackspace2);
    case 0x0C:
      return Key(KeyCode::kCtrlL);
    case 0x03:
      return Key(KeyCode::kCtrlC);
    case 0x01:
      return Key(KeyCode::kCtrlA);
    case 0x05:
      return Key(KeyCode::kCtrlE);
    case 0x0B:
      return Key(KeyCode::kCtrlK);
    case 0x15:
      return Key(KeyCode::kCtrlU);
    case 0x17:
      return Key(KeyCode::kCtrlW);
    case 0x1B:
      return Key(KeyCode::kEscape);
    default:
      break;
  }
  if (byte < 0x20) return Key(KeyCode::kOther);
  return Rune(byte);
}

// The smallest byte that can follow `lead` as its second one in valid UTF-8, and the largest.
std::pair<unsigned char, unsigned char> SecondByteRange(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

// A character beyond ASCII in UTF-8; waits while the bytes so far can still become one.
Decoded Utf8Key(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1) return Take(Rune(kReplacementChar), 1);
  const auto [low, high] = SecondByteRange(lead);
  for (std::size_t i = 1; i < length && i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : IsUtf8ContinuationByte(bytes[i]);
    if (!fits) return Take(Rune(kReplacementChar), 1);
  }
  if (bytes.size() < length) return Incomplete();
  std::size_t taken = 0;
  const char32_t c = DecodeUtf8At(bytes, 0, taken);
  // C1 controls are keys of no use, as the C0 ones are.
  if (c < 0xA0) return Take(Key(KeyCode::kOther), taken);
  return Take(Rune(c), taken);
}

// The key of a complete CSI or SS3 sequence: its final byte and, for "CSI n ~" and rxvt's forms,
// the number before it. Modifiers are not looked at, so "CSI 1;5A" is Up as "CSI A" is.
Event SequenceKey(std::string_view parameters, char final) {
  switch (final) {
    case 'A':
    case 'a':  // rxvt: Shift or Control changes the letter's case instead
      return Key(KeyCode::kUp);
    case 'B':
    case 'b':
      return Key(KeyCode::kDown);
    case 'C':
    case 'c':
      return Key(KeyCode::kRight);
    case 'D':
    case 'd':
      return Key(KeyCode::kLeft);
    case 'H':
      return Key(KeyCode::kHome);
    case 'F':
      return Key(KeyCode::kEnd);
    case 'M':  // the keypad's Enter in application mode
      return Key(KeyCode::kEnter);
    case '~':
    case '^':  // rxvt: Control
    case '$':  // rxvt: Shift
    case '@':  // rxvt: Control and Shift
      break;
    default:
      return Key(KeyCode::kOther);
  }
  const std::string_view number = parameters.substr(0, parameters.find(';'));
  if (number == "1" || number == "7") return Key(KeyCode::kHome);
  if (number == "4" || number == "8") return Key(KeyCode::kEnd);
  if (number == "5") return Key(KeyCode::kPageUp);
  if (number == "6") return Key(KeyCode::kPageDown);
  if (number == "3") return Key(KeyCode::kDelete);
  return Key(KeyCode::kOther);
}

// After Escape and '[' (CSI) or 'O' (SS3), from `bytes` on at its third byte. A sequence
// without its final byte that cannot go on, or that time has ended, was the introducer typed
// with Alt: that character, and what follows is typed.
Decoded SequenceKey(std::string_view bytes, bool timedOut) {
  const char introducer = bytes[1];
  // SS3 carries at most a modifier in digits and ';'; CSI parameter and intermediate bytes too.
  const unsigned char firstInner = introducer == 'O' ? 0x30 : 0x20;
  const unsigned char lastInner = introducer == 'O' ? ';' : 0x3F;
  const Decoded alt = Take(Rune(static_cast<unsigned char>(introducer)), 2);
  // The Linux console's function keys: CSI, '[' and a letter.
  if (introducer == '[' && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() >= 4) return Take(Key(KeyCode::kOther), 4);
    return timedOut ? alt : Incomplete();
  }
  for (std::size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const std::string_view parameters = bytes.substr(2, i - 2);
    // rxvt's Shift form ends in '$', which CSI otherwise takes as an intermediate byte.
    const bool rxvtShift = byte == '$' && introducer == '[' && !parameters.empty() &&
                           parameters.find_first_not_of("0123456789") == std::string_view::npos;
    if ((byte >= 0x40 && byte <= 0x7E) || rxvtShift) {
      return Take(SequenceKey(parameters, static_cast<char>(byte)), i + 1);
    }
    if (byte < firstInner || byte > lastInner) return alt;
  }
  if (bytes.size() >= kLongestSequence || timedOut) return alt;
  return Incomplete();
}

Decoded DecodeAfterEscapes(std::string_view bytes, bool utf8);

// Alt+key arrives as Escape and the key: modifiers mean nothing here, so it is the key itself,
// whether a character, a control key such as Enter, or a key of its own sequence. Escapes in a
// row are one (Alt+Escape, or an Escape before a sequence); only Escape with nothing after it in
// time is the Escape key.
Decoded AfterEscape(std::string_view bytes, bool utf8, bool timedOut) {
  const std::size_t escapes = std::min(bytes.find_first_not_of(kEscape), bytes.size());
  if (escapes == bytes.size())
    return timedOut ? Take(Key(KeyCode::kEscape), escapes) : Incomplete();
  Decoded key;
  if (bytes[escapes] == '[' || bytes[escapes] == 'O') {
    key = SequenceKey(bytes.substr(escapes - 1), timedOut);
    key.length += escapes - 1;
  } else {
    key = DecodeAfterEscapes(bytes.substr(escapes), utf8);
    key.length += escapes;
  }
  if (!key.event) return Incomplete();
  return key;
}

// What bytes that do not begin with Escape decode to.
Decoded DecodeAfterEscapes(std::string_view bytes, bool utf8) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte < 0x80) return Take(AsciiKey(byte), 1);
  if (!utf8) return Take(Rune(kReplacementChar), 1);
  return Utf8Key(bytes);
}

Decoded DecodeFront(std::string_view bytes, bool utf8, bool timedOut) {
  if (bytes[0] == kEscape) return AfterEscape(bytes, utf8, timedOut);
  return DecodeAfterEscapes(bytes, utf8);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now) {
  if (bytes.empty()) return;
  // The keys taken go only when they are most of what is held, so that a paste costs each of its
  // bytes one move at most.
  if (start_ > 0 && start_ >= held_.size() / 2) {
    held_.erase(0, start_);
    interruptAt_ -= std::min(interruptAt_, start_);
    start_ = 0;
  }
  held_.append(bytes);
  lastByte_ = now;
}

std::optional<Event> KeyDecoder::Next(Clock::time_point now) {
  if (!Holding()) return std::nullopt;
  const std::string_view rest = std::string_view(held_).substr(start_);
  Decoded decoded;
  // What came before an interruption ends there; a part of a character may still go on after.
  if (HoldingBeforeInterrupt())
    decoded = DecodeFront(rest.substr(0, interruptAt_ - start_), utf8_, true);
  if (!decoded.event) decoded = DecodeFront(rest, utf8_, now - lastByte_ >= kEscapeDelay);
  if (!decoded.event) return std::nullopt;
  start_ += decoded.length;
  if (start_ == held_.size()) {
    held_.clear();
    start_ = 0;
    interruptAt_ = 0;
  }
  return decoded.event;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (!Holding()) return std::nullopt;
  // Only when time turns what is held into a key: a part of a character waits as long as it takes.
  if (!DecodeFront(std::string_view(held_).substr(start_), utf8_, true).event) return std::nullopt;
  return lastByte_ + kEscapeDelay;
}

}  // namespace vhtool
