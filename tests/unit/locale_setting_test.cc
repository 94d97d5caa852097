#include "terminal/locale_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vhtool {
namespace {

// Keeps an unset variable apart from an empty one in failure messages, and avoids appending a null
// pointer to a string.
std::string Show(const char* value) {
  if (value == nullptr) return "(unset)";
  std::string shown = "\"";
  shown += value;
  shown += '"';
  return shown;
}

struct EastAsianCase {
  const char* override_value;
  const char* lc_ctype;
  const char* lang;
  bool on;
};

// The language and the character set count together: "ja_JP.UTF-8" is on, "en_US.UTF-8" and a bare
// "ja_JP" are off. "en_US.big5" is on through its character set alone. The case of the language
// matters, as "JA_JP.UTF-8" is off, but that of the modifier does not, as "@CJK_NARROW" works like
// "@cjk_narrow". An override of "yes" turns the setting off even for a Japanese locale, because it
// is set and is not "1".
constexpr EastAsianCase kEastAsianCases[] = {
    // The locale decides.
    {nullptr, nullptr, "ja_JP.UTF-8", true},
    {nullptr, nullptr, "zh_CN.utf8", true},
    {nullptr, nullptr, "ko_KR.UTF-8", true},
    {nullptr, nullptr, "ja.UTF-8", true},
    {nullptr, nullptr, "ko_KR.eucKR", true},
    {nullptr, nullptr, "ja_JP.eucJP", true},
    {nullptr, nullptr, "zh_TW.Big5", true},
    {nullptr, nullptr, "zh_CN.GB2312", true},
    {nullptr, nullptr, "jpn_JP.SJIS", true},
    {nullptr, nullptr, "en_US.big5", true},
    {nullptr, nullptr, "eucJP", true},
    {nullptr, nullptr, "en_US.UTF-8", false},
    {nullptr, nullptr, "de_DE.ISO-8859-15", false},
    {nullptr, nullptr, "ja_JP", false},
    {nullptr, nullptr, "ja_JP.", false},
    {nullptr, nullptr, "ja_jp.UTF-8", false},
    {nullptr, nullptr, "JA_JP.UTF-8", false},
    {nullptr, nullptr, "jaxx_JP.eucJP", false},
    {nullptr, nullptr, "C", false},
    {nullptr, nullptr, "POSIX", false},
    {nullptr, nullptr, "C.UTF-8", false},
    {nullptr, nullptr, "", false},
    {nullptr, nullptr, nullptr, false},
    // Modifiers.
    {nullptr, nullptr, "ja_JP.eucJP@cjk_narrow", false},
    {nullptr, nullptr, "ja_JP.UTF-8@cjk_narrow", false},
    {nullptr, nullptr, "ko_KR.UTF-8@CJK_NARROW", false},
    {nullptr, nullptr, "ja_JP.UTF-8@euro", true},
    {nullptr, nullptr, "ja_JP.eucJP@cjk_wide", true},
    // LC_CTYPE before LANG, unless it is empty.
    {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false},
    {nullptr, "ja_JP.UTF-8", "C", true},
    {nullptr, "", "ja_JP.UTF-8", true},
    // The override, when set and not empty, wins and is on only for "1".
    {"1", nullptr, "C", true},
    {"1", nullptr, nullptr, true},
    {"0", nullptr, "ja_JP.UTF-8", false},
    {"yes", nullptr, "ja_JP.UTF-8", false},
    {"", nullptr, "ja_JP.UTF-8", true},
    {"", nullptr, "en_US.UTF-8", false},
};

TEST(EastAsianSettingTest, Table) {
  for (const EastAsianCase& test : kEastAsianCases) {
    SCOPED_TRACE("override " + Show(test.override_value) + ", LC_CTYPE " + Show(test.lc_ctype) +
                 ", LANG " + Show(test.lang));
    EXPECT_EQ(EastAsianSetting(test.override_value, test.lc_ctype, test.lang), test.on);
  }
}

struct CharsetCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool supported;
  // Compared only when supported is true; the rows with false carry kAscii merely to fill the
  // field.
  Charset charset;
  // Compared in every row, so an unsupported character set must still be reported by name.
  const char* name;
};

