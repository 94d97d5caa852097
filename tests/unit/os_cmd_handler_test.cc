#include "exec/os_cmd_handler.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "argument_builders.h"
#include "base/environment.h"
#include "base/signals.h"
#include "exec/process.h"
#include "receive_next.h"

namespace vhtool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::AnyOf;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// A limit for waits that normally end at once; it is reached only when something hangs.
constexpr auto kPatience = 60s;
// Serves as two bounds: the longest single string received and the amount of standard error that
// is kept.
constexpr std::size_t kReadLimit = 64 * 1024;

// The build supplies this path. The probe prints one "arg:" line for each argument, so the
// expectations can show word boundaries and empty words.
const std::string kProbe = VHTOOL_PROBE;

// Every variable a test may change, restored afterwards.
constexpr const char* kTouchedVariables[] = {"PATH",
                                             "PROBE_ENV",
                                             "PROBE_STDIN",
                                             "PROBE_BYTES",
                                             "PROBE_STDERR",
                                             "PROBE_SIGNAL",
                                             "PROBE_EXIT",
                                             "VHTOOL_TEST_SET",
                                             "VHTOOL_TEST_FLAG",
                                             "VHTOOL_TEST_GONE",
                                             "VHTOOL_TEST_KEEP"};

// The "=" belongs to the prefix, so looking up VHTOOL_TEST_SET does not match a longer name that
// begins with it. An unset variable gives nullopt and an empty one an empty string, a difference
// the restore in TearDown depends on.
std::optional<std::string> Lookup(const char* name) {
  for (const std::string& entry : EnvironmentSnapshot()) {
    const std::string prefix = std::string(name) + "=";
    if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
  }
  return std::nullopt;
}

// Lists the numbers under /proc/self/fd. SetUp and TearDown compare two such sets, so a leaked
// descriptor shows up as an extra number.
std::set<std::string> OpenDescriptors() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    names.insert(entry.path().filename().string());
  }
  // The iteration's own descriptor is closed again; its number may show up either way.
  return names;
}

Option Command(std::string cli, std::vector<Argument> arguments = {}) {
  Option option;
  option.Cli = std::move(cli);
  option.Args = SharedList<Argument>(std::move(arguments));
  return option;
}

struct Outcome {
  // Stays false when the handler did not return within kPatience; the other fields then keep their
  // defaults.
  bool handler_returned = false;
  // True when the receiver saw the end of the channel, or when it had been given a limit after
  // which it closes the channel itself.
  bool channel_closed = false;
  std::vector<std::string> strings;
  ErrorValue error;
  std::string errors;  // what the handler kept of the child's standard error

  std::string Joined() const {
    std::string all;
    for (const std::string& text : strings) all += text;
    return all;
  }
};

// What the receiver does on a string it received, before it receives on.
using Reaction = std::function<void(const std::string& text, OutputChannel& channel)>;

// Runs the handler on its own thread while another one receives, as the run orchestration does.
// After `receive_limit` strings the receiver closes the channel and goes away; after
// `cancel_after` strings it asks for a cancel and receives on; `react` sees every string.
Outcome RunHandler(Option option, std::size_t receive_limit = SIZE_MAX,
                   std::size_t cancel_after = SIZE_MAX, Reaction react = nullptr) {
  struct Shared {
    Option option;
    OutputChannel channel;
    std::vector<std::string> strings;
    bool saw_close = false;
    std::promise<void> handler_done;
    std::promise<void> receiver_done;
  };
  auto shared = std::make_shared<Shared>();
  shared->option = std::move(option);
  std::future<void> handler_done = shared->handler_done.get_future();
  std::future<void> receiver_done = shared->receiver_done.get_future();
  std::thread receiver([shared, receive_limit, cancel_after, react] {
    for (;;) {
      if (shared->strings.size() == receive_limit) {
        shared->channel.Close();
        break;
      }
      if (shared->strings.size() == cancel_after) shared->channel.Cancel();
      std::optional<std::string> text = ReceiveNext(shared->channel);
      if (!text) {
        shared->saw_close = true;
        break;
      }
      if (react) react(*text, shared->channel);
      shared->strings.push_back(std::move(*text));
    }
    shared->receiver_done.set_value();
  });
  std::thread handler([shared] {
    OSCmdHandler(shared->option, shared->channel);
    shared->handler_done.set_value();
  });

  Outcome outcome;
  if (handler_done.wait_for(kPatience) != std::future_status::ready) {
    // Leave the stuck threads with what they share; the test has failed anyway.
    shared->channel.Close();
    handler.detach();
    receiver.detach();
    return outcome;
  }
  handler.join();
  outcome.handler_returned = true;
  if (receiver_done.wait_for(kPatience) != std::future_status::ready) {
    shared->channel.Close();
  }
  receiver.join();
  outcome.channel_closed = shared->saw_close || receive_limit != SIZE_MAX;
  outcome.strings = std::move(shared->strings);
  outcome.error = shared->option.Run->Error;
  outcome.errors = shared->option.Run->bufferErr;
  return outcome;
}

