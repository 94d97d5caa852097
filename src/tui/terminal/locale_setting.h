#pragma once

#include <string>

namespace vhtool {

// Whether ambiguous-width and private-use characters take two columns. `override_value` is the
// RUNEWIDTH_EASTASIAN variable, `lc_ctype` and `lang` the locale variables; nullptr means unset.
// A set, non-empty override wins: on exactly when it is "1". Otherwise the character set of
// LC_CTYPE (or of LANG when LC_CTYPE is empty) decides: CJK encodings, or UTF-8 in a Japanese,
// Korean or Chinese locale, turn it on; the @cjk_narrow modifier turns it off.
bool EastAsianSetting(const char* override_value, const char* lc_ctype, const char* lang);
bool EastAsianSettingFromEnvironment();

enum class Charset { kUtf8, kAscii, kLegacy };

// The outcome of looking up the terminal's character set. When `supported`, `name` is the
// encoding's registered name (such as "UTF-8", "US-ASCII" or "ISO-8859-15"), which iconv also
// understands; otherwise it is the character set as the locale wrote it, for diagnostics.
struct CharsetDecision {
  bool supported = false;
  Charset charset = Charset::kAscii;
  std::string name;
};

// The character set of the first non-empty of LC_ALL, LC_CTYPE and LANG (nullptr means unset).
// "C" and "POSIX" mean US-ASCII; a value without ".charset" means UTF-8, and so does no value at
// all (every variable unset or empty).
CharsetDecision TerminalCharset(const char* lc_all, const char* lc_ctype, const char* lang);
CharsetDecision TerminalCharsetFromEnvironment();

}  // namespace vhtool
