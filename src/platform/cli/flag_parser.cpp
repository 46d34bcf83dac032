/*
 * Turns a list of command-line words into flag values and positional arguments. ParseFlags walks
 * the words once and passes those that start with a hyphen to ParseLong or ParseShort, which share
 * its index and advance it when they take the next word as a value. Values reach the flags through
 * Apply, so flags set before a malformed word keep their new values when the error is returned.
 */
#include "platform/cli/flag_parser.h"

#include "platform/format/quote.h"

namespace orvex::platform::cli {

Flag* FlagView::Lookup(std::string_view name) const {
  for (Flag* f : flags_) {
    if (f->name == name) return f;
  }
  return nullptr;
}

Flag* FlagView::LookupShort(char letter) const {
  for (Flag* f : flags_) {
    if (f->shorthand.size() == 1 && f->shorthand[0] == letter) return f;
  }
  return nullptr;
}

namespace {

Status Apply(Flag& flag, std::string_view value) {
  if (Status s = flag.Set(value)) {
    return Error("invalid argument " + format::Quote(value) + " for " +
                 format::Quote(flag.DisplayName()) + " flag: " + s->message());
  }
  return std::nullopt;
}

// "--name[=value]" at args[i]; may consume args[i + 1].
Status ParseLong(const FlagView& flags, const std::vector<std::string>& args, size_t& i) {
  const std::string& word = args[i];
  std::string_view rest = std::string_view(word).substr(2);
  // Refuses "---x" and "--=x" here, so that neither is looked up as a name.
  if (rest.empty() || rest[0] == '-' || rest[0] == '=') {
    return Error("bad flag syntax: " + word);
  }
  size_t eq = rest.find('=');
  // Without "=", eq is npos and substr yields the whole rest.
  std::string_view name = rest.substr(0, eq);
  Flag* flag = flags.Lookup(name);
  if (flag == nullptr) return Error("unknown flag: --" + std::string(name));
  if (eq != std::string_view::npos) return Apply(*flag, rest.substr(eq + 1));
  if (!flag->NoOptValue().empty()) return Apply(*flag, flag->NoOptValue());
  // The next word is taken as it stands, even one that looks like a flag: "--output --help" sets
  // output to "--help".
  if (i + 1 < args.size()) return Apply(*flag, args[++i]);
  return Error("flag needs an argument: " + word);
}

// "-abc" at args[i]: letters one by one; may consume args[i + 1].
Status ParseShort(const FlagView& flags, const std::vector<std::string>& args, size_t& i) {
  const std::string group = args[i].substr(1);
  std::string_view letters = group;
  while (!letters.empty()) {
    char c = letters[0];
    // Letters are single bytes. The cast keeps bytes above 0x7F from turning negative before they
    // become a code point.
    std::string quoted = format::QuoteRune(static_cast<unsigned char>(c));
    Flag* flag = flags.LookupShort(c);
    if (flag == nullptr) return Error("unknown shorthand flag: " + quoted + " in -" + group);
    // Needs at least one character after "=". In "-v=" the v counts as a bare use, and "=" is then
    // looked up as a letter.
    if (letters.size() > 2 && letters[1] == '=') {
      return Apply(*flag, letters.substr(2));
    }
    if (!flag->NoOptValue().empty()) {
      if (Status s = Apply(*flag, flag->NoOptValue())) return s;
      letters.remove_prefix(1);
      continue;
    }
    // The rest of the group is the value: in "-vojson", v counts once and o receives "json".
    if (letters.size() > 1) return Apply(*flag, letters.substr(1));
    if (i + 1 < args.size()) return Apply(*flag, args[++i]);
    return Error("flag needs an argument: " + quoted + " in -" + group);
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<std::string>> ParseFlags(const FlagView& flags,
                                            const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An empty word is also positional, and the length test keeps word[1] below within the word.
    if (word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
      continue;
    }
    if (word == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    Status s = word[1] == '-' ? ParseLong(flags, args, i) : ParseShort(flags, args, i);
    if (s) return *s;
  }
  return positional;
}

}  // namespace orvex::platform::cli
