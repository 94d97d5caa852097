// How the stream targets cut one input into reads: the same bytes arriving in other pieces must
// give what they give in one piece, so the places of the cuts come from the input as well.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vhtool::fuzz {

// One read of a stream: its bytes, and a small number (0 to 7) that the target may give a meaning
// of its own, such as the time since the read before.
struct Piece {
  std::string_view bytes;
  unsigned extra = 0;
};

// The first byte of `input`, taken off it; 0 once it is used up, so that a short input still
// decides everything a longer one would.
inline std::uint8_t TakeByte(std::string_view& input) {
  if (input.empty()) return 0;
  const auto value = static_cast<std::uint8_t>(input[0]);
  input.remove_prefix(1);
  return value;
}

// A cycle of piece lengths, taken from the front of an input: a count byte, then one byte per
// length, whose low five bits are the length (0 to 31; an empty read is a read too) and whose top
// three bits are the piece's extra.
class CutPattern {
 public:
  static constexpr std::size_t kMaxLengths = 8;

  // Takes the pattern off the front of `input`; what is missing at its end counts as zero.
  static CutPattern Take(std::string_view& input) {
    CutPattern pattern;
    const std::size_t count = TakeByte(input) % kMaxLengths;
    bool progress = false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t byte = TakeByte(input);
      pattern.cuts_.push_back({byte & 0x1Fu, static_cast<unsigned>(byte >> 5)});
      progress = progress || (byte & 0x1Fu) != 0;
    }
    // A pattern of empty reads alone would never get through the bytes.
    if (!progress) pattern.cuts_.push_back({1, 0});
    return pattern;
  }

  // `bytes` cut by the lengths in turn, the last piece shortened to what is left.
  std::vector<Piece> Cut(std::string_view bytes) const {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; !bytes.empty(); i = (i + 1) % cuts_.size()) {
      const std::string_view piece = bytes.substr(0, cuts_[i].length);
      bytes.remove_prefix(piece.size());
      pieces.push_back({piece, cuts_[i].extra});
    }
    return pieces;
  }

  // `bytes` cut after every byte.
  static std::vector<Piece> EveryByte(std::string_view bytes) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < bytes.size(); ++i) pieces.push_back({bytes.substr(i, 1), 0});
    return pieces;
  }

 private:
  struct Step {
    std::size_t length;
    unsigned extra;
  };
  std::vector<Step> cuts_;
};

}  // namespace vhtool::fuzz
