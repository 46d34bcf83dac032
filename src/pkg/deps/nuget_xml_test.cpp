#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(PackagesConfig, ReadsPackages) {
  ExpectReads(ReadPackagesConfig, {
                                      {"every package",
                                       R"(<?xml version="1.0" encoding="utf-8"?>
<packages>
  <package id="Newtonsoft.Json" version="13.0.3" targetFramework="net48" />
  <package id="NUnit" version="3.13.3" targetFramework="net48" developmentDependency="true" />
</packages>
)",
                                       {"nuget:Newtonsoft.Json 13.0.3", "nuget:NUnit 3.13.3"}},
                                      {"broken XML",
                                       "<packages>\n  <package id=\"a\" version=\"1\">\n",
                                       {},
                                       "line 2, column 31: invalid XML: Start-end tags mismatch"},
                                  });
}

TEST(Csproj, ReadsPackageReferences) {
  ExpectReads(ReadCsproj, {
                              {"attribute and element versions, conditions, updates left out",
                               R"(<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>net8.0</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include="Newtonsoft.Json" Version="13.0.3" />
    <PackageReference Include="Serilog">
      <Version>3.0.1</Version>
    </PackageReference>
    <PackageReference Update="Newtonsoft.Json" Version="13.0.1" />
    <ProjectReference Include="..\Lib\Lib.csproj" />
  </ItemGroup>
  <ItemGroup Condition="'$(Configuration)' == 'Debug'">
    <PackageReference Include="Microsoft.CodeAnalysis.Analyzers" />
  </ItemGroup>
</Project>
)",
                               {"nuget:Newtonsoft.Json 13.0.3", "nuget:Serilog 3.0.1",
                                "nuget:Microsoft.CodeAnalysis.Analyzers"}},
                          });
}

}  // namespace
}  // namespace orvex::pkg::deps
