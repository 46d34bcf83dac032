/*
 * Maps an actor's JSON keys to its members for decoding, and turns its optional id into the text
 * of a table cell.
 */
#include "pkg/repo/actor.h"

#include "platform/format/value_text.h"

namespace orvex::pkg::repo {

const platform::json::Fields<Actor>& Actor::JsonFields() {
  static const platform::json::Fields<Actor> fields = platform::json::Fields<Actor>()
                                                          .Add("ID", &Actor::ID)
                                                          .Add("Name", &Actor::Name)
                                                          .Add("Email", &Actor::Email)
                                                          .Add("AvatarURL", &Actor::AvatarURL);
  return fields;
}

std::string IdCell(const Actor& actor) {
  // Presence decides here, not the value: an id of 0 prints as "0".
  return actor.ID ? platform::format::D(*actor.ID) : platform::format::kPlaceholder;
}

}  // namespace orvex::pkg::repo
