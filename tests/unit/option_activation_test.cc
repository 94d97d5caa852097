#include "pages/option_activation.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

Argument ValueArgument(std::string name, bool multiple = false) {
  Argument argument;
  argument.Name = std::move(name);
  argument.Title = "Question";
  argument.Description = "Explanation";
  argument.Multiple = multiple;
  return argument;
}

class ActivationTest : public MenuOnMemoryScreen {
 protected:
  ActivationTest() { menu().Title = "Root"; }

  // Runs the loops over the queued events, beginning with Enter on the option under the cursor;
  // they end when the events run out.
  void Activate() { RunLoops(menu()); }
};

// An argument without a Name puts its values alone on the command line; its prompt is titled by
// its question instead, and by nothing when that is empty too, so the title never dangles.
TEST_F(ActivationTest, PromptTitleEndsWithTheNameOrElseTheQuestion) {
  struct Case {
    std::string name;
    std::string question;
    std::string title;
  };
  const Case cases[] = {
      {"--zone", "Time zone", "Root > Time > --zone"},
      {"", "Time zone", "Root > Time > Time zone"},
      {"", "", "Root > Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Option option = Entry("Time");
    Argument argument = ValueArgument(c.name);
    argument.Title = c.question;
    option.Args = SharedList<Argument>{argument};
    menu().Options = SharedList<Option>{option};
    menu().Cursor = 0;
    menu().argIndex = 0;
    menu().ShowOption();
    EXPECT_EQ(Text(0), "  " + c.title);
  }
}

TEST_F(ActivationTest, ShowOptionDecidesByContentAndArgumentIndex) {
  Option submenu = Entry("Sub");
  submenu.SubOptions = SharedList<Option>{Entry("Inner")};
  submenu.Args = SharedList<Argument>{ValueArgument("--never")};
  Option emptySubOptions = Entry("Empty");
  emptySubOptions.SubOptions = SharedList<Option>(std::vector<Option>{});
  Option withArgument = Entry("Ask");
  withArgument.Args = SharedList<Argument>{ValueArgument("--name")};

  struct Case {
    Option option;
    int argIndex;
    std::string title;
  };
  const Case cases[] = {
      {submenu, 0, "Root > Sub"},            // sub-options win over arguments
      {emptySubOptions, 0, "Root > Empty"},  // an empty list is no sub-menu
      {withArgument, 0, "Root > Ask > --name"},
      {withArgument, 1, "Root > Ask"},  // every argument answered: the option page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    context->arrayMenu.clear();
    menu().Title = "Root";
    menu().enableScape = false;
    menu().Options = SharedList<Option>{c.option};
    menu().Cursor = 0;
    menu().argIndex = c.argIndex;
    menu().ShowOption();
    EXPECT_EQ(Text(0), "  " + c.title);
  }
}

TEST_F(ActivationTest, DescentSharesTheSubOptionsAndTheStackKeepsTheParent) {
  Option submenu = Entry("Tools");
  submenu.Description = "Handy tools";
  Option toggle = Entry("Verbose");
  toggle.Optional = true;
  submenu.SubOptions = SharedList<Option>{toggle};
  menu().Options = SharedList<Option>{Entry("First"), submenu};
  menu().Description = "Banner";
  menu().Cursor = 1;

  menu().ShowOption();
  ASSERT_EQ(context->arrayMenu.size(), 1u);
  EXPECT_EQ(context->arrayMenu.back().Cursor, 1);
  EXPECT_EQ(context->arrayMenu.back().Title, "Root");
  EXPECT_EQ(menu().Title, "Root > Tools");
  EXPECT_EQ(menu().Description, "Handy tools");
  EXPECT_EQ(menu().Cursor, 0);
  EXPECT_TRUE(menu().enableScape);
  // The page lists the tree's own entries, not copies of them.
  EXPECT_EQ(&menu().Options[0], &context->arrayMenu.back().Options[1].SubOptions[0]);
  EXPECT_EQ(Text(23), "  Press ESC to go back");

  menu().SelectToggle();
  EXPECT_EQ(LeaveSubMenu(menu()), NextLoop::kNavigation);
  EXPECT_TRUE(context->arrayMenu.empty());
  EXPECT_EQ(menu().Title, "Root");
  EXPECT_EQ(menu().Cursor, 1);
  EXPECT_FALSE(menu().enableScape);
  EXPECT_TRUE(menu().Options[1].SubOptions[0].Selected);
}

TEST_F(ActivationTest, PromptPagesShowQuestionDescriptionBarAndInputLine) {
  Option option = Entry("Resolve");
  option.Description = "Looks a name up.";
  Argument yesNo = ValueArgument("-a");
  yesNo.IsBoolean = true;
  option.Args = SharedList<Argument>{ValueArgument("ahosts"), ValueArgument("-e", true), yesNo};
  menu().Options = SharedList<Option>{option};

  struct Case {
    int argIndex;
    std::string title;
    std::string bar;
    std::string input;
  };
  const Case cases[] = {
      {0, "Root > Resolve > ahosts",
       "Type your answer and press ENTER to continue, or ESC to cancel", "\u2588"},
      {1, "Root > Resolve > -e",
       "Type your answer and press ENTER to continue, or ESC to cancel. Set an empty", "\u2588"},
      {2, "Root > Resolve > -a", "Press Y for yes or N for No, ESC to cancel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    menu().argIndex = c.argIndex;
    menu().ShowOption();
    EXPECT_EQ(Text(0), "  " + c.title);
    EXPECT_EQ(Text(2), "  Looks a name up.");
    EXPECT_EQ(Text(4), "  Question:");
    EXPECT_EQ(Text(5), "  Explanation");
    EXPECT_EQ(Text(6), c.input.empty() ? "" : "  " + c.input);
    EXPECT_EQ(Text(23), "  " + c.bar);
    if (!c.input.empty()) {
      EXPECT_EQ(screen->StyleAt(2, 6), styleInput);
    }
  }
}

TEST_F(ActivationTest, AnswersLandInTheMenuTreeInTheOrderTyped) {
  Argument yesNo = ValueArgument("-v");
  yesNo.IsBoolean = true;
  Option option = Entry("Search");
  option.Args = SharedList<Argument>{ValueArgument("-e", true), ValueArgument("--"), yesNo};
  menu().Options = SharedList<Option>{option};

  screen->QueueKey(KeyCode::kEnter);  // activation
  screen->QueueKey(KeyCode::kEnter);  // refused: no value yet
  screen->QueueRunes(U"ab");
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueRunes(U"c");
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueKey(KeyCode::kEnter);  // an empty answer ends the list
  screen->QueueKey(KeyCode::kEnter);  // refused: one value is required
  screen->QueueRunes(U"xz");
  screen->QueueKey(KeyCode::kBackspace);
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueRunes(U"qY");
  Activate();

  const SharedList<Argument>& args = menu().Options[0].Args;
  EXPECT_EQ(args[0].Value, (std::vector<std::string>{"ab", "c"}));
  EXPECT_EQ(args[1].Value, (std::vector<std::string>{"x"}));
  EXPECT_TRUE(args[2].Valuebool);
  EXPECT_EQ(menu().argIndex, 3);
  EXPECT_EQ(Text(0), "  Root > Search");  // the option page after the last answer
}

TEST_F(ActivationTest, EveryActivationStartsFromTheAnswersOfTheMenuDefinition) {
  Argument preset = ValueArgument("--host");
  preset.Value = {"localhost"};
  Argument yesNo = ValueArgument("-a");
  yesNo.IsBoolean = true;
  yesNo.Valuebool = true;
  Option option = Entry("Ping");
  option.Args = SharedList<Argument>{preset, yesNo};
  menu().Options = SharedList<Option>{option};

  screen->QueueKey(KeyCode::kEnter);
  screen->QueueRunes(U"example");
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueRunes(U"n");
  Activate();
  const SharedList<Argument>& args = menu().Options[0].Args;
  EXPECT_EQ(args[0].Value, (std::vector<std::string>{"localhost", "example"}));
  EXPECT_FALSE(args[1].Valuebool);

  screen->QueueKey(KeyCode::kEnter);
  screen->QueueRunes(U"other");
  screen->QueueKey(KeyCode::kEscape);  // left before the end: nothing of it stays either
  Activate();
  EXPECT_EQ(args[0].Value, (std::vector<std::string>{"localhost"}));
  EXPECT_TRUE(args[1].Valuebool);
}

TEST_F(ActivationTest, EscapeAndEnterOnTheOptionPageReturnToTheMenu) {
  menu().Options = SharedList<Option>{Entry("First"), Entry("Second")};
  menu().Cursor = 1;
  for (KeyCode key : {KeyCode::kEscape, KeyCode::kEnter}) {
    // Keys typed while the command runs are dropped, so those for the page come once it is up.
    screen->QueueKey(KeyCode::kEnter);
    Activate();
    ASSERT_EQ(Text(0), "  Root > Second");
    screen->QueueRunes(U"x");
    screen->QueueKey(KeyCode::kBackspace2);
    screen->QueueKey(key);
    screen->QueueKey(KeyCode::kDown);  // read by the navigation loop that takes over
    // The page's own loop reads on, then the loops follow it.
    RunLoops(menu(), NextLoop::kInput);
    EXPECT_EQ(Text(0), "  Root");
    EXPECT_EQ(menu().Cursor, 0);
    menu().Cursor = 1;
  }
}

TEST_F(ActivationTest, CursorOutsideTheOptionsIsReportedAfterTheScreenIsGivenBack) {
  menu().Cursor = 3;
  menu().ShowOption();
  EXPECT_EQ(context->deferredReports, (std::vector<std::string>{"Cursor exceed array"}));
  ::testing::internal::CaptureStdout();
  menu().Quit();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Cursor exceed array\n");
  EXPECT_TRUE(screen->finished());
}

}  // namespace
}  // namespace vhtool
