#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.h"

namespace orvex::platform::cli {

// The kinds of flags the program uses.
enum class FlagKind {
  kString,  // takes a text value
  kCount,   // each bare use adds one; "=N" sets N
  kBool,    // a switch; "=true" / "=false" set it explicitly
};

// One flag: its names, help text, default and current value.
struct Flag {
  std::string name;       // long form, without the hyphens
  std::string shorthand;  // one letter, or empty
  FlagKind kind = FlagKind::kString;
  std::string usage;     // help text
  std::string defValue;  // the default as text ("" / "0" / "false" for zero values)
  bool hidden = false;
  bool changed = false;  // set on the command line
  // The values offered when the flag's value is completed in a shell; empty when any text goes.
  std::vector<std::string> values;

  std::string text;   // value of a text flag
  int64_t count = 0;  // value of a count flag
  bool on = false;    // value of a switch

  // Applies a value from the command line; a bare use passes NoOptValue().
  Status Set(std::string_view value);
  // Back to the default.
  void Reset();
  // The value a bare use stands for: "+1" for counts, "true" for switches, empty otherwise.
  std::string_view NoOptValue() const;
  // The value's kind as help shows it: "string", "count", or empty for switches.
  std::string_view TypeName() const;
  bool DefaultIsZero() const;
  // "-v, --verbose", or "--version" without a short form.
  std::string DisplayName() const;
};

// The flags defined on one command, in definition order.
class FlagSet {
 public:
  FlagSet() = default;
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  Flag& String(std::string name, std::string shorthand, std::string defValue, std::string usage);
  Flag& Count(std::string name, std::string shorthand, std::string usage);
  Flag& Bool(std::string name, std::string shorthand, std::string usage);

  Flag* Lookup(std::string_view name) const;
  Flag* LookupShort(char letter) const;

  Result<std::string> GetString(std::string_view name) const;
  Result<int64_t> GetCount(std::string_view name) const;
  Result<bool> GetBool(std::string_view name) const;

  std::vector<Flag*> All() const;

 private:
  Flag& Add(Flag flag);
  Result<const Flag*> Typed(std::string_view name, FlagKind kind, std::string_view type) const;

  std::vector<std::unique_ptr<Flag>> flags_;
};

// The flags a user is shown, help and manual pages alike: hidden ones left out, sorted by name.
std::vector<const Flag*> ListedFlags(std::vector<const Flag*> flags);

// The flag lines of a help text, sorted by long name, descriptions aligned one column apart
// from the longest head (three spaces after it). Hidden flags are left out. Every line ends
// with a line break; empty when no flag is visible.
std::string FlagUsages(std::vector<const Flag*> flags);

}  // namespace orvex::platform::cli
