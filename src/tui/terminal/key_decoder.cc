#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstddef>

#include "base/utf8.h"

namespace vhtool {
namespace {

constexpr char kEscape = '\x1b';
// A sequence longer than any key sends is not a key: its introducer was typed with Alt.
constexpr std::size_t kLongestSequence = 32;

// What a terminal in bracketed paste mode sends after pasted text ("CSI 200 ~" comes before).
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Which waits have ended for the bytes held: time ends both, an interruption only a sequence's.
struct Ended {
  bool sequence = false;
  bool character = false;
};

// What the bytes at the front decode to: an event and the bytes it took, bytes taken that mean
// nothing (a mouse report), or nothing yet.
struct Decoded {
  std::optional<Event> event;
  std::size_t length = 0;  // 0: the bytes so far are the start of something longer
  bool Complete() const { return length > 0; }
};

Decoded Incomplete() { return {}; }

Decoded Nothing(std::size_t length) { return {std::nullopt, length}; }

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

// A character beyond ASCII in UTF-8; waits while the bytes so far can still become one and time
// has not ended the wait. A part of a character is a replacement for its lead byte, after which
// each continuation byte is one of its own, as when a byte that cannot go on comes instead.
Decoded Utf8Key(std::string_view bytes, Ended ended) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1) return Take(Rune(kReplacementChar), 1);
  const auto [low, high] = SecondByteRange(lead);
  for (std::size_t i = 1; i < length && i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : IsUtf8ContinuationByte(bytes[i]);
    if (!fits) return Take(Rune(kReplacementChar), 1);
  }
  if (bytes.size() < length)
    return ended.character ? Take(Rune(kReplacementChar), 1) : Incomplete();
  std::size_t taken = 0;
  const char32_t c = DecodeUtf8At(bytes, 0, taken);
  // C1 controls are keys of no use, as the C0 ones are.
  if (c < 0xA0) return Take(Key(KeyCode::kOther), taken);
  return Take(Rune(c), taken);
}

// The keypad's keys in application mode, which send SS3 and a letter: the characters on them.
std::optional<char32_t> KeypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return U'0' + static_cast<char32_t>(final - 'p');
  switch (final) {
    case 'j':
      return U'*';
    case 'k':
      return U'+';
    case 'l':
      return U',';
    case 'm':
      return U'-';
    case 'n':
      return U'.';
    case 'o':
      return U'/';
    case 'X':
      return U'=';
    default:
      return std::nullopt;
  }
}

// The key of a complete CSI or SS3 sequence: its final byte and, for "CSI n ~" and rxvt's forms,
// the number before it. Modifiers are not looked at, so "CSI 1;5A" is Up as "CSI A" is.
Event SequenceKey(char introducer, std::string_view parameters, char final) {
  if (introducer == 'O') {
    if (const std::optional<char32_t> c = KeypadCharacter(final)) return Rune(*c);
  }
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

// What a complete CSI sequence that is not a key decodes to: a mouse report in the SGR form
// (parameters after '<', 'M' or 'm') or the urxvt form (parameters, 'M') is nothing, and so is
// a paste's end marker without its start; the start of a paste begins one.
std::optional<Decoded> NotAKey(std::string_view parameters, char final, std::size_t length) {
  const bool sgrMouse =
      !parameters.empty() && parameters[0] == '<' && (final == 'M' || final == 'm');
  const bool urxvtMouse = !parameters.empty() && final == 'M';
  if (sgrMouse || urxvtMouse) return Nothing(length);
  if (final == '~' && parameters == "201") return Nothing(length);
  if (final == '~' && parameters == "200") return Take(Event{EventKind::kPaste}, length);
  return std::nullopt;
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
      const char final = static_cast<char>(byte);
      if (introducer == '[' && final == 'M' && parameters.empty()) {
        // An X10 mouse report: three bytes of any value follow. One that time cut is dropped
        // with what arrived of it.
        if (bytes.size() >= i + 4) return Nothing(i + 4);
        return timedOut ? Nothing(bytes.size()) : Incomplete();
      }
      if (introducer == '[') {
        if (const std::optional<Decoded> other = NotAKey(parameters, final, i + 1)) return *other;
      }
      return Take(SequenceKey(introducer, parameters, final), i + 1);
    }
    if (byte < firstInner || byte > lastInner) return alt;
  }
  if (bytes.size() >= kLongestSequence || timedOut) return alt;
  return Incomplete();
}

Decoded DecodeAfterEscape(std::string_view bytes, bool utf8, Ended ended);

bool IsIntroducer(char c) { return c == '[' || c == 'O'; }

// Alt+key arrives as Escape and the key: modifiers mean nothing here, so it is the key itself,
// whether a character, a control key such as Enter, or a key of its own sequence. An Escape
// before another one is the Escape key, unless the other begins a sequence (Alt with a key of
// one); an Escape with nothing after it in time is the Escape key too.
Decoded AfterEscape(std::string_view bytes, bool utf8, Ended ended) {
  if (bytes.size() == 1) return ended.sequence ? Take(Key(KeyCode::kEscape), 1) : Incomplete();
  if (bytes[1] == kEscape) {
    if (bytes.size() == 2) return ended.sequence ? Take(Key(KeyCode::kEscape), 1) : Incomplete();
    if (!IsIntroducer(bytes[2])) return Take(Key(KeyCode::kEscape), 1);
    Decoded key = SequenceKey(bytes.substr(1), ended.sequence);
    if (key.Complete()) ++key.length;
    return key;
  }
  if (IsIntroducer(bytes[1])) return SequenceKey(bytes, ended.sequence);
  Decoded key = DecodeAfterEscape(bytes.substr(1), utf8, ended);
  if (key.Complete()) ++key.length;
  return key;
}

