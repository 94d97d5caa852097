#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// Where the filtered text goes. It may take less than it is offered, or say that it wants no
// more; the filter then stops.
class FilteredTextSink {
 public:
  virtual ~FilteredTextSink() = default;
  // Keeps a prefix of `text` and returns its length in bytes.
  virtual std::size_t Accept(std::string_view text) = 0;
  virtual bool Full() const = 0;
};

// Turns a command's output, as it arrives in pieces, into the text a result page shows: only
// characters that take a place on the page, with tabs expanded to blanks and terminal escape
// sequences left out whole. Pieces may end anywhere, also inside a character or a sequence, so
// the output is never kept twice.
//
// What comes out is valid UTF-8: every invalid byte becomes U+FFFD, as the cell writer would show
// it. Carriage returns and line feeds pass through: each of them starts a row of the page.
class OutputFilter {
 public:
  // Longer than any sequence a program means to send; one that runs on past it is given up, so
  // that an unterminated title or device string cannot swallow the rest of the output unseen.
  static constexpr std::size_t kMaxSequenceBytes = 4096;
  // Tabs stop every eight columns, counted from the start of the output line.
  static constexpr int kTabWidth = 8;

  explicit OutputFilter(Widths widths) : widths_(widths) {}

  // Filters one piece into `sink`. Returns how many bytes were left unused because the sink
  // stopped taking text: none while it takes everything. A character refused counts whole, also
  // the bytes of it that came in the piece before.
  std::size_t Feed(std::string_view piece, FilteredTextSink& sink);
  // The output has ended: a character cut off at its end becomes U+FFFD; an open sequence is
  // dropped.
  void Finish(FilteredTextSink& sink);

 private:
  enum class State {
    kText,
    kEscape,              // after ESC
    kEscapeIntermediate,  // ESC followed by 0x20-0x2F
    kControlSequence,     // CSI: parameters and intermediates up to a final byte
    kCommandString,       // OSC: up to BEL or ST
    kControlString,       // DCS, SOS, PM, APC: up to ST
  };

  // Each returns false once the sink wants no more.
  bool byte(unsigned char b, FilteredTextSink& sink);
  bool decodeHeld(FilteredTextSink& sink);
  bool take(char32_t c, std::size_t length, FilteredTextSink& sink);
  bool text(char32_t c, FilteredTextSink& sink);
  bool emit(std::string_view text, FilteredTextSink& sink);
  void startSequence(State state);

  Widths widths_;
  State state_ = State::kText;
  std::size_t sequenceBytes_ = 0;
  int column_ = 0;           // columns taken so far on the current output line
  int zeroWidthRun_ = 0;     // zero-width characters in a row, which all ride on one cell
  unsigned char held_[4]{};  // the start of a character that the next piece may complete
  std::size_t heldSize_ = 0;
  bool refused_ = false;  // the sink took less than the last text offered
  std::string scratch_;
};

}  // namespace vhtool