// Points one of the tool's standard descriptors elsewhere for the life of the object.
class Redirect {
 public:
  // The saved copy is close-on-exec, so children do not inherit it. The descriptor dup2 puts at
  // the target lacks that flag, so a child can inherit it like any standard stream.
  Redirect(int target, int replacement) : target_(target) {
    saved_ = ::fcntl(target, F_DUPFD_CLOEXEC, 0);
    ::dup2(replacement, target);
  }
  ~Redirect() {
    ::dup2(saved_, target_);
    ::close(saved_);
  }
  // A copy would restore the target and close the saved descriptor a second time.
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int target_;
  int saved_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each test runs in a fresh working directory with the probe's controls cleared, and must leave
// no child and no descriptor behind.
class OSCmdHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The command line is cut at spaces, so a space in the probe's path would make a different
    // program word and mislead nearly every test.
    ASSERT_EQ(kProbe.find(' '), std::string::npos) << "the probe's path is split at spaces";
    // Saved in the order of kTouchedVariables; TearDown pairs the two by index.
    for (const char* name : kTouchedVariables) saved_.push_back(Lookup(name));
    for (const char* name : kTouchedVariables) {
      // PATH keeps its value because the scripts need it to find programs such as sleep.
      if (std::string(name) != "PATH") UnsetVariable(name);
    }
    std::string pattern = (fs::temp_directory_path() / "vhtool-exec-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and the real name
    // is read from there afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    // Taken last, so that nothing SetUp opens on the way is counted.
    descriptors_ = OpenDescriptors();
  }

  void TearDown() override {
    int status = 0;
    errno = 0;
    // Only -1 with ECHILD means that there is no child at all: 0 would be one still running, and a
    // pid one that had ended without being reaped.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left behind";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(OpenDescriptors(), descriptors_);
    // The process has to leave the directory before it is removed.
    fs::current_path(old_cwd_);
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal cannot stop the
    // variables below from being restored.
    fs::remove_all(dir_, ignored);
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        SetVariable(kTouchedVariables[i], *saved_[i]);
      } else {
        UnsetVariable(kTouchedVariables[i]);
      }
    }
  }

  std::string Path(const std::string& relative) const { return (dir_ / relative).string(); }

  // The temporary stream is closed at the end of its statement. A script or program still open for
  // writing could not be executed on Linux ("text file busy").
  void WriteFile(const std::string& relative, const std::string& content, fs::perms perms) {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << content;
    fs::permissions(dir_ / relative, perms);
  }

  // For runs that send nothing, whether they fail to start or end silently; the channel must be
  // closed even then, or a receiver would wait forever.
  void ExpectNoOutputAndClosed(const Outcome& outcome) {
    EXPECT_TRUE(outcome.handler_returned);
    EXPECT_TRUE(outcome.channel_closed);
    EXPECT_THAT(outcome.strings, IsEmpty());
  }

  fs::path dir_;

 private:
  fs::path old_cwd_;
  std::vector<std::optional<std::string>> saved_;
  std::set<std::string> descriptors_;
};

TEST_F(OSCmdHandlerTest, PassesEveryWordExactlyAsBuilt) {
  // The command line is cut at each single space and nothing else is special: the double space
  // after "one" gives an empty word, the trailing space another, and the quotes stay in their
  // words. A value follows its argument's name, once per value; without a name it stands alone.
  // Neither the nameless yes nor the answer no adds a word.
  Outcome outcome =
      RunHandler(Command(kProbe + " one  \"two three\" $(touch pwned) ; touch pwned ",
                         {Values("--name", {"$(touch pwned)", "; touch pwned"}), Flag("", true),
                          Flag("--no", false), Values("", {"*", "a b"})}));
  EXPECT_TRUE(outcome.handler_returned);
  EXPECT_TRUE(outcome.channel_closed);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(),
            "arg:one\narg:\narg:\"two\narg:three\"\narg:$(touch\narg:pwned)\narg:;\narg:touch\n"
            "arg:pwned\narg:\n"
            "arg:--name\narg:$(touch pwned)\narg:--name\narg:; touch pwned\n"
            "arg:*\narg:a b\n");
  // A shell would have run the touch and left this file.
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(OSCmdHandlerTest, ClearsAnEarlierErrorAndSendsNothingForSilentSuccess) {
  Option option = Command(kProbe);
  option.Run->Error = "stale";
  Outcome outcome = RunHandler(option);
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, std::nullopt);
}

