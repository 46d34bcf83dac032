/*
 * Runs the pom reader over poms held in strings and compares the entries, warnings, notes and
 * errors it returns. The first tests read a pom by itself; the later ones pass a fake for nearby
 * files, a map from relative path to text, so that chains of parent poms are followed without
 * touching the disk. Small helpers write the poms, which leaves only the part under test in each
 * case. Entries are compared as text, the package followed by its version where one is known.
 */
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(Pom, ReadsDeclaredDependencies) {
  ExpectReads(ReadPom,
              {
                  {"literal and property coordinates, the project's own, profiles; management sets "
                   "versions and is not listed",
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
      <dependency>
        <groupId>org.postgresql</groupId>
        <artifactId>postgresql</artifactId>
        <version>42.7.1</version>
      </dependency>
      <dependency>
        <groupId>org.springframework</groupId>
        <artifactId>spring-framework-bom</artifactId>
        <version>6.1.2</version>
        <type>pom</type>
        <scope>import</scope>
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
                    "maven:com.fasterxml.jackson.core:jackson-databind 2.15.1",
                    "maven:com.example:app-core 1.0.0", "maven:junit:junit",
                    "maven:org.postgresql:postgresql 42.7.1"}},
                  {"broken XML",
                   "<project>\n  <dependencies>\n  </dependency>\n</project>\n",
                   {},
                   "line 3, column 5: invalid XML: Start-end tags mismatch"},
                  {"not a project", "<packages/>", {}, "the file has no <project> element"},
              });
}

// An unresolved group or a missing one drops the dependency with a warning, in the order of the
// file, and the reading as a whole succeeds. The warning quotes the coordinates as written,
// "${nope}:x".
TEST(Pom, WarnsOfWhatItLeavesOut) {
  auto got = ReadPom(
      "<project><dependencies><dependency><groupId>${nope}</groupId><artifactId>x</artifactId>"
      "</dependency><dependency><artifactId>y</artifactId></dependency></dependencies>"
      "<dependencyManagement><dependencies><dependency><groupId>g</groupId>"
      "<artifactId>bom</artifactId><scope>import</scope></dependency></dependencies>"
      "</dependencyManagement></project>");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_TRUE(got->entries.empty());
  EXPECT_EQ(got->warnings,
            (std::vector<std::string>{"left out \"${nope}:x\": property \"nope\" is not defined",
                                      "left out a dependency without groupId or artifactId"}));
  // An imported BOM is a note and not a warning, since no dependency is left out because of it.
  EXPECT_EQ(got->notes,
            std::vector<std::string>{"the versions of g:bom, a BOM it imports, are not known"});
}

// A pom whose one dependency has `version` as its version, with `properties` written in.
std::string PomWithVersion(const std::string& version, const std::string& properties) {
  // Group and artifact are fixed and literal, so whatever a test sees change comes from expanding
  // the version.
  return "<project><properties>" + properties +
         "</properties><dependencies><dependency><groupId>g</groupId><artifactId>a</artifactId>"
         "<version>" +
         version + "</version></dependency></dependencies></project>";
}

