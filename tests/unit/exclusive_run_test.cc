#include "pages/exclusive_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "exec/output_channel.h"
#include "menu_on_memory_screen.h"
#include "pages/pages.h"

namespace vhtool {
namespace {

// A menu whose runs are recorded in `records`, on a stack of this test process alone.
class ExclusiveRunTest : public MenuOnMemoryScreen {
 protected:
  ExclusiveRunTest() : stack("exclusive-run-" + std::to_string(::getpid())) {
    menu().Title = "Root";
    RunUser user;
    user.login = "alice";
    user.terminal = "/dev/pts/1";
    const AuditLog audit(
        [this](const std::string& line) -> ErrorValue {
          records.push_back(line);
          return std::nullopt;
        },
        user, stack);
    context->pages->run.Configure({audit, "", {}, stack});
  }

  // Runs an entry holding `name` whose command counts its runs in `ran`.
  Option Run(const std::string& name) {
    Option option = Entry("Upgrade");
    option.Cli = "upgrade";
    option.Fail = "Busy.";
    option.Success = "Upgraded.";
    *option.Exclusive = name;
    option.Run->Execute = [this](Option&, OutputChannel& output) {
      ++ran;
      output.Close();
    };
    menu().RunCommand(option);
    return option;
  }

  const std::string stack;
  std::vector<std::string> records;
  int ran = 0;
};

TEST_F(ExclusiveRunTest, ARunOfAHeldNameDoesNotStartAndIsRecordedAsInUse) {
  ExclusiveClaim elsewhere = ClaimExclusive(stack, "upgrade");
  ASSERT_TRUE(elsewhere.hold.Holds());

  const Option refused = Run("upgrade");
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(refused.Run->Error);
  EXPECT_EQ(refused.Run->Ended.status, "");
  const std::optional<ExclusiveHolder> holder = ClaimExclusive(stack, "upgrade").heldBy;
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->pid, ::getpid());
  std::string expected = "  Busy. Error ocurred:";
  expected += InUseText(*holder);
  EXPECT_EQ(Text(2), expected);
  EXPECT_EQ(Text(23), "  Press ESC to go back");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].starts_with("event=run-start user=alice")) << records[0];
  EXPECT_TRUE(records[1].starts_with("event=run-end user=alice")) << records[1];
  EXPECT_TRUE(records[1].ends_with(" outcome=\"not started: in use\" seconds=0.000")) << records[1];

  // Another name is free, and so is this one once its holder lets go.
  EXPECT_EQ(Run("other").Run->Error, std::nullopt);
  EXPECT_EQ(ran, 1);
  elsewhere.hold.Release();
  EXPECT_EQ(Run("upgrade").Run->Error, std::nullopt);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(Text(2), "  Upgraded.");
  // The name is free again once the run is over.
  EXPECT_TRUE(ClaimExclusive(stack, "upgrade").hold.Holds());
}

TEST_F(ExclusiveRunTest, AnEntryWithoutANameHoldsNothing) {
  Option option = Entry("Plain");
  std::optional<ExclusiveHold> hold = HoldForRun(menu(), option);
  ASSERT_TRUE(hold);
  EXPECT_FALSE(hold->Holds());
  EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace vhtool
