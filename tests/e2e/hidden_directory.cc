#include "hidden_directory.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vhtool::e2e {
namespace {

// Writes the whole text to a file of /proc; only async-signal-safe calls.
bool WriteProcFile(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const size_t length = std::strlen(text);
  const ssize_t written = ::write(fd, text, length);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return written == static_cast<ssize_t>(length);
}

// Formats "<id> <id> 1\n" into `out` without stdio, which is not async-signal-safe.
void IdentityMap(unsigned id, char (&out)[40]) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + id % 10);
    id /= 10;
  } while (id != 0);
  int at = 0;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = count - 1; i >= 0; --i) out[at++] = digits[i];
    out[at++] = ' ';
  }
  out[at++] = '1';
  out[at++] = '\n';
  out[at] = '\0';
}

bool EnterUserAndMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  char uid_map[40];
  char gid_map[40];
  IdentityMap(uid, uid_map);
  IdentityMap(gid, gid_map);
  // The kernel takes a gid map from an unprivileged process only once setgroups is denied.
  return WriteProcFile("/proc/self/uid_map", uid_map) &&
         WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/gid_map", gid_map);
}

// A mount namespace of the child's own, whose changes stay in it.
bool EnterPrivateMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0 && !EnterUserAndMountNamespace()) return false;
  // Private first: on a tree with shared mounts the cover would otherwise show on the machine too.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool DirectoryExists(const std::string& dir) {
  struct stat status {};
  return ::stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool HideDirectoryInChild(const char* dir) {
  if (!EnterPrivateMountNamespace()) return false;
  return ::mount("vhtool-e2e-empty", dir, "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                 "size=4k,mode=755") == 0;
}

bool CoverDevInChild(const char* dir, const char* pts_in_dir, const char* null_in_dir,
                     const char* tty_in_dir) {
  if (!EnterPrivateMountNamespace()) return false;
  if (null_in_dir != nullptr && ::access(null_in_dir, F_OK) == 0 &&
      ::mount("/dev/null", null_in_dir, nullptr, MS_BIND, nullptr) != 0) {
    return false;
  }
  if (tty_in_dir != nullptr && ::access(tty_in_dir, F_OK) == 0 &&
      ::mount("/dev/tty", tty_in_dir, nullptr, MS_BIND, nullptr) != 0) {
    return false;
  }
  return ::mount("/dev/pts", pts_in_dir, nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
         ::mount(dir, "/dev", nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

bool CanHideToolDefaultDir() {
  static const bool can = [] {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) ::_exit(HideDirectoryInChild(kToolDefaultDir) ? 0 : 1);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return can;
}

}  // namespace vhtool::e2e
