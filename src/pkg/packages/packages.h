#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::pkg::packages {

// The keys read from each geocoded location record, in column order.
inline constexpr std::array<const char*, 9> geoLocationFields = {
    "OrganizationName", "OrganizationDomain", "OrganizationGitHubRepo",
    "CountryName",      "ISO3166Alpha2",      "ISO3166Alpha3",
    "Reason",           "Timestamp",          "TimezoneOffset",
};

// The keys read from each repository history record, in column order.
// clang-format off
inline constexpr std::array<const char*, 23> repoHistoryFields = {
    "ID",           "Owner",           "Name",       "URL",
    "Description",  "PrimaryLanguage", "LicenseSPDX", "Timestamp",
    "CreatedAt",    "PushedAt",        "UpdatedAt",  "StargazersCount",
    "ForkCount",    "DefaultBranch",   "IsArchived", "IsDisabled",
    "IsFork",       "IsPrivate",       "IsSecurityPolicyEnabled",
    "MirrorURL",    "IsEmpty",         "IsMirror",   "Parent",
};
// clang-format on

// Prints the packages found (answers, possibly null in the single form) and the package texts
// that found nothing, as JSON or as tables, on `out`.
Status OutputResults(platform::output::Form form, const std::vector<platform::json::Value>& found,
                     const std::vector<std::string>& notFound, platform::output::Writer& out);

}  // namespace orvex::pkg::packages
