// Typed input as the terminal sends it: characters in pieces, bytes that decode to nothing, keys
// that draw nothing after text. What the command receives is what the input line showed.

#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

using namespace std::chrono_literals;

// The command leaves its one word in the file "got", so that every byte of it can be compared.
constexpr std::string_view kRecorder = "printf '%s' \"$1\" > got\n";

constexpr std::string_view kMenu = R"([
  {"Title": "Record", "Cli": "sh ./record.sh", "Success": "Recorded.",
   "Args": [{"Title": "Word", "Description": "Anything"}]}
])";

// Title, blank, question, its description, then the input line.
constexpr int kInputRow = 4;

class KeyInputTest : public ToolTest {
 protected:
  // Starts the tool in `lang` on `menu`, whose commands run `recorder` as record.sh, and waits
  // for the root menu with the cursor on `title`.
  void StartOn(std::string_view recorder, std::string_view menu, std::string_view title,
               std::string_view lang = "C.UTF-8") {
    fixture_.WriteFile("record.sh", recorder);
    SessionOptions options = ToolOptions(fixture_);
    options.env["LANG"] = std::string(lang);
    StartTool(menu, options);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), title); })) << s().Screen();
  }

  // Enter on the entry under the cursor, up to its value prompt.
  void OpenValuePrompt() {
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), s().Rows() - 1) == kValueBar; }))
        << s().Screen();
  }

  // Starts the tool in `lang` and opens the prompt of kMenu.
  void Open(std::string_view lang = "C.UTF-8") {
    ASSERT_NO_FATAL_FAILURE(StartOn(kRecorder, kMenu, "Record", lang));
    ASSERT_NO_FATAL_FAILURE(OpenValuePrompt());
  }

  // Enter on the prompt, then the word the command received.
  std::string EnterAndReceive() {
    s().Press(Key::kEnter);
    EXPECT_TRUE(s().WaitForText("Recorded.")) << s().Screen();
    return fixture_.ReadFile("got");
  }

  // Whether the input line shows `text` before the input position: the terminal's cursor, which
  // the session reads as the block.
  bool InputShows(std::string_view text, std::string_view block = kBlock) {
    const std::string row = "  " + std::string(text) + std::string(block);
    return s().WaitFor([&] { return TrimmedRow(s(), kInputRow) == row; });
  }
};

TEST_F(KeyInputTest, ACharacterSentOneByteAtATimeArrivesWhole) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string typed = "a\u00E9b\u00E7d\u65E5";
  for (char byte : typed) {
    s().Send(std::string(1, byte));
    // As a 9600-baud line delivers them: each byte in a read of its own.
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(InputShows(typed)) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), typed);
}

TEST_F(KeyInputTest, AnUndecodableByteIsOneReplacementAndKeepsWhatFollows) {
  ASSERT_NO_FATAL_FAILURE(Open());
  s().Send("ab\xFF" + std::string(300, 'c'));
  EXPECT_EQ(EnterAndReceive(), "ab\uFFFD" + std::string(300, 'c'));
}

// As a terminal in Latin-1 sends "abcé": the last byte begins a character that never
// comes. Nothing more is typed, and still the line shows what arrived, the byte as a replacement.
TEST_F(KeyInputTest, APartOfACharacterAtTheEndOfTheInputIsShownWithoutAnotherKey) {
  ASSERT_NO_FATAL_FAILURE(Open());
  s().Send("abc\xE9");
  ASSERT_TRUE(InputShows("abc\uFFFD")) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), "abc\uFFFD");
}

TEST_F(KeyInputTest, InACharacterSetThatIsNotUtf8EachHighByteIsOneQuestionMark) {
  ASSERT_NO_FATAL_FAILURE(Open("C"));
  s().Send(
      "ab\xC3\xA9"
      "cdef");
  ASSERT_TRUE(InputShows("ab??cdef")) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), "ab\uFFFD\uFFFDcdef");
}

