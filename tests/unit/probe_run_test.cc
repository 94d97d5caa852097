#include "exec/probe_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "exec/probe_pool.h"

namespace vhtool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

CommandWords Shell(const std::string& script) {
  CommandWords command = BuildCommand("sh -c", {});
  command.words.push_back(script);
  return command;
}

ProbeOutcome Probe(const std::string& script, std::chrono::milliseconds limit = 5s) {
  return RunProbe(Shell(script), std::chrono::steady_clock::now() + limit, std::stop_token());
}

struct ProbeCase {
  const char* name;
  const char* script;
  bool exited;
  bool succeeded;
  const char* firstLine;
};

class ProbeOutcomeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeOutcomeTest, TellsHowTheCommandEndedAndItsFirstLine) {
  const ProbeCase& c = GetParam();
  const ProbeOutcome outcome = Probe(c.script);
  EXPECT_EQ(outcome.exited, c.exited);
  EXPECT_EQ(outcome.succeeded, c.succeeded);
  if (c.succeeded) {
    EXPECT_EQ(outcome.firstLine, c.firstLine);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeOutcomeTest,
    testing::Values(ProbeCase{"FirstLineOnly", "printf 'active\\nsecond\\n'", true, true, "active"},
                    ProbeCase{"CarriageReturnEndsIt", "printf 'up\\rlater'", true, true, "up"},
                    ProbeCase{"NoLineEnd", "printf 'partial'", true, true, "partial"},
                    ProbeCase{"NoOutput", "true", true, true, ""},
                    ProbeCase{"StandardErrorIsNotTheLine", "echo oops >&2; echo ok", true, true,
                              "ok"},
                    ProbeCase{"NonZeroStatus", "echo inactive; exit 3", true, false, ""},
                    ProbeCase{"KilledBySignal", "kill -9 $$", false, false, ""}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(ProbeRunTest, AProgramThatIsNotThereFails) {
  const ProbeOutcome outcome = RunProbe(BuildCommand("no-such-program-anywhere", {}),
                                        std::chrono::steady_clock::now() + 5s, std::stop_token());
  EXPECT_FALSE(outcome.exited);
  EXPECT_FALSE(outcome.succeeded);
}

TEST(ProbeRunTest, ALongFirstLineIsCut) {
  const ProbeOutcome outcome = Probe("head -c 100000 /dev/zero | tr '\\0' x");
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.firstLine, std::string(kProbeLineBytes, 'x'));
}

// Whether the process has ended: gone, or a zombie left for its parent to reap.
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t nameEnd = text.rfind(')');
  return nameEnd == std::string::npos || text.compare(nameEnd + 2, 1, "Z") == 0;
}

// What the command's group left running: its pid and a child's, written before it sleeps.
std::vector<pid_t> ReadPids(const fs::path& file) {
  std::ifstream in(file);
  std::vector<pid_t> pids;
  for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
  return pids;
}

TEST(ProbeRunTest, ACommandOutOfTimeIsStoppedWithItsGroup) {
  const fs::path dir = fs::temp_directory_path() / ("probe-run-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path pids = dir / "pids";
  const ProbeOutcome outcome = Probe("sleep 30 & echo $! > " + pids.string() + "; echo $$ >> " +
                                         pids.string() + "; echo early; wait",
                                     300ms);
  EXPECT_FALSE(outcome.exited);
  EXPECT_FALSE(outcome.succeeded);
  const std::vector<pid_t> left = ReadPids(pids);
  ASSERT_EQ(left.size(), 2U);
  // The probe returns once the stop is over: nothing of the group runs by then.
  for (const pid_t pid : left) EXPECT_TRUE(ProcessGone(pid)) << pid;
  fs::remove_all(dir);
}

TEST(ProbePoolTest, RunsEveryProbeOnceAndNoMoreAtATimeThanAllowed) {
  const fs::path dir = fs::temp_directory_path() / ("probe-pool-" + std::to_string(::getpid()));
  fs::create_directories(dir / "running");
  constexpr int kAtOnce = 3;
  constexpr std::size_t kProbes = 12;
  ProbePool pool(kAtOnce, 5s);
  std::vector<ProbeRequest> requests;
  // Each counts the probes running beside it, itself included, while it runs.
  const std::string script = "touch " + (dir / "running").string() + "/$$; ls " +
                             (dir / "running").string() + " | wc -l; sleep 0.1; rm " +
                             (dir / "running").string() + "/$$";
  for (std::size_t i = 0; i < kProbes; ++i) requests.push_back({i, Shell(script)});
  pool.Start(std::move(requests));
  std::set<std::size_t> seen;
  int most = 0;
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (pool.Busy() && std::chrono::steady_clock::now() < giveUp) {
    for (const ProbeResult& result : pool.TakeResults()) {
      EXPECT_TRUE(result.outcome.succeeded);
      EXPECT_TRUE(seen.insert(result.id).second) << "twice: " << result.id;
      most = std::max(most, std::atoi(result.outcome.firstLine.c_str()));
    }
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(pool.Busy());
  EXPECT_EQ(seen.size(), kProbes);
  EXPECT_GE(most, 1);
  EXPECT_LE(most, kAtOnce);
  fs::remove_all(dir);
}

TEST(ProbePoolTest, StoppedProbesHandNothingOut) {
  ProbePool pool(2, 5s);
  std::vector<ProbeRequest> requests;
  for (std::size_t i = 0; i < 4; ++i) requests.push_back({i, Shell("sleep 30")});
  pool.Start(std::move(requests));
  EXPECT_TRUE(pool.Busy());
  pool.StopAll();
  EXPECT_FALSE(pool.Busy());
  EXPECT_TRUE(pool.TakeResults().empty());
  // A new batch after the stop runs as the first would have.
  std::vector<ProbeRequest> again;
  again.push_back({7, Shell("echo fresh")});
  pool.Start(std::move(again));
  std::vector<ProbeResult> results;
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (results.empty() && std::chrono::steady_clock::now() < giveUp) {
    results = pool.TakeResults();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].id, 7U);
  EXPECT_EQ(results[0].outcome.firstLine, "fresh");
}

}  // namespace
}  // namespace vhtool
