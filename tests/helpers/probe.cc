// Reports how it was started, for tests of how commands are run:
//   every argument after the program word as "arg:<word>", one a line;
//   PROBE_ENV=A,B      "env:A=<value>" or "env:A unset" for each name listed;
//   PROBE_FD=N         "fd:N open" or "fd:N closed", whether it inherited descriptor N;
//   PROBE_STDIN=1      reads standard input to its end and reports "stdin:<bytes read>";
//   PROBE_BYTES=N      N bytes of 'x', every hundredth of them a line feed instead;
//   PROBE_NUL_BYTES=N  N NUL bytes, written in large blocks;
//   PROBE_LINE_BYTES=N one line of N bytes of 'x' without a line feed, written in large blocks;
//   PROBE_END_STAMP=path  writes the CLOCK_MONOTONIC time in nanoseconds to the file once all of
//                      its standard output is flushed, so that a benchmark knows when it ended;
//   PROBE_STDERR=text  writes the text to standard error;
//   PROBE_SIGNAL=N     raises signal N at the end, with core images disabled;
//   PROBE_EXIT=N       exits with status N.
#include <fcntl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

const char* Variable(const char* name) { return std::getenv(name); }

void ReportEnvironment(const std::string& names) {
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t comma = names.find(',', start);
    if (comma == std::string::npos) comma = names.size();
    const std::string name = names.substr(start, comma - start);
    if (!name.empty()) {
      const char* value = Variable(name.c_str());
      if (value != nullptr) {
        std::printf("env:%s=%s\n", name.c_str(), value);
      } else {
        std::printf("env:%s unset\n", name.c_str());
      }
    }
    start = comma + 1;
  }
}

void ReportStandardInput() {
  unsigned long long total = 0;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) total += count;
  std::printf("stdin:%llu\n", total);
}

void WriteBytes(unsigned long long count) {
  for (unsigned long long i = 1; i <= count; ++i) std::putchar(i % 100 == 0 ? '\n' : 'x');
}

// The output of a fast producer, unlike WriteBytes, which goes through stdio a byte at a time.
void WriteBlocks(char byte, unsigned long long count) {
  std::string block(64 * 1024, byte);
  while (count > 0) {
    const std::size_t size = count < block.size() ? static_cast<std::size_t>(count) : block.size();
    if (std::fwrite(block.data(), 1, size, stdout) != size) return;
    count -= size;
  }
}

void WriteEndStamp(const char* path) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("arg:%s\n", argv[i]);
  if (const char* names = Variable("PROBE_ENV")) ReportEnvironment(names);
  if (const char* fd = Variable("PROBE_FD")) {
    std::printf("fd:%s %s\n", fd, fcntl(std::atoi(fd), F_GETFD) >= 0 ? "open" : "closed");
  }
  if (const char* flag = Variable("PROBE_STDIN"); flag != nullptr && std::string(flag) == "1") {
    ReportStandardInput();
  }
  if (const char* bytes = Variable("PROBE_BYTES")) WriteBytes(std::strtoull(bytes, nullptr, 10));
  if (const char* bytes = Variable("PROBE_NUL_BYTES")) {
    WriteBlocks('\0', std::strtoull(bytes, nullptr, 10));
  }
  if (const char* bytes = Variable("PROBE_LINE_BYTES")) {
    WriteBlocks('x', std::strtoull(bytes, nullptr, 10));
  }
  std::fflush(stdout);
  if (const char* path = Variable("PROBE_END_STAMP")) WriteEndStamp(path);
  if (const char* text = Variable("PROBE_STDERR")) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
  if (const char* number = Variable("PROBE_SIGNAL")) {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int signal_number = std::atoi(number);
    // Instrumented builds catch the fault signals themselves; the others keep what the probe
    // inherited, so that a test can see which dispositions reached it.
    if (signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
        signal_number == SIGILL) {
      std::signal(signal_number, SIG_DFL);
    }
    std::raise(signal_number);
  }
  if (const char* status = Variable("PROBE_EXIT")) return std::atoi(status);
  return 0;
}
