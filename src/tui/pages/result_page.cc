#include "pages/result_page.h"

#include <utility>

#include "pages/option_activation.h"

namespace vhtool {

void ResultPage::Show(std::unique_ptr<ResultView> view) {
  view_ = std::move(view);
  searchChanged_ = false;
  menu_.context->page = Page::kResult;
  menu_.p->ShowPage([this] { Draw(); });
}

void ResultPage::Draw() {
  searchChanged_ = false;
  if (view_) view_->Draw(*menu_.p, menu_.BottomBar ? menu_.BackText : "");
}

std::optional<NextLoop> ResultPage::Answer(const Event& key) {
  Printing& p = *menu_.p;
  // While the search line is open, Enter and Escape are the search's.
  if (view_ && view_->Search(key, p, menu_.BottomBar)) {
    menu_.context->page = view_->Searching() ? Page::kResultSearch : Page::kResult;
    searchChanged_ = true;
    return std::nullopt;
  }
  if (key.key == KeyCode::kEnter || key.key == KeyCode::kEscape) {
    BackToMenu(menu_);
    return std::nullopt;
  }
  if (view_ && view_->Scroll(key, p, menu_.BottomBar)) {
    Draw();
    p.Show();
  }
  return std::nullopt;
}

std::optional<NextLoop> ResultPage::Paste(std::string_view text) {
  if (view_ && view_->PasteIntoSearch(text)) searchChanged_ = true;
  return std::nullopt;
}

bool ResultPage::DrawChanges() {
  if (searchChanged_) Draw();
  return true;
}

}  // namespace vhtool
