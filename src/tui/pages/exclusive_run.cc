#include "pages/exclusive_run.h"

#include <string_view>
#include <utility>

#include "pages/pages.h"
#include "pages/shown_command.h"
#include "widgets/run_end_text.h"

namespace vhtool {
namespace {

// What the audit record tells of a run refused for a held name; who holds it is on the page.
constexpr std::string_view kInUseOutcome = "not started: in use";

}  // namespace

std::optional<ExclusiveHold> HoldForRun(Menu& menu, Option& option) {
  if (option.Exclusive->empty()) return ExclusiveHold();
  const RunSetup& setup = menu.context->pages->run.Setup();
  ExclusiveClaim claim = ClaimExclusive(setup.stack, *option.Exclusive);
  if (claim.hold.Holds()) return std::move(claim.hold);

  option.Run->bufferOut.clear();
  option.Run->bufferErr.clear();
  option.Run->Ended = RunEnd();
  option.Run->Error = claim.heldBy ? InUseText(*claim.heldBy) : claim.error;
  // Recorded as every run that could not start is: its start, and its end saying why.
  const RunRecord record = RecordOf(option, menu);
  ErrorValue auditFailure = setup.audit.RunStarted(record);
  const ErrorValue endFailure = setup.audit.RunEnded(
      record, claim.heldBy ? std::string(kInUseOutcome) : RunOutcomeText(option), 0);
  if (!auditFailure) auditFailure = endFailure;
  menu.ShowResult(option, auditFailure);
  return std::nullopt;
}

}  // namespace vhtool