// The answers' variables reach their own command only: the tool's environment stays as it was,
// for later commands and for every other thread that reads it meanwhile.
TEST_F(OSCmdHandlerTest, EnvironmentChangesReachOnlyTheirChild) {
  SetVariable("PROBE_ENV", "VHTOOL_TEST_SET,VHTOOL_TEST_FLAG,VHTOOL_TEST_GONE,VHTOOL_TEST_KEEP");
  SetVariable("VHTOOL_TEST_GONE", "present");
  SetVariable("VHTOOL_TEST_KEEP", "inherited");
  const std::vector<std::string> before = EnvironmentSnapshot();

  Outcome first =
      RunHandler(Command(kProbe, {Values("--ignored", {"first", "second"}, "VHTOOL_TEST_SET"),
                                  Flag("--ignored", true, "VHTOOL_TEST_FLAG"),
                                  Flag("--ignored", false, "VHTOOL_TEST_GONE")}));
  EXPECT_EQ(first.error, std::nullopt);
  EXPECT_EQ(first.Joined(),
            "env:VHTOOL_TEST_SET=first\nenv:VHTOOL_TEST_FLAG=true\nenv:VHTOOL_TEST_GONE unset\n"
            "env:VHTOOL_TEST_KEEP=inherited\n");
  EXPECT_EQ(EnvironmentSnapshot(), before);

  Outcome second = RunHandler(Command(kProbe));
  EXPECT_EQ(second.Joined(),
            "env:VHTOOL_TEST_SET unset\nenv:VHTOOL_TEST_FLAG unset\nenv:VHTOOL_TEST_GONE=present\n"
            "env:VHTOOL_TEST_KEEP=inherited\n");

  // The same holds for a command run on the terminal.
  const std::string captured = Path("stdout.txt");
  ErrorValue attached;
  {
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    Redirect redirect(STDOUT_FILENO, file);
    ::close(file);
    attached = RunAttached(kProbe, SharedList<Argument>({Values("", {"x"}, "VHTOOL_TEST_SET"),
                                                         Flag("", false, "VHTOOL_TEST_KEEP")}));
  }
  EXPECT_EQ(attached, std::nullopt);
  EXPECT_EQ(ReadAll(captured),
            "env:VHTOOL_TEST_SET=x\nenv:VHTOOL_TEST_FLAG unset\nenv:VHTOOL_TEST_GONE=present\n"
            "env:VHTOOL_TEST_KEEP unset\n");
  EXPECT_EQ(EnvironmentSnapshot(), before);
}

// A PATH given through an answer is where the command's program is looked for, as the command
// itself would look for one.
TEST_F(OSCmdHandlerTest, PathSetByAnAnswerFindsTheProgram) {
  fs::create_directories(dir_ / "bin");
  fs::create_symlink(kProbe, dir_ / "bin" / "vhprobe");
  SetVariable("PATH", Path("missing"));
  SetVariable("PROBE_ENV", "PATH");
  Outcome outcome = RunHandler(Command("vhprobe found", {Values("", {Path("bin")}, "PATH")}));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(), "arg:found\nenv:PATH=" + Path("bin") + "\n");
  const std::string captured = Path("stdout.txt");
  ErrorValue attached;
  {
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    Redirect redirect(STDOUT_FILENO, file);
    ::close(file);
    attached =
        RunAttached("vhprobe again", SharedList<Argument>({Values("", {Path("bin")}, "PATH")}));
  }
  EXPECT_EQ(attached, std::nullopt);
  EXPECT_EQ(ReadAll(captured), "arg:again\nenv:PATH=" + Path("bin") + "\n");
  // The tool's own PATH did not change: without the answer, nothing is found.
  Outcome without = RunHandler(Command("vhprobe lost"));
  EXPECT_EQ(without.error, "exec: \"vhprobe\": executable file not found in $PATH");
}

TEST_F(OSCmdHandlerTest, KeepsTheChildsErrorOutputApartFromItsOutput) {
  SetVariable("PROBE_STDERR", "stderr-marker\n");
  const std::string captured = Path("stderr.txt");
  Outcome outcome;
  {
    // Stands in for the tool's own standard error, so anything that leaks past the handler lands
    // in a file the test can read.
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    Redirect redirect(STDERR_FILENO, file);
    ::close(file);
    // The exit status is passed as a variable argument, which also shows that the error text and
    // the kept output survive a failed run.
    outcome = RunHandler(Command(kProbe + " out", {Values("", {"2"}, "PROBE_EXIT")}));
  }
  EXPECT_EQ(outcome.error, "exit status 2");
  EXPECT_EQ(outcome.Joined(), "arg:out\n");
  EXPECT_EQ(outcome.errors, "stderr-marker\n");
  EXPECT_THAT(ReadAll(captured), Not(HasSubstr("stderr-marker"))) << "it never reaches the tool's";
}

