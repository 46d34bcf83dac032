/*
 * Walks the arguments from left to right, going down one command level for each word that names a
 * subcommand. Flags are stepped over, together with the next word when TakesNextWord says it is
 * their value. The walk ends at "--", at the first word that names no subcommand or at the end,
 * and the words not marked as used then become rest, in their order.
 */
#include "platform/cli/walk.h"

#include "platform/cli/flag_parser.h"

namespace orvex::platform::cli {
namespace {

// Whether the flag word takes the next word as its value; unknown is set for a flag that the
// view does not know.
bool TakesNextWord(const FlagView& flags, const std::string& word, bool& unknown) {
  if (word[1] == '-') {
    std::string_view name = std::string_view(word).substr(2);
    name = name.substr(0, name.find('='));
    Flag* f = flags.Lookup(name);
    if (f == nullptr) unknown = true;
    if (word.find('=') != std::string::npos) return false;
    return f != nullptr && f->NoOptValue().empty();
  }
  for (size_t i = 1; i < word.size(); ++i) {
    Flag* f = flags.LookupShort(word[i]);
    if (f == nullptr) {
      unknown = true;
      return false;
    }
    // A flag that needs a value takes the remaining letters, as in "-ofile"; only in last place,
    // as in "-o file", does it reach for the next word.
    if (f->NoOptValue().empty()) return i + 1 == word.size();
    if (i + 1 < word.size() && word[i + 1] == '=') return false;
  }
  return false;
}

}  // namespace

Found FindCommand(Command& start, const std::vector<std::string>& args) {
  Found found;
  found.command = &start;
  found.calledAs = start.Name();
  std::vector<bool> used(args.size(), false);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (word.size() > 1 && word[0] == '-') {
      // Built anew for each flag word, because the accepted flags depend on the command reached so
      // far.
      FlagView view(found.command->AcceptedFlags());
      if (TakesNextWord(view, word, found.unknownFlagBefore)) ++i;
      continue;
    }
    if (word.empty() || word == "-") continue;
    Command* next = found.command->FindCommand(word);
    if (next == nullptr) {
      found.stray = word;
      found.hasStray = true;
      break;
    }
    found.command = next;
    found.calledAs = word;
    used[i] = true;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (!used[i]) found.rest.push_back(args[i]);
  }
  return found;
}

}  // namespace orvex::platform::cli
