#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"

namespace orvex::cmd::get {

// Reads a bulk form's list file. On failure logs `failMessage` at error level with the error
// attached, drops whatever was read, and returns the error unchanged.
Result<std::vector<std::string>> ReadList(const pkg::config::Context& ctx, std::string_view path,
                                          std::string_view failMessage);

// The per-line bulk shape: one request per line in file order, stopping at the first failure.
// The pretty form prints each answer as it arrives; the JSON form gathers the answers (null
// where absent) and prints them at the end as one indented array.
struct PerLineQuery {
  std::string_view failMessage;  // logged when the list file cannot be read
  std::function<Result<platform::json::Value>(const std::string& line)> request;
  std::function<Status(const platform::json::Value& answer, const std::string& line)> printPretty;
};
Status RunPerLine(const pkg::config::Context& ctx, const pkg::config::OrvexConfig& cfg,
                  std::string_view path, const PerLineQuery& query,
                  platform::output::Writer& out = platform::output::Stdout());

// The one-request bulk shape's first step: every line of the list file is parsed before any
// request is sent, and the first line that does not parse ends the run with its error.
template <class T, class ParseFn>
Result<std::vector<T>> ParseAllLines(const pkg::config::Context& ctx, std::string_view path,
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
