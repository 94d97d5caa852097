#include "pages/answer_probe.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "exec/os_cmd_handler.h"
#include "pages/background_thread.h"
#include "widgets/collected_output.h"
#include "widgets/output_filter.h"
#include "widgets/text_scan.h"

namespace vhtool {
namespace {

// Cuts the filtered output into its non-empty lines, keeping the first `kept` of them. A carriage
// return ends a line as a line feed does, so that "\r\n" endings leave no stray character.
class LineCollector : public FilteredTextSink {
 public:
  explicit LineCollector(AnswerProbe::Keeping keeping) : keeping_(keeping) {
    // Room for every line kept, taken at once: a list grown as it comes is copied whole each
    // time it doubles, into pages the copy must fault in. Room the lines never reach is mapped
    // but never touched, so a short list costs no memory for it.
    lines_.reserve(keeping.lines);
    if (keeping.folded) folded_.Reserve(keeping.lines);
  }

  std::size_t Accept(std::string_view text) override {
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = FindLineBreak(text, start);
      if (end == std::string_view::npos) {
        if (keeping()) current_.append(text.substr(start));
        open_ = true;
        break;
      }
      const std::string_view piece = text.substr(start, end - start);
      if (!open_) {
        // A line that lies whole in this piece is kept straight from it, without a copy on the way.
        if (!piece.empty()) keepLine(piece);
      } else {
        if (keeping()) current_.append(piece);
        keepLine(current_);
        current_.clear();
      }
      open_ = false;
      start = end + 1;
    }
    return text.size();
  }
  bool Full() const override { return false; }

  void Finish(ProbeResult& result) {
    endLine();
    result.lines = std::move(lines_);
    result.linesLeftOut = leftOut_;
    result.folded = std::move(folded_);
  }

 private:
  bool keeping() const { return lines_.size() < keeping_.lines; }
  void endLine() {
    if (!open_) return;
    keepLine(current_);
    current_.clear();
    open_ = false;
  }
  void keepLine(std::string_view line) {
    if (keeping()) {
      if (keeping_.folded) folded_.Add(line);
      lines_.emplace_back(line);
    } else {
      ++leftOut_;
    }
  }

  AnswerProbe::Keeping keeping_;
  std::vector<std::string> lines_;
  FoldedTexts folded_;
  std::string current_;
  // The line being read has a character.
  bool open_ = false;
  std::size_t leftOut_ = 0;
};

// How long the collector waits for output before it asks again; the close wakes it at once.
constexpr std::chrono::milliseconds kReceivePeriod{1000};

}  // namespace

AnswerProbe::AnswerProbe(std::string cli, SharedList<Argument> args, Widths widths, Keeping keeping,
                         std::function<void()> ended)
    : ended_(std::move(ended)) {
  option_.Cli = std::move(cli);
  option_.Args = std::move(args);
  thread_ = StartThread([this, widths, keeping] { collect(widths, keeping); });
}

AnswerProbe::~AnswerProbe() {
  // The command sees the request on its own schedule; the join below waits for its group to go.
  channel_.Cancel();
}

void AnswerProbe::collect(Widths widths, Keeping keeping) {
  std::jthread handler = StartThread([this] { OSCmdHandler(option_, channel_); });
  OutputFilter filter(widths);
  LineCollector lines(keeping);
  std::string chunk;
  for (;;) {
    const OutputChannel::Received received = channel_.ReceiveFor(kReceivePeriod, chunk);
    if (received == OutputChannel::Received::kClosed) break;
    if (received == OutputChannel::Received::kText) filter.Feed(chunk, lines);
  }
  handler.join();
  filter.Finish(lines);
  ProbeResult result;
  lines.Finish(result);
  result.error = option_.Run->Error;
  result.errorTail = PageText(option_.Run->bufferErr, widths);
  {
    std::lock_guard lock(mutex_);
    // A stopped probe's lines are of no use, and it may be kept a while before it is let go.
    if (!channel_.CancelRequested()) result_ = std::move(result);
    finished_ = true;
  }
  ended_();
}

void AnswerProbe::Stop() { channel_.Cancel(); }

bool AnswerProbe::Finished() {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::optional<ProbeResult> AnswerProbe::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(result_, std::nullopt);
}

}  // namespace vhtool
