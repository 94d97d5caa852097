#include "widgets/folded_texts.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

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

// Whether the `size` bytes at `text` hold `needle`. At least sixteen bytes after them can be read:
// the line feed after each text and the padding after the last.
bool HoldsNeedle(const char* text, std::size_t size, std::string_view needle) {
  const std::size_t length = needle.size();
  if (length == 0) return true;
  if (length > size) return false;
  const std::size_t places = size - length + 1;
#if defined(__SSE2__)
  // As Find does, sixteen places at a time.
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  const std::size_t middleLength = length > 2 ? length - 2 : 0;
  for (std::size_t at = 0; at < places; at += 16) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + length - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
    if (places - at < 16) mask &= (1u << (places - at)) - 1;
    while (mask != 0) {
      const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
      if (SameBytes(text + at + bit + 1, needle.data() + 1, middleLength)) return true;
      mask &= mask - 1;
    }
  }
  return false;
#else
  for (std::size_t at = 0; at < places; ++at) {
    if (text[at] == needle.front() && SameBytes(text + at + 1, needle.data() + 1, length - 1)) {
      return true;
    }
  }
  return false;
#endif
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
  findIn(foldedNeedle, 0, starts_.size(), found);
}

void FoldedTexts::findIn(std::string_view foldedNeedle, std::size_t firstText, std::size_t endText,
                         std::vector<std::size_t>& found) const {
  if (firstText >= endText) return;
  if (foldedNeedle.empty()) {
    const std::size_t kept = found.size();
    found.resize(kept + (endText - firstText));
    for (std::size_t i = firstText; i < endText; ++i) found[kept + (i - firstText)] = i;
    return;
  }
  // Each find lands in some text, which matches; the search goes on from the next one. The needle
  // holds no line feed, so a find never spans two texts. The finds come in order, so the text
  // each lands in is reached by walking on from the last one: every text is passed once at most.
  const char* const text = folded_.data();
  // The texts from firstText up to endText, the line feed after the last of them included.
  const std::size_t end = endText < starts_.size() ? starts_[endText] : textBytes_;
  const std::size_t count = endText;
  const std::size_t length = foldedNeedle.size();
  std::size_t index = firstText;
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
  std::size_t at = starts_[firstText];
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
  std::size_t from = starts_[firstText];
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
  findAmongIn(foldedNeedle, among.data(), among.data() + among.size(), found);
}

void FoldedTexts::findAmongIn(std::string_view foldedNeedle, const std::size_t* from,
                              const std::size_t* to, std::vector<std::size_t>& found) const {
  for (const std::size_t* it = from; it != to; ++it) {
    const std::size_t index = *it;
    const std::size_t start = starts_[index];
    // The text's last byte is its line feed, which no needle holds.
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : textBytes_;
    if (HoldsNeedle(folded_.data() + start, end - 1 - start, foldedNeedle)) found.push_back(index);
  }
}

namespace {

constexpr std::size_t kFindsCopiedByOneThread = 65536;

// The part `part` of `count` items cut into `parts` parts: where it starts and where it ends.
std::pair<std::size_t, std::size_t> PartOf(std::size_t count, std::size_t parts, std::size_t part) {
  return {count * part / parts, count * (part + 1) / parts};
}

}  // namespace

void PartedSearch::Run(const std::function<void(std::size_t, std::vector<std::size_t>&)>& work,
                       std::vector<std::size_t>& found) {
  runner_.Run([&](std::size_t part) {
    // Each part adds to a list of its own thread's: the lists' records lie side by side, and a
    // record that two threads write in turn would be handed between their processors at every
    // find.
    std::vector<std::size_t> finds;
    finds.swap(finds_[part]);
    finds.clear();
    work(part, finds);
    finds_[part].swap(finds);
  });
  std::vector<std::size_t> offsets(finds_.size() + 1, 0);
  for (std::size_t i = 0; i < finds_.size(); ++i) offsets[i + 1] = offsets[i] + finds_[i].size();
  // Kept room is used again: only what grows past the last search's finds is made.
  found.resize(offsets.back());
  const auto copyPart = [&](std::size_t part) {
    std::copy(finds_[part].begin(), finds_[part].end(),
              found.begin() + static_cast<std::ptrdiff_t>(offsets[part]));
  };
  // Waking the helpers again costs about what copying this many finds on one thread does.
  if (offsets.back() < kFindsCopiedByOneThread) {
    for (std::size_t part = 0; part < finds_.size(); ++part) copyPart(part);
  } else {
    runner_.Run(copyPart);
  }
}

void FoldedTexts::Find(std::string_view foldedNeedle, std::vector<std::size_t>& found,
                       PartedSearch& search) const {
  search.Run(
      [&](std::size_t part, std::vector<std::size_t>& finds) {
        const auto [first, last] = PartOf(starts_.size(), search.Parts(), part);
        findIn(foldedNeedle, first, last, finds);
      },
      found);
}

void FoldedTexts::FindAmong(std::string_view foldedNeedle, const std::vector<std::size_t>& among,
                            std::vector<std::size_t>& found, PartedSearch& search) const {
  search.Run(
      [&](std::size_t part, std::vector<std::size_t>& finds) {
        const auto [first, last] = PartOf(among.size(), search.Parts(), part);
        findAmongIn(foldedNeedle, among.data() + first, among.data() + last, finds);
      },
      found);
}

}  // namespace vhtool
