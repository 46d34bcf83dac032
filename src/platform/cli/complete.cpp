/*
 * Answers shell completion requests from the command tree. Complete replays the words before the
 * cursor to learn which command is selected and whether a flag still waits for its value, then
 * picks one source of candidates: flag values, flags, help topics, subcommands or the list file
 * argument. The replay sets no flags, and words it cannot place lead to an empty list, not an
 * error. The hidden command prints the result as FormatCompletion lays it out.
 */
#include "platform/cli/complete.h"

#include <algorithm>

#include "platform/cli/flag_parser.h"

namespace orvex::platform::cli {
namespace {

constexpr std::string_view kFilePrefix = "file:";

// An empty prefix matches everything, which is how an empty current word brings up a full list. A
// text shorter than the prefix does not match.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A description fits on one line of a shell's list.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A newline or tab in the description would break the "value<TAB>description" line format.
    if (c == '\n') break;
    out.push_back(c == '\t' || c == '\r' ? ' ' : c);
  }
  return out;
}

// The flag whose value is the word after `word`, or nullptr when `word` takes none.
Flag* ValueTakenFromNextWord(const FlagView& flags, const std::string& word) {
  // The caller passes words of at least two characters, so word[1] exists.
  if (word[1] == '-') {
    if (word.find('=') != std::string::npos) return nullptr;
    Flag* f = flags.Lookup(std::string_view(word).substr(2));
    return f != nullptr && f->NoOptValue().empty() ? f : nullptr;
  }
  for (size_t i = 1; i < word.size(); ++i) {
    Flag* f = flags.LookupShort(word[i]);
    if (f == nullptr) return nullptr;
    // In "-vo", v needs no value, so the scan goes on to o, which is last and takes the next word.
    // In "-ojson" the rest of the word is already o's value.
    if (f->NoOptValue().empty()) return i + 1 == word.size() ? f : nullptr;
    if (i + 1 < word.size() && word[i + 1] == '=') return nullptr;
  }
  return nullptr;
}

// Every flag a command accepts once, sorted by long name, hidden ones left out.
std::vector<const Flag*> VisibleFlags(const Command& cmd) {
  std::vector<const Flag*> out;
  for (const Flag* f : cmd.AcceptedFlags()) {
    if (f->hidden) continue;
    auto same = [f](const Flag* g) { return g->name == f->name; };
    // Own flags come first in AcceptedFlags, so the one dropped is the shadowed flag of an
    // ancestor.
    if (std::none_of(out.begin(), out.end(), same)) out.push_back(f);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Flag* a, const Flag* b) { return a->name < b->name; });
  return out;
}

void AddValues(const Flag& flag, std::string_view prefix, std::string_view typed, Completion& out) {
  for (const auto& v : flag.values) {
    if (StartsWith(v, typed)) out.candidates.push_back({std::string(prefix) + v, ""});
  }
}

void AddFlags(const Command& cmd, const std::string& current, Completion& out) {
  if (StartsWith(current, "--")) {
    size_t eq = current.find('=');
    if (eq != std::string::npos) {
      // For "--output=p" eq is 8, so the six characters after the dashes name the flag, and
      // "--output=" goes back in front of each value to complete the whole word.
      const Flag* f = FlagView(cmd.AcceptedFlags()).Lookup(current.substr(2, eq - 2));
      if (f != nullptr) {
        AddValues(*f, current.substr(0, eq + 1), std::string_view(current).substr(eq + 1), out);
      }
      return;
    }
  }
  for (const Flag* f : VisibleFlags(cmd)) {
    std::string description = OneLine(f->usage);
    std::string longForm = "--" + f->name;
    if (StartsWith(longForm, current)) out.candidates.push_back({longForm, description});
    if (!f->shorthand.empty() && !StartsWith(current, "--")) {
      std::string shortForm = "-" + f->shorthand;
      if (StartsWith(shortForm, current)) out.candidates.push_back({shortForm, description});
    }
  }
}

