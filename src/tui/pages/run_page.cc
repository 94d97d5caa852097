#include "pages/run_page.h"

#include <signal.h>

#include "base/signals.h"
#include "base/utf8.h"
#include "exec/output_channel.h"
#include "widgets/progress_bar.h"

namespace vhtool {
namespace {

constexpr std::string_view kRunBar = "Press ESC to stop the command";
constexpr std::string_view kStoppingBar = "Stopping: press ESC again to kill it now";
constexpr std::string_view kStoppingText = "Stopping\u2026";

// The row of the run page under the spinner that says a stop is under way.
int StoppingRow(Size size) { return size.height / 2 + 1; }

// Centred as the spinner's text is, by the columns it takes.
void DrawStopping(Printing& p) {
  const Size size = p.screen().GetSize();
  int columns = 0;
  for (char32_t c : DecodeUtf8(kStoppingText)) columns += p.widths().Of(c);
  p.putc(p.style().Default, size.width / 2 - columns / 2 + 1, StoppingRow(size), kStoppingText);
}

}  // namespace

void RunPage::Show(std::string title, std::string description, bool interactive) {
  title_ = std::move(title);
  description_ = std::move(description);
  interactive_ = interactive;
  stopping_ = false;
  menu_.context->page = Page::kRun;
  menu_.p->ShowPage([this] { Draw(); });
}

void RunPage::Draw() {
  Printing& p = *menu_.p;
  p.Clear();
  menu_.printPageHeader(title_, description_);
  if (interactive_) {
    p.BottomBar(menu_.BackText);
    return;
  }
  if (stopping_) DrawStopping(p);
  p.BottomBar(stopping_ ? kStoppingBar : kRunBar);
}

bool RunPage::Watch(ProgressBar& spinner, OutputChannel& channel,
                    const std::function<void()>& repaint) {
  spinner_ = &spinner;
  channel_ = &channel;
  repaint_ = &repaint;
  bool watching = true;
  for (;;) {
    const Event event = menu_.p->screen().PollEvent(std::chrono::milliseconds(0));
    if (event.kind == EventKind::kNone) break;
    if (HandleEvent(*this, *menu_.p, event).next) {
      watching = false;
      break;
    }
  }
  spinner_ = nullptr;
  channel_ = nullptr;
  repaint_ = nullptr;
  return watching;
}

void RunPage::Relayout(Printing& p) {
  if (spinner_ == nullptr) return p.Relayout();
  spinner_->Relayout(*repaint_);
}

std::optional<NextLoop> RunPage::Answer(const Event& key) {
  if (key.key == KeyCode::kEscape && channel_ != nullptr) stop();
  // Dropped: a key typed blind must not act on the result page before it is seen.
  return std::nullopt;
}

std::optional<NextLoop> RunPage::Interrupt() {
  if (channel_ == nullptr) return PageView::Interrupt();
  stop();
  return std::nullopt;
}

std::optional<NextLoop> RunPage::TerminalGone() {
  if (channel_ != nullptr) {
    // Nobody is left to see the result: the command's group gets the hang-up, and the stop
    // follows for a command that ignores it (as it may, when the tool was started so). The loop
    // after the run finds the terminal gone and ends the tool.
    RelaySignalToCommand(SIGHUP);
    channel_->Cancel();
  }
  return NextLoop::kNone;
}

void RunPage::stop() {
  // The handler stops the command; its output so far and the signal that ended it come as from
  // any run.
  if (stopping_) {
    channel_->Kill();
    return;
  }
  channel_->Cancel();
  stopping_ = true;
  Printing& p = *menu_.p;
  spinner_->Draw([&p] {
    DrawStopping(p);
    p.BottomBar(kStoppingBar);
  });
}

}  // namespace vhtool
