// The build information this program is built with. The build compiles this file once per set of
// values and passes them in; there is no fallback, so a build that passes nothing fails here.
#include "pkg/build/build.h"

#if !defined(ORVEX_NAME) || !defined(ORVEX_VERSION) || !defined(ORVEX_GIT_COMMIT) || \
    !defined(ORVEX_BUILD_DATE) || !defined(ORVEX_GIT_DESCRIPTION)
#error \
    "the build passes in ORVEX_NAME, ORVEX_VERSION, ORVEX_GIT_COMMIT, ORVEX_BUILD_DATE and ORVEX_GIT_DESCRIPTION"
#endif

namespace orvex::pkg::build {

const Settings& BuiltSettings() {
  static const Settings settings{ORVEX_NAME, ORVEX_VERSION, ORVEX_GIT_COMMIT, ORVEX_BUILD_DATE,
                                 ORVEX_GIT_DESCRIPTION};
  return settings;
}

}  // namespace orvex::pkg::build
