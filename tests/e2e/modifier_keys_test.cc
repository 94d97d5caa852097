// Keys pressed with Shift, Ctrl or Alt: the tool does not look at modifiers, so each is the key
// without them, in the byte forms that terminals send for it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

std::string EntryLine(int i) { return "  Entry " + std::to_string(i); }

// The line of the entry under the cursor, when exactly one row besides the title is highlighted.
std::optional<std::string> CursorLine(const TerminalSession& session) {
  const std::vector<int> rows = HighlightedRows(session);
  if (rows.size() != 2 || rows[0] != 0) return std::nullopt;
  return TrimmedRow(session, rows[1]);
}

// Run under each terminal type: the sequences come from the terminal, whatever its description
// says, so each one must work whatever TERM names.
class ModifierKeysTest : public ToolTest, public ::testing::WithParamInterface<std::string_view> {
 protected:
  void Start(const std::string& json) {
    SessionOptions options = ToolOptions(fixture_);
    options.env["TERM"] = std::string(GetParam());
    StartTool(json, options);
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), s().Rows() - 1) == kExitBar; }))
        << s().Output();
  }

  // Ctrl-L repaints the whole page, bottom bar included, and keys are handled in order: once the
  // bar's text arrives again, every key sent before has been handled. The text is looked for
  // rather than the clear sequence, which differs between the terminal types.
  bool RepaintAndWait(std::string_view bar) {
    const size_t mark = s().Output().size();
    s().Press(Key::kCtrlL);
    const std::string text(bar.substr(bar.find_first_not_of(' ')));
    return s().WaitFor([&] { return s().Output().find(text, mark) != std::string::npos; });
  }
};

// The cursor is found by the colours of its highlight, which only the 256-colour terminals show
// in the palette entries looked for.
class ModifierKeysMenuTest : public ModifierKeysTest {};

// 40 entries, more than a page holds, so that each paging key lands somewhere of its own.
TEST_P(ModifierKeysMenuTest, NavigationKeysWithModifiersMoveTheMenuCursorLikeThePlainKeys) {
  std::string json = "[";
  for (int i = 0; i < 40; ++i) {
    if (i > 0) json += ',';
    json += "{\"Title\": ";
    json += Json("Entry " + std::to_string(i));
    json += '}';
  }
  ASSERT_NO_FATAL_FAILURE(Start(json + "]"));

  struct Case {
    std::string_view bytes;
    std::string_view key;
    int entry;  // where the cursor goes from entry 12
  };
  const Case cases[] = {
      // What the plain keys do.
      {"\033[A", "Up", 11},
      {"\033[B", "Down", 13},
      {"\033[5~", "PgUp", 1},
      {"\033[6~", "PgDn", 23},
      {"\033[H", "Home", 0},
      {"\033[F", "End", 39},
      // The same keys with modifiers.
      {"\033[1;5B", "Ctrl+Down", 13},
      {"\033[1;2A", "Shift+Up", 11},
      {"\033[1;3B", "Alt+Down", 13},
      {"\033[1;8A", "Ctrl+Alt+Shift+Up", 11},
      {"\033O5B", "Ctrl+Down after SS3", 13},
      {"\033O1;2A", "Shift+Up after SS3 with a parameter", 11},
      {"\033[a", "Shift+Up on rxvt", 11},
      {"\033Ob", "Ctrl+Down on rxvt", 13},
      {"\033\033[B", "Alt+Down as Escape and Down", 13},
      {"\033\033OA", "Alt+Up as Escape and Up in application mode", 11},
      {"\033[5;5~", "Ctrl+PgUp", 1},
      {"\033[6;2~", "Shift+PgDn", 23},
      {"\033[5^", "Ctrl+PgUp on rxvt", 1},
      {"\033[6$", "Shift+PgDn on rxvt", 23},
      {"\033\033[6~", "Alt+PgDn as Escape and PgDn", 23},
      {"\033[1;5H", "Ctrl+Home", 0},
      {"\033[1;5F", "Ctrl+End", 39},
      {"\033[1;3~", "Alt+Home as 1~", 0},
      {"\033[4;2~", "Shift+End as 4~", 39},
      {"\033[7^", "Ctrl+Home on rxvt", 0},
      {"\033[8@", "Ctrl+Shift+End on rxvt", 39},
      {"\033O2H", "Shift+Home after SS3", 0},
      // Keys the menu does not use stay nothing, with modifiers or without.
      {"\033[1;5C", "Ctrl+Right", 12},
      {"\033[1;2D", "Shift+Left", 12},
      {"\033\033[C", "Alt+Right as Escape and Right", 12},
      {"\033[3;5~", "Ctrl+Delete", 12},
      {"\033[15;5~", "Ctrl+F5", 12},
      {"\033\t", "Alt+Tab", 12},
  };
  // Each case starts on entry 12, in the middle of the list, where every one of the keys moves.
  const auto startInTheMiddle = [&] {
    s().Press(Key::kHome);
    s().Press(Key::kPageDown);
    ASSERT_TRUE(s().WaitFor([&] { return CursorLine(s()) == EntryLine(12); }))
        << CursorLine(s()).value_or("no cursor");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_NO_FATAL_FAILURE(startInTheMiddle());
    s().Send(c.bytes);
    ASSERT_TRUE(RepaintAndWait(kExitBar)) << s().Screen();
    // The repaint ends with the bar; the tool still runs on this page.
    ASSERT_TRUE(s().WaitFor([&] {
      return CursorLine(s()) == EntryLine(c.entry) && TrimmedRow(s(), s().Rows() - 1) == kExitBar;
    })) << s().Screen();
    EXPECT_FALSE(s().ExitStatus().has_value());
  }
}

