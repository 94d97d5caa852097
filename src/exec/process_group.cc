#include "exec/process_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "base/unique_fd.h"

namespace vhtool {
namespace {

// What /proc/PID/stat tells of a process.
struct ProcessStat {
  char state = 'X';
  pid_t group = 0;
  long threads = 0;
  unsigned long long startTime = 0;
};

bool ReadStat(const std::string& pid, ProcessStat& stat) {
  const std::string path = "/proc/" + pid + "/stat";
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  char buffer[1024];
  ssize_t count;
  do {
    count = ::read(file.Get(), buffer, sizeof buffer - 1);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return false;
  const std::string text(buffer, static_cast<std::size_t>(count));
  // The name in parentheses may hold anything, blanks and parentheses too: the fields after it
  // start after the last ')'. From there: state, parent, group, then fourteen more up to the
  // number of threads, one more, and the start time.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return false;
  std::istringstream fields(text.substr(nameEnd + 1));
  long parent = 0;
  long group = 0;
  fields >> stat.state >> parent >> group;
  std::string skipped;
  for (int i = 0; i < 14; ++i) fields >> skipped;
  fields >> stat.threads >> skipped >> stat.startTime;
  stat.group = static_cast<pid_t>(group);
  return !fields.fail();
}

bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

struct CloseDirectory {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

namespace {

bool Ended(const ProcessStat& stat) { return stat.state == 'Z' || stat.state == 'X'; }

// Calls `visit` with the stat of every process of `group`; false when /proc cannot be read.
template <typename Visit>
bool ForEachMember(pid_t group, Visit visit) {
  const std::unique_ptr<DIR, CloseDirectory> processes(::opendir("/proc"));
  if (!processes) return false;
  while (const dirent* entry = ::readdir(processes.get())) {
    if (!IsNumber(entry->d_name)) continue;
    ProcessStat stat;
    // A process that went meanwhile is gone.
    if (!ReadStat(entry->d_name, stat) || stat.group != group) continue;
    if (!visit(stat)) break;
  }
  return true;
}

}  // namespace

std::optional<unsigned long long> ProcessStartTime(pid_t pid) {
  ProcessStat stat;
  if (!ReadStat(std::to_string(pid), stat)) return std::nullopt;
  return stat.startTime;
}

bool ProcessGroupStartedSince(pid_t group, unsigned long long since) {
  bool anyLive = false;
  bool allSince = true;
  const bool read = ForEachMember(group, [&](const ProcessStat& stat) {
    if (Ended(stat) && stat.threads <= 1) return true;
    anyLive = true;
    allSince = stat.startTime >= since;
    return allSince;
  });
  return read && anyLive && allSince;
}

bool ProcessGroupHasLiveMembers(pid_t group) {
  // No process at all in it, not even a zombie: the cheap answer, and the usual one.
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  bool live = false;
  const bool read = ForEachMember(group, [&live](const ProcessStat& stat) {
    // An ended first thread shows the whole process as a zombie while its other threads run.
    live = !Ended(stat) || stat.threads > 1;
    return !live;
  });
  // Without /proc nothing can be told apart: something may be left.
  return !read || live;
}

}  // namespace vhtool
