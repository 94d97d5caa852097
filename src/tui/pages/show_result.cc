#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/audit_log.h"
#include "pages/menu.h"
#include "pages/pages.h"
#include "widgets/result_view.h"
#include "widgets/run_end_text.h"

namespace vhtool {
namespace {

// The rows that tell the command's standard error from its output when both are shown.
constexpr std::string_view kStandardErrorLabel = "standard error:";
constexpr std::string_view kOutputLabel = "output:";
// Between the bar's own text and how the run ended.
constexpr std::string_view kBarSeparator = " | ";

}  // namespace

void Menu::ShowResult(Option& option, const ErrorValue& auditFailure) {
  const Style& style = p->style();
  std::vector<PageBlock> blocks;
  // As every page header: a text and an empty row under it, both left out for an empty text.
  const auto header = [&](std::string text, CellStyle textStyle) {
    if (text.empty()) return;
    blocks.push_back(PageBlock{std::move(text), textStyle, false, false});
    blocks.push_back(PageBlock{{}, {}, false, true});
  };
  std::string title = vhtool::BreadCrum(option, *this);
  const bool titled = !title.empty();
  header(std::move(title), style.Hightlight);
  // The entry's own text for the status the command exited with stands in for Success or Fail.
  const std::optional<int> exitStatus = option.Run->Ended.exitStatus;
  const auto outcome = exitStatus ? option.Outcomes.find(*exitStatus) : option.Outcomes.end();
  const std::string& said = outcome != option.Outcomes.end() ? outcome->second
                            : option.Run->Error              ? option.Fail
                                                             : option.Success;
  header(option.Run->Error ? said + " Error ocurred:" + *option.Run->Error : said, style.Default);
  bool errorsShown = false;
  if (option.Run->Error) {
    // Why it failed, in the command's own words. The row its last line feed would leave empty is
    // the gap before the output.
    std::string errors = std::move(option.Run->bufferErr);
    if (errors.ends_with('\n')) errors.pop_back();
    if (errors.ends_with('\r')) errors.pop_back();
    if (!errors.empty()) {
      // Labelled, as it comes before the output though it was written alongside it.
      blocks.push_back(PageBlock{std::string(kStandardErrorLabel), style.Disable, false, false});
      blocks.push_back(PageBlock{std::move(errors), style.Default, true, false});
      blocks.push_back(PageBlock{{}, {}, false, true});
      errorsShown = true;
    }
  }
  option.Run->bufferErr.clear();
  if (option.PrintOut) {
    if (errorsShown) {
      blocks.push_back(PageBlock{std::string(kOutputLabel), style.Disable, false, false});
    }
    // The run's option copy ends with ShowOption; the page keeps its output from here on. Output
    // that was cut holds the row that tells so where it was cut (see CollectedOutput).
    blocks.push_back(PageBlock{std::move(option.Run->bufferOut), style.Default, true, false});
    option.Run->bufferOut.clear();
  }
  if (auditFailure) {
    // One empty row above it, which output ending in a line feed already leaves.
    const bool spaced = blocks.empty() || blocks.back().gap || blocks.back().text.ends_with('\n');
    if (!spaced) blocks.push_back(PageBlock{{}, {}, false, true});
    blocks.push_back(PageBlock{AuditFailureLine(*auditFailure), style.Default, false, false});
  }
  const std::string ended = RunEndText(option.Run->Ended);
  context->pages->result.Show(std::make_unique<ResultView>(
      std::move(blocks), ended.empty() ? "" : std::string(kBarSeparator) + ended, titled));
}

}  // namespace vhtool