TEST_P(ModifierKeysTest, AltEnterOpensTheEntryAndOnlyALoneEscapeGoesBack) {
  ASSERT_NO_FATAL_FAILURE(
      Start(R"([{"Title": "Tools", "SubOptions": [{"Title": "Inner"}]}, {"Title": "Other"}])"));
  const std::string title = "  " + std::string(kRootTitle) + " > Tools";
  // On the root menu, Escape would end the tool: Alt+Enter must be Enter alone.
  s().Send("\033\r");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), 0) == title && TrimmedRow(s(), s().Rows() - 1) == kBackBar;
  })) << s().Screen();
  EXPECT_TRUE(FindLine(s(), "Inner").has_value()) << s().Screen();
  EXPECT_FALSE(s().ExitStatus().has_value());

  // A lone Escape still acts once the escape delay has passed: back, then the end.
  s().Send("\033");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), 0) == "  " + std::string(kRootTitle) &&
           TrimmedRow(s(), s().Rows() - 1) == kExitBar;
  })) << s().Screen();
  s().Send("\033");
  EXPECT_TRUE(s().WaitForExit().has_value()) << s().Screen();
}

// An option that asks for two values; the input line of its prompt pages is on row 6.
constexpr std::string_view kTwoValues = R"([{
  "Title": "Connect", "Description": "Opens a connection", "Args": [
    {"Name": "--host", "Title": "Host", "Description": "A name"},
    {"Name": "--port", "Title": "Port", "Description": "A number"}]}])";
constexpr int kInputRow = 6;

std::string InputRow(std::string_view text) {
  return "  " + std::string(text) + std::string(kBlock);
}