// The spelling is loose but the reported name is fixed: "de_DE.iso885915@euro" loses its modifier
// and gives "ISO-8859-15". A missing character set differs from an empty one: "en_US" means UTF-8,
// while "en_US." is unsupported with an empty name. "C" and "POSIX" mean US-ASCII, yet "C.UTF-8"
// is UTF-8. The first variable that is not empty decides alone, so an unknown name in LANG does no
// harm when LC_ALL is "en_US.UTF-8".
constexpr CharsetCase kCharsetCases[] = {
    // Nothing set names no character set, which means UTF-8 as for "en_US".
    {nullptr, nullptr, nullptr, true, Charset::kUtf8, "UTF-8"},
    {"", "", "", true, Charset::kUtf8, "UTF-8"},
    {"", nullptr, "", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "C", true, Charset::kAscii, "US-ASCII"},
    {nullptr, nullptr, "POSIX", true, Charset::kAscii, "US-ASCII"},
    {nullptr, nullptr, "en_US", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "en_US@euro", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "en_US.UTF-8", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "en_US.utf8", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "C.UTF-8", true, Charset::kUtf8, "UTF-8"},
    {nullptr, nullptr, "en_US.ascii", true, Charset::kAscii, "US-ASCII"},
    {nullptr, nullptr, "en_US.ANSI_X3.4-1968", true, Charset::kAscii, "US-ASCII"},
    {nullptr, nullptr, "de_DE.ISO-8859-15", true, Charset::kLegacy, "ISO-8859-15"},
    {nullptr, nullptr, "de_DE.iso885915@euro", true, Charset::kLegacy, "ISO-8859-15"},
    {nullptr, nullptr, "pl_PL.iso8859-2", true, Charset::kLegacy, "ISO-8859-2"},
    {nullptr, nullptr, "fr_FR.ISO_8859-1", true, Charset::kLegacy, "ISO-8859-1"},
    {nullptr, nullptr, "et_EE.ISO-8859-10", true, Charset::kLegacy, "ISO-8859-10"},
    {nullptr, nullptr, "lt_LT.ISO-8859-13", true, Charset::kLegacy, "ISO-8859-13"},
    {nullptr, nullptr, "ro_RO.ISO-8859-16", true, Charset::kLegacy, "ISO-8859-16"},
    {nullptr, nullptr, "ru_RU.KOI8-R", true, Charset::kLegacy, "KOI8-R"},
    {nullptr, nullptr, "uk_UA.koi8u", true, Charset::kLegacy, "KOI8-U"},
    {nullptr, nullptr, "ja_JP.SJIS", true, Charset::kLegacy, "Shift_JIS"},
    {nullptr, nullptr, "ja_JP.Shift_JIS", true, Charset::kLegacy, "Shift_JIS"},
    {nullptr, nullptr, "ja_JP.eucJP", true, Charset::kLegacy, "EUC-JP"},
    {nullptr, nullptr, "ja_JP.ISO-2022-JP", true, Charset::kLegacy, "ISO-2022-JP"},
    {nullptr, nullptr, "ko_KR.eucKR", true, Charset::kLegacy, "EUC-KR"},
    {nullptr, nullptr, "zh_CN.GB18030", true, Charset::kLegacy, "GB18030"},
    {nullptr, nullptr, "zh_CN.gb2312", true, Charset::kLegacy, "GB2312"},
    {nullptr, nullptr, "zh_CN.GBK", true, Charset::kLegacy, "GBK"},
    {nullptr, nullptr, "zh_TW.BIG5", true, Charset::kLegacy, "Big5"},
    // Not registered: the name is reported as written, without the modifier.
    {nullptr, nullptr, "xx.FOO-9", false, Charset::kAscii, "FOO-9"},
    {nullptr, nullptr, "th_TH.ISO-8859-11@x", false, Charset::kAscii, "ISO-8859-11"},
    {nullptr, nullptr, "en_US.UTF-16", false, Charset::kAscii, "UTF-16"},
    {nullptr, nullptr, "en_US.", false, Charset::kAscii, ""},
    // LC_ALL before LC_CTYPE before LANG; empty values do not count.
    {"ru_RU.KOI8-R", "en_US.UTF-8", "C", true, Charset::kLegacy, "KOI8-R"},
    {"C", "en_US.UTF-8", "ja_JP.eucJP", true, Charset::kAscii, "US-ASCII"},
    {nullptr, "ru_RU.KOI8-U", "C", true, Charset::kLegacy, "KOI8-U"},
    {"", "ru_RU.KOI8-U", "C", true, Charset::kLegacy, "KOI8-U"},
    {"", "", "ja_JP.eucJP", true, Charset::kLegacy, "EUC-JP"},
    {nullptr, nullptr, "xx.FOO-9", false, Charset::kAscii, "FOO-9"},
    {"en_US.UTF-8", nullptr, "xx.FOO-9", true, Charset::kUtf8, "UTF-8"},
};

