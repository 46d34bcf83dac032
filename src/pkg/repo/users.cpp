/*
 * Prints the GitHub users of a repository as a counted heading and a table, or hands the list on
 * as JSON. OutputUsersResults gives the raw answer to OutputList, which fills GitHubPackageUser
 * values through JsonFields and passes them to the callback for the table form. UserColumns then
 * makes the cells, with Figure and Seen covering the optional members. Timestamp is read but has
 * no column.
 */
#include "pkg/repo/users.h"

#include "pkg/repo/list_output.h"
#include "platform/format/cell_text.h"
#include "platform/format/value_text.h"
#include "platform/table/columns.h"

namespace orvex::pkg::repo {
namespace {

using platform::table::Cell;
using platform::table::Columns;
using User = GitHubPackageUser;

// A figure's cell, or the placeholder (a text cell) when it is absent.
template <class T>
Cell Figure(const std::optional<T>& value) {
  // The test is for presence, not for a nonzero value: a figure of 0 is shown as 0, and only an
  // absent one gives the placeholder. Both branches build a Cell because the number and the
  // placeholder have no common type of their own.
  return value ? Cell(*value) : Cell(platform::format::kPlaceholder);
}

// A time is turned into text first, so unlike Figure this gives a text cell in both cases.
Cell Seen(const std::optional<platform::time::Time>& when) {
  return Cell(when ? platform::format::TimeText(*when) : platform::format::kPlaceholder);
}

// One table shared by all calls, built on first use. Its order is chosen for display and differs
// from JsonFields: the ratio and net change come before the counts here, and after them there.
const Columns<User>& UserColumns() {
  static const Columns<User> columns = {
      {"ID", [](const User& u) { return Cell(platform::format::D(u.ID)); }},
      {"Login", [](const User& u) { return Cell(u.Login); }},
      {"URL", [](const User& u) { return Cell(u.URL); }},
      {"Change Ratio", [](const User& u) { return Figure(u.ChangeRatio); }},
      {"Net Change", [](const User& u) { return Figure(u.NetChange); }},
      {"Commits", [](const User& u) { return Figure(u.Commits); }},
      {"Additions", [](const User& u) { return Figure(u.Additions); }},
      {"Deletions", [](const User& u) { return Figure(u.Deletions); }},
      {"Changed Files", [](const User& u) { return Figure(u.ChangedFiles); }},
      {"First Seen", [](const User& u) { return Seen(u.FirstSeen); }},
      {"Last Seen", [](const User& u) { return Seen(u.LastSeen); }},
      {"Foci Present", [](const User& u) { return Cell(u.FociPresent); }},
  };
  return columns;
}

}  // namespace

// Pairs each JSON member name with the struct member it fills. An entry left out here would leave
// that member at its default, which for the optional figures looks the same as an absent value.
const platform::json::Fields<User>& GitHubPackageUser::JsonFields() {
  static const platform::json::Fields<User> fields = platform::json::Fields<User>()
                                                         .Add("ID", &User::ID)
                                                         .Add("Login", &User::Login)
                                                         .Add("URL", &User::URL)
                                                         .Add("Commits", &User::Commits)
                                                         .Add("Additions", &User::Additions)
                                                         .Add("Deletions", &User::Deletions)
                                                         .Add("ChangedFiles", &User::ChangedFiles)
                                                         .Add("NetChange", &User::NetChange)
                                                         .Add("ChangeRatio", &User::ChangeRatio)
                                                         .Add("FirstSeen", &User::FirstSeen)
                                                         .Add("LastSeen", &User::LastSeen)
                                                         .Add("Timestamp", &User::Timestamp)
                                                         .Add("FociPresent", &User::FociPresent);
  return fields;
}

Status OutputUsersResults(platform::output::Form form, const platform::json::Value& results,
                          const std::string& repoId, platform::output::Writer& out) {
  // The message for a missing list is built before the call and carries the repository id, unlike
  // the one for tags.
  return OutputList<User>(
      form, results, "Users not found for repo " + repoId, out,
      [&](const std::vector<User>& users) {
        // The count is that of the users read, so an empty list still gets a heading, "Found 0
        // users for repo 7:", followed by a table without rows.
        platform::output::Print(
            "Found " + std::to_string(users.size()) + " users for repo " + repoId + ":\n", out);
        platform::table::RenderColumns(out, UserColumns(), users);
      });
}

}  // namespace orvex::pkg::repo
