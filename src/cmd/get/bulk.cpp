/*
 * Runs a query over the lines of a list file. RunPerLine loads the lines through ReadList, may
 * give their GET paths to a ListAhead, then makes the requests in file order, printing or
 * gathering the answers.
 */
#include "cmd/get/bulk.h"

#include "pkg/api/ahead.h"
#include "pkg/file/file.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"

namespace orvex::cmd::get {

Result<std::vector<std::string>> ReadList(const Context& ctx, std::string_view path,
                                          std::string_view failMessage) {
  auto read = pkg::file::ReadLineFromFile(ctx, path);
  if (read.error) {
    ctx.log->Error(failMessage, *read.error);
    return *read.error;
  }
  return std::move(read.lines);
}

platform::output::ProgressLine BulkProgress(const Context& ctx, size_t total) {
  return platform::output::ProgressLine(total,
                                        platform::output::ShowsProgress(ctx.cfg().VerboseLevel));
}

Status RunPerLine(const Context& ctx, std::string_view path, const PerLineQuery& query) {
  auto lines = ReadList(ctx, path, query.failMessage);
  if (!lines.ok()) return lines.error();
  bool json = ctx.form == platform::output::Form::Json;
  std::vector<platform::json::Value> gathered;
  auto progress = BulkProgress(ctx, lines->size());
  // Nothing is asked past the first line that makes no request: the list stops there.
  auto plan = [&] {
    // If the third line gives no path, the plan holds the first two; the loop below still calls
    // request for the third and returns its error, if any.
    std::vector<std::string> paths;
    for (const auto& line : *lines) {
      auto path = query.path(line);
      if (!path.ok()) break;
      paths.push_back(std::move(path).value());
    }
    return paths;
  };
  std::optional<pkg::api::ListAhead> ahead;
  // Declared after `lines` and `plan`, which it may refer to, so it is destroyed before them on
  // every return.
  if (query.path) ahead.emplace(ctx, plan, false);
  for (const auto& line : *lines) {
    auto answer = query.request(line);
    if (!answer.ok()) return answer.error();
    if (json) {
      gathered.push_back(std::move(*answer));
    } else if (auto failed = query.printPretty(*answer, line)) {
      return failed;
    }
    progress.Step();
  }
  // The pretty form has already printed its answers in the loop.
  if (!json) return std::nullopt;
  // An empty list asked nothing: its answer is null, not an empty array.
  if (gathered.empty()) return platform::json::PrintIndented(platform::json::Value(), ctx.output());
  return platform::json::PrintIndentedList(gathered, ctx.output());
}

}  // namespace orvex::cmd::get
