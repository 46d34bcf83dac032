/*
 * Checks ReadGradleLockfile against a table of lockfile texts, each with the modules or the error
 * expected.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(GradleLockfile, ReadsModules) {
  ExpectReads(ReadGradleLockfile,
              {
                  {"modules, comments and the empty line",
                   "# This is a Gradle generated file for dependency locking.\n"
                   "# Manual edits can break the build and are not advised.\n"
                   "# This file is expected to be part of source control.\n"
                   "com.google.guava:guava:32.1.2-jre=compileClasspath,runtimeClasspath\n"
                   "org.slf4j:slf4j-api:2.0.9=runtimeClasspath\n"
                   "empty=annotationProcessor\n",
                   {"maven:com.google.guava:guava 32.1.2-jre", "maven:org.slf4j:slf4j-api 2.0.9"}},
                  {"no modules", "empty=\n", {}},
                  {"a line without configurations",
                   "org.slf4j:slf4j-api:2.0.9\n",
                   {},
                   "line 1: expected group:artifact:version=configurations"},
                  {"coordinates without a version",
                   "# x\norg.slf4j:slf4j-api=runtimeClasspath\n",
                   {},
                   "line 2: expected group:artifact:version=configurations"},
              });
}

}  // namespace
}  // namespace orvex::pkg::deps