// Covers the three limits on expansion, which are self-reference, depth and total size. The first
// two cost the dependency only its version; going over the size fails the whole file.
TEST(Pom, ExpandsPropertiesWithinBounds) {
  std::string nested;  // p0 made of p1, p1 of p2 ... p100 of nothing
  for (int i = 0; i < 100; ++i) {
    nested += "<p" + std::to_string(i) + ">${p" + std::to_string(i + 1) + "}</p" +
              std::to_string(i) + ">";
  }
  nested += "<p100>1</p100>";
  std::string doubling;  // l0 holds 2^40 copies of "lol"
  // Each level doubles the one below: l39 has 6 bytes, l38 has 12. The sizes of all replaced
  // references add up, reaching 12582906 bytes once l19 is made. The first use of l19 inside l18
  // adds 6291456 more and passes the limit of 16777216, long before l0.
  for (int i = 0; i < 40; ++i) {
    doubling += "<l" + std::to_string(i) + ">${l" + std::to_string(i + 1) + "}${l" +
                std::to_string(i + 1) + "}</l" + std::to_string(i) + ">";
  }
  doubling += "<l40>lol</l40>";
  std::string wide;  // 100 references side by side, each property made once
  for (int i = 0; i < 100; ++i) wide += "${w}";
  std::string empties;  // e0 made of 2^40 references to empty properties
  // Empty values add nothing to the size, so the byte limit cannot stop this one. It ends quickly
  // only because a finished property is kept and looked up again: some 40 expansions instead of
  // 2^40.
  for (int i = 0; i < 40; ++i) {
    empties += "<e" + std::to_string(i) + ">${e" + std::to_string(i + 1) + "}${e" +
               std::to_string(i + 1) + "}</e" + std::to_string(i) + ">";
  }
  empties += "<e40></e40>";
  // "${v" has no closing brace and is kept as text even though v is defined. The 100 references to
  // w lie side by side, so they count towards the size but not towards the depth.
  ExpectReads(
      ReadPom,
      {
          {"many references in one text",
           PomWithVersion(wide, "<w>1</w>"),
           {"maven:g:a " + std::string(100, '1')}},
          {"references to empty values, each made once",
           PomWithVersion("${e0}1", empties),
           {"maven:g:a 1"}},
          {"a reference left open is text", PomWithVersion("${v", "<v>1</v>"), {"maven:g:a ${v"}},
          {"a value defined by itself",
           PomWithVersion("${a}", "<a>${b}</a><b>${a}</b>"),
           {"maven:g:a"}},
          {"nested too deeply", PomWithVersion("${p0}", nested), {"maven:g:a"}},
          {"nested deeply enough", PomWithVersion("${p40}", nested), {"maven:g:a 1"}},
          {"expanding beyond the bound",
           PomWithVersion("${l0}", doubling),
           {},
           "property references expand to more than 16777216 bytes"},
      });
  // Expanding a leads to b and back to a while a is still being expanded. The reason names a,
  // where the loop closes, and is handed up through b unchanged.
  auto got = ReadPom(PomWithVersion("${a}", "<a>${b}</a><b>${a}</b>"));
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->notes,
            std::vector<std::string>{
                "maven:g:a: version ${a} left out: property \"a\" is defined by itself"});
  // p0 is looked up at depth 0 and p64 at depth 64, the first depth refused, so the note names
  // p64. Starting from p40 the chain reaches p100 at depth 60 and resolves.
  got = ReadPom(PomWithVersion("${p0}", nested));
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->notes, std::vector<std::string>{"maven:g:a: version ${p0} left out: property "
                                                 "\"p64\" is nested in more than 64 others"});
}

// Files beside the one read, by the path relative to its folder as the reader asks for them
// (made lexically normal); "OUTSIDE" stands for a file outside the project folder, "FAIL" for
// one that exists but may not be read.
ReadNearby FakeNearby(std::map<std::string, std::string> files,
                      std::vector<std::string>* asked = nullptr) {
  // The map is moved into the function and lives as long as it does; `asked` is only a pointer, so
  // the vector has to outlive every call.
  return [files = std::move(files), asked](std::string_view relative) -> Result<NearbyFile> {
    NearbyFile file;
    // Normalising gives one file one name: "../b/../pom.xml" becomes "../pom.xml". Both the map
    // lookup and the reader's check for cycles depend on that.
    file.shown = std::filesystem::path(relative).lexically_normal().generic_string();
    // Recorded before the lookup, so requests for files that are not there show up as well.
    if (asked != nullptr) asked->push_back(file.shown);
    const auto found = files.find(file.shown);
    // `where` is left at its default, which the reader has to see as missing: the case without
    // files expects the note "is not on disk".
    if (found == files.end()) return file;
    // An error ends the whole reading, unlike the missing and outside results, which only stop the
    // chain with a note.
    if (found->second == "FAIL") return Error("cannot read " + file.shown + ": not a regular file");
    if (found->second == "OUTSIDE") {
      file.where = NearbyFile::Where::kOutside;
      return file;
    }
    file.where = NearbyFile::Where::kRead;
    file.text = found->second;
    return file;
  };
}

