#pragma once

namespace vhtool {

// The characters JSON's grammar spells numbers and \u escapes with; the decoder's pre-pass and the
// checker's reader both read them.
inline bool IsJsonDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace vhtool
