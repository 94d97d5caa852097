#include "terminal/locale_setting.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/environment.h"

namespace vhtool {

namespace {

std::string_view OrEmpty(const char* value) { return value == nullptr ? "" : value; }

// The part after the first "." when `value` looks like "ll.cs", "lll.cs", "ll_CC.cs" or
// "lll_CC.cs" (language, optional territory, character set); the whole value otherwise.
std::string_view CharsetPart(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && i < 3 && IsLowerAscii(value[i])) ++i;
  if (i < 2) return value;
  if (i + 3 <= value.size() && value[i] == '_' && IsUpperAscii(value[i + 1]) &&
      IsUpperAscii(value[i + 2])) {
    i += 3;
  }
  if (i + 1 < value.size() && value[i] == '.') return value.substr(i + 1);
  return value;
}

bool StartsWithAny(std::string_view value, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (value.starts_with(prefix)) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 13> kEastAsianCharsets = {
    "jis",   "eucjp", "euckr", "euccn", "sjis", "cp932",  "cp51932",
    "cp936", "cp949", "cp950", "big5",  "gbk",  "gb2312",
};

struct Encoding {
  std::string_view key;  // lower case, without "-" and "_"
  std::string_view name;
  Charset charset;
};

constexpr Encoding kEncodings[] = {
    {"utf8", "UTF-8", Charset::kUtf8},
    {"usascii", "US-ASCII", Charset::kAscii},
    {"ascii", "US-ASCII", Charset::kAscii},
    {"ansix3.41968", "US-ASCII", Charset::kAscii},
    {"iso88591", "ISO-8859-1", Charset::kLegacy},
    {"iso88592", "ISO-8859-2", Charset::kLegacy},
    {"iso88593", "ISO-8859-3", Charset::kLegacy},
    {"iso88594", "ISO-8859-4", Charset::kLegacy},
    {"iso88595", "ISO-8859-5", Charset::kLegacy},
    {"iso88596", "ISO-8859-6", Charset::kLegacy},
    {"iso88597", "ISO-8859-7", Charset::kLegacy},
    {"iso88598", "ISO-8859-8", Charset::kLegacy},
    {"iso88599", "ISO-8859-9", Charset::kLegacy},
    {"iso885910", "ISO-8859-10", Charset::kLegacy},
    {"iso885913", "ISO-8859-13", Charset::kLegacy},
    {"iso885914", "ISO-8859-14", Charset::kLegacy},
    {"iso885915", "ISO-8859-15", Charset::kLegacy},
    {"iso885916", "ISO-8859-16", Charset::kLegacy},
    {"koi8r", "KOI8-R", Charset::kLegacy},
    {"koi8u", "KOI8-U", Charset::kLegacy},
    {"eucjp", "EUC-JP", Charset::kLegacy},
    {"shiftjis", "Shift_JIS", Charset::kLegacy},
    {"sjis", "Shift_JIS", Charset::kLegacy},
    {"iso2022jp", "ISO-2022-JP", Charset::kLegacy},
    {"euckr", "EUC-KR", Charset::kLegacy},
    {"gb18030", "GB18030", Charset::kLegacy},
    {"gb2312", "GB2312", Charset::kLegacy},
    {"gbk", "GBK", Charset::kLegacy},
    {"big5", "Big5", Charset::kLegacy},
};

// Locales spell the same encoding as "UTF-8", "utf8" or "ISO_8859-1"; compare without case and
// without the separators.
std::string EncodingKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c != '-' && c != '_') key.push_back(LowerAscii(c));
  }
  return key;
}

std::string_view FirstNonEmpty(std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (!OrEmpty(value).empty()) return value;
  }
  return "";
}

}  // namespace

bool EastAsianSetting(const char* override_value, const char* lc_ctype, const char* lang) {
  const std::string_view forced = OrEmpty(override_value);
  if (!forced.empty()) return forced == "1";

  const std::string_view value = FirstNonEmpty({lc_ctype, lang});
  if (value == "C" || value == "POSIX" || StartsWithAny(value, {"C.", "C-"})) return false;

  std::string charset = LowerAscii(CharsetPart(value));
  if (charset.ends_with("@cjk_narrow")) return false;
  if (const std::size_t at = charset.find('@'); at != std::string::npos) charset.resize(at);

  for (std::string_view east_asian : kEastAsianCharsets) {
    if (charset == east_asian) return true;
  }
  return (charset == "utf-8" || charset == "utf8") && StartsWithAny(value, {"ja", "ko", "zh"});
}

bool EastAsianSettingFromEnvironment() {
  // An unset variable reads as an empty one, which the rule treats alike.
  const std::string forced = GetVariable("RUNEWIDTH_EASTASIAN");
  const std::string ctype = GetVariable("LC_CTYPE");
  const std::string lang = GetVariable("LANG");
  return EastAsianSetting(forced.c_str(), ctype.c_str(), lang.c_str());
}

CharsetDecision TerminalCharset(const char* lc_all, const char* lc_ctype, const char* lang) {
  const std::string_view value = FirstNonEmpty({lc_all, lc_ctype, lang});
  if (value == "C" || value == "POSIX") return {true, Charset::kAscii, "US-ASCII"};
  // No variable set, or all of them empty, names no character set either: minimal images and
  // some remote logins start programs that way on terminals that speak UTF-8.
  const std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return {true, Charset::kUtf8, "UTF-8"};

  std::string_view written = value.substr(dot + 1);
  written = written.substr(0, written.find('@'));
  const std::string key = EncodingKey(written);
  for (const Encoding& encoding : kEncodings) {
    if (key == encoding.key) return {true, encoding.charset, std::string(encoding.name)};
  }
  return {false, Charset::kAscii, std::string(written)};
}

CharsetDecision TerminalCharsetFromEnvironment() {
  const std::string all = GetVariable("LC_ALL");
  const std::string ctype = GetVariable("LC_CTYPE");
  const std::string lang = GetVariable("LANG");
  return TerminalCharset(all.c_str(), ctype.c_str(), lang.c_str());
}

}  // namespace vhtool
