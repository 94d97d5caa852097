#include "widgets/folded_texts.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "base/utf8.h"

namespace vhtool {
namespace {

// Needles are short: a loop of their own beats a call.
bool SameBytes(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Appends `text` folded to `out`: runs of ASCII a byte at a time, without a look at the tables,
// and straight into `out`, so that adding a text makes no copy of it. With `blankLineFeeds`, each
// line feed becomes a blank on the way, which saves a second pass over the text: no character
// outside ASCII folds to one.
void AppendFolded(std::string& out, std::string_view text, bool blankLineFeeds) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t run = pos;
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    if (run > pos) {
      const std::size_t at = out.size();
      out.resize(at + (run - pos));
      char* const to = out.data() + at;
      if (blankLineFeeds) {
        for (std::size_t i = pos; i < run; ++i) {
          to[i - pos] = text[i] == '\n' ? ' ' : LowerAscii(text[i]);
        }
      } else {
        for (std::size_t i = pos; i < run; ++i) to[i - pos] = LowerAscii(text[i]);
      }
      pos = run;
      continue;
    }
    std::size_t length = 0;
    const char32_t c = DecodeUtf8At(text, pos, length);
    pos += length;
    AppendUtf8(out, FoldCodePoint(c));
  }
}

}  // namespace

char32_t FoldCodePoint(char32_t c) {
  // Most texts are plain ASCII: no table lookup for them.
  if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  AppendFolded(folded, text, false);
  return folded;
}

void FoldedTexts::Clear() {
  folded_.clear();
  starts_.clear();
  textBytes_ = 0;
}

void FoldedTexts::Reserve(std::size_t count) { starts_.reserve(count); }

void FoldedTexts::Add(std::string_view text) {
  folded_.resize(textBytes_);
  starts_.push_back(textBytes_);
  AppendFolded(folded_, text, true);
  folded_ += '\n';
  textBytes_ = folded_.size();
  folded_.append(kPadding, '\n');
}

std::string FoldedTexts::FoldNeedle(std::string_view needle) {
  std::string folded = FoldCase(needle);
  std::replace(folded.begin(), folded.end(), '\n', ' ');
  return folded;
}

void FoldedTexts::Find(std::string_view foldedNeedle, std::vector<std::size_t>& found) const {
  found.clear();
  if (foldedNeedle.empty()) {
    found.resize(starts_.size());
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = i;
    return;
  }
  // Each find lands in some text, which matches; the search goes on from the next one. The needle
  // holds no line feed, so a find never spans two texts. The finds come in order, so the text
  // each lands in is reached by walking on from the last one: every text is passed once at most.
  const char* const text = folded_.data();
  const std::size_t end = textBytes_;
  const std::size_t count = starts_.size();
  const std::size_t length = foldedNeedle.size();
  std::size_t index = 0;
  const auto land = [&](std::size_t at) {
    while (index + 1 < count && starts_[index + 1] <= at) ++index;
    found.push_back(index);
    ++index;
  };
#if defined(__SSE2__)
  // Sixteen places at a time are tried for the needle's first and last byte together; only where
  // both are found is the rest compared. The padding after the texts lets the last loads run over.
  const __m128i first = _mm_set1_epi8(foldedNeedle.front());
  const __m128i last = _mm_set1_epi8(foldedNeedle.back());
  const char* const middle = foldedNeedle.data() + 1;
  const std::size_t middleLength = length > 2 ? length - 2 : 0;
  std::size_t at = 0;
  while (index < count && at + length <= end) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + length - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
    bool landed = false;
    while (mask != 0) {
      const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (place + length > end) break;
      if (SameBytes(text + place + 1, middle, middleLength)) {
        land(place);
        landed = true;
        break;
      }
      mask &= mask - 1;
    }
    if (!landed) {
      at += 16;
    } else if (index < count) {
      at = starts_[index];
    }
  }
#else
  std::size_t from = 0;
  while (index < count) {
    const void* hit = memmem(text + from, end - from, foldedNeedle.data(), length);
    if (hit == nullptr) break;
    land(static_cast<std::size_t>(static_cast<const char*>(hit) - text));
    if (index < count) from = starts_[index];
  }
#endif
}

void FoldedTexts::FindAmong(std::string_view foldedNeedle, const std::vector<std::size_t>& among,
                            std::vector<std::size_t>& found) const {
  found.clear();
  const std::size_t length = foldedNeedle.size();
  const char first = length > 0 ? foldedNeedle.front() : '\0';
  for (const std::size_t index : among) {
    const std::size_t start = starts_[index];
    // The text's last byte is its line feed, which no needle holds.
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : textBytes_;
    bool holds = length == 0;
    for (std::size_t at = start; !holds && at + length < end; ++at) {
      holds = folded_[at] == first &&
              SameBytes(folded_.data() + at + 1, foldedNeedle.data() + 1, length - 1);
    }
    if (holds) found.push_back(index);
  }
}

}  // namespace vhtool
