// Secret answers: each reaches the command it was given for and nothing else, and while the tool
// holds one, no core image of it is written.

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// "Login" gets a secret in PW; "Env" runs the same probe without any answer. Both show what the
// probe saw of PW.
const std::string kMenu = R"([
  {"Title": "Login", "Cli": )" +
                          Json(Probe()) +
                          R"(, "PrintOut": true, "Success": "Logged in.",
   "Args": [{"Title": "Password", "Envar": "PW", "Secret": true}]},
  {"Title": "Env", "Cli": )" +
                          Json(Probe()) +
                          R"(, "PrintOut": true, "Success": "Seen."}
])";

class SecretAnswerTest : public ToolTest {
 protected:
  void Start() {
    SessionOptions options = ToolOptions(fixture_);
    options.env["PROBE_ENV"] = "PW";
    StartTool(kMenu, options);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Login"); })) << s().Screen();
  }

  // Opens Login and types `secret` on its prompt, without taking it.
  void TypeSecret(std::string_view secret) {
    TerminalSession& session = s();
    session.Press(Key::kEnter);
    ASSERT_TRUE(session.WaitForText("Password:")) << session.Screen();
    session.Type(secret);
    const std::string stars = std::string(secret.size(), '*') + std::string(kBlock);
    ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, stars).has_value(); }))
        << session.Screen();
  }

  // Runs the entry under the cursor, from the root menu, and waits for its result page.
  void WaitForResult(std::string_view description) {
    TerminalSession& session = s();
    ASSERT_TRUE(session.WaitFor([&] {
      return FindLine(session, description).has_value() &&
             TrimmedRow(session, session.Rows() - 1) == ResultBar();
    })) << session.Screen();
  }
};

TEST_F(SecretAnswerTest, ReachesItsOwnCommandAndNoLaterOne) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& session = s();
  ASSERT_NO_FATAL_FAILURE(TypeSecret("hunter2"));
  session.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForResult("Logged in."));
  EXPECT_TRUE(FindLine(session, "env:PW=hunter2").has_value()) << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "Login"); }))
      << session.Screen();
  session.Press(Key::kDown);
  ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "Env"); }))
      << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForResult("Seen."));
  EXPECT_TRUE(FindLine(session, "env:PW unset").has_value()) << session.Screen();
}

// Raises the limit of core images to the hard limit for the tools started meanwhile.
class CoreImagesAllowed {
 public:
  CoreImagesAllowed() {
    ::getrlimit(RLIMIT_CORE, &saved_);
    rlimit raised = saved_;
    raised.rlim_cur = raised.rlim_max;
    allowed_ = raised.rlim_max != 0 && ::setrlimit(RLIMIT_CORE, &raised) == 0;
  }
  ~CoreImagesAllowed() { ::setrlimit(RLIMIT_CORE, &saved_); }
  CoreImagesAllowed(const CoreImagesAllowed&) = delete;
  CoreImagesAllowed& operator=(const CoreImagesAllowed&) = delete;

  bool allowed() const { return allowed_; }

 private:
  rlimit saved_{};
  bool allowed_ = false;
};

// Whether a core image was written in `dir`, as "core" or "core.PID".
bool HoldsCoreImage(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("core")) return true;
  }
  return false;
}

// Whether a tool that holds no secret leaves a core image in its working directory when SIGQUIT
// ends it, as any program does: only then can the absence of one mean anything.
bool CoreImagesAreWrittenHere() {
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(kMenu);
  TerminalSession session(ToolOptions(fixture));
  if (!session.WaitFor([&] { return RootMenuWithCursorOn(session, "Login"); })) return false;
  if (::kill(session.Pid(), SIGQUIT) != 0) return false;
  return session.WaitForExit() == 128 + SIGQUIT && HoldsCoreImage(fixture.Dir());
}

// When the tool gets SIGQUIT: with a secret typed on its prompt, or after the secret's run.
struct DumpCase {
  std::string name;
  bool run;
};

void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }

class SecretDumpTest : public SecretAnswerTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(SecretDumpTest, NoCoreImageOnceASecretIsHeld) {
  CoreImagesAllowed cores;
  if (!cores.allowed()) GTEST_SKIP() << "core images are not allowed here";
  if (!CoreImagesAreWrittenHere()) GTEST_SKIP() << "no core image is written here";
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& session = s();
  ASSERT_NO_FATAL_FAILURE(TypeSecret("hunter2"));
  if (GetParam().run) {
    session.Press(Key::kEnter);
    ASSERT_NO_FATAL_FAILURE(WaitForResult("Logged in."));
  }
  ASSERT_EQ(::kill(session.Pid(), SIGQUIT), 0);
  ASSERT_EQ(session.WaitForExit(), 128 + SIGQUIT) << session.Screen();
  EXPECT_FALSE(HoldsCoreImage(fixture_.Dir()));
}

INSTANTIATE_TEST_SUITE_P(Secret, SecretDumpTest,
                         ::testing::Values(DumpCase{"SecretTyped", false},
                                           DumpCase{"SecretRun", true}),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace vhtool::e2e
