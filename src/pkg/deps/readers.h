#pragma once

#include <string_view>

#include "pkg/deps/deps.h"

// The readers of each kind of dependency file. Each takes the file's text and returns its
// dependencies in file order, or the place and reason of the first fault. Readers of general
// formats live in files named after the library's format (*_json, *_yaml, *_toml, *_xml), so a
// build without one of those libraries can leave them out.
namespace orvex::pkg::deps {

// npm: package-lock.json and npm-shrinkwrap.json, lockfile versions 1 to 3 (npm_json.cpp).
Result<FileReading> ReadNpmLock(std::string_view text);
// npm: yarn.lock of yarn 1 (yarn_classic.cpp).
Result<FileReading> ReadYarnClassic(std::string_view text);
// Whether a yarn.lock is of yarn 2 or later, which writes YAML (yarn_classic.cpp).
bool IsYarnBerry(std::string_view text);
// npm: yarn.lock of yarn 2 and later, and pnpm-lock.yaml (npm_yaml.cpp).
Result<FileReading> ReadYarnBerry(std::string_view text);
Result<FileReading> ReadPnpmLock(std::string_view text);

// go: go.mod (gomod.cpp).
Result<FileReading> ReadGoMod(std::string_view text);

// pypi: requirements files (requirements.cpp); the files they include come back in `includes`.
Result<FileReading> ReadRequirements(std::string_view text);
// pypi: Pipfile.lock (python_json.cpp).
Result<FileReading> ReadPipfileLock(std::string_view text);
// pypi: poetry.lock and uv.lock (python_toml.cpp).
Result<FileReading> ReadPoetryLock(std::string_view text);
Result<FileReading> ReadUvLock(std::string_view text);

// maven: pom.xml (maven_xml.cpp) and gradle.lockfile (gradle_lockfile.cpp). A pom.xml's parent
// is read through `nearby` when it is on disk; the first form reads none.
Result<FileReading> ReadPom(std::string_view text);
Result<FileReading> ReadPom(std::string_view text, const ReadNearby& nearby);
Result<FileReading> ReadGradleLockfile(std::string_view text);

// nuget: packages.lock.json (nuget_json.cpp), packages.config and project files (nuget_xml.cpp).
Result<FileReading> ReadNugetLock(std::string_view text);
Result<FileReading> ReadPackagesConfig(std::string_view text);
// A project file's central package versions come from the nearest Directory.Packages.props in
// its folder or above, within the project folder, read through `nearby`; the first form reads
// none.
Result<FileReading> ReadCsproj(std::string_view text);
Result<FileReading> ReadCsproj(std::string_view text, const ReadNearby& nearby);

// Software bills of materials, of packages of any system: CycloneDX in JSON (cyclonedx_json.cpp)
// and XML (cyclonedx_xml.cpp), SPDX in JSON (spdx_json.cpp) and tag-value (spdx_tag_value.cpp).
Result<FileReading> ReadCycloneDxJson(std::string_view text);
Result<FileReading> ReadCycloneDxXml(std::string_view text);
Result<FileReading> ReadSpdxJson(std::string_view text);
Result<FileReading> ReadSpdxTagValue(std::string_view text);

}  // namespace orvex::pkg::deps
