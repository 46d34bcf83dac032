/*
 * Keeps command-line flags with their current values and lays them out as help text. A flag's kind
 * decides which of its value fields is in use, how a textual value is parsed and what a bare use
 * means. Each definition is built by MakeFlag and stored by Add, which resets it so that reads
 * before any parsing see the default. Parsing then finds the flag by name or letter and calls Set,
 * and the typed getters read the outcome back. The help functions take plain pointers to flags and
 * filter and sort them before measuring the columns.
 */
#include "platform/cli/flag.h"

#include <algorithm>
#include <limits>

#include "platform/cli/number.h"
#include "platform/format/quote.h"

namespace orvex::platform::cli {

Status Flag::Set(std::string_view value) {
  switch (kind) {
    case FlagKind::kString:
      text = std::string(value);
      break;
    case FlagKind::kCount: {
      if (value == "+1") {
        // A bare use arrives as "+1", so a typed "--verbose=+1" also adds one instead of setting
        // 1. At the largest int64_t the count stays put, since a signed increment there would
        // overflow.
        if (count < std::numeric_limits<int64_t>::max()) ++count;
        break;
      }
      auto n = ParseInt(value);
      // Leaving here keeps both the old value and the old changed mark when the text does not
      // parse.
      if (!n) return n.error();
      count = *n;
      break;
    }
    case FlagKind::kBool: {
      auto b = ParseBool(value);
      if (!b) return b.error();
      on = *b;
      break;
    }
  }
  changed = true;
  return std::nullopt;
}

void Flag::Reset() {
  changed = false;
  // Text flags alone read defValue here; counts and switches restart from 0 and false, which
  // agrees with the "0" and "false" that Count and Bool record for help.
  text = kind == FlagKind::kString ? defValue : std::string();
  count = 0;
  on = false;
}

std::string_view Flag::NoOptValue() const {
  switch (kind) {
    case FlagKind::kCount:
      return "+1";
    case FlagKind::kBool:
      return "true";
    case FlagKind::kString:
      break;
  }
  // Empty tells the parser that a bare use has no meaning, so a value must follow.
  return "";
}

std::string_view Flag::TypeName() const {
  switch (kind) {
    case FlagKind::kCount:
      return "count";
    case FlagKind::kBool:
      return "";
    case FlagKind::kString:
      break;
  }
  return "string";
}

bool Flag::DefaultIsZero() const {
  switch (kind) {
    // The comparison is on text and depends on the kind: "0" is a zero default for a count, while
    // a text flag with default "0" still gets it shown in help.
    case FlagKind::kCount:
      return defValue == "0";
    case FlagKind::kBool:
      return defValue == "false";
    case FlagKind::kString:
      break;
  }
  return defValue.empty();
}

std::string Flag::DisplayName() const {
  if (shorthand.empty()) return "--" + name;
  return "-" + shorthand + ", --" + name;
}

Flag& FlagSet::Add(Flag flag) {
  // Each flag has its own heap allocation, so references and pointers handed out stay valid while
  // the vector grows.
  flags_.push_back(std::make_unique<Flag>(std::move(flag)));
  flags_.back()->Reset();
  return *flags_.back();
}

namespace {

Flag MakeFlag(std::string name, std::string shorthand, FlagKind kind, std::string usage,
              std::string defValue) {
  Flag f;
  f.name = std::move(name);
  f.shorthand = std::move(shorthand);
  f.kind = kind;
  f.usage = std::move(usage);
  f.defValue = std::move(defValue);
  return f;
}

}  // namespace

Flag& FlagSet::String(std::string name, std::string shorthand, std::string defValue,
                      std::string usage) {
  return Add(MakeFlag(std::move(name), std::move(shorthand), FlagKind::kString, std::move(usage),
                      std::move(defValue)));
}

Flag& FlagSet::Count(std::string name, std::string shorthand, std::string usage) {
  return Add(
      MakeFlag(std::move(name), std::move(shorthand), FlagKind::kCount, std::move(usage), "0"));
}

Flag& FlagSet::Bool(std::string name, std::string shorthand, std::string usage) {
  return Add(
      MakeFlag(std::move(name), std::move(shorthand), FlagKind::kBool, std::move(usage), "false"));
}

Flag* FlagSet::Lookup(std::string_view name) const {
  for (const auto& f : flags_) {
    // Names are not checked when flags are added; among duplicates the earliest definition wins.
    if (f->name == name) return f.get();
  }
  return nullptr;
}

Flag* FlagSet::LookupShort(char letter) const {
  for (const auto& f : flags_) {
    if (f->shorthand.size() == 1 && f->shorthand[0] == letter) return f.get();
  }
  return nullptr;
}

Result<const Flag*> FlagSet::Typed(std::string_view name, FlagKind kind,
                                   std::string_view type) const {
  const Flag* f = Lookup(name);
  if (f == nullptr) return Error("flag accessed but not defined: " + std::string(name));
  if (f->kind != kind) {
    // A switch has an empty TypeName because help shows none, so the error message needs its own
    // word for it.
    std::string actual = f->kind == FlagKind::kBool ? "bool" : std::string(f->TypeName());
    return Error("trying to get " + std::string(type) + " value of flag of type " + actual);
  }
  return f;
}

Result<std::string> FlagSet::GetString(std::string_view name) const {
  auto f = Typed(name, FlagKind::kString, "string");
  if (!f) return f.error();
  return (*f)->text;
}

Result<int64_t> FlagSet::GetCount(std::string_view name) const {
  auto f = Typed(name, FlagKind::kCount, "count");
  if (!f) return f.error();
  return (*f)->count;
}

Result<bool> FlagSet::GetBool(std::string_view name) const {
  auto f = Typed(name, FlagKind::kBool, "bool");
  if (!f) return f.error();
  return (*f)->on;
}

std::vector<Flag*> FlagSet::All() const {
  std::vector<Flag*> out;
  out.reserve(flags_.size());
  for (const auto& f : flags_) out.push_back(f.get());
  return out;
}

std::vector<const Flag*> ListedFlags(std::vector<const Flag*> flags) {
  flags.erase(std::remove_if(flags.begin(), flags.end(), [](const Flag* f) { return f->hidden; }),
              flags.end());
  // A stable sort keeps flags of equal name in the order they were passed in.
  std::stable_sort(flags.begin(), flags.end(),
                   [](const Flag* a, const Flag* b) { return a->name < b->name; });
  return flags;
}

std::string FlagUsages(std::vector<const Flag*> flags) {
  flags = ListedFlags(std::move(flags));
  std::vector<std::string> heads;
  size_t widest = 0;
  for (const Flag* f : flags) {
    // Six spaces fill the place of "  -o, ", so the long names line up whether or not there is a
    // short form.
    std::string head =
        f->shorthand.empty() ? "      --" + f->name : "  -" + f->shorthand + ", --" + f->name;
    if (!f->TypeName().empty()) head.append(" ").append(f->TypeName());
    widest = std::max(widest, head.size());
    heads.push_back(std::move(head));
  }
  std::string out;
  for (size_t i = 0; i < flags.size(); ++i) {
    const Flag* f = flags[i];
    out += heads[i];
    // Pads to the widest head plus three. With "  -o, --output string" (21 characters) as the
    // widest, "  -h, --help" (12) gets 12 spaces, and both descriptions start after 24 characters.
    out.append(widest - heads[i].size() + 3, ' ');
    std::string line = f->usage;
    if (!f->DefaultIsZero()) {
      line += " (default ";
      // Quotes mark where a text default begins and ends; a count or switch default is printed
      // bare.
      line += f->kind == FlagKind::kString ? format::Quote(f->defValue) : f->defValue;
      line += ")";
    }
    // A help text spanning lines continues under the description column.
    for (char c : line) {
      out.push_back(c);
      if (c == '\n') out.append(widest + 3, ' ');
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    out.push_back('\n');
  }
  return out;
}

}  // namespace orvex::platform::cli