// A pom of the coordinates "g:ARTIFACT", with `parent` (a <parent> element or nothing) and
// `rest` written in.
std::string Pom(const std::string& artifact, const std::string& parent, const std::string& rest) {
  // No group is written here. It comes from the parent element, or from a <groupId> that the
  // caller puts into `parent` or `rest`.
  return "<project>" + parent + "<artifactId>" + artifact + "</artifactId>" + rest + "</project>";
}

// The version 7 is what a child without its own version inherits. `more` is for a <relativePath>;
// without one the reader asks for ../pom.xml.
std::string ParentElement(const std::string& artifact, const std::string& more = "") {
  return "<parent><groupId>g</groupId><artifactId>" + artifact +
         "</artifactId><version>7</version>" + more + "</parent>";
}

// Follows a chain of three poms: child, parent and top. Values have to come down from every level,
// and the nearest pom has to win where two define the same thing.
TEST(Pom, ResolvesFromItsParentsOnDisk) {
  // The child has no group or version of its own, so the first dependency becomes g:t 7, with t
  // taken from the top pom. `own` and the version of m:mine are set here and in the parent, and
  // must come out as o and 2.
  const std::string child =
      Pom("child", ParentElement("parent"),
          "<properties><own>o</own></properties><dependencies>"
          "<dependency><groupId>${project.groupId}</groupId><artifactId>${from.top}</artifactId>"
          "<version>${project.version}</version></dependency>"
          "<dependency><groupId>${project.parent.groupId}</groupId>"
          "<artifactId>${project.parent.artifactId}-${own}</artifactId></dependency>"
          "<dependency><groupId>m</groupId><artifactId>managed</artifactId></dependency>"
          "<dependency><groupId>m</groupId><artifactId>mine</artifactId></dependency>"
          "</dependencies><dependencyManagement><dependencies><dependency><groupId>m</groupId>"
          "<artifactId>mine</artifactId><version>2</version></dependency></dependencies>"
          "</dependencyManagement>");
  // The relative path names a folder, so pom.xml is added to it, and it counts from the parent's
  // own folder: ../pom.xml and ../top give ../../top/pom.xml. managed.version refers to a property
  // that only the pom above defines, which works because the properties of all poms are merged
  // before any is expanded.
  const std::string parent =
      Pom("parent", ParentElement("top", "<relativePath>../top</relativePath>"),
          "<groupId>g</groupId><properties><own>overridden</own><managed.version>${from.top}"
          "</managed.version></properties><dependencyManagement><dependencies><dependency>"
          "<groupId>m</groupId><artifactId>managed</artifactId><version>${managed.version}"
          "</version></dependency><dependency><groupId>m</groupId><artifactId>mine</artifactId>"
          "<version>1</version></dependency></dependencies></dependencyManagement>");
  // The top pom names no parent, which ends the chain without a note.
  const std::string top =
      Pom("top", "", "<groupId>g</groupId><properties><from.top>t</from.top></properties>");
  std::vector<std::string> asked;
  auto got =
      ReadPom(child, FakeNearby({{"../pom.xml", parent}, {"../../top/pom.xml", top}}, &asked));
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(Shown(*got), (std::vector<std::string>{"maven:g:t 7", "maven:g:parent-o",
                                                   "maven:m:managed t", "maven:m:mine 2"}));
  // The nearest parent is asked for first, and each pom once.
  EXPECT_EQ(asked, (std::vector<std::string>{"../pom.xml", "../../top/pom.xml"}));
  EXPECT_TRUE(got->warnings.empty());
  EXPECT_TRUE(got->notes.empty());

  // A parent that is not on disk, lies outside the project folder, or is another project leaves
  // its properties unknown.
  const std::string usesParent =
      Pom("child", ParentElement("parent"),
          "<dependencies><dependency><groupId>g</groupId><artifactId>${from.top}</artifactId>"
          "</dependency></dependencies>");
  // In all three cases the dependency is lost for the same reason; only the note tells why the
  // parent's properties are unknown.
  const std::string warning = "left out \"g:${from.top}\": property \"from.top\" is not defined";
  struct Case {
    std::map<std::string, std::string> files;
    std::string note;
  };
  // The last case passes a group where the parent element would go, giving the complete pom
  // g:other. A file found at the expected path is used only if its group and artifact are the ones
  // the child names.
  for (const Case& c : std::vector<Case>{
           {{}, "parent g:parent is not on disk at ../pom.xml"},
           {{{"../pom.xml", "OUTSIDE"}},
            "parent g:parent not read: ../pom.xml lies outside the project folder"},
           {{{"../pom.xml", Pom("other", "<groupId>g</groupId>", "")}},
            "parent g:parent is not on disk: ../pom.xml is g:other"},
       }) {
    got = ReadPom(usesParent, FakeNearby(c.files));
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_TRUE(got->entries.empty());
    EXPECT_EQ(got->warnings, std::vector<std::string>{warning});
    EXPECT_EQ(got->notes, std::vector<std::string>{c.note});
  }
  // An empty <relativePath> means the parent is not looked for on disk.
  asked.clear();
  // The pom does name a parent, but the loop over parents is never entered, so the list of
  // requests stays empty.
  got =
      ReadPom(Pom("child", ParentElement("parent", "<relativePath/>"), ""), FakeNearby({}, &asked));
  ASSERT_TRUE(got.ok());
  EXPECT_TRUE(asked.empty());
}

