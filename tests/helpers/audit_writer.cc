// Records one run as the tool does, for the end-to-end tests of the audit log: reads the properties
// file where vhtool reads it, takes the audit log that file asks for, and records the start and
// the end of a run of PAGE with COMMAND-LINE that ended with OUTCOME after SECONDS.
//
//   vhtool_audit_writer PAGE COMMAND-LINE OUTCOME SECONDS
//
// Prints the row the tool shows for each record that could not be written, then "recorded" or
// "not recorded" when done; a properties fault is printed as the tool
// prints it, with status 1.

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "config/stack.h"
#include "pages/audit_log.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: vhtool_audit_writer PAGE COMMAND-LINE OUTCOME SECONDS\n", stderr);
    return 2;
  }
  vhtool::ConfigPaths paths;
  const vhtool::LoadStackResult loaded = vhtool::LoadStack(paths);
  if (!loaded.stack) {
    std::printf("%s\n", loaded.error->c_str());
    return 1;
  }
  const vhtool::AuditLog log = vhtool::AuditLogFor(*loaded.stack);
  const vhtool::RunRecord run{argv[1], argv[2]};
  for (const vhtool::ErrorValue& failure :
       {log.RunStarted(run), log.RunEnded(run, argv[3], std::strtod(argv[4], nullptr))}) {
    if (failure) std::printf("%s\n", vhtool::AuditFailureLine(*failure).c_str());
  }
  std::puts(log.Records() ? "recorded" : "not recorded");
  return 0;
}