TEST_F(OSCmdHandlerTest, KeepsOnlyTheEndOfALongErrorOutput) {
  // 200 000 bytes of numbered lines on standard error, then a last line.
  WriteFile("noisy.sh",
            "#!/bin/sh\n"
            "i=0; while [ $i -lt 20000 ]; do echo \"line $i ..\" >&2; i=$((i+1)); done\n"
            "echo the-reason >&2\n",
            fs::perms::owner_all);
  Outcome outcome = RunHandler(Command(Path("noisy.sh")));
  EXPECT_EQ(outcome.error, std::nullopt);
  // The script writes far more than the limit, so exactly kReadLimit bytes have to remain, and the
  // reason at the very end must be among them.
  ASSERT_EQ(outcome.errors.size(), kReadLimit);
  EXPECT_TRUE(outcome.errors.ends_with("line 19999 ..\nthe-reason\n"));
}

TEST_F(OSCmdHandlerTest, GivesTheChildAnEmptyStandardInput) {
  SetVariable("PROBE_STDIN", "1");
  Outcome outcome;
  {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Three bytes wait on the tool's standard input and the write end is closed. A child that
    // inherited it would report 3 instead of blocking, so the expected 0 proves that it got
    // another input.
    ASSERT_EQ(::write(fds[1], "abc", 3), 3);
    ::close(fds[1]);
    Redirect redirect(STDIN_FILENO, fds[0]);
    ::close(fds[0]);
    outcome = RunHandler(Command(kProbe));
  }
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(), "stdin:0\n");
}

TEST_F(OSCmdHandlerTest, ProgramNotFoundInPath) {
  // PATH holds only the empty test directory, so the search is certain to fail.
  SetVariable("PATH", dir_.string());
  Outcome outcome = RunHandler(Command("vhtool-no-such-program --flag"));
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "exec: \"vhtool-no-such-program\": executable file not found in $PATH");
}

TEST_F(OSCmdHandlerTest, EmptyProgramWordIsNotFound) {
  // An empty line and one that starts with a space both have an empty first word; the probe's path
  // after the space is only an argument.
  for (const std::string& cli : {std::string(), " " + kProbe}) {
    Outcome outcome = RunHandler(Command(cli));
    ExpectNoOutputAndClosed(outcome);
    EXPECT_EQ(outcome.error, "exec: \"\": executable file not found in $PATH") << cli;
  }
}

TEST_F(OSCmdHandlerTest, PathThatNamesNoFile) {
  // A program word with a slash is not searched for in PATH, so the failure comes from starting it
  // and reads "fork/exec" instead of "exec:".
  Outcome outcome = RunHandler(Command(Path("missing") + " arg"));
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "fork/exec " + Path("missing") + ": no such file or directory");
}

TEST_F(OSCmdHandlerTest, FileWithoutExecuteBit) {
  // The content is that of the working probe, so the missing permission is the only reason for the
  // failure.
  WriteFile("plain", ReadAll(kProbe), fs::perms::owner_read | fs::perms::owner_write);
  Outcome outcome = RunHandler(Command(Path("plain")));
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "fork/exec " + Path("plain") + ": permission denied");
}

TEST_F(OSCmdHandlerTest, ExecutableFileInNoKnownFormat) {
  // The execute bit is set but there is no "#!" line or program header. A start through execvp
  // would hand such a file to the shell, and the expected error rules that out.
  WriteFile("garbage", "not a program\n", fs::perms::owner_all);
  Outcome outcome = RunHandler(Command(Path("garbage")));
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "fork/exec " + Path("garbage") + ": exec format error");
}

TEST_F(OSCmdHandlerTest, PathSearchSkipsWhatCannotRunAndTakesTheFirstProgram) {
  // Each entry tests one rule: "missing" does not exist, "a" has a directory of that name, "b" a
  // file without the execute bit, "c" the probe, and "d" a runnable script that would fail with
  // status 1 if the search went too far.
  fs::create_directories(dir_ / "a" / "vhprobe");
  WriteFile("b/vhprobe", "not runnable", fs::perms::owner_read);
  fs::create_directories(dir_ / "c");
  fs::create_symlink(kProbe, dir_ / "c" / "vhprobe");
  WriteFile("d/vhprobe", "#!/bin/false\n", fs::perms::owner_all);
  SetVariable("PATH", Path("missing") + ":" + Path("a") + ":" + Path("b") + ":" + Path("c") + ":" +
                          Path("d"));
  Outcome outcome = RunHandler(Command("vhprobe x"));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(), "arg:x\n");
}

