#pragma once

#include <optional>
#include <string>

#include "model/option.h"
#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"

namespace vhtool {

// The page that asks an option's Confirm question before its command runs, showing what will
// run: Y runs the option, N and Escape go back to the menu.
class ConfirmPage : public PageView {
 public:
  explicit ConfirmPage(Menu& menu) : menu_(menu) {}

  // The question of `option`, the copy about to run; it is then the page served.
  void Show(const Option& option);

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;

 private:
  // Takes every key that has already arrived and drops it; a resize still lays the page out.
  void dropWaitingKeys();

  Menu& menu_;
  Option option_;
  std::string command_;
};

}  // namespace vhtool
