#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen.h"

namespace vhtool {

// Turns the bytes a terminal sends into events as they arrive. A character or a sequence split
// between reads waits for the rest no longer than kEscapeDelay: then a lone Escape is the Escape
// key, an Escape with '[' or 'O' after it is that character typed with Alt, and the part of a
// character that arrived is a replacement character. A byte that begins nothing valid is one key
// of its own and never takes the bytes after it. Mouse reports are taken whole and give nothing;
// the text between the markers of a bracketed paste is one kPaste event.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for an escape sequence to arrive in one piece, short enough that Escape feels
  // instant.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};
  // A paste whose end marker is late shows what has arrived of it after kEscapeDelay, and goes
  // on until the marker comes or nothing more has come for this long: a paste that a slow link
  // delivers in bursts is still text, never keys.
  static constexpr std::chrono::milliseconds kPasteSilence{1000};
  // The most of one paste that is kept; the rest up to its end marker is dropped, so that a paste
  // of any size costs a bounded amount of memory.
  static constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

  // `utf8`: bytes above 0x7F form UTF-8 characters. Otherwise the character set is one the
  // tool does not read input in, and each such byte is one U+FFFD key, drawn as "?".
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Bytes read from the terminal at `now`.
  void Feed(std::string_view bytes, Clock::time_point now);
  // The next event whose bytes are complete at `now`.
  std::optional<Event> Next(Clock::time_point now);
  // When the bytes held become an event even without more of them; none when nothing is held.
  std::optional<Clock::time_point> Deadline() const;
  // Whether Next would give an event now, without waiting for more bytes or for time.
  bool EventReady() const;
  // Whether a paste has begun and its end marker has not arrived yet.
  bool Pasting() const { return pasting_; }
  // Something that is not a byte came between (a resize): the bytes held so far end their keys,
  // so an Escape among them waits no more. A character or a paste it cuts goes on after it.
  void Interrupt() { interruptAt_ = held_.size(); }
  // Whether bytes held from before the last Interrupt have no key yet.
  bool HoldingBeforeInterrupt() const { return start_ < interruptAt_; }
  // Whether bytes are held that no event has taken yet, or a paste has begun.
  bool Holding() const { return pasting_ || start_ < held_.size(); }
  // How many bytes are held that no event has taken yet (of a paste: what may begin its marker).
  std::size_t Held() const { return held_.size() - start_; }

 private:
  // Takes what has arrived of the paste begun: the paste once its end marker is in, what has
  // arrived of it once the Escape's wait is over, nothing once silence has ended it.
  std::optional<Event> continuePaste(Clock::duration quiet);
  void dropTaken();

  std::string held_;
  std::size_t start_ = 0;        // where the bytes no key has taken begin
  std::size_t interruptAt_ = 0;  // where the last Interrupt came, when after start_
  Clock::time_point lastByte_{};
  bool utf8_;
  bool pasting_ = false;
  std::string paste_;          // what has arrived of the paste begun and is not given yet
  std::size_t pasteKept_ = 0;  // how much of the paste begun is kept, given or not
  bool pasteFull_ = false;     // the paste has reached its limit: the rest of it is dropped
};

}  // namespace vhtool