TEST_P(ModifierKeysTest, KeysWithModifiersOnAValuePromptActLikeThePlainKeys) {
  ASSERT_NO_FATAL_FAILURE(Start(std::string(kTwoValues)));
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), kInputRow) == InputRow("") &&
           TrimmedRow(s(), s().Rows() - 1) == kValueBar;
  })) << s().Screen();
  ASSERT_EQ(TrimmedRow(s(), 4), "  Host:");
  const std::string hostTitle = "  " + std::string(kRootTitle) + " > Connect > --host";
  ASSERT_EQ(TrimmedRow(s(), 0), hostTitle);
  const std::string emptyPrompt = TrimmedScreen(s());

  struct Case {
    std::string_view bytes;
    std::string_view key;
    std::string_view input;   // after "abc"
    bool cursorAtEnd = true;  // else the input cursor is on a character, and no block is drawn
  };
  const Case cases[] = {
      {"\033\x7f", "Alt+Backspace (DEL)", "ab"},
      {"\033\b", "Alt+Backspace (Ctrl-H)", "ab"},
      {"\033\t", "Alt+Tab", "abc"},
      {"\033x", "Alt+x", "abcx"},
      // Alt+'[' with nothing after it is '[', not the start of a sequence.
      {"\033[", "Alt+[", "abc["},
      {"\033O", "Alt+O", "abcO"},
      {"\033[1;5C", "Ctrl+Right", "abc"},
      {"\033[1;5D", "Ctrl+Left", "abc", false},
      {"\033\033[D", "Alt+Left as Escape and Left", "abc", false},
      {"\033[1;5B", "Ctrl+Down", "abc"},
      {"\033[1;2A", "Shift+Up", "abc"},
      {"\033[1;3B", "Alt+Down", "abc"},
      {"\033[5;5~", "Ctrl+PgUp", "abc"},
      {"\033[6;2~", "Shift+PgDn", "abc"},
      {"\033[1;5H", "Ctrl+Home", "abc", false},
      {"\033[1;5F", "Ctrl+End", "abc"},
      {"\033\033[B", "Alt+Down as Escape and Down", "abc"},
      {"\033[3;3~", "Alt+Delete", "abc"},
      {"\033[15;2~", "Shift+F5", "abc"},
      {"\033O5P", "Ctrl+F1 after SS3", "abc"},
      {"\033O1;2Q", "Shift+F2 after SS3 with a parameter", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s().Type("abc");
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), kInputRow) == InputRow("abc"); }))
        << s().Screen();

    s().Send(c.bytes);
    ASSERT_TRUE(RepaintAndWait(kValueBar)) << s().Screen();
    // The whole prompt page, with the input and nothing else changed.
    std::string expected = emptyPrompt;
    expected.replace(expected.find(kBlock), kBlock.size(),
                     std::string(c.input) + std::string(c.cursorAtEnd ? kBlock : ""));
    ASSERT_EQ(WaitForScreen(s(), expected), expected);

    // Empty again for the next case.
    s().Press(Key::kEnd);
    for (size_t i = 0; i < c.input.size(); ++i) s().Press(Key::kBackspace);
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), kInputRow) == InputRow(""); }))
        << s().Screen();
  }

  // Alt+Enter takes the value: the next argument is asked for.
  s().Type("db");
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), kInputRow) == InputRow("db"); }))
      << s().Screen();
  s().Send("\033\r");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), 4) == "  Port:" && TrimmedRow(s(), kInputRow) == InputRow("");
  })) << s().Screen();

  // A lone Escape still cancels the prompt.
  s().Send("\033");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), 0) == "  " + std::string(kRootTitle) &&
           TrimmedRow(s(), s().Rows() - 1) == kExitBar;
  })) << s().Screen();
  EXPECT_FALSE(s().ExitStatus().has_value());
}

std::string TermName(const ::testing::TestParamInfo<std::string_view>& info) {
  std::string name(info.param);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ModifierKeysTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "linux",
                                           "rxvt-unicode", "vt100"),
                         TermName);
INSTANTIATE_TEST_SUITE_P(Terminals, ModifierKeysMenuTest,
                         ::testing::Values("xterm-256color", "tmux-256color"), TermName);

}  // namespace
}  // namespace vhtool::e2e