void AddSubcommands(const Command& cmd, const std::string& current, Completion& out) {
  for (const Command* c : cmd.SortedCommands()) {
    // IsAvailable rejects help below the root, but it can still be completed, so it is let through
    // here.
    if (!c->IsAvailable() && !(c->Name() == "help" && c->Parent() != nullptr)) continue;
    if (StartsWith(c->Name(), current)) out.candidates.push_back({c->Name(), OneLine(c->Short)});
  }
}

bool TakesListFiles(const Command& cmd) {
  return cmd.Use.find(kFilePrefix) != std::string::npos;
}

void AddArgument(const Command& cmd, const std::string& current, Completion& out) {
  if (!TakesListFiles(cmd)) return;
  if (StartsWith(current, kFilePrefix)) {
    out.directive = Directive::kFiles;
  } else if (!current.empty() && StartsWith(kFilePrefix, current)) {
    out.candidates.push_back({std::string(kFilePrefix), "a list file, one entry per line"});
    out.directive = Directive::kNoSpace;
  }
}

}  // namespace

Completion Complete(const Command& root, const std::vector<std::string>& words) {
  Completion out;
  const std::string current = words.empty() ? std::string() : words.back();
  const Command* cmd = &root;
  std::vector<std::string> positional;
  const Flag* pending = nullptr;  // the flag whose value comes next
  bool flagsEnded = false;
  // The last word is the one being completed, so it is not replayed; writing the bound as i + 1
  // also holds when words is empty.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& word = words[i];
    if (pending != nullptr) {
      pending = nullptr;
      continue;
    }
    if (!flagsEnded && word == "--") {
      flagsEnded = true;
      continue;
    }
    if (!flagsEnded && word.size() > 1 && word[0] == '-') {
      pending = ValueTakenFromNextWord(FlagView(cmd->AcceptedFlags()), word);
      continue;
    }
    if (word.empty()) continue;
    // The first word that is no subcommand ends the descent; later words are arguments even if
    // they match a name.
    if (positional.empty() && !flagsEnded) {
      if (const Command* next = cmd->FindCommand(word)) {
        cmd = next;
        continue;
      }
    }
    positional.push_back(word);
  }
  // Comes before the dash test, because a flag's value may itself start with a dash.
  if (pending != nullptr) {
    AddValues(*pending, "", current, out);
    return out;
  }
  if (!flagsEnded && StartsWith(current, "-")) {
    AddFlags(*cmd, current, out);
    return out;
  }
  // "help" takes a command path.
  if (cmd->Name() == "help" && cmd->Parent() == &root) {
    const Command* topic = &root;
    for (const auto& word : positional) {
      topic = topic->FindCommand(word);
      if (topic == nullptr) return out;
    }
    AddSubcommands(*topic, current, out);
    return out;
  }
  // Nothing is offered beyond the first argument.
  if (!positional.empty()) return out;
  if (cmd->HasAvailableSubCommands()) {
    AddSubcommands(*cmd, current, out);
    return out;
  }
  AddArgument(*cmd, current, out);
  return out;
}

std::string FormatCompletion(const Completion& completion) {
  std::string out;
  for (const auto& c : completion.candidates) {
    out += c.value;
    if (!c.description.empty()) out += "\t" + c.description;
    out += "\n";
  }
  switch (completion.directive) {
    case Directive::kDefault:
      out += ":default\n";
      break;
    case Directive::kNoSpace:
      out += ":nospace\n";
      break;
    case Directive::kFiles:
      out += ":files\n";
      break;
  }
  return out;
}

std::unique_ptr<Command> NewCompleteCommand() {
  auto cmd = std::make_unique<Command>();
  cmd->Use = std::string(kCompleteCommandName);
  cmd->Short = "Request shell completion candidates";
  cmd->Hidden = true;
  cmd->Run = [](Command& self, const std::vector<std::string>& args) -> Status {
    // Finding no candidates still counts as success; the answer is then the directive line alone.
    self.Print(FormatCompletion(Complete(self.Root(), args)));
    return std::nullopt;
  };
  return cmd;
}

}  // namespace orvex::platform::cli
