#include "pages/menu_probes.h"

#include <utility>

#include "exec/command_line.h"
#include "exec/probe_pool.h"
#include "widgets/output_filter.h"

namespace vhtool {
namespace {

// Keeps what the output filter lets through, which becomes the entry's tag.
class KeptText : public FilteredTextSink {
 public:
  std::size_t Accept(std::string_view text) override {
    kept.append(text);
    return text.size();
  }
  bool Full() const override { return false; }
  std::string kept;
};

// The probe's line as the page shows it: what the output filter leaves of it.
std::string ShownLine(std::string_view line, Widths widths) {
  OutputFilter filter(widths);
  KeptText text;
  filter.Feed(line, text);
  filter.Finish(text);
  return std::move(text.kept);
}

ProbeState StateOf(const ProbeOutcome& outcome) {
  if (!outcome.exited) return ProbeState::kUnknown;
  return outcome.succeeded ? ProbeState::kYes : ProbeState::kNo;
}

}  // namespace

MenuProbes::MenuProbes() : pool_(std::make_unique<ProbePool>()) {}

// The probes still running are stopped with the pool, and waited for.
MenuProbes::~MenuProbes() = default;

bool MenuProbes::Busy() { return pool_->Busy(); }

void MenuProbes::Start(const SharedList<Option>& options) {
  Stop();
  std::vector<ProbeRequest> requests;
  const auto add = [&](std::size_t entry, Kind kind, const std::string& cli) {
    if (cli.empty()) return;
    targets_.push_back({entry, kind});
    // The entry's arguments are not answered on a menu page: a probe gets none of them.
    requests.push_back({targets_.size() - 1, BuildCommand(cli, {})});
  };
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    if (!HasProbes(option)) continue;
    add(i, Kind::kStatus, option.Commands->StatusCli);
    // A disabled entry stays so whatever its command would say.
    if (!option.Disable) add(i, Kind::kEnable, option.Commands->EnableCli);
    if (option.Optional) add(i, Kind::kState, option.Commands->StateCli);
  }
  if (requests.empty()) return;
  options_ = options;
  pool_->Start(std::move(requests));
}

void MenuProbes::Stop() {
  pool_->StopAll();
  for (const Target& target : targets_) options_[target.entry].Probed = {};
  targets_.clear();
  options_ = {};
}

bool MenuProbes::TakeArrived(Widths widths) {
  bool changed = false;
  for (ProbeResult& result : pool_->TakeResults()) {
    if (result.id >= targets_.size()) continue;
    const Target target = targets_[result.id];
    ProbedState& probed = *options_[target.entry].Probed;
    switch (target.kind) {
      case Kind::kStatus:
        probed.status = StateOf(result.outcome);
        if (result.outcome.succeeded)
          probed.statusLine = ShownLine(result.outcome.firstLine, widths);
        break;
      case Kind::kEnable:
        probed.enabled = StateOf(result.outcome);
        break;
      case Kind::kState:
        probed.selected = StateOf(result.outcome);
        break;
    }
    changed = true;
  }
  return changed;
}

}  // namespace vhtool
