#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen.h"

namespace vhtool {

// Turns the bytes a terminal sends into key events as they arrive. A character or a sequence
// split between reads waits for the rest: a character as long as it takes, an Escape no longer
// than kEscapeDelay, after which it is the Escape key (or, with '[' or 'O' after it, that
// character typed with Alt). A byte that begins nothing valid is one key of its own and never
// takes the bytes after it.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for an escape sequence to arrive in one piece, short enough that Escape feels
  // instant.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};

  // `utf8`: bytes above 0x7F form UTF-8 characters. Otherwise the character set is one the
  // tool does not read input in, and each such byte is one U+FFFD key, drawn as "?".
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Bytes read from the terminal at `now`.
  void Feed(std::string_view bytes, Clock::time_point now);
  // The next key whose bytes are complete at `now`.
  std::optional<Event> Next(Clock::time_point now);
  // When the bytes held become a key even without more of them; none when nothing held waits for
  // a time (a part of a character waits for the rest as long as it takes).
  std::optional<Clock::time_point> Deadline() const;
  // Something that is not a byte came between (a resize): the bytes held so far end their keys,
  // so an Escape among them waits no more.
  void Interrupt() { interruptAt_ = held_.size(); }
  // Whether bytes held from before the last Interrupt have no key yet.
  bool HoldingBeforeInterrupt() const { return start_ < interruptAt_; }
  // Whether bytes are held that no key has taken yet.
  bool Holding() const { return start_ < held_.size(); }

 private:
  std::string held_;
  std::size_t start_ = 0;        // where the bytes no key has taken begin
  std::size_t interruptAt_ = 0;  // where the last Interrupt came, when after start_
  Clock::time_point lastByte_{};
  bool utf8_;
};

}  // namespace vhtool