// Only absolute directories are searched: an empty or relative entry would run whatever lies in
// the working directory under that name.
TEST_F(OSCmdHandlerTest, EmptyAndRelativePathEntriesAreSkipped) {
  fs::create_directories(dir_ / "bin");
  // The probe lies both in the working directory and in bin, so an empty or relative entry that
  // was searched would find it and print its argument.
  fs::create_symlink(kProbe, dir_ / "vhprobe");
  fs::create_symlink(kProbe, dir_ / "bin" / "vhprobe");
  for (const std::string& path : {std::string(":"), std::string(":") + Path("missing"),
                                  Path("missing") + ":", Path("missing") + "::" + Path("missing"),
                                  std::string("."), std::string("bin"), std::string("./bin:bin")}) {
    SetVariable("PATH", path);
    Outcome outcome = RunHandler(Command("vhprobe here"));
    ExpectNoOutputAndClosed(outcome);
    EXPECT_EQ(outcome.error, "exec: \"vhprobe\": executable file not found in $PATH") << path;
  }
  // The absolute entry after them is still found.
  SetVariable("PATH", ":bin:" + Path("bin"));
  Outcome outcome = RunHandler(Command("vhprobe here"));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(), "arg:here\n");
}

TEST_F(OSCmdHandlerTest, RelativePathIsTakenFromTheWorkingDirectory) {
  fs::create_directories(dir_ / "sub");
  fs::create_symlink(kProbe, dir_ / "sub" / "vhprobe");
  // PATH leads nowhere, so the run can succeed only because the slash in the word bypasses the
  // search.
  SetVariable("PATH", Path("missing"));
  Outcome outcome = RunHandler(Command("sub/vhprobe rel"));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.Joined(), "arg:rel\n");
}

TEST_F(OSCmdHandlerTest, ExitStatusIsReportedAfterTheOutput) {
  // The probe prints first and fails afterwards; its output has to arrive complete although the
  // run ends with an error.
  Outcome outcome = RunHandler(Command(kProbe + " out", {Values("", {"3"}, "PROBE_EXIT")}));
  EXPECT_TRUE(outcome.channel_closed);
  EXPECT_EQ(outcome.error, "exit status 3");
  EXPECT_EQ(outcome.Joined(), "arg:out\n");
}

TEST_F(OSCmdHandlerTest, KilledBySignal) {
  // The probe raises the signal against itself, so the run ends without an exit status and the
  // text names the signal instead.
  SetVariable("PROBE_SIGNAL", std::to_string(SIGKILL));
  Outcome outcome = RunHandler(Command(kProbe));
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "signal: killed");
}

TEST_F(OSCmdHandlerTest, SegmentationFault) {
  SetVariable("PROBE_SIGNAL", std::to_string(SIGSEGV));
  Outcome outcome = RunHandler(Command(kProbe));
  ExpectNoOutputAndClosed(outcome);
  // Whether a core image is written is the system's decision (a core pipe ignores the limit).
  EXPECT_THAT(outcome.error, testing::Optional(AnyOf("signal: segmentation fault",
                                                     "signal: segmentation fault (core dumped)")));
}

TEST_F(OSCmdHandlerTest, ChildGetsDefaultSignalsAndAnEmptyMask) {
  // An ignored signal and a blocked one both survive fork and exec unless they are reset. The
  // probe then raises each against itself; had it inherited either state, it would live on and the
  // expected error would be absent.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous_action = {};
  ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previous_action), 0);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGHUP);
  sigset_t previous_mask;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous_mask), 0);

  // The handler thread inherits the blocked signal from this one.
  SetVariable("PROBE_SIGNAL", std::to_string(SIGTERM));
  Outcome ignored = RunHandler(Command(kProbe));
  SetVariable("PROBE_SIGNAL", std::to_string(SIGHUP));
  Outcome blocked_signal = RunHandler(Command(kProbe));

  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  ::sigaction(SIGTERM, &previous_action, nullptr);
  // Checked only after the mask and the action are restored, so a failure cannot leave them
  // changed for later tests.
  EXPECT_EQ(ignored.error, "signal: terminated");
  EXPECT_EQ(blocked_signal.error, "signal: hangup");
}

TEST_F(OSCmdHandlerTest, LargeOutputArrivesCompleteAndInOrder) {
  constexpr std::size_t kBytes = 5'000'000;
  SetVariable("PROBE_BYTES", std::to_string(kBytes));
  Outcome outcome = RunHandler(Command(kProbe));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_TRUE(outcome.channel_closed);
  // At most 65536 bytes fit in one string, so 5000000 bytes need at least 77 of them.
  EXPECT_GT(outcome.strings.size(), 1u);
  for (const std::string& text : outcome.strings) {
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), kReadLimit);
  }
  const std::string all = outcome.Joined();
  ASSERT_EQ(all.size(), kBytes);
  // Mismatches are counted and checked once, since a check per byte could print millions of
  // failures.
  std::size_t misplaced = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Every hundredth byte is a line end: index 99 gives 100 % 100 == 0. A lost, repeated or
    // swapped piece generally shifts this pattern.
    if (all[i] != ((i + 1) % 100 == 0 ? '\n' : 'x')) ++misplaced;
  }
  EXPECT_EQ(misplaced, 0u);
}

