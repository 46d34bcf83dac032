#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(Pom, ReadsDeclaredDependencies) {
  ExpectReads(
      ReadPom,
      {
          {"literal and property coordinates, management and profiles, unresolvable ones left out",
           R"(<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>com.example</groupId>
  <artifactId>app</artifactId>
  <version>1.0.0</version>
  <properties>
    <slf4j.version>2.0.9</slf4j.version>
    <jackson.group>com.fasterxml.jackson.core</jackson.group>
    <jackson.version>${jackson.base}.1</jackson.version>
    <jackson.base>2.15</jackson.base>
  </properties>
  <dependencies>
    <dependency>
      <groupId>org.slf4j</groupId>
      <artifactId>slf4j-api</artifactId>
      <version>${slf4j.version}</version>
    </dependency>
    <dependency>
      <groupId>${jackson.group}</groupId>
      <artifactId>jackson-databind</artifactId>
      <version>${jackson.version}</version>
    </dependency>
    <dependency>
      <groupId>${project.groupId}</groupId>
      <artifactId>app-core</artifactId>
      <version>${project.version}</version>
    </dependency>
    <dependency>
      <groupId>junit</groupId>
      <artifactId>junit</artifactId>
      <version>${junit.version}</version>
      <scope>test</scope>
    </dependency>
  </dependencies>
  <dependencyManagement>
    <dependencies>
      <dependency>
        <groupId>com.google.guava</groupId>
        <artifactId>guava</artifactId>
        <version>32.1.2-jre</version>
      </dependency>
    </dependencies>
  </dependencyManagement>
  <build>
    <plugins>
      <plugin>
        <groupId>org.apache.maven.plugins</groupId>
        <artifactId>maven-compiler-plugin</artifactId>
      </plugin>
    </plugins>
  </build>
  <profiles>
    <profile>
      <id>extra</id>
      <dependencies>
        <dependency>
          <groupId>org.postgresql</groupId>
          <artifactId>postgresql</artifactId>
        </dependency>
      </dependencies>
    </profile>
  </profiles>
</project>
)",
           {"maven:org.slf4j:slf4j-api 2.0.9",
            "maven:com.fasterxml.jackson.core:jackson-databind 2.15.1", "maven:junit:junit",
            "maven:com.google.guava:guava 32.1.2-jre", "maven:org.postgresql:postgresql"}},
          {"broken XML",
           "<project>\n  <dependencies>\n  </dependency>\n</project>\n",
           {},
           "line 3, column 5: invalid XML: Start-end tags mismatch"},
          {"not a project", "<packages/>", {}, "the file has no <project> element"},
      });
}

TEST(Pom, NotesWhatItLeavesOut) {
  auto got = ReadPom(
      "<project><dependencies><dependency><groupId>${nope}</groupId><artifactId>x</artifactId>"
      "</dependency></dependencies></project>");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_TRUE(got->entries.empty());
  EXPECT_EQ(got->notes, std::vector<std::string>{
                            "skipped ${nope}:x: a property it names is not among the file's "
                            "properties"});
}

}  // namespace
}  // namespace orvex::pkg::deps
