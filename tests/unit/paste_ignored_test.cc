// A paste on a page that reads no text: whatever it holds, it answers nothing, opens nothing and
// leaves the page as it was drawn.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exec/output_channel.h"
#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

class PasteIgnoredTest : public MenuOnMemoryScreen {
 protected:
  PasteIgnoredTest() { menu().Title = "Root"; }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < 24; ++y) rows.push_back(screen->Row(y));
    return rows;
  }

  // An entry that counts its runs, with `args`.
  Option Counted(SharedList<Argument> args = {}) {
    Option option = Entry("Restart");
    option.Cli = "true";
    option.PrintOut = true;
    option.Args = std::move(args);
    option.Run->Execute = [this](Option&, OutputChannel& output) {
      ++runs;
      output.Send("done\n");
      output.Close();
    };
    return option;
  }

  int runs = 0;
};

TEST_F(PasteIgnoredTest, NothingHappensOnPagesWithoutAnInputLine) {
  Argument yesNo;
  yesNo.Name = "--force";
  yesNo.Title = "Force?";
  yesNo.IsBoolean = true;
  struct Case {
    std::string page;
    std::function<void()> open;
    NextLoop first;
    Page shown;
  };
  const Case cases[] = {
      {"menu",
       [&] {
         menu().Options = SharedList<Option>{Counted(), Entry("Other")};
         menu().PrintMenu();
       },
       NextLoop::kNavigation, Page::kMenu},
      {"yes/no prompt",
       [&] {
         menu().Options = SharedList<Option>{Counted(SharedList<Argument>{yesNo})};
         menu().argIndex = 0;
         menu().ShowOption();
       },
       NextLoop::kInput, Page::kPrompt},
      {"result",
       [&] {
         menu().Options = SharedList<Option>{Counted()};
         menu().RunCommand(menu().Options[0]);
         runs = 0;
       },
       NextLoop::kInput, Page::kResult},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    menu().Cursor = 0;
    c.open();
    ASSERT_EQ(context->page, c.shown);
    const std::vector<std::string> before = Rows();
    for (const char* paste : {"\r", "y", "yesterday\r", "/x\r", "\x1b", "n"}) {
      screen->InjectPaste(paste);
    }
    RunLoops(menu(), c.first);
    EXPECT_EQ(context->page, c.shown);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(runs, 0);
  }
}

}  // namespace
}  // namespace vhtool
