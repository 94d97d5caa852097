#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/menu.h"
#include "support/memory_screen.h"

namespace vhtool {

// A menu made by NewMenu on an 80x24 screen held in memory: the pages it draws can be read back
// row by row, and keys queued on the screen drive its loops, which end once the keys run out.
class MenuOnMemoryScreen : public ::testing::Test {
 protected:
  MenuOnMemoryScreen() {
    NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [this] {
      auto owned = std::make_unique<MemoryScreen>(80, 24);
      screen = owned.get();
      return NewScreenResult{std::move(owned), std::nullopt};
    });
    context = std::move(made.context);
  }

  Menu& menu() { return context->menu; }
  // The row's text without the blanks at its end.
  std::string Text(int y) const {
    std::string row = screen->Row(y);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  MemoryScreen* screen = nullptr;
  std::unique_ptr<MenuContext> context;
};

inline Option Entry(std::string title) {
  Option option;
  option.Title = std::move(title);
  return option;
}

}  // namespace vhtool
