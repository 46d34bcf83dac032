/*
 * Implements the command tree that help and completion read. A parent owns its children, and each
 * child points back through parent_; paths, inherited flags and output writers are found by
 * walking up those pointers. Names and paths are worked out from Use at every call, so a change to
 * Use shows at once.
 */
#include "platform/cli/command.h"

#include <algorithm>

namespace orvex::platform::cli {

Command& Command::AddCommand(std::unique_ptr<Command> child) {
  child->parent_ = this;
  // The vector holds pointers, so the returned reference stays valid as more children are added.
  // Duplicate names are accepted, and FindCommand then returns the first.
  commands_.push_back(std::move(child));
  return *commands_.back();
}

std::vector<Command*> Command::SortedCommands() const {
  std::vector<Command*> out;
  for (const auto& c : commands_) out.push_back(c.get());
  std::stable_sort(out.begin(), out.end(),
                   [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  return out;
}

Command* Command::FindCommand(std::string_view name) const {
  for (const auto& c : commands_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

std::string Command::Name() const {
  size_t space = Use.find(' ');
  return Use.substr(0, space);
}

Command& Command::Root() {
  Command* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return *c;
}

const Command& Command::Root() const {
  const Command* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return *c;
}

std::string Command::CommandPath() const {
  if (parent_ == nullptr) return Name();
  return parent_->CommandPath() + " " + Name();
}

std::string Command::UseLine() const {
  std::string line = parent_ == nullptr ? Use : parent_->CommandPath() + " " + Use;
  if (HasAvailableFlags() && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

bool Command::IsAvailable() const {
  if (Hidden) return false;
  // Below the root, help is kept out of lists even though it can run.
  if (parent_ != nullptr && Name() == "help") return false;
  // A group without an action counts only if something below it does.
  return Runnable() || HasAvailableSubCommands();
}

bool Command::HasAvailableSubCommands() const {
  return std::any_of(commands_.begin(), commands_.end(),
                     [](const auto& c) { return c->IsAvailable(); });
}

Flag* Command::LookupFlag(std::string_view name) const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    // Local flags count for this command alone; an ancestor contributes just its persistent ones.
    // The nearest match wins.
    if (c == this) {
      if (Flag* f = flags_.Lookup(name)) return f;
    }
    if (Flag* f = c->persistentFlags_.Lookup(name)) return f;
  }
  return nullptr;
}

std::vector<Flag*> Command::AcceptedFlags() const {
  // Repeated names stay in the list, nearest first, so a caller that shows it has to drop them.
  std::vector<Flag*> out = flags_.All();
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    for (Flag* f : c->persistentFlags_.All()) out.push_back(f);
  }
  return out;
}

std::vector<const Flag*> Command::LocalFlags() const {
  std::vector<const Flag*> out;
  for (Flag* f : flags_.All()) out.push_back(f);
  for (Flag* f : persistentFlags_.All()) out.push_back(f);
  return out;
}

std::vector<const Flag*> Command::InheritedFlags() const {
  std::vector<const Flag*> own = LocalFlags();
  std::vector<const Flag*> out;
  for (const Command* c = parent_; c != nullptr; c = c->parent_) {
    for (Flag* f : c->persistentFlags_.All()) {
      auto same = [f](const Flag* g) { return g->name == f->name; };
      // Walking from the parent upwards lets the nearest flag of a name hide those further away.
      if (std::none_of(own.begin(), own.end(), same) &&
          std::none_of(out.begin(), out.end(), same)) {
        out.push_back(f);
      }
    }
  }
  return out;
}

bool Command::HasAvailableFlags() const {
  auto visible = [](const Flag* f) { return !f->hidden; };
  auto local = LocalFlags();
  auto inherited = InheritedFlags();
  return std::any_of(local.begin(), local.end(), visible) ||
         std::any_of(inherited.begin(), inherited.end(), visible);
}

void Command::SetOutput(Writer out, Writer err) {
  // Takes effect on the root, whose writers are the ones Print and PrintErr use; without a writer
  // the text is dropped.
  out_ = std::move(out);
  err_ = std::move(err);
}

void Command::Print(std::string_view text) const {
  const Command& root = Root();
  if (root.out_) root.out_(text);
}

void Command::PrintErr(std::string_view text) const {
  const Command& root = Root();
  if (root.err_) root.err_(text);
}

}  // namespace orvex::platform::cli
