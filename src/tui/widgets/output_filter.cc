#include "widgets/output_filter.h"

#include "base/utf8.h"
#include "widgets/cell_layout.h"
#include "widgets/text_scan.h"

namespace vhtool {

namespace {

constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBell = 0x07;
// The C1 controls that open a sequence, and the string terminator.
constexpr char32_t kC1ControlSequence = 0x9B;
constexpr char32_t kC1OperatingSystemCommand = 0x9D;
constexpr char32_t kC1StringTerminator = 0x9C;

// More marks on one cell than the writer keeps change nothing on the page.
constexpr int kMaxZeroWidthRun = static_cast<int>(CellLayout::kMaxRunesPerCell) - 1;

}  // namespace

std::size_t OutputFilter::Feed(std::string_view piece, FilteredTextSink& sink) {
  std::size_t i = 0;
  while (i < piece.size()) {
    // Nearly all output is plain ASCII text in lines, and floods of bytes that show nothing must
    // not slow the command down: both are taken in runs, lines and all, so that short lines cost
    // no more than long ones.
    if (state_ == State::kText && heldSize_ == 0) {
      std::size_t lastBreak = std::string_view::npos;
      std::size_t end = PlainTextEnd(piece, i, lastBreak);
      if (end > i) {
        const std::size_t run = end - i;
        const std::size_t kept = sink.Accept(piece.substr(i, run));
        if (kept < run) {
          // Only the line breaks of what was taken count for the columns.
          lastBreak = std::string_view::npos;
          end = i + kept;
          for (std::size_t at = i; at < end; ++at) {
            if (IsLineBreakByte(piece[at])) lastBreak = at;
          }
        }
        if (lastBreak == std::string_view::npos) {
          column_ += static_cast<int>(end - i);
        } else {
          column_ = static_cast<int>(end - lastBreak - 1);
        }
        zeroWidthRun_ = 0;
        if (kept < run || sink.Full()) return piece.size() - (i + kept);
        i = end;
        continue;
      }
      while (end < piece.size()) {
        const char b = piece[end];
        if (static_cast<unsigned char>(b) >= 0x20 || b == '\t' || b == '\r' || b == '\n' ||
            b == '\x1b') {
          break;
        }
        ++end;
      }
      if (end > i) {
        i = end;
        continue;
      }
    }
    const std::size_t before = heldSize_;
    if (!byte(static_cast<unsigned char>(piece[i]), sink)) {
      // A character that was refused counts as unused, with the bytes it began with earlier.
      return piece.size() - i - 1 + (refused_ ? before + 1 : 0);
    }
    ++i;
  }
  return 0;
}

void OutputFilter::Finish(FilteredTextSink& sink) {
  if (heldSize_ > 0) decodeHeld(sink);
  state_ = State::kText;
  sequenceBytes_ = 0;
}

bool OutputFilter::byte(unsigned char b, FilteredTextSink& sink) {
  if (heldSize_ > 0) {
    if ((b & 0xC0) == 0x80 && heldSize_ < Utf8SequenceLength(held_[0])) {
      held_[heldSize_++] = b;
      return heldSize_ < Utf8SequenceLength(held_[0]) || decodeHeld(sink);
    }
    if (!decodeHeld(sink)) return false;
  }
  if (Utf8SequenceLength(b) > 1) {
    held_[0] = b;
    heldSize_ = 1;
    return true;
  }
  return take(b < 0x80 ? b : kReplacementChar, 1, sink);
}

// Decodes the held bytes as the writer decodes text: the character they make, or U+FFFD for the
// first byte, after which the others are read again on their own.
bool OutputFilter::decodeHeld(FilteredTextSink& sink) {
  const std::string bytes(reinterpret_cast<const char*>(held_), heldSize_);
  heldSize_ = 0;
  std::size_t length = 0;
  const char32_t c = DecodeUtf8At(bytes, 0, length);
  if (!take(c, length, sink)) return false;
  for (std::size_t k = length; k < bytes.size(); ++k) {
    if (!byte(static_cast<unsigned char>(bytes[k]), sink)) return false;
  }
  return true;
}

void OutputFilter::startSequence(State state) {
  state_ = state;
  sequenceBytes_ = 0;
}

bool OutputFilter::take(char32_t c, std::size_t length, FilteredTextSink& sink) {
  if (state_ == State::kText) return text(c, sink);

  sequenceBytes_ += length;
  if (sequenceBytes_ > kMaxSequenceBytes) {
    // Given up: from this character on, the output is text again.
    state_ = State::kText;
    return text(c, sink);
  }
  // A character that cannot belong to the open sequence ends it and is read on its own.
  const auto endAndReread = [&] {
    state_ = State::kText;
    return text(c, sink);
  };
  switch (state_) {
    case State::kEscape:
      if (c == U'[') {
        startSequence(State::kControlSequence);
      } else if (c == U']') {
        startSequence(State::kCommandString);
      } else if (c == U'P' || c == U'X' || c == U'^' || c == U'_') {
        startSequence(State::kControlString);
      } else if (c >= 0x20 && c <= 0x2F) {
        state_ = State::kEscapeIntermediate;
      } else if (c >= 0x30 && c <= 0x7E) {
        state_ = State::kText;
      } else {
        return endAndReread();
      }
      return true;
    case State::kEscapeIntermediate:
      if (c >= 0x30 && c <= 0x7E) {
        state_ = State::kText;
      } else if (c < 0x20 || c > 0x2F) {
        return endAndReread();
      }
      return true;
    case State::kControlSequence:
      if (c >= 0x40 && c <= 0x7E) {
        state_ = State::kText;
      } else if (c < 0x20 || c > 0x3F) {
        return endAndReread();
      }
      return true;
    case State::kCommandString:
    case State::kControlString:
      // ESC ends the string; with the backslash after it, the pair is the string terminator,
      // read as an escape sequence of its own.
      if (c == kEscape) {
        startSequence(State::kEscape);
      } else if (c == kC1StringTerminator || (c == kBell && state_ == State::kCommandString)) {
        state_ = State::kText;
      }
      return true;
    case State::kText:
      break;
  }
  return true;
}

bool OutputFilter::text(char32_t c, FilteredTextSink& sink) {
  switch (c) {
    case kEscape:
      startSequence(State::kEscape);
      return true;
    case kC1ControlSequence:
      startSequence(State::kControlSequence);
      return true;
    case kC1OperatingSystemCommand:
      startSequence(State::kCommandString);
      return true;
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9E:  // PM
    case 0x9F:  // APC
      startSequence(State::kControlString);
      return true;
    case U'\t': {
      const int blanks = kTabWidth - column_ % kTabWidth;
      column_ += blanks;
      zeroWidthRun_ = 0;
      return emit(std::string_view("        ", static_cast<std::size_t>(blanks)), sink);
    }
    case U'\r':
    case U'\n':
      column_ = 0;
      zeroWidthRun_ = 0;
      return emit(c == U'\r' ? "\r" : "\n", sink);
    default:
      break;
  }
  if (IsC0OrC1Control(c)) return true;
  const int width = widths_.Of(c);
  if (width == 0) {
    if (zeroWidthRun_ >= kMaxZeroWidthRun) return true;
    ++zeroWidthRun_;
  } else {
    zeroWidthRun_ = 0;
    column_ += width;
  }
  scratch_.clear();
  AppendUtf8(scratch_, c);
  return emit(scratch_, sink);
}

bool OutputFilter::emit(std::string_view text, FilteredTextSink& sink) {
  refused_ = sink.Accept(text) < text.size();
  return !refused_ && !sink.Full();
}

}  // namespace vhtool
