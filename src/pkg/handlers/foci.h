#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/typed.h"

// The foreign-influence records shared with the service: the bulk request and the answer.
namespace orvex::pkg::handlers {

namespace json = platform::json;

// One package of the bulk request.
struct PackageRequest {
  std::string PackageName;    // the name part of system:name
  std::string PackageSystem;  // the system part, as written

  static const json::Fields<PackageRequest>& JsonFields() {
    static const json::Fields<PackageRequest> fields =
        json::Fields<PackageRequest>()
            .Add("packageName", &PackageRequest::PackageName)
            .Add("packageSystem", &PackageRequest::PackageSystem);
    return fields;
  }
};

// The bulk request body: each package under its name.
using GetPackagesFociInput = std::map<std::string, PackageRequest>;

// The members every geocoded location has, added to `fields` in the service's order.
template <class L>
json::Fields<L> WithPlaceFields(json::Fields<L> fields) {
  return fields.Add("Formatted", &L::Formatted)
      .Add("CountryName", &L::CountryName)
      .Add("ISO3166Alpha2", &L::ISO3166Alpha2)
      .Add("ISO3166Alpha3", &L::ISO3166Alpha3)
      .Add("Timestamp", &L::Timestamp)
      .Add("Reason", &L::Reason)
      .Add("Latitude", &L::Latitude)
      .Add("Longitude", &L::Longitude)
      .Add("OpenStreetMapURL", &L::OpenStreetMapURL)
      .Add("Timezone", &L::Timezone)
      .Add("TimezoneOffset", &L::TimezoneOffset);
}

// A geocoded location tied to a repository.
struct GeocodedPkgLocation {
  std::string Formatted, CountryName, ISO3166Alpha2, ISO3166Alpha3, Timestamp, Reason, Latitude,
      Longitude, OpenStreetMapURL, Timezone, TimezoneOffset, OrganizationName, OrganizationDomain,
      OrganizationGitHubRepo;

  static const json::Fields<GeocodedPkgLocation>& JsonFields() {
    using L = GeocodedPkgLocation;
    static const json::Fields<L> fields =
        WithPlaceFields(json::Fields<L>())
            .Add("OrganizationName", &L::OrganizationName)
            .Add("OrganizationDomain", &L::OrganizationDomain)
            .Add("OrganizationGitHubRepo", &L::OrganizationGitHubRepo);
    return fields;
  }
};

// A geocoded location tied to a user.
struct GeocodedLocation {
  int64_t UserID = 0;
  std::string Formatted, CountryName, ISO3166Alpha2, ISO3166Alpha3, Timestamp, Reason, Latitude,
      Longitude, OpenStreetMapURL, Timezone, TimezoneOffset;

  static const json::Fields<GeocodedLocation>& JsonFields() {
    using L = GeocodedLocation;
    static const json::Fields<L> fields =
        WithPlaceFields(json::Fields<L>().Add("UserID", &L::UserID));
    return fields;
  }
};

// The statistics of one country; the service may leave out any of them.
struct FociStats {
  std::optional<double> ChangeRatio;
  std::optional<std::string> CountryName;
  std::optional<double> CountryLatitude;
  std::optional<double> CountryLongitude;
  std::optional<bool> FociPresent;

  static const json::Fields<FociStats>& JsonFields() {
    static const json::Fields<FociStats> fields =
        json::Fields<FociStats>()
            .Add("change_ratio", &FociStats::ChangeRatio)
            .Add("country_name", &FociStats::CountryName)
            .Add("country_latitude", &FociStats::CountryLatitude)
            .Add("country_longitude", &FociStats::CountryLongitude)
            .Add("foci_present", &FociStats::FociPresent);
    return fields;
  }
};

// The foreign-influence data of one package.
struct PackageFoci {
  int64_t RepoID = 0;
  std::string Owner;
  std::string Name;
  std::string Package;
  bool FociPresent = false;
  std::vector<GeocodedPkgLocation> RepoFoci;
  std::vector<GeocodedLocation> UserFoci;
  std::vector<handlers::FociStats> FociStats;

  static const json::Fields<PackageFoci>& JsonFields() {
    static const json::Fields<PackageFoci> fields =
        json::Fields<PackageFoci>()
            .Add("repo_id", &PackageFoci::RepoID)
            .Add("owner", &PackageFoci::Owner)
            .Add("name", &PackageFoci::Name)
            .Add("package", &PackageFoci::Package)
            .Add("foci", &PackageFoci::FociPresent)
            .Add("repository_foci", &PackageFoci::RepoFoci)
            .Add("user_foci", &PackageFoci::UserFoci)
            .Add("foci_stats", &PackageFoci::FociStats);
    return fields;
  }
};

// The answer: each package's data under the package's key; a package the service has no data
// for may stand with null.
using GetPackagesFociResponse = std::map<std::string, std::optional<PackageFoci>>;

}  // namespace orvex::pkg::handlers
