// Typed input as the terminal sends it: characters in pieces, bytes that decode to nothing, keys
// that draw nothing after text. What the command receives is what the input line showed.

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
  // Starts the tool in `lang` and opens the prompt.
  void Open(std::string_view lang = "C.UTF-8") {
    fixture_.WriteFile("record.sh", kRecorder);
    SessionOptions options = ToolOptions(fixture_);
    options.env["LANG"] = std::string(lang);
    StartTool(kMenu, options);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Record"); })) << s().Screen();
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), s().Rows() - 1) == kValueBar; }))
        << s().Screen();
  }

  // Enter on the prompt, then the word the command received.
  std::string EnterAndReceive() {
    s().Press(Key::kEnter);
    EXPECT_TRUE(s().WaitForText("Recorded.")) << s().Screen();
    return fixture_.ReadFile("got");
  }

  // Whether the input line shows `text` before the cursor block, which a terminal without it
  // shows as a blank cell in reverse video.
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

TEST_F(KeyInputTest, InACharacterSetThatIsNotUtf8EachHighByteIsOneQuestionMark) {
  ASSERT_NO_FATAL_FAILURE(Open("C"));
  s().Send(
      "ab\xC3\xA9"
      "cdef");
  ASSERT_TRUE(InputShows("ab??cdef", "")) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), "ab\uFFFD\uFFFDcdef");
}

// A key that draws nothing, arriving right after text: the text is on the screen all the same.
TEST_F(KeyInputTest, TextIsShownWhateverKeyEndsTheBurst) {
  const std::string_view silentKeys[] = {"\t", "\x1b[A", "\x1b[1;5D", "\x1b[99~", "\x01"};
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string typed;
  for (std::string_view key : silentKeys) {
    typed += "x";
    s().Send("x" + std::string(key));
    ASSERT_TRUE(InputShows(typed)) << s().Screen();
  }
}

}  // namespace
}  // namespace vhtool::e2e