// A key that draws nothing, arriving right after text: the text is on the screen all the same.
TEST_F(KeyInputTest, TextIsShownWhateverKeyEndsTheBurst) {
  const std::string_view silentKeys[] = {"\t", "\x1b[A", "\x1b[1;5B", "\x1b[99~", "\x02"};
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string typed;
  for (std::string_view key : silentKeys) {
    typed += "x";
    s().Send("x" + std::string(key));
    ASSERT_TRUE(InputShows(typed)) << s().Screen();
  }
}

struct EditCase {
  const char* name;
  std::string keys;  // as the terminal sends them, Enter not included
  std::string word;  // what the command receives
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditingTest : public KeyInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditingTest, TheCommandReceivesTheEditedLine) {
  ASSERT_NO_FATAL_FAILURE(Open());
  s().Send(GetParam().keys);
  EXPECT_EQ(EnterAndReceive(), GetParam().word);
}

constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kRightSs3 = "\x1bOC";

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditingTest,
    ::testing::Values(
        EditCase{"LeftThenTyping", "ABCD" + std::string(kLeft) + std::string(kLeft) + "XY",
                 "ABXYCD"},
        EditCase{"BackspaceAndDeleteAtTheCursor",
                 "abcd" + std::string(kLeft) + std::string(kLeft) + "\x7f\x1b[3~", "ad"},
        EditCase{"HomeEndAndTheirControlKeys", "abc\x1b[Hx\x1b[Fy\x01<\x05>", "<xabcy>"},
        EditCase{"RightComesBack",
                 "ab" + std::string(kLeft) + std::string(kLeft) + std::string(kRightSs3) + "-",
                 "a-b"},
        EditCase{"CtrlKTakesTheEnd", "abcdef" + std::string(kLeft) + std::string(kLeft) + "\x0b",
                 "abcd"},
        EditCase{"CtrlUTakesTheStart", "abcdef" + std::string(kLeft) + "\x15", "f"},
        EditCase{"CtrlWTakesTheWordBefore", "grep -e pattern\x17", "grep -e "}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A secret is echoed as stars: no byte the tool writes holds it, yet the command gets it whole.
using SecretInputTest = KeyInputTest;

TEST_F(SecretInputTest, NeverWrittenToTheTerminalButReceivedByTheCommand) {
  ASSERT_NO_FATAL_FAILURE(StartOn("printf '%s' \"$PASSWORD\" > got\n",
                                  R"([{"Title": "Log in", "Cli": "sh ./record.sh", "Success": "In.",
    "Args": [{"Title": "Password", "Envar": "PASSWORD", "Secret": true}]}])",
                                  "Log in"));
  ASSERT_NO_FATAL_FAILURE(OpenValuePrompt());
  TerminalSession& s = this->s();
  const std::string secret = "hunter2\u00E9";
  s.Type(secret);
  s.Press(Key::kBackspace);
  s.Type("!");
  const std::string stars = "  ********" + std::string(kBlock);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == stars; })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("In.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("got"), "hunter2!");
  EXPECT_EQ(s.Output().find("hunter"), std::string::npos) << "the secret reached the terminal";
}

// A Default fills the input line: Enter takes it as it is, or edited.
using DefaultAnswerTest = KeyInputTest;

TEST_F(DefaultAnswerTest, TheLineStartsWithItAndEnterTakesIt) {
  ASSERT_NO_FATAL_FAILURE(StartOn("printf '%s\\n' \"$@\" >> got\n",
                                  R"([{"Title": "Grep", "Cli": "sh ./record.sh", "Success": "Done.",
    "Args": [{"Name": "-e", "Title": "Pattern", "Default": "error"},
             {"Name": "-i", "Title": "Ignore case", "IsBoolean": true, "Default": "y"}]}])",
                                  "Grep"));
  TerminalSession& s = this->s();
  for (const std::string_view edit : {"", "\x7f\x7fxx"}) {
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitFor([&] {
      return TrimmedRow(s, kInputRow) == "  error" + std::string(kBlock);
    })) << s.Screen();
    s.Send(edit);
    s.Press(Key::kEnter);
    // Enter answers the yes/no question with its Default, as the bar says.
    ASSERT_TRUE(s.WaitFor([&] {
      return TrimmedRow(s, s.Rows() - 1) ==
             "  Press Y for yes or N for No, ENTER for yes, ESC to cancel";
    })) << s.Screen();
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitForText("Done.")) << s.Screen();
    s.Press(Key::kEscape);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Grep"); })) << s.Screen();
  }
  EXPECT_EQ(fixture_.ReadFile("got"), "-e\nerror\n-i\n-e\nerrxx\n-i\n");
}

