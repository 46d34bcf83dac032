#include "pkg/deps/kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::pkg::deps {
namespace {

TEST(Kinds, KnowsRequirementsFilesByNameAndFolder) {
  struct Case {
    std::string name;
    std::string folder;
    bool walked;  // found in a folder
    bool named;   // named on the command line
  };
  for (const Case& c : std::vector<Case>{
           {"requirements.txt", "app", true, true},
           {"requirements-dev.txt", "app", true, true},
           {"requirements_dev.txt", "app", true, true},
           {"dev-requirements.txt", "app", true, true},
           {"dev_requirements.txt", "app", true, true},
           {"requirements.in", "app", true, true},
           {"requirements-dev.in", "app", true, true},
           {"base.txt", "requirements", true, true},
           {"base.in", "requirements", false, false},
           {"base.txt", "reqs", false, false},
           {"base.txt", "my-requirements", false, false},
           {"dev-requirements.in", "app", false, true},
           {"requirements.pip", "app", false, true},
           {"test-requirements-py3.txt", "app", false, true},
           {"notes.txt", "app", false, false},
       }) {
    SCOPED_TRACE(c.folder + "/" + c.name);
    const FileKind* walked = KindOf(c.name, c.folder);
    const FileKind* named = KindOfNamed(c.name, c.folder);
    EXPECT_EQ(walked != nullptr, c.walked);
    EXPECT_EQ(named != nullptr, c.named);
    if (named != nullptr) {
      EXPECT_EQ(named->system, "pypi");
    }
  }
  // A name of another kind keeps it, whatever the folder.
  ASSERT_NE(KindOfNamed("package-lock.json", "requirements"), nullptr);
  EXPECT_EQ(KindOfNamed("package-lock.json", "requirements")->system, "npm");
}

}  // namespace
}  // namespace orvex::pkg::deps
