#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/progress.h"

// The shapes of the bulk forms. Each reads the whole list file first; a file that cannot be
// read ends the run after an error-level log line. Then:
// - collecting (package and user lookups): the query's own loop over ReadList's lines gathers
//   what was found and what was not, and one output operation prints both;
// - per line (RunPerLine): one request per line, stopping at the first failure;
// - one request for all (ParseAllLines, then the query's one request): every line is parsed
//   before anything is sent.
namespace orvex::cmd::get {

using pkg::config::Context;

// Reads a bulk form's list file. On failure logs `failMessage` at error level with the error
// attached, drops whatever was read, and returns the error unchanged.
Result<std::vector<std::string>> ReadList(const Context& ctx, std::string_view path,
                                          std::string_view failMessage);

// The progress line of a bulk form over `total` lines, shown while it lives: on a terminal only,
// and not when the HTTP trace owns standard error. Call Step() after each line.
platform::output::ProgressLine BulkProgress(const Context& ctx, size_t total);

// The per-line shape: one request per line in file order, stopping at the first failure. The
// pretty form prints each answer as it arrives; the JSON form gathers the answers (null where
// absent) and prints them at the end as one indented array, or null for an empty list.
struct PerLineQuery {
  std::string_view failMessage;  // logged when the list file cannot be read
  std::function<Result<platform::json::Value>(const std::string& line)> request;
  // The path of the GET that `request` sends for a line, or why it sends none (the list then
  // stops there). When given, the requests may be sent ahead (see pkg/api/ahead.h).
  std::function<Result<std::string>(const std::string& line)> path;
  std::function<Status(const platform::json::Value& answer, const std::string& line)> printPretty;
};
Status RunPerLine(const Context& ctx, std::string_view path, const PerLineQuery& query);

// The one-request shape's first step: every line of the list file is parsed before any request
// is sent, and the first line that does not parse ends the run with its error.
template <class T, class ParseFn>
Result<std::vector<T>> ParseAllLines(const Context& ctx, std::string_view path,
                                     std::string_view failMessage, ParseFn&& parse) {
  auto lines = ReadList(ctx, path, failMessage);
  if (!lines.ok()) return lines.error();
  std::vector<T> parsed;
  parsed.reserve(lines->size());
  for (const auto& line : *lines) {
    Result<T> one = parse(line);
    if (!one.ok()) return one.error();
    parsed.push_back(std::move(one).value());
  }
  return parsed;
}

}  // namespace orvex::cmd::get
