#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/result_view.h"

namespace vhtool {

// The page a captured run leaves: its view of the outcome and the output, which scrolling keys
// move and whose search `/` opens; Enter and Escape, outside the search, go back to the menu.
class ResultPage : public PageView {
 public:
  explicit ResultPage(Menu& menu) : menu_(menu) {}

  // Puts `view` up and shows it; the result page is then the page served.
  void Show(std::unique_ptr<ResultView> view);
  // The view goes, once the menu is back.
  void Close() { view_.reset(); }

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Text for the search line while it is open; nothing otherwise.
  std::optional<NextLoop> Paste(std::string_view text) override;
  // The search, as far as the keys that arrived changed it: the keys of a paste into its line are
  // drawn once, after the last of them.
  bool DrawChanges() override;

 private:
  Menu& menu_;
  std::unique_ptr<ResultView> view_;
  bool searchChanged_ = false;
};

}  // namespace vhtool