TEST_F(OSCmdHandlerTest, ChildRunsToItsEndAfterTheReceiverLeaves) {
  SetVariable("PROBE_BYTES", "5000000");
  SetVariable("PROBE_EXIT", "4");
  // The receiver takes one string and closes the channel with most of the output still to come.
  // The handler has to go on reading, since otherwise the full pipe would block the child or a
  // closed one would kill it, and status 4 would never be reported.
  Outcome outcome = RunHandler(Command(kProbe), 1);
  EXPECT_TRUE(outcome.handler_returned);
  EXPECT_THAT(outcome.strings, SizeIs(1));
  EXPECT_EQ(outcome.error, "exit status 4");
}

// Whether a process is gone; a zombie that nobody reaps counts as gone.
bool Gone(pid_t pid) {
  // A stat file that cannot be opened or read means that the process no longer exists.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The program's name stands in parentheses and may itself hold spaces or parentheses, so the
  // last one is taken. In "12 (sleep) Z 1" the state letter follows two characters after it.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Polls because these processes are children of the command, not of the test, so waitpid cannot be
// used on them.
bool WaitUntilGone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!Gone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// An empty or missing file makes std::stol throw, which GoogleTest reports as a failure of the
// test.
pid_t ReadPid(const std::string& path) { return static_cast<pid_t>(std::stol(ReadAll(path))); }

struct CancelCase {
  std::string name;
  std::string script;  // writes the pid of a second process of its group to other.pid
  std::string error;
};

// A cancel stops the command with every process of its group: SIGTERM, then SIGKILL for one that
// ignores it, also once the command itself has ended. Only what was read so far is sent.
TEST_F(OSCmdHandlerTest, CancelStopsTheCommandsProcessGroup) {
  const CancelCase cases[] = {
      {"Terminated", "sleep 300 & echo $! > other.pid; echo ready; wait\n", "signal: terminated"},
      // An ignored signal stays ignored in the programs it starts, so the sleep ignores it too.
      {"KilledWhenTerminateIsIgnored",
       "trap '' TERM; sleep 300 & echo $! > other.pid; echo ready; wait\n", "signal: killed"},
      // The command ends at once; what it left in its group ignores SIGTERM (from before it says
      // it is ready), and is killed once the grace period is over.
      {"LeftoverIgnoringTerminateIsKilled",
       "sh -c 'trap \"\" TERM; echo $$ > other.pid; echo ready; exec sleep 300' &\nwait\n",
       "signal: terminated"},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("group.sh", "#!/bin/sh\n" + c.script, fs::perms::owner_all);
    Outcome outcome = RunHandler(Command(Path("group.sh")), SIZE_MAX, 1);
    EXPECT_TRUE(outcome.handler_returned);
    EXPECT_TRUE(outcome.channel_closed);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.Joined(), "ready\n");
    const pid_t other = ReadPid(Path("other.pid"));
    EXPECT_TRUE(WaitUntilGone(other)) << "the rest of the group (pid " << other << ") still runs";
    if (!Gone(other)) ::kill(other, SIGKILL);
  }
}

struct KillCase {
  std::string name;
  std::string script;  // its helper writes its pid to other.pid and says "ready"; it ignores TERM
  std::string kill_after;  // the output after which the kill is requested, once the command ended
                           // when `command_ends`
  bool command_ends;       // on SIGTERM, leaving its helper
  std::string error;
  std::string output;
};

