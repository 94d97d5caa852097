#pragma once

#include "pages/confirm_page.h"
#include "pages/menu.h"
#include "pages/menu_filter_page.h"
#include "pages/menu_page.h"
#include "pages/menu_probes.h"
#include "pages/prompt_page.h"
#include "pages/result_page.h"
#include "pages/run_page.h"
#include "pages/tree_search_page.h"

namespace vhtool {

// One of each page that reads keys, all working on the one menu record; MenuContext::page says
// which of them is shown.
struct Pages {
  explicit Pages(Menu& menu)
      : menu(menu),
        filter(menu),
        treeSearch(menu),
        prompt(menu),
        confirm(menu),
        run(menu),
        result(menu) {}

  MenuPage menu;
  MenuFilterPage filter;
  TreeSearchPage treeSearch;
  PromptPage prompt;
  ConfirmPage confirm;
  RunPage run;
  ResultPage result;
  // The probes of the menu page's entries, while it is shown.
  MenuProbes probes;
};

}  // namespace vhtool