// Unlike a parent that is merely absent, one that is found but unusable fails the file, as do a
// cycle and a chain that is too long.
TEST(Pom, FailsOnAParentItCannotRead) {
  const std::string child = Pom("child", ParentElement("parent"), "");
  std::map<std::string, std::string> chain;  // 17 parents, each in the folder above
  std::string path = "../pom.xml";
  // Each step puts one more "../" in front, the path the reader forms when every parent uses the
  // default location. All paths differ, so the cycle check stays quiet. After 16 parents the last
  // one read names yet another, and the length limit is reported before the 17th is asked for.
  for (int i = 0; i < 17; ++i, path.insert(0, "../")) {
    chain[path] = Pom("parent", "<groupId>g</groupId>" + ParentElement("parent"), "");
  }
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;
    std::string error;
  };
  // In the cycle, the parent at ../pom.xml points to folder b, whose pom points back up to
  // ../b/../pom.xml. That is the first path again once normalised, and the repeat is caught before
  // the text is parsed a second time.
  for (const Case& c : std::vector<Case>{
           {"not a regular file",
            {{"../pom.xml", "FAIL"}},
            "cannot read ../pom.xml: not a regular file"},
           {"broken XML",
            {{"../pom.xml", "<project>"}},
            "parent ../pom.xml: line 1, column 9: invalid XML: Start-end tags mismatch"},
           {"no project",
            {{"../pom.xml", "<packages/>"}},
            "parent ../pom.xml: the file has no <project> element"},
           {"a cycle",
            {{"../pom.xml", Pom("parent", ParentElement("child", "<relativePath>b</relativePath>"),
                                "<groupId>g</groupId>")},
             {"../b/pom.xml", Pom("child", ParentElement("parent"), "<groupId>g</groupId>")}},
            "the parent poms come back to ../pom.xml"},
           {"a chain too long", chain, "more than 16 parent poms in a chain"},
       }) {
    SCOPED_TRACE(c.name);
    auto got = ReadPom(child, FakeNearby(c.files));
    ASSERT_FALSE(got.ok());
    // The whole message is compared, so faults inside a parent must carry that parent's path,
    // while an error from the nearby function has to arrive unchanged.
    EXPECT_EQ(got.error().message(), c.error);
  }
}

}  // namespace
}  // namespace orvex::pkg::deps
