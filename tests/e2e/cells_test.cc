// What reaches the terminal's cells for every kind of character, on several terminal types and
// locales: each character lands in the columns the tool laid it out in, or as "?" filling them.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "terminal/locale_setting.h"

namespace vhtool::e2e {
namespace {

// How the tool is expected to draw: the character set it decides on, and the East-Asian setting.
enum class Mode { kUtf8, kEastAsian, kAscii };

// One character of the text under test and the cells it must take in each mode, one string per
// column ("" for the second column of a character the terminal draws wide).
struct Token {
  std::string source;
  std::vector<std::string> utf8;
  std::vector<std::string> eastAsian;
  std::vector<std::string> ascii;
  const std::vector<std::string>& In(Mode mode) const {
    return mode == Mode::kUtf8 ? utf8 : mode == Mode::kEastAsian ? eastAsian : ascii;
  }
};

// é, a wide CJK character, two ambiguous ones, a combining mark, an emoji and a hexagram the C
// library measures differently from the tool, and a right-to-left override that must not reach
// the terminal (it rides on the space before it and is left out).
const std::vector<Token> kTokens = {
    {"Caf", {"C", "a", "f"}, {"C", "a", "f"}, {"C", "a", "f"}},
    {"\u00E9", {"\u00E9"}, {"?", "?"}, {"?"}},
    {"\u65E5\u672C",
     {"\u65E5", "", "\u672C", ""},
     {"\u65E5", "", "\u672C", ""},
     {"?", "?", "?", "?"}},
    {"\u00A7", {"\u00A7"}, {"?", "?"}, {"?"}},
    {"\u25B6", {"\u25B6"}, {"?", "?"}, {"?"}},
    {"e\u0301", {"e\u0301"}, {"e\u0301"}, {"e"}},
    {"\U0001FAE8", {"?", "?"}, {"?", "?"}, {"?", "?"}},
    {"\u4DC0", {"?"}, {"?"}, {"?"}},
    {" \u202E", {" "}, {" "}, {" "}},
    {"ok", {"o", "k"}, {"o", "k"}, {"o", "k"}},
};

std::string TokenText() {
  std::string text;
  for (const Token& token : kTokens) text += token.source;
  return text;
}

bool LocaleInstalled(const char* name) {
  locale_t locale = ::newlocale(LC_CTYPE_MASK, name, nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

struct LocaleCase {
  const char* name;  // for the test's name
  // The variables set; none at all for the case without locale variables.
  std::vector<std::pair<std::string, std::string>> variables;
  // A locale that must not be installed for the expectation to hold ("" for none).
  const char* mustBeMissing;
};

const LocaleCase kLocales[] = {
    {"CUtf8", {{"LANG", "C.UTF-8"}}, ""},
    {"NoLocale", {}, ""},
    {"C", {{"LANG", "C"}}, ""},
    // Drawn the same whether the locale is installed or not: the tool falls back to C.UTF-8, and
    // the C library's width of an ambiguous character is 1 in either.
    {"Japanese", {{"LANG", "ja_JP.UTF-8"}}, ""},
    {"EastAsianOverride", {{"LANG", "C.UTF-8"}, {"RUNEWIDTH_EASTASIAN", "1"}}, ""},
    {"LatinOneNotInstalled", {{"LANG", "de_DE.ISO-8859-1"}}, "de_DE.ISO-8859-1"},
};

// What the tool decides for the locale: the same rule it runs, so that the case without locale
// variables follows the rule for unset variables.
Mode ExpectedMode(const LocaleCase& locale) {
  const char* lang = nullptr;
  bool eastAsian = false;
  for (const auto& [name, value] : locale.variables) {
    if (name == "LANG") lang = value.c_str();
    if (name == "RUNEWIDTH_EASTASIAN") eastAsian = value == "1";
  }
  // A legacy character set that is not installed leaves only ASCII.
  const CharsetDecision charset = TerminalCharset(nullptr, nullptr, lang);
  if (charset.charset != Charset::kUtf8) return Mode::kAscii;
  if (eastAsian || EastAsianSetting(nullptr, nullptr, lang)) return Mode::kEastAsian;
  return Mode::kUtf8;
}

const char* const kTerms[] = {"xterm-256color", "xterm", "tmux-256color",
                              "linux",          "vt100", "xterm-direct2"};

using CellsParam = std::tuple<const char*, LocaleCase>;

class CellsTest : public ::testing::TestWithParam<CellsParam> {};

// Every cell of the text at its column, and the rest of the row after it where it belongs.
void ExpectTextAt(const TerminalSession& session, int y, int x, Mode mode) {
  for (const Token& token : kTokens) {
    for (const std::string& cell : token.In(mode)) {
      EXPECT_EQ(session.At(x, y).text, cell)
          << "row " << y << " column " << x << " of " << token.source << "\n"
          << session.Screen();
      ++x;
    }
  }
}

bool SameStyle(const Cell& a, const Cell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.fg_rgb == b.fg_rgb && a.bg_rgb == b.bg_rgb &&
         a.bold == b.bold && a.reverse == b.reverse;
}

TEST_P(CellsTest, EveryCharacterInItsColumnsAndEveryRowFull) {
  const auto& [term, locale] = GetParam();
  if (!TerminfoEntryExists(term)) {
    GTEST_SKIP() << "no terminfo entry for " << term << " (Debian's ncurses-term has it)";
  }
  if (*locale.mustBeMissing != '\0' && LocaleInstalled(locale.mustBeMissing)) {
    GTEST_SKIP() << locale.mustBeMissing << " is installed; this case is about one that is not";
  }
  const Mode mode = ExpectedMode(locale);

  Fixture fixture;
  const std::string text = TokenText();
  fixture.WriteProperties("[General]\nbase_stack_name = " + text + "\nbase_stack_key = k\n");
  fixture.WriteConfig("[{\"Title\": " + Json(text) + "}, {\"Title\": \"Next\"}]");
  SessionOptions options = ToolOptions(fixture);
  options.env["TERM"] = term;
  options.env.erase("LANG");
  for (const auto& [name, value] : locale.variables) options.env[name] = value;
  TerminalSession session(options);

  const int last = session.Rows() - 1;
  // The bottom-right cell comes last on some terminals: the page is complete once it is there.
  ASSERT_TRUE(session.WaitFor([&] {
    return TrimmedRow(session, last) == kExitBar && FindLine(session, "Next").has_value() &&
           SameStyle(session.At(0, last), session.At(session.Cols() - 1, last));
  })) << session.Screen();
  const int entry = *FindLine(session, "Next") - 1;

  // The title, then the first entry, which holds the cursor: both drawn highlighted to the edge.
  for (const int y : {0, entry}) {
    SCOPED_TRACE(y == 0 ? "title" : "entry");
    ExpectTextAt(session, y, 2, mode);
    EXPECT_TRUE(SameStyle(session.At(2, y), session.At(session.Cols() - 1, y))) << session.Screen();
    EXPECT_FALSE(SameStyle(session.At(2, y), session.At(2, y + 1)));
  }
  int width = 0;
  for (const Token& token : kTokens) width += static_cast<int>(token.In(mode).size());
  EXPECT_EQ(session.At(2 + width + 1, 0).text, "F") << "the title goes on where the tool put it";
  EXPECT_EQ(TrimmedRow(session, last), kExitBar);

  // No format character reaches the terminal, and in the East-Asian setting no character the
  // terminal might draw one or two columns wide either.
  const std::string& output = session.Output();
  EXPECT_EQ(output.find("\u202E"), std::string::npos);
  if (mode == Mode::kEastAsian) {
    for (const char* ambiguous : {"\u00E9", "\u00A7", "\u25B6"}) {
      EXPECT_EQ(output.find(ambiguous), std::string::npos) << ambiguous;
    }
  }
  if (mode == Mode::kAscii) {
    for (const char c : output) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "byte sent";
  }
}

std::string CaseName(const ::testing::TestParamInfo<CellsParam>& info) {
  std::string name;
  for (const char c : std::string(std::get<0>(info.param))) name += std::isalnum(c) ? c : '_';
  return name + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(TermByLocale, CellsTest,
                         ::testing::Combine(::testing::ValuesIn(kTerms),
                                            ::testing::ValuesIn(kLocales)),
                         CaseName);

// The input position on a prompt, where the terminal cannot show its cursor (vt100 has no cnorm)
// and the tool draws its own: the block where the character set has it, otherwise a blank in
// reverse video in each of the block's columns, so that it always shows.
struct BlockCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> variables;
  std::string text;  // of the block's first cell
  int reversedColumns;
};

class InputBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(InputBlockTest, InputPositionAlwaysShows) {
  const BlockCase& c = GetParam();
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(
      R"([{"Title": "Connect", "Args": [{"Name": "--host", "Title": "Host", "Description": ""}]}])");
  SessionOptions options = ToolOptions(fixture);
  options.env.erase("LANG");
  options.env["TERM"] = "vt100";
  for (const auto& [name, value] : c.variables) options.env[name] = value;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, "Connect").has_value(); }))
      << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, "Host:").has_value(); }))
      << session.Screen();
  const int y = *FindLine(session, "Host:") + 2;

  for (const std::string& typed : {std::string(), std::string("ab")}) {
    SCOPED_TRACE("after typing \"" + typed + "\"");
    session.Type(typed);
    const int x = 2 + static_cast<int>(typed.size());
    ASSERT_TRUE(session.WaitFor([&] {
      return session.Row(y).starts_with("  " + typed) && session.At(x, y).text == c.text &&
             session.At(x, y).reverse == (c.reversedColumns > 0);
    })) << session.Screen();
    for (int i = 0; i < c.reversedColumns; ++i) {
      EXPECT_TRUE(session.At(x + i, y).reverse) << "column " << x + i;
    }
    EXPECT_FALSE(session.At(x + c.reversedColumns, y).reverse);
    EXPECT_NE(session.At(x + std::max(1, c.reversedColumns), y).text, "?");
  }
}

const BlockCase kBlockCases[] = {
    {"CUtf8", {{"LANG", "C.UTF-8"}}, "\u2588", 0},
    {"C", {{"LANG", "C"}}, " ", 1},
    {"LatinOneNotInstalled", {{"LANG", "de_DE.ISO-8859-1"}}, " ", 1},
    {"EastAsianOverride", {{"LANG", "C.UTF-8"}, {"RUNEWIDTH_EASTASIAN", "1"}}, " ", 2},
};

INSTANTIATE_TEST_SUITE_P(Locales, InputBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::e2e
