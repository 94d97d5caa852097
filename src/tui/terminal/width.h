#pragma once

namespace vhtool {

// Terminal columns that one character takes: 0, 1 or 2.
//
// Zero-width characters (controls, format characters, combining marks, surrogates, unassigned
// code points and values past U+10FFFF) take no column of their own: the cell writer draws them
// in the cell of the character before them. Spacing marks (category Mc) count as 1, because that
// is how terminals advance the cursor for them; treating them as combining would shift every
// following character one column left of where the terminal draws it.
//
// `eastAsian` is the locale's East-Asian setting: terminals in such locales draw the ambiguous
// characters of Unicode (box drawing, Greek, Cyrillic, many symbols) and private-use characters
// two columns wide.
struct Widths {
  bool eastAsian = false;

  int Of(char32_t c) const;
};

// Whether Unicode gives `c` the East Asian Width "Ambiguous". The table lives in the generated
// east_asian_ambiguous.cc.
bool IsEastAsianAmbiguous(char32_t c);

}  // namespace vhtool
