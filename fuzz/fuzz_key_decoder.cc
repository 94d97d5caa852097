// The terminal's bytes through the key decoder, driven as the screen drives it: the keys must not
// depend on how the reads cut the bytes, only on the pauses between them, a key must never wait
// on more bytes than the longest key is made of (a paste waits for its end marker instead), and
// once the pauses are over nothing is held.
//
// The first byte chooses the character set (bit 0 set: not UTF-8). Then a count byte and, for
// each of that many reads, a length byte and a pause byte: the pause after the read in
// milliseconds (low seven bits) and whether the terminal is resized then (top bit). Then a cut
// pattern (see cut_pattern.h) whose extras are pauses within a read, too short for an Escape to
// end. The rest are the bytes; the last read takes what the others leave.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "cut_pattern.h"
#include "terminal/key_decoder.h"
#include "terminal/screen.h"

namespace vhtool {
namespace {

using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t kMaxReads = 8;
// No key a terminal sends is longer than a CSI or SS3 sequence with its parameters, after an
// Escape that makes it Alt and the key: what comes after so many bytes is not waited for.
constexpr std::size_t kLongestKey = 1 + 32;
// "CSI 201 ~", which ends a paste.
constexpr std::size_t kPasteEndLength = 6;
// Pieces of one read come this far apart at most: well within the Escape's wait.
constexpr milliseconds kPieceStep{3};
static_assert(7 * kPieceStep < KeyDecoder::kEscapeDelay);

struct Read {
  std::string_view bytes;
  milliseconds pauseAfter{0};
  bool resizeAfter = false;
};

struct Script {
  bool utf8 = true;
  std::vector<Read> reads;
  fuzz::CutPattern pattern;
};

Script TakeScript(std::string_view input) {
  const auto byte = [&input] { return fuzz::TakeByte(input); };
  Script script;
  script.utf8 = (byte() & 1) == 0;
  const std::size_t count = byte() % kMaxReads;
  std::vector<std::pair<std::size_t, std::uint8_t>> shapes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = byte();
    shapes.emplace_back(length, byte());
  }
  script.pattern = fuzz::CutPattern::Take(input);
  for (const auto& [length, pause] : shapes) {
    const std::string_view bytes = input.substr(0, length);
    input.remove_prefix(bytes.size());
    script.reads.push_back({bytes, milliseconds(pause & 0x7F), (pause & 0x80) != 0});
  }
  script.reads.push_back({input});
  return script;
}

bool SameEvent(const Event& a, const Event& b) {
  return a.kind == b.kind && a.key == b.key && a.rune == b.rune && a.paste == b.paste;
}

bool SameEvents(const std::vector<Event>& a, const std::vector<Event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameEvent(a[i], b[i])) return false;
  }
  return true;
}

// A character key is a character the page can show: controls arrive as keys of their own.
void CheckRune(const Event& event, bool utf8) {
  if (event.kind != EventKind::kKey || event.key != KeyCode::kRune) return;
  const char32_t c = event.rune;
  Check(c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0));
  Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
  if (!utf8) Check(c < 0x7F || c == 0xFFFD);
}

// Feeds a decoder as the screen does: the bytes of each read as they arrive, a wake-up at each
// deadline that passes without bytes, and a resize ending what is held before it.
class Terminal {
 public:
  explicit Terminal(bool utf8) : utf8_(utf8), decoder_(utf8) {}

  void Receive(std::string_view bytes, Clock::time_point at) {
    WaitUntil(at);
    decoder_.Feed(bytes, at);
    fed_ += bytes.size();
    TakeKeys(at);
    // What a paste has taken is out of the bytes held, all but what may begin its end marker.
    Check(decoder_.Held() <= (decoder_.Pasting() ? kPasteEndLength - 1 : kLongestKey));
  }

  void Resize(Clock::time_point at) {
    WaitUntil(at);
    decoder_.Interrupt();
    while (decoder_.HoldingBeforeInterrupt()) {
      const std::optional<Event> event = decoder_.Next(at);
      if (!event) break;
      Record(*event);
    }
    Record(Event{EventKind::kResize});
    ++resizes_;
    TakeKeys(at);
  }

  // No more bytes come: every wait ends, and with it everything held, a part of a character and
  // a paste without its end marker among them.
  const std::vector<Event>& End() {
    WaitUntil(Clock::time_point::max());
    Check(!decoder_.Deadline());
    Check(!decoder_.Holding());
    return events_;
  }

 private:
  // The screen's poll wakes at each deadline before `at` (bytes that arrive at the deadline itself
  // are read before the wait is judged over).
  void WaitUntil(Clock::time_point at) {
    while (const std::optional<Clock::time_point> due = decoder_.Deadline()) {
      if (*due >= at) return;
      TakeKeys(*due);
      // At its deadline, what time turns into keys has been taken.
      const std::optional<Clock::time_point> next = decoder_.Deadline();
      Check(!next || *next > *due);
    }
  }

  void TakeKeys(Clock::time_point at) {
    if (at > last_) last_ = at;
    while (const std::optional<Event> event = decoder_.Next(at)) Record(*event);
  }

  void Record(const Event& event) {
    CheckRune(event, utf8_);
    Check(event.kind == EventKind::kKey || event.kind == EventKind::kPaste ||
          event.kind == EventKind::kResize);
    Check(event.paste.size() <= KeyDecoder::kPasteLimit);
    if (event.kind != EventKind::kPaste) Check(event.paste.empty());
    events_.push_back(event);
    // Every key takes at least one byte.
    Check(events_.size() <= fed_ + resizes_ + 1);
  }

  bool utf8_;
  KeyDecoder decoder_;
  std::vector<Event> events_;
  std::size_t fed_ = 0;
  std::size_t resizes_ = 0;
  Clock::time_point last_{};
};

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

template <typename CutRead>
std::vector<Event> Play(const Script& script, const CutRead& cut) {
  Terminal terminal(script.utf8);
  Clock::time_point now = kStart;
  for (const Read& read : script.reads) {
    bool first = true;
    for (const fuzz::Piece& piece : cut(read.bytes)) {
      // No read is empty: the pause is the one before the next bytes.
      if (piece.bytes.empty()) continue;
      if (!first) now += piece.extra * kPieceStep;
      first = false;
      terminal.Receive(piece.bytes, now);
    }
    now += read.pauseAfter;
    if (read.resizeAfter) terminal.Resize(now);
  }
  return terminal.End();
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  const Script script = TakeScript(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<Event> whole = Play(script, [](std::string_view bytes) {
    return std::vector<fuzz::Piece>{{bytes, 0}};
  });
  Check(SameEvents(Play(script, fuzz::CutPattern::EveryByte), whole));
  Check(SameEvents(Play(script, [&](std::string_view bytes) { return script.pattern.Cut(bytes); }),
                   whole));
  return 0;
}
