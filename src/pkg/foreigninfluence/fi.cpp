/*
 * Prints the answer about foreign influence on packages, either as indented JSON or as text
 * tables. OutputResults chooses the form; for text it decodes the answer into packages and prints
 * one block for each. A block starts with a key/value summary, followed by a table for each list
 * that has rows. The column sets say how a record becomes cells, and timestampText shortens the
 * timestamps shown in them.
 */
#include "pkg/foreigninfluence/fi.h"

#include <optional>
#include <utility>
#include <vector>

#include "pkg/handlers/foci.h"
#include "platform/json/typed.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"
#include "platform/text/number_text.h"
#include "platform/time/time.h"

namespace orvex::pkg::foreigninfluence {
namespace {

using platform::output::Writer;
using platform::table::Cell;
using platform::table::Columns;
namespace output = platform::output;

// Stands in the tables for a value the answer does not give.
constexpr const char* kUnknown = "Unknown";

// Reads a run of `min` to `max` ASCII digits at `pos`, advancing it.
bool ReadDigits(std::string_view s, size_t& pos, size_t min, size_t max, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < max && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  // On a run that is too short, pos has still moved past the digits read, so a caller that fails
  // must not go on from it.
  return pos - start >= min;
}

// Moves pos only on a match, so a caller can try one character after another at the same place.
bool ReadChar(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

// The month must be 1 to 12, since it indexes the table. By the century rule February has 29 days
// in 2000 but 28 in 1900.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// One row of the key/value table.
struct KeyValue {
  const char* key;
  Cell value;
};

// The columns are built on the first call and shared by later ones, as in the other column
// functions below.
const Columns<KeyValue>& KeyValueColumns() {
  static const Columns<KeyValue> columns = {
      {"Key", [](const KeyValue& r) { return Cell(r.key); }},
      {"Value", [](const KeyValue& r) { return r.value; }},
  };
  return columns;
}

// Joins the coordinates as the text they came in, without parsing or rounding them.
std::string Location(const std::string& latitude, const std::string& longitude) {
  return latitude + ", " + longitude;
}

const Columns<handlers::GeocodedPkgLocation>& RepoFociColumns() {
  using L = handlers::GeocodedPkgLocation;
  static const Columns<L> columns = {
      {"Country", [](const L& r) { return Cell(r.CountryName); }},
      {"Location", [](const L& r) { return Cell(Location(r.Latitude, r.Longitude)); }},
      {"Reason", [](const L& r) { return Cell(r.Reason); }},
      {"Timestamp", [](const L& r) { return Cell(timestampText(r.Timestamp)); }},
      {"Organization", [](const L& r) { return Cell(r.OrganizationName); }},
      {"Organization Domain", [](const L& r) { return Cell(r.OrganizationDomain); }},
  };
  return columns;
}

const Columns<handlers::GeocodedLocation>& UserFociColumns() {
  using L = handlers::GeocodedLocation;
  static const Columns<L> columns = {
      {"User Id", [](const L& r) { return Cell(r.UserID); }},
      {"Country", [](const L& r) { return Cell(r.CountryName); }},
      {"Location", [](const L& r) { return Cell(Location(r.Latitude, r.Longitude)); }},
      {"Reason", [](const L& r) { return Cell(r.Reason); }},
      {"Timestamp", [](const L& r) { return Cell(timestampText(r.Timestamp)); }},
  };
  return columns;
}

const Columns<handlers::FociStats>& StatsColumns() {
  using S = handlers::FociStats;
  namespace format = platform::format;
  // Every field here is optional. A missing ratio shows as 0.0 and a missing presence flag as
  // false, so in those two columns absent and zero or false look the same.
  static const Columns<S> columns = {
      {"Country", [](const S& r) { return Cell(r.CountryName.value_or(kUnknown)); }},
      {"Change Ratio", [](const S& r) { return Cell(r.ChangeRatio.value_or(0.0)); }},
      {"Foci Present", [](const S& r) { return Cell(r.FociPresent.value_or(false)); }},
      {"Location",
       [](const S& r) {
         // Half a position is of no use, so one missing coordinate makes the whole cell unknown.
         if (!r.CountryLatitude || !r.CountryLongitude) return Cell(kUnknown);
         return Cell(platform::text::Fixed(*r.CountryLatitude, 6) + ", " +
                     platform::text::Fixed(*r.CountryLongitude, 6));
       }},
  };
  return columns;
}

// A package without data gets the summary rows alone. Otherwise the summary counts the foci, and
// the tables below it list them.
void PrintPackageBlock(const std::string& key, const std::optional<handlers::PackageFoci>& foci,
                       Writer& out) {
  output::PrintEmptyLine(out);
  output::PrintSeparator('-', out);
  output::PrintEmptyLine(out);
  output::PrintLine("Package Information:", out);
  if (!foci) {
    // The service named the package but has no data on it: nothing is known, not "no foreign
    // influence".
    std::vector<KeyValue> rows = {{"Package", Cell(key)},
                                  {"Repo Id", Cell(kUnknown)},
                                  {"Foci", Cell(kUnknown)},
                                  {"Num of Repo Foci", Cell("0")},
                                  {"Num of User Foci", Cell("0")}};
    platform::table::RenderColumns(out, KeyValueColumns(), rows);
    return;
  }
  std::vector<KeyValue> rows = {{"Package", Cell(key)},
                                {"Repo Id", Cell(foci->RepoID)},
                                {"Foci", Cell(foci->FociPresent)},
                                {"Num of Repo Foci", Cell(std::to_string(foci->RepoFoci.size()))},
                                {"Num of User Foci", Cell(std::to_string(foci->UserFoci.size()))}};
  platform::table::RenderColumns(out, KeyValueColumns(), rows);
  // An empty list prints neither heading nor table; its zero in the summary is the only sign of
  // it.
  if (!foci->RepoFoci.empty()) {
    output::PrintLine("\nRepository Foci:", out);
    platform::table::RenderColumns(out, RepoFociColumns(), foci->RepoFoci);
  }
  if (!foci->UserFoci.empty()) {
    output::PrintLine("\nUser Foci:", out);
    platform::table::RenderColumns(out, UserFociColumns(), foci->UserFoci);
  }
  if (!foci->FociStats.empty()) {
    output::PrintLine("\nFoci Stats:", out);
    platform::table::RenderColumns(out, StatsColumns(), foci->FociStats);
  }
}

}  // namespace

// Reduces a timestamp to date and time to the second: "2024-01-05 10:03:07.25+00" becomes
// "2024-01-05 10:03:07". The zone is dropped, not applied, so the clock time stays that of the
// input. Text that does not match the form completely comes back unchanged, so nothing the service
// sent is hidden.
std::string timestampText(std::string_view s) {
  if (s.empty()) return std::string();
  size_t pos = 0;
  // Left unset because the chain below stops at the first mismatch, and the values are used only
  // after all of it has matched.
  int year, month, day, hour, minute, second, zone;
  bool read =
      ReadDigits(s, pos, 4, 4, year) && ReadChar(s, pos, '-') && ReadDigits(s, pos, 2, 2, month) &&
      ReadChar(s, pos, '-') && ReadDigits(s, pos, 2, 2, day) && ReadChar(s, pos, ' ') &&
      ReadDigits(s, pos, 1, 2, hour) && ReadChar(s, pos, ':') && ReadDigits(s, pos, 2, 2, minute) &&
      ReadChar(s, pos, ':') && ReadDigits(s, pos, 2, 2, second);
  if (!read) return std::string(s);
  // The fraction of a second: a point or a comma and at least one digit.
  if (pos + 1 < s.size() && (s[pos] == '.' || s[pos] == ',') && s[pos + 1] >= '0' &&
      s[pos + 1] <= '9') {
    // The fraction is skipped, not rounded, so 59.999 seconds stay 59. A point with no digit after
    // it is not skipped, and the zone check then fails.
    for (++pos; pos < s.size() && s[pos] >= '0' && s[pos] <= '9';) ++pos;
  }
  // The zone: "Z", or a sign and exactly two digits of hours.
  bool zoned = ReadChar(s, pos, 'Z') ||
               ((ReadChar(s, pos, '+') || ReadChar(s, pos, '-')) && ReadDigits(s, pos, 2, 2, zone));
  // Anything left over also counts as no match: "+05:30" stops after "+05", and the input is
  // returned as it came.
  if (!zoned || pos != s.size()) return std::string(s);
  // The month is tested first, so DaysIn is only called with one from 1 to 12. February 30 or a
  // second of 60 has the right shape but is returned unchanged.
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return std::string(s);
  }
  std::string text;
  platform::time::AppendPadded(text, year, 4);
  // Each value is paired with the separator written before it; the year, which has none, is
  // already in the text.
  const std::pair<char, int> rest[] = {
      {'-', month}, {'-', day}, {' ', hour}, {':', minute}, {':', second}};
  for (const auto& [separator, value] : rest) {
    text.push_back(separator);
    platform::time::AppendPadded(text, value, 2);
  }
  return text;
}

Status OutputResults(platform::output::Form form, const platform::json::Value& answer,
                     Writer& out) {
  // JSON output skips the decoding below, so it prints the answer whole, even one that does not
  // fit the response type.
  if (form == platform::output::Form::Json) return platform::json::PrintIndented(answer, out);
  // An absent answer reads as no packages at all.
  auto packages = platform::json::Decode<handlers::GetPackagesFociResponse>(answer);
  // Returned before anything is written, so a failed decode leaves no partial text output.
  if (!packages.ok()) return packages.error();
  output::Print("Found " + std::to_string(packages->size()) + " packages:\n", out);
  for (const auto& [key, foci] : *packages) PrintPackageBlock(key, foci, out);
  return std::nullopt;
}

}  // namespace orvex::pkg::foreigninfluence
