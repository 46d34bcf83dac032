#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/typed.h"

namespace orvex::pkg::repo {

// A person attached to a release or a tag.
struct Actor {
  std::optional<int64_t> ID;  // absent when missing or null
  std::string Name;
  std::string Email;
  std::string AvatarURL;

  static const platform::json::Fields<Actor>& JsonFields();
};

// The id cell of an actor: its id in decimal digits, or "-" when it has none.
std::string IdCell(const Actor& actor);

}  // namespace orvex::pkg::repo
