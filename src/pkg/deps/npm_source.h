#pragma once

#include <string>
#include <string_view>

namespace orvex::pkg::deps {

// Where an npm lockfile's package comes from, by the resolution the lockfile gives it, when
// that is not the registry: a git URL or shorthand ("git+ssh://git@host/user/repo.git#0123abc",
// "github:user/repo"), or the URL of a tarball outside the registry's layout, where a package's
// tarballs lie under ".../name/-/". Empty for the registry's tarballs, for the project's own
// files and for what names no URL (a version).
std::string NpmSourceOf(std::string_view resolved);

}  // namespace orvex::pkg::deps
