#include <gtest/gtest.h>

#include "hidden_directory.h"

namespace vhtool::e2e {
namespace {

// Every run of the tool is kept from the machine's default files (ToolOptions). Where that is not
// possible the tests would check those files instead of their own, so none of them runs.
class ToolDefaultsHidden : public ::testing::Environment {
 public:
  void SetUp() override {
    if (DirectoryExists(kToolDefaultDir) && !CanHideToolDefaultDir()) {
      GTEST_SKIP() << kToolDefaultDir
                   << " exists on this machine and cannot be hidden from the tool (no private "
                      "mount namespace here); the tool would read its files instead of each test's";
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kToolDefaultsHidden =
    ::testing::AddGlobalTestEnvironment(new ToolDefaultsHidden);

}  // namespace
}  // namespace vhtool::e2e