// A second request kills at once what the first one only asked to end, well before the grace
// period after it would be over: the command when it ignores SIGTERM, and what it left in its
// group when it has ended.
TEST_F(OSCmdHandlerTest, KillRequestEndsTheGroupAtOnce) {
  const std::string helper =
      "sh -c 'trap \"\" TERM; echo $$ > other.pid; echo ready; exec sleep 300' &\n";
  const KillCase cases[] = {
      // The trap says that SIGTERM came, and the loop goes on; its sleeps end with it.
      {"CommandIgnoringTerminate",
       "trap 'echo terminate' TERM\n" + helper + "while :; do sleep 1 & wait $!; done\n",
       "terminate", false, "signal: killed", "ready\nterminate\n"},
      {"AfterTheCommandEnded", "echo $$ > command.pid\n" + helper + "wait\n", "ready", true,
       "signal: terminated", "ready\n"},
  };
  using Clock = std::chrono::steady_clock;
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("stubborn.sh", "#!/bin/sh\n" + c.script, fs::perms::owner_all);
    auto killedAt = std::make_shared<std::optional<Clock::time_point>>();
    const fs::path commandPid = dir_ / "command.pid";
    Outcome outcome =
        RunHandler(Command(Path("stubborn.sh")), SIZE_MAX, SIZE_MAX,
                   [&c, killedAt, commandPid](const std::string& text, OutputChannel& channel) {
                     if (text.find("ready") != std::string::npos) channel.Cancel();
                     if (text.find(c.kill_after) == std::string::npos) return;
                     if (c.command_ends && !WaitUntilGone(ReadPid(commandPid.string()))) return;
                     *killedAt = Clock::now();
                     channel.Kill();
                   });
    const Clock::time_point returned = Clock::now();
    ASSERT_TRUE(outcome.handler_returned);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.Joined(), c.output);
    ASSERT_TRUE(killedAt->has_value());
    // Generous, as a loaded machine may be slow; the grace period would take 3 s.
    EXPECT_LT(returned - **killedAt, 2s);
    const pid_t other = ReadPid(Path("other.pid"));
    EXPECT_TRUE(WaitUntilGone(other)) << "the rest of the group (pid " << other << ") still runs";
    if (!Gone(other)) ::kill(other, SIGKILL);
  }
}

// A command that stops (here it stops itself) is ended with its group, and the outcome says what
// stopped it, instead of the run waiting for ever.
TEST_F(OSCmdHandlerTest, StoppedCommandIsEndedAndReported) {
  WriteFile("stop.sh",
            "#!/bin/sh\n"
            "sleep 300 & echo $! > other.pid\n"
            "echo before; echo why >&2\n"
            "kill -STOP $$\n"
            "echo after\n",
            fs::perms::owner_all);
  Outcome outcome = RunHandler(Command(Path("stop.sh")));
  ASSERT_TRUE(outcome.handler_returned);
  EXPECT_EQ(outcome.error, "stopped by signal: stopped (signal)");
  EXPECT_EQ(outcome.Joined(), "before\n");
  EXPECT_EQ(outcome.errors, "why\n");
  const pid_t other = ReadPid(Path("other.pid"));
  EXPECT_TRUE(WaitUntilGone(other)) << "the rest of the group (pid " << other << ") still runs";
  if (!Gone(other)) ::kill(other, SIGKILL);
}

// The command has ended, but a process it started keeps both pipes open: the run ends without
// waiting for it, and leaves it running.
TEST_F(OSCmdHandlerTest, LeftoverProcessHoldingThePipesIsNotWaitedFor) {
  WriteFile("leave.sh",
            "#!/bin/sh\n"
            "sleep 300 &\n"
            "echo $! > leftover.pid\n"
            "echo started; echo reason >&2; exit 1\n",
            fs::perms::owner_all);
  // The sleep inherits both output pipes, so neither reaches its end while it lives; the run has
  // to finish on the exit of the command itself.
  Outcome outcome = RunHandler(Command(Path("leave.sh")));
  ASSERT_TRUE(outcome.handler_returned);
  EXPECT_EQ(outcome.error, "exit status 1");
  EXPECT_EQ(outcome.Joined(), "started\n");
  EXPECT_EQ(outcome.errors, "reason\n");
  // Once its parent has exited, the sleep is not a child of the test, so it does not trip the
  // check for children in TearDown.
  const pid_t leftover = ReadPid(Path("leftover.pid"));
  EXPECT_FALSE(Gone(leftover)) << "the leftover process was ended";
  ::kill(leftover, SIGKILL);
}

struct NulCase {
  std::string name;
  std::string cli;
  std::vector<Argument> args;
  std::string path;  // in the error text
};

