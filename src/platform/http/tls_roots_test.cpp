#include "platform/http/tls_roots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/fs/open.h"
#include "platform/fs/testing.h"

namespace orvex::platform::http {
namespace {

namespace fs = std::filesystem;

class TrustedRootsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path();
    Write("ca.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    Write("empty.pem", "");
    Write("key.pem", "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n");
    // Certificates after long preambles: one whose marker straddles the first 16 KB and one
    // far beyond it; and a long file with none.
    const std::string cert = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    Write("straddling.pem", std::string(16384 - 10, '#') + cert);
    Write("late.pem", std::string(100000, '#') + cert);
    Write("long-key.pem", std::string(100000, '#') + "-----BEGIN CERTIFICATE----");
    fs::create_directory(dir_ / "hashed");
  }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Path(const std::string& name) const {
    return platform::fs::Utf8FromPath(dir_ / name);
  }

  Result<TrustedRoots> Read(std::map<std::string, std::string> vars) const {
    return TrustedRoots::FromEnvironment([&](const char* n) -> const char* {
      auto it = vars.find(n);
      return it == vars.end() ? nullptr : it->second.c_str();
    });
  }

  platform::fs::testing::TempFolder folder_{"orvex-roots-"};
  fs::path dir_;
};

// How SSL_CERT_DIR separates the directories it lists, and why a directory cannot be read as a
// file (Windows refuses to open it).
#ifdef _WIN32
constexpr char kSeparator[] = ";";
constexpr char kFolderAsFile[] = "permission denied";
#else
constexpr char kSeparator[] = ":";
constexpr char kFolderAsFile[] = "is a directory";
#endif

TEST_F(TrustedRootsTest, NamedFilesAndDirectoriesReplaceTheSystemRoots) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string file, directory;
  } cases[] = {
      {{}, "", ""},
      {{{"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}, {"CURL_CA_BUNDLE", ""}}, "", ""},
      {{{"SSL_CERT_FILE", Path("ca.pem")}}, Path("ca.pem"), ""},
      {{{"SSL_CERT_DIR", Path("hashed")}}, "", Path("hashed")},
      {{{"CURL_CA_BUNDLE", Path("ca.pem")}}, Path("ca.pem"), ""},
      {{{"SSL_CERT_FILE", Path("straddling.pem")}}, Path("straddling.pem"), ""},
      {{{"SSL_CERT_FILE", Path("late.pem")}}, Path("late.pem"), ""},
      // SSL_CERT_FILE wins; the bundle it hides is not even looked at.
      {{{"SSL_CERT_FILE", Path("ca.pem")}, {"CURL_CA_BUNDLE", Path("missing")}},
       Path("ca.pem"),
       ""},
      {{{"SSL_CERT_FILE", ""}, {"CURL_CA_BUNDLE", Path("ca.pem")}}, Path("ca.pem"), ""},
      {{{"SSL_CERT_FILE", Path("ca.pem")}, {"SSL_CERT_DIR", Path("hashed")}},
       Path("ca.pem"),
       Path("hashed")},
      // A list of directories, empty entries ignored.
      {{{"SSL_CERT_DIR",
         Path("hashed") + kSeparator + kSeparator + platform::fs::Utf8FromPath(dir_)}},
       "",
       Path("hashed") + kSeparator + kSeparator + platform::fs::Utf8FromPath(dir_)},
  };
  for (const auto& c : cases) {
    auto roots = Read(c.vars);
    ASSERT_TRUE(roots.ok()) << roots.error().message();
    EXPECT_EQ(roots->file, c.file);
    EXPECT_EQ(roots->directory, c.directory);
    EXPECT_EQ(roots->System(), c.file.empty() && c.directory.empty());
  }
}

TEST_F(TrustedRootsTest, WhatCannotBeUsedIsAnErrorNamingTheVariable) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string message;
  } cases[] = {
      {{{"SSL_CERT_FILE", Path("missing.pem")}},
       "SSL_CERT_FILE: cannot read \"" + Path("missing.pem") + "\": no such file or directory"},
      {{{"CURL_CA_BUNDLE", Path("missing.pem")}},
       "CURL_CA_BUNDLE: cannot read \"" + Path("missing.pem") + "\": no such file or directory"},
      {{{"SSL_CERT_FILE", Path("hashed")}},
       "SSL_CERT_FILE: cannot read \"" + Path("hashed") + "\": " + kFolderAsFile},
      {{{"SSL_CERT_FILE", Path("empty.pem")}},
       "SSL_CERT_FILE: \"" + Path("empty.pem") + "\" holds no PEM certificate"},
      {{{"SSL_CERT_FILE", Path("key.pem")}},
       "SSL_CERT_FILE: \"" + Path("key.pem") + "\" holds no PEM certificate"},
      {{{"SSL_CERT_FILE", Path("long-key.pem")}},
       "SSL_CERT_FILE: \"" + Path("long-key.pem") + "\" holds no PEM certificate"},
      {{{"SSL_CERT_DIR", Path("missing")}},
       "SSL_CERT_DIR: cannot read \"" + Path("missing") + "\": no such file or directory"},
      {{{"SSL_CERT_DIR", Path("ca.pem")}},
       "SSL_CERT_DIR: cannot read \"" + Path("ca.pem") + "\": not a directory"},
      {{{"SSL_CERT_DIR", Path("hashed") + kSeparator + Path("missing")}},
       "SSL_CERT_DIR: cannot read \"" + Path("missing") + "\": no such file or directory"},
      // A good file does not excuse a bad directory.
      {{{"SSL_CERT_FILE", Path("ca.pem")}, {"SSL_CERT_DIR", Path("missing")}},
       "SSL_CERT_DIR: cannot read \"" + Path("missing") + "\": no such file or directory"},
  };
  for (const auto& c : cases) {
    auto roots = Read(c.vars);
    ASSERT_FALSE(roots.ok()) << c.message;
    EXPECT_EQ(roots.error().message(), c.message);
  }
}

}  // namespace
}  // namespace orvex::platform::http
