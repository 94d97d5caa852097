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
  // number of threads.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return false;
  std::istringstream fields(text.substr(nameEnd + 1));
  long parent = 0;
  long group = 0;
  fields >> stat.state >> parent >> group;
  std::string skipped;
  for (int i = 0; i < 14; ++i) fields >> skipped;
  fields >> stat.threads;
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

bool ProcessGroupHasLiveMembers(pid_t group) {
  // No process at all in it, not even a zombie: the cheap answer, and the usual one.
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  const std::unique_ptr<DIR, CloseDirectory> processes(::opendir("/proc"));
  // Without /proc nothing can be told apart: something may be left.
  if (!processes) return true;
  while (const dirent* entry = ::readdir(processes.get())) {
    if (!IsNumber(entry->d_name)) continue;
    ProcessStat stat;
    // A process that went meanwhile is gone.
    if (!ReadStat(entry->d_name, stat) || stat.group != group) continue;
    const bool ended = stat.state == 'Z' || stat.state == 'X';
    // An ended first thread shows the whole process as a zombie while its other threads run.
    if (!ended || stat.threads > 1) return true;
  }
  return false;
}

}  // namespace vhtool
