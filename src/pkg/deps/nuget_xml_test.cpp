/*
 * Checks the readers of NuGet's XML files, ReadPackagesConfig and ReadCsproj. Self-contained files
 * go through ExpectReads as tables of text, expected entries and error. The central version file
 * is looked up through a callback, so that test hands ReadCsproj a fake folder tree kept in a map
 * and also records which paths were asked for, which shows where the search stops.
 */
#include <map>
#include <string>
#include <vector>

#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The exact range "[3.0.1]" is expected as plain 3.0.1. In the broken file the second line is 30
// characters long, so column 31 lies just behind its unclosed tag.
TEST(PackagesConfig, ReadsPackages) {
  ExpectReads(ReadPackagesConfig,
              {
                  {"every package",
                   R"(<?xml version="1.0" encoding="utf-8"?>
<packages>
  <package id="Newtonsoft.Json" version="13.0.3" targetFramework="net48" />
  <package id="NUnit" version="3.13.3" targetFramework="net48" developmentDependency="true" />
  <package id="Serilog" version="[3.0.1]" />
</packages>
)",
                   {"nuget:Newtonsoft.Json 13.0.3", "nuget:NUnit 3.13.3", "nuget:Serilog 3.0.1"}},
                  {"broken XML",
                   "<packages>\n  <package id=\"a\" version=\"1\">\n",
                   {},
                   "line 2, column 31: invalid XML: Start-end tags mismatch"},
              });
}

// Only "[0.34.0]" loses its brackets; "[7.0, 8.0)" holds a comma, is a true range and stays as
// written. Conditions are not evaluated, so the reference of the Debug group is listed, and having
// no version it shows as its id alone.
TEST(Csproj, ReadsPackageReferences) {
  // In the deep file the 200 spaces come first and each tag takes 3 columns, so the 257th tag, the
  // first beyond the limit, begins on column 969 and its name on column 970.
  ExpectReads(ReadCsproj,
              {
                  {"attribute and element versions, conditions, updates left out",
                   R"x(<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>net8.0</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include="Newtonsoft.Json" Version="13.0.3" />
    <PackageReference Include="Serilog">
      <Version>3.0.1</Version>
    </PackageReference>
    <PackageReference Update="Newtonsoft.Json" Version="13.0.1" />
    <PackageReference Include="Markdig" Version="[0.34.0]" />
    <PackageReference Include="Polly" Version="[7.0, 8.0)" />
    <ProjectReference Include="..\Lib\Lib.csproj" />
  </ItemGroup>
  <ItemGroup Condition="'$(Configuration)' == 'Debug'">
    <PackageReference Include="Microsoft.CodeAnalysis.Analyzers" />
  </ItemGroup>
</Project>
)x",
                   {"nuget:Newtonsoft.Json 13.0.3", "nuget:Serilog 3.0.1", "nuget:Markdig 0.34.0",
                    "nuget:Polly [7.0, 8.0)", "nuget:Microsoft.CodeAnalysis.Analyzers"}},
                  {"nested too deeply",
                   std::string(200, ' ') + Repeat("<a>", 40000) + Repeat("</a>", 40000),
                   {},
                   "line 1, column 970: elements nested deeper than 256 levels"},
              });
}

// Files beside the project file, by the path relative to its folder; "OUTSIDE" stands for one
// outside the project folder.
ReadNearby FakeNearby(std::map<std::string, std::string> files,
                      std::vector<std::string>* asked = nullptr) {
  // The map moves into the callback, but `asked` stays a pointer, so the caller's vector must
  // outlive the callback.
  return [files = std::move(files), asked](std::string_view relative) -> Result<NearbyFile> {
    NearbyFile file;
    file.shown = std::string(relative);
    // Recorded before the lookup, so that paths which are not found show up too.
    if (asked != nullptr) asked->push_back(file.shown);
    const auto found = files.find(file.shown);
    // An unlisted path keeps the default `where`, which the search has to take for a missing file
    // to go on to the next folder.
    if (found == files.end()) return file;
    file.where =
        found->second == "OUTSIDE" ? NearbyFile::Where::kOutside : NearbyFile::Where::kRead;
    file.text = found->second;
    return file;
  };
}

// Covers the order in which a version is chosen, how far up the search goes and how a fault in the
// props file is reported.
TEST(Csproj, TakesCentralVersionsFromTheNearestPropsFile) {
  // "serilog" differs in case from the props file's "Serilog": it must still find 3.0.1 and keep
  // its own spelling. Polly's override has to win over the central 8.0.0, and NotCentral is set
  // nowhere.
  const std::string project = R"(<Project Sdk="Microsoft.NET.Sdk">
  <ItemGroup>
    <PackageReference Include="Newtonsoft.Json" />
    <PackageReference Include="serilog" />
    <PackageReference Include="Polly" VersionOverride="8.2.0" />
    <PackageReference Include="NotCentral" />
  </ItemGroup>
</Project>
)";
  const std::string props = R"(<Project>
  <PropertyGroup>
    <ManagePackageVersionsCentrally>true</ManagePackageVersionsCentrally>
  </PropertyGroup>
  <ItemGroup>
    <PackageVersion Include="Newtonsoft.Json" Version="[13.0.3]" />
    <PackageVersion Include="Serilog" Version="3.0.1" />
    <PackageVersion Include="Polly" Version="8.0.0" />
    <GlobalPackageReference Include="Nerdbank.GitVersioning" Version="3.6.133" />
  </ItemGroup>
</Project>
)";
  std::vector<std::string> asked;
  // The props file lies two folders up, and the path above it must never be asked for.
  auto got = ReadCsproj(project, FakeNearby({{"../../Directory.Packages.props", props},
                                             {"../../../Directory.Packages.props", "OUTSIDE"}},
                                            &asked));
  ASSERT_TRUE(got.ok()) << got.error().message();
  // The global reference comes last, behind the project's own references.
  EXPECT_EQ(Shown(*got),
            (std::vector<std::string>{"nuget:Newtonsoft.Json 13.0.3", "nuget:serilog 3.0.1",
                                      "nuget:Polly 8.2.0", "nuget:NotCentral",
                                      "nuget:Nerdbank.GitVersioning 3.6.133"}));
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Directory.Packages.props", "../Directory.Packages.props",
                                      "../../Directory.Packages.props"}));
  EXPECT_EQ(got->notes, std::vector<std::string>{"versions from ../../Directory.Packages.props"});
  // The search stops at the project folder, and a props file that does not parse fails the
  // project file.
  asked.clear();
  // Now the folder above is already outside the project, so the props file beyond it must have no
  // effect: the central versions and the global reference are gone, and only Polly, which carries
  // its own version, still has one.
  got = ReadCsproj(project, FakeNearby({{"../Directory.Packages.props", "OUTSIDE"},
                                        {"../../Directory.Packages.props", props}},
                                       &asked));
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(Shown(*got), (std::vector<std::string>{"nuget:Newtonsoft.Json", "nuget:serilog",
                                                   "nuget:Polly 8.2.0", "nuget:NotCentral"}));
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Directory.Packages.props", "../Directory.Packages.props"}));
  got = ReadCsproj(project, FakeNearby({{"Directory.Packages.props", "<Project>"}}));
  ASSERT_FALSE(got.ok());
  // The path in front tells that the fault lies in the props file and not in the project file.
  EXPECT_EQ(got.error().message(),
            "Directory.Packages.props: line 1, column 9: invalid XML: Start-end tags mismatch");
}

}  // namespace
}  // namespace orvex::pkg::deps