TEST(TerminalCharsetTest, Table) {
  for (const CharsetCase& test : kCharsetCases) {
    SCOPED_TRACE("LC_ALL " + Show(test.lc_all) + ", LC_CTYPE " + Show(test.lc_ctype) + ", LANG " +
                 Show(test.lang));
    const CharsetDecision decision = TerminalCharset(test.lc_all, test.lc_ctype, test.lang);
    EXPECT_EQ(decision.supported, test.supported);
    if (test.supported) {
      EXPECT_EQ(decision.charset, test.charset);
    }
    EXPECT_EQ(decision.name, test.name);
  }
}

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before Set runs, because changing the environment may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // A variable that was unset before is unset again, not left empty; the functions under test may
  // treat the two differently. Objects in nested scopes end in reverse order, so each puts back
  // what it found.
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  // A copy would restore the variable a second time, possibly after another object had set it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value == nullptr) {
      unsetenv(name_);
    } else {
      // The 1 asks for an existing value to be replaced; with 0 setenv would leave it as it is.
      setenv(name_, value, 1);
    }
  }

  // Only the pointer is kept, so the name must outlive the object. The tests pass string literals.
  const char* name_;
  // Empty when the variable was not set at construction.
  std::optional<std::string> old_;
};

// The environment changes between the calls, so the function has to read it anew each time. All
// variables involved are set or unset first, so that the result does not depend on the shell that
// started the test.
TEST(FromEnvironmentTest, EastAsianSettingReadsOverrideLcCtypeAndLang) {
  ScopedEnv lc_all("LC_ALL", "C");  // not one of the variables that decide the widths
  ScopedEnv lc_ctype("LC_CTYPE", nullptr);
  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  {
    ScopedEnv unset("RUNEWIDTH_EASTASIAN", nullptr);
    EXPECT_TRUE(EastAsianSettingFromEnvironment());
    // LC_CTYPE now hides the Japanese LANG, which turns the setting off. It is unset again at the
    // end of the block.
    ScopedEnv narrow_ctype("LC_CTYPE", "en_US.UTF-8");
    EXPECT_FALSE(EastAsianSettingFromEnvironment());
  }
  // LANG alone would turn the setting on here, so the false below can only come from the override.
  ScopedEnv off("RUNEWIDTH_EASTASIAN", "0");
  EXPECT_FALSE(EastAsianSettingFromEnvironment());
}

TEST(FromEnvironmentTest, TerminalCharsetReadsLcAllLcCtypeAndLang) {
  ScopedEnv lc_all("LC_ALL", nullptr);
  ScopedEnv lc_ctype("LC_CTYPE", nullptr);
  ScopedEnv lang("LANG", "ru_RU.KOI8-R");
  EXPECT_EQ(TerminalCharsetFromEnvironment().name, "KOI8-R");
  {
    ScopedEnv ctype("LC_CTYPE", "ja_JP.eucJP");
    EXPECT_EQ(TerminalCharsetFromEnvironment().name, "EUC-JP");
    // LC_CTYPE still names a supported character set, so an unsupported result shows that LC_ALL
    // was taken first.
    ScopedEnv all("LC_ALL", "xx.FOO-9");
    EXPECT_FALSE(TerminalCharsetFromEnvironment().supported);
  }
}

}  // namespace
}  // namespace vhtool
