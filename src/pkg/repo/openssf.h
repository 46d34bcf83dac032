#pragma once

#include <string>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::pkg::repo {

// One check of a scorecard.
struct OpenSSFIndividualResults {
  std::string Name;
  std::string ShortDescription;
  std::string URL;
  double Score = 0;
  std::string Reason;
  std::vector<std::string> Details;

  static const platform::json::Fields<OpenSSFIndividualResults>& JsonFields();
};

// One OpenSSF scorecard of a repository, as the pretty form reads it.
struct OpenSSFScorecard {
  platform::time::Time Date;  // the zero time when missing or null
  std::string ScorecardVersion;
  double OverallScore = 0;
  std::vector<OpenSSFIndividualResults> IndividualResults;

  static const platform::json::Fields<OpenSSFScorecard>& JsonFields();
};

// Prints one repository's scorecards on `out`: "Openssf Scorecard not found" when the answer
// carried no list; the list as indented JSON; or a block per scorecard with its key/value
// table, its checks and their detail lines. `repoId` is the id as given.
Status OutputOpenssfScoreResults(platform::output::Form form, const platform::json::Value& results,
                                 const std::string& repoId, platform::output::Writer& out);

}  // namespace orvex::pkg::repo
