#include "config/json_lenience.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "config/json_chars.h"

namespace vhtool {
namespace {

// The length of the number that the JSON grammar reads at `at`, or 0 when none can be read there.
std::size_t NumberLength(std::string_view text, std::size_t at) {
  std::size_t i = at;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && IsJsonDigit(text[i])) ++i;
    return i > from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return 0;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return 0;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return 0;
  }
  return i - at;
}

// The power of ten of the number's first significant digit (3 for 1234, -2 for 0.05), saturated
// far beyond the range of a double; 0 for a zero.
long DecimalMagnitude(std::string_view number) {
  constexpr long kBeyond = 1'000'000;
  std::size_t i = number.starts_with('-') ? 1 : 0;
  long magnitude = 0;
  bool significant = false;
  long integerDigits = 0;
  for (; i < number.size() && IsJsonDigit(number[i]); ++i) {
    if (number[i] != '0') significant = true;
    if (significant) integerDigits = std::min(integerDigits + 1, kBeyond);
  }
  if (significant) {
    magnitude = integerDigits - 1;
  } else if (i < number.size() && number[i] == '.') {
    long zeros = 0;
    for (++i; i < number.size() && number[i] == '0'; ++i) zeros = std::min(zeros + 1, kBeyond);
    if (i >= number.size() || !IsJsonDigit(number[i])) return 0;
    magnitude = -zeros - 1;
  } else {
    return 0;
  }
  const std::size_t e = number.find_first_of("eE");
  if (e == std::string_view::npos) return magnitude;
  i = e + 1;
  const bool negative = i < number.size() && number[i] == '-';
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  long exponent = 0;
  for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kBeyond);
  return magnitude + (negative ? -exponent : exponent);
}

}  // namespace

bool NumberOutOfRange(std::string_view number) {
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars reports a number too small the same way; only a large one is out of range here.
  return result.ec == std::errc::result_out_of_range && DecimalMagnitude(number) > 0;
}

LenientText MakeLenient(std::string_view text, std::string& storage) {
  LenientText result{text};
  bool copied = false;
  const auto replace = [&](std::size_t at, std::string_view with) {
    if (!copied) {
      storage.assign(text);
      result.text = storage;
      copied = true;
    }
    storage.replace(at, with.size(), with);
  };

  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      if (c == '"') {
        inString = false;
        ++i;
      } else if (c != '\\') {
        ++i;
      } else if (const int unit = EscapedUnit(text, i); unit < 0) {
        i += 2;  // a short escape, or one the parser will refuse
      } else if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, i + 6))) {
        i += 12;
      } else {
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
          replace(i, "\\ufffd");
          ++result.loneSurrogates;
        }
        i += 6;
      }
    } else if (c == '"') {
      inString = true;
      ++i;
    } else if (c == '-' || IsJsonDigit(c)) {
      const std::size_t length = NumberLength(text, i);
      if (length == 0) {
        ++i;  // not a number; the parser stops here
        continue;
      }
      if (NumberOutOfRange(text.substr(i, length))) {
        std::string zero(length, ' ');
        zero[0] = '0';
        replace(i, zero);
        ++result.numbersOutOfRange;
      }
      i += length;
    } else {
      ++i;
    }
  }
  return result;
}

}  // namespace vhtool
