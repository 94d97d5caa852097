#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error_value.h"
#include "model/answer_history.h"
#include "model/boxed.h"
#include "model/shared_list.h"

namespace vhtool {

class OutputChannel;
struct Option;

// Runs one captured command: sends its output on the channel, leaves the outcome in the option's
// Run->Error, and closes the channel on every way out.
using HandlerCommand = std::function<void(Option&, OutputChannel&)>;

// One argument of a menu entry, as the menu definition gives it; the prompts append to Value.
struct Argument {
  // The answers as they stood before the first activation, which every later activation starts
  // from again, so that the answers of one run never leak into the next.
  struct Answers {
    std::vector<std::string> Value;
    bool Valuebool = false;
  };

  std::string Envar;
  std::string Name;
  // A word of the command line that the answer's words replace, wherever the command line holds
  // it; empty: they go at the end.
  std::string Placeholder;
  std::string Title;
  std::string Description;
  std::vector<std::string> Value;
  bool IsBoolean = false;
  bool Valuebool = false;
  bool Multiple = false;
  // The answer is a secret: its characters are echoed as '*', and it is shown nowhere else.
  bool Secret = false;
  // What the input line starts with, editable; on a yes/no argument "y" or "n", the answer that
  // Enter gives.
  std::string Default;
  // A POSIX extended regular expression that the whole of each value typed must match.
  std::string Pattern;
  // When not empty, the only answers there are: the prompt lists them to pick from.
  std::vector<std::string> Choices;
  // When not empty, the values are joined by this text into one value: one word after Name, or
  // the variable's whole value.
  std::string Join;
  // Shown under the input line instead of the expression when an answer does not match Pattern.
  std::string PatternHint;
  std::optional<Answers> startingAnswers;
  // The values given to this argument so far in this run of the tool, a Secret's never; they
  // outlive the activations, which start from startingAnswers again. Boxed: most arguments of a
  // long menu are never answered.
  Boxed<AnswerHistory> earlierAnswers;
  // A command line, as Cli is, whose output's non-empty lines are the Choices, read each time the
  // prompt opens; the Placeholders of the arguments answered before this one may stand in it.
  std::string ChoicesCli;
  // A command line whose output's first line is the Default, read each time the prompt opens.
  std::string DefaultCli;
};

// Puts the answers back to how the menu definition gave them.
void ResetAnswers(Argument& argument);

// How a run's command ended, as its result page's bar and the audit record tell it.
struct RunEnd {
  // "exit 0", "signal: terminated", "stopped by signal: ..."; empty for a command that never
  // started, which has no status to tell.
  std::string status;
  std::optional<int> exitStatus;  // set when the command exited
  double seconds = 0;             // the wall time of the run
};

// What a run of an option copy leaves on it: the handler that ran it, the outcome, the output.
// The menu tree's own entries never run, so they hold none of it: boxed, it costs each of them a
// pointer instead of 180 bytes, which a menu of 100,000 entries would spend 18 MB on.
struct OptionRun {
  HandlerCommand Execute;
  ErrorValue Error;
  // The output collected during a run, as one buffer: only as much as a result page can show.
  std::string bufferOut;
  // The end of the command's standard error (the handler keeps its last 64 KiB), made page text
  // once the run is over; the result page shows it under a failure.
  std::string bufferErr;
  // How the last run of this copy ended; nothing before it has run.
  RunEnd Ended;
  // Set for a toggle's OnCli or OffCli: the mark the entry gets when the run succeeds, which
  // then shows no result page.
  std::optional<bool> togglesTo;
};

// What the probes of an entry (StatusCli, EnableCli, StateCli) have told since its menu page was
// last shown. Each stays kPending until its command has ended.
enum class ProbeState : unsigned char {
  kPending,  // not ended yet
  kYes,      // exited 0 in time
  kNo,       // exited with another status
  kUnknown,  // could not start, ran out of time, or ended by a signal
};

// Commands that read the server's state for the entry's tag, whether it is enabled, and a
// toggle's mark; and the commands a toggle's Enter runs to turn it on and off.
struct StateCommands {
  std::string StatusCli;
  std::string EnableCli;
  std::string StateCli;
  std::string OnCli;
  std::string OffCli;
};

struct ProbedState {
  ProbeState status = ProbeState::kPending;
  std::string statusLine;  // the first line of the status command's output, as the page shows it
  ProbeState enabled = ProbeState::kPending;
  ProbeState selected = ProbeState::kPending;
};

// One menu entry. Copies share SubOptions and Args with the original, so answers collected through
// a copy land in the menu tree, while what a run leaves (Run) stays with the copy.
//
// A captured run works on a copy of its own (RunOption, then Menu::RunCommand), which two
// threads use at once; each field has one writer:
//   - The menu's thread, before the handler thread starts: Run, made with Execute (when empty),
//     and bufferOut (when PrintOut) and bufferErr emptied.
//   - The handler thread (Execute, by default OSCmdHandler in exec/os_cmd_handler.cc), from its
//     start until it is joined: Run->Error, Run->bufferErr and Run->Ended (but for
//     Ended.seconds), and nothing else. It reads Cli and Args; the answers in Args (shared with
//     the menu tree) are not changed while it runs.
//   - The menu's thread meanwhile: Run->bufferOut, as the output arrives over the channel, and
//     nothing else; it reads no field the handler writes until it has joined the handler.
//   - The menu's thread after the join: everything (Ended.seconds, the wall time it measured
//     around the handler; bufferErr made page text; the result page).
// The spinner's thread uses no field. The process environment gets the answers' variables from
// the menu's thread before the other threads start (SetAnswerVariables, exec/command_line.h);
// while they run, nothing writes it.
struct Option {
  std::string Title;
  std::string Description;
  SharedList<Option> SubOptions;
  std::string Cli;
  SharedList<Argument> Args;
  std::string Success;
  std::string Fail;
  std::string Status;
  // A question asked once the arguments are answered; the command runs only when it is answered
  // with Y. Empty: nothing is asked.
  std::string Confirm;
  // The exit statuses that count as success; empty: only 0 does.
  std::vector<int> SuccessCodes;
  // When not empty, the command's own words as they stand, in place of Cli split at blanks.
  std::vector<std::string> Argv;
  // The text of the result page for an exit status, in place of Success or Fail.
  std::map<int, std::string> Outcomes;
  Boxed<OptionRun> Run;
  bool Optional = false;
  bool Selected = false;
  bool Disable = false;
  bool PrintOut = false;
  bool External = false;
  bool Exit = false;
  // Boxed, as most entries have none: five texts would cost each entry of a long menu 160 bytes.
  Boxed<StateCommands> Commands;
  // What the probes among them told; boxed too.
  Boxed<ProbedState> Probed;
  // When not empty, a name that only one run at a time may hold on the whole server, among the
  // runs of every entry with that name on this stack; a run that finds it held does not start.
  // Boxed: few entries have one.
  Boxed<std::string> Exclusive;
};

// Whether Enter on the entry does nothing: Disable, or an EnableCli that has not (yet) said yes.
bool IsDisabled(const Option& option);
// A toggle's mark: what its StateCli said, else Selected.
bool IsSelected(const Option& option);
// Sets the toggle's mark: where its StateCli's outcome is kept, else Selected.
void SetSelected(Option& option, bool selected);
// Whether the entry has a command that reads the server's state.
bool HasProbes(const Option& option);
// Whether the toggle's Enter runs a command instead of flipping the mark in place.
bool ToggleActs(const Option& option);
// Whether Enter on the entry opens its sub-menu: an exit entry ends the tool, a disabled one does
// nothing and a toggle only flips, whatever sub-menu each may hold.
bool OpensSubMenu(const Option& option);

}  // namespace vhtool