// A NUL byte cannot be passed on: the run fails as the system would refuse the word, nothing runs
// and no variable changes.
TEST_F(OSCmdHandlerTest, NulByteFailsTheRunWithoutCuttingAnything) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL; a plain literal turned into a string would end
  // there and test nothing.
  const NulCase cases[] = {
      {"InTheCommandLine", kProbe + " a\0b"s, {}, kProbe},
      {"InTheProgramWord", "vhprobe\0x"s, {}, "vhprobe\0x"s},
      {"InAValue", kProbe, {Values("--name", {"ok", "a\0b"s})}, kProbe},
      {"InAName", kProbe, {Flag("--a\0b"s, true)}, kProbe},
      {"InAVariableValue", kProbe, {Values("", {"a\0b"s}, "VHTOOL_TEST_SET")}, kProbe},
      {"InAVariableName", kProbe, {Values("", {"ab"}, "VHTOOL_TEST_SET\0X"s)}, kProbe},
      {"InAYesNoVariableName", kProbe, {Flag("", true, "VHTOOL_TEST_SET\0X"s)}, kProbe},
      // The variables before it are not set either.
      {"AfterAGoodVariable",
       kProbe,
       {Values("", {"fine"}, "VHTOOL_TEST_SET"), Values("--x", {"a\0b"s})},
       kProbe},
  };
  for (const NulCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = RunHandler(Command(c.cli, c.args));
    ExpectNoOutputAndClosed(outcome);
    // The program word with a NUL gets this error too, not "not found", so the check comes before
    // the search in PATH.
    EXPECT_EQ(outcome.error, "fork/exec " + c.path + ": invalid argument");
    // A variable name cut at its NUL would be exactly VHTOOL_TEST_SET, so finding that unset rules
    // out both cutting and a partial change.
    EXPECT_EQ(Lookup("VHTOOL_TEST_SET"), std::nullopt);
    // The same words go through the attached run, which has to refuse them with the same text.
    EXPECT_EQ(RunAttached(c.cli, SharedList<Argument>(c.args)),
              "fork/exec " + c.path + ": invalid argument");
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(OSCmdHandlerTest, PipeThatCannotBeCreated) {
  rlimit original;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
  // Every descriptor below the lowest free one is in use: with that as the limit none is left.
  const int lowest_free = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  // Only the soft limit is lowered, so the process may raise it again without privileges. If
  // descriptors 0 to 5 are in use, the lowest free one is 6, and a limit of 6 allows nothing
  // beyond them.
  rlimit exhausted = original;
  exhausted.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
  Outcome outcome = RunHandler(Command(kProbe + " never"));
  ::setrlimit(RLIMIT_NOFILE, &original);
  // Checked after the limit is back, since the checks and TearDown need descriptors of their own.
  ExpectNoOutputAndClosed(outcome);
  EXPECT_EQ(outcome.error, "pipe: too many open files");
}

// Runs exactly `words` attached, program word first, whatever blanks they hold or however empty:
// they are the values of one positional answer whose placeholder is the whole command line.
ErrorValue RunAttachedWords(std::vector<std::string> words) {
  constexpr const char* kPlaceholder = "{words}";
  Argument answer = Values("", std::move(words));
  answer.Placeholder = kPlaceholder;
  return RunAttached(kPlaceholder, SharedList<Argument>({std::move(answer)}));
}

TEST_F(OSCmdHandlerTest, RunAttachedSharesTheToolsStreams) {
  const std::string captured = Path("stdout.txt");
  ErrorValue success;
  ErrorValue failure;
  {
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    Redirect redirect(STDOUT_FILENO, file);
    ::close(file);
    success = RunAttachedWords({kProbe, "attached", ""});
    SetVariable("PROBE_EXIT", "5");
    failure = RunAttachedWords({kProbe, "again"});
  }
  EXPECT_EQ(success, std::nullopt);
  EXPECT_EQ(failure, "exit status 5");
  EXPECT_EQ(ReadAll(captured), "arg:attached\narg:\narg:again\n");
}

TEST_F(OSCmdHandlerTest, RunAttachedReportsStartFailures) {
  SetVariable("PATH", dir_.string());
  EXPECT_EQ(RunAttachedWords({"vhtool-no-such-program"}),
            "exec: \"vhtool-no-such-program\": executable file not found in $PATH");
  EXPECT_EQ(RunAttachedWords({Path("missing")}),
            "fork/exec " + Path("missing") + ": no such file or directory");
  // A path holding a space is one word here.
  fs::create_directories(dir_ / "with space");
  fs::create_symlink(kProbe, dir_ / "with space" / "vhprobe");
  SetVariable("PROBE_EXIT", "6");
  EXPECT_EQ(RunAttachedWords({Path("with space/vhprobe")}), "exit status 6");
}

// Once the tool owes a signal during a run it is about to end: no command starts any more, on
// either path.
TEST(OSCmdHandlerDeathTest, NoCommandStartsOnceTheToolIsEnding) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        std::string dir = (fs::temp_directory_path() / "vhtool-ending-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) ::_exit(2);
        const std::string marker = dir + "/started";
        {
          const RunUnderWay run;
          if (PassFatalSignalToCommand(SIGUSR1) != AfterFatalSignal::kWait) ::_exit(3);
          if (RunHandler(Command("touch " + marker)).error != "the tool is ending") {
            ::_exit(4);
          }
          if (RunAttached("touch " + marker, {}) != "the tool is ending") ::_exit(5);
          const bool started = fs::exists(marker);
          fs::remove_all(dir);
          if (started) ::_exit(6);
        }
        ::_exit(7);
      },
      ::testing::KilledBySignal(SIGUSR1), "");
}

}  // namespace
}  // namespace vhtool