// An answer longer than the rows above the bottom bar scrolls within them: the bar stays, the end
// of the text is in view while typing goes on there, the start after Home, and the command
// receives every character.
TEST_F(KeyInputTest, ALongAnswerScrollsAboveTheBottomBar) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string typed;
  for (int i = 0; i < 3000; ++i) typed += static_cast<char>('a' + i % 26);
  typed += "END";
  s().Type(typed);
  const int barRow = s().Rows() - 1;
  ASSERT_TRUE(s().WaitFor([&] {
    const std::string above = TrimmedRow(s(), barRow - 1);
    return above.ends_with("END" + std::string(kBlock)) && TrimmedRow(s(), barRow) == kValueBar;
  })) << s().Screen();
  EXPECT_EQ(s().Cursor().y, barRow - 1);
  s().Press(Key::kHome);
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), kInputRow).starts_with("  abcdefgh") && s().Cursor().y == kInputRow &&
           TrimmedRow(s(), barRow) == kValueBar;
  })) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), typed);
}

// An answer that does not match the Pattern stays on the prompt, which says so; nothing runs until
// it is mended.
using PatternAnswerTest = KeyInputTest;

TEST_F(PatternAnswerTest, ARefusedAnswerStaysToBeMended) {
  ASSERT_NO_FATAL_FAILURE(StartOn("printf '%s\\n' \"$@\" > got\n",
                                  R"([{"Title": "Port", "Cli": "sh ./record.sh", "Success": "Done.",
    "Args": [{"Name": "-p", "Title": "Port", "Pattern": "[0-9]{1,5}"}]}])",
                                  "Port"));
  ASSERT_NO_FATAL_FAILURE(OpenValuePrompt());
  TerminalSession& s = this->s();
  s.Type("80a");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kInputRow) == "  80a" + std::string(kBlock) &&
           TrimmedRow(s, kInputRow + 1) == "  does not match [0-9]{1,5}";
  })) << s.Screen();
  EXPECT_FALSE(fixture_.Exists("got"));
  // The next edit takes the refusal away.
  s.Press(Key::kBackspace);
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kInputRow) == "  80" + std::string(kBlock) &&
           TrimmedRow(s, kInputRow + 1).empty();
  })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Done.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("got"), "-p\n80\n");
}

// A pattern the engine refuses, such as one with backreferences, which would make matching
// exponential in the answer, is a problem of the menu shown at start-up; its prompt takes any
// answer at once, however long.
TEST_F(PatternAnswerTest, ARefusedPatternIsReportedAndTheLongAnswerTakenAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartOn(kRecorder, R"([{"Title": "Record", "Cli": "sh ./record.sh",
    "Success": "Recorded.", "Args": [{"Title": "Word", "Pattern": "(.*)(.*)(.*)\\2\\3x"}]}])",
                                  "Record"));
  TerminalSession& s = this->s();
  // Folded at the width of the page.
  EXPECT_TRUE(
      s.Contains(R"(error: ./vhtool/vhtool.json: [0].Args[0].Pattern: "(.*)(.*)(.*)\2\3x" cannot)"))
      << s.Screen();
  EXPECT_TRUE(s.Contains(R"(be used: invalid escape sequence: \2)")) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(OpenValuePrompt());
  std::string typed;
  while (typed.size() < 1000) typed += "abcdefghijklmnopqrstuvwxyz";
  typed.resize(1000);
  s.Type(typed);
  s.Press(Key::kEnter);
  EXPECT_TRUE(s.WaitForText("Recorded.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("got"), typed);
}

}  // namespace
}  // namespace vhtool::e2e
