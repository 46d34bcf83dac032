#pragma once

#include <string_view>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/output/writer.h"

namespace orvex::pkg::repo {

// Prints one repository's list answer on `out`, the same way for every list query:
// - no list at all: the line `notFound`, in both forms;
// - the JSON form: the list as the service sent it, re-indented;
// - the pretty form: the list read as records of type R (case-insensitive keys, every field
//   checked), handed to `pretty`. A list that does not read fails with the bare decoding error
//   before anything is printed.
template <class R, class PrettyFn>
Status OutputList(platform::output::Form form, const platform::json::Value& results,
                  std::string_view notFound, platform::output::Writer& out, PrettyFn&& pretty) {
  if (results.is_null()) {
    platform::output::PrintLine(notFound, out);
    return std::nullopt;
  }
  if (form == platform::output::Form::Json) {
    return platform::json::PrintIndented(results, out);
  }
  auto records = platform::json::Decode<std::vector<R>>(results);
  if (!records.ok()) return records.error();
  pretty(*records);
  return std::nullopt;
}

}  // namespace orvex::pkg::repo
