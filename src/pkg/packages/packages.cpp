#include "pkg/packages/packages.h"

#include "platform/format/value_text.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/table/table.h"

namespace orvex::pkg::packages {
namespace {

using platform::json::Value;
using platform::table::Cell;
using platform::table::Table;

// The member under exactly `key`, or null when the record lacks it.
const Value& Member(const Value& record, const char* key) {
  static const Value kNull;
  const Value* v = record.find(key);
  return v == nullptr ? kNull : *v;
}

void PrintPackageBlock(const Value& answer) {
  namespace output = platform::output;
  Table repository;
  std::vector<Cell> header = {Cell("ID"), Cell("Repository")};
  for (const char* field : geoLocationFields) header.emplace_back(field);
  repository.SetHeader(header);
  if (const Value* locations = answer.find("GeocodedLocation"); locations && locations->is_list()) {
    for (const auto& location : locations->as_list()) {
      std::vector<Cell> row;
      row.reserve(header.size());
      row.emplace_back(platform::format::F(Member(answer, "RepositoryID"), 0));
      row.emplace_back(Member(answer, "Repository"));
      for (const char* field : geoLocationFields) {
        row.emplace_back(platform::format::V(Member(location, field)));
      }
      repository.Append(std::move(row));
    }
  }

  Table history;
  history.SetHeader(std::vector<Cell>(repoHistoryFields.begin(), repoHistoryFields.end()));
  if (const Value* records = answer.find("RepositoryHistory"); records && records->is_list()) {
    for (const auto& record : records->as_list()) {
      std::vector<Cell> row;
      row.reserve(repoHistoryFields.size());
      for (const char* field : repoHistoryFields) {
        const Value& v = Member(record, field);
        row.emplace_back(std::string(field) == "ID" ? platform::format::F(v, 0)
                                                    : platform::format::V(v));
      }
      history.Append(std::move(row));
    }
  }

  output::PrintLine("Repository information");
  repository.Render();
  output::PrintLine("History");
  history.Render();
  output::PrintEmptyLine();
  output::PrintSeparator('-');
  output::PrintEmptyLine();
}

}  // namespace

Status OutputResults(const config::OrvexConfig& cfg, const std::vector<Value>& found,
                     const std::vector<std::string>& notFound) {
  namespace output = platform::output;
  bool anyObject = false;
  for (const auto& answer : found) anyObject = anyObject || answer.is_object();

  if (output::PrintsJson(cfg.OutputFormat)) {
    if (!anyObject) {
      output::PrintLine("[]");
      return std::nullopt;
    }
    return platform::json::PrintIndentedWith([&](platform::json::Encoder& e) {
      e.BeginList();
      for (const auto& answer : found) e.Write(answer);
      e.EndList();
    });
  }

  if (anyObject) {
    output::PrintEmptyLine();
    output::PrintSeparator('=');
    output::Print("Found " + std::to_string(found.size()) + " packages:\n");
    output::PrintEmptyLine();
    for (const auto& answer : found) PrintPackageBlock(answer);
  }
  if (!notFound.empty()) {
    output::PrintEmptyLine();
    output::PrintLine("Failed to find these packages:");
    for (const auto& text : notFound) output::PrintLine(text);
  }
  return std::nullopt;
}

}  // namespace orvex::pkg::packages