// What bytes that do not begin with Escape decode to.
Decoded DecodeAfterEscape(std::string_view bytes, bool utf8, Ended ended) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte < 0x80) return Take(AsciiKey(byte), 1);
  if (!utf8) return Take(Rune(kReplacementChar), 1);
  return Utf8Key(bytes, ended);
}

Decoded DecodeFront(std::string_view bytes, bool utf8, Ended ended) {
  if (bytes[0] == kEscape) return AfterEscape(bytes, utf8, ended);
  return DecodeAfterEscape(bytes, utf8, ended);
}

// How many bytes at the end of `bytes` may be the start of a paste's end marker.
std::size_t EndMarkerBegun(std::string_view bytes) {
  for (std::size_t n = std::min(bytes.size(), kPasteEnd.size() - 1); n > 0; --n) {
    if (bytes.substr(bytes.size() - n) == kPasteEnd.substr(0, n)) return n;
  }
  return 0;
}

// The length of `text` without a character its end cuts.
std::size_t WithoutCutCharacter(std::string_view text) {
  std::size_t end = text.size();
  std::size_t back = 0;
  while (back < 3 && end > back && IsUtf8ContinuationByte(text[end - 1 - back])) ++back;
  if (end <= back) return end;
  const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
  const std::size_t length = Utf8SequenceLength(lead);
  return length > back + 1 ? end - 1 - back : end;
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

void KeyDecoder::dropTaken() {
  if (start_ < held_.size()) return;
  held_.clear();
  start_ = 0;
  interruptAt_ = 0;
}

std::optional<Event> KeyDecoder::continuePaste(Clock::duration quiet) {
  const std::string_view rest = std::string_view(held_).substr(start_);
  const std::size_t end = rest.find(kPasteEnd);
  // What may begin the end marker waits for the rest of it.
  const std::size_t text = end != std::string_view::npos ? end : rest.size() - EndMarkerBegun(rest);
  if (!pasteFull_ && text > 0) {
    const std::string_view arrived = rest.substr(0, text);
    if (pasteKept_ + arrived.size() <= kPasteLimit) {
      paste_.append(arrived);
      pasteKept_ += arrived.size();
    } else {
      // Cut where a character ends, and nothing after: the paste stays one piece of text.
      const std::string_view room = arrived.substr(0, kPasteLimit - pasteKept_);
      const std::string_view kept = room.substr(0, utf8_ ? WithoutCutCharacter(room) : room.size());
      paste_.append(kept);
      pasteKept_ += kept.size();
      pasteFull_ = true;
    }
  }
  start_ += text;
  const bool ends = end != std::string_view::npos || quiet >= kPasteSilence;
  if (end != std::string_view::npos) {
    start_ += kPasteEnd.size();
  } else if (ends) {
    start_ = held_.size();
  }
  dropTaken();
  if (ends) pasting_ = false;
  // An empty paste is given only when it is the whole of one.
  const bool give =
      ends ? !paste_.empty() || pasteKept_ == 0 : !paste_.empty() && quiet >= kEscapeDelay;
  if (!give) return std::nullopt;
  Event event{EventKind::kPaste};
  event.paste = std::move(paste_);
  paste_.clear();
  return event;
}

std::optional<Event> KeyDecoder::Next(Clock::time_point now) {
  const Clock::duration quiet = now - lastByte_;
  const bool timedOut = quiet >= kEscapeDelay;
  for (;;) {
    if (pasting_) {
      std::optional<Event> part = continuePaste(quiet);
      if (part || pasting_) return part;
      continue;
    }
    if (!Holding()) return std::nullopt;
    const std::string_view rest = std::string_view(held_).substr(start_);
    Decoded decoded;
    // What came before an interruption ends there; a part of a character may still go on after.
    if (HoldingBeforeInterrupt()) {
      decoded = DecodeFront(rest.substr(0, interruptAt_ - start_), utf8_, {true, false});
    }
    if (!decoded.Complete()) decoded = DecodeFront(rest, utf8_, {timedOut, timedOut});
    if (!decoded.Complete()) return std::nullopt;
    start_ += decoded.length;
    dropTaken();
    if (!decoded.event) continue;
    if (decoded.event->kind == EventKind::kPaste) {
      pasting_ = true;
      pasteFull_ = false;
      pasteKept_ = 0;
      paste_.clear();
      continue;
    }
    return decoded.event;
  }
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (!Holding()) return std::nullopt;
  if (pasting_) {
    // Once what has arrived of a paste has been given, it waits long for the rest.
    const std::string_view rest = std::string_view(held_).substr(start_);
    const bool toGive = !paste_.empty() || rest.find(kPasteEnd) != std::string_view::npos ||
                        (!pasteFull_ && rest.size() > EndMarkerBegun(rest));
    return lastByte_ + (toGive ? kEscapeDelay : kPasteSilence);
  }
  return lastByte_ + kEscapeDelay;
}

bool KeyDecoder::EventReady() const {
  const std::string_view held = std::string_view(held_).substr(start_);
  if (pasting_) return held.find(kPasteEnd) != std::string_view::npos;
  for (std::size_t at = 0; at < held.size();) {
    const Decoded decoded = DecodeFront(held.substr(at), utf8_, {});
    if (!decoded.Complete()) return false;
    at += decoded.length;
    if (!decoded.event) continue;
    if (decoded.event->kind != EventKind::kPaste) return true;
    return held.find(kPasteEnd, at) != std::string_view::npos;
  }
  return false;
}

}  // namespace vhtool
