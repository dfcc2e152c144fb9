// Extended mode over the real movies of the shared corpus (read in place through
// a symbolic link, compressed ones with -z): no action element is left generic
// for a code that has a name, every pushed value decodes inside its record, and
// the document type validates the document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;
const std::string kDtd = std::string(CORVANTA_SOURCE_DIR) + "/swffile.dtd";

// Every action code of every format version.
const std::set<int> kNamedCodes = {
    0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14,
    0x15, 0x17, 0x18, 0x1C, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B,
    0x2C, 0x2D, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51,
    0x52, 0x53, 0x54, 0x55, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x80, 0x81, 0x83,
    0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x94, 0x96, 0x99, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F,
};

bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

std::vector<std::string> SplitLines(const std::string& xml) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = xml.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(xml.substr(start, at - start));
  }
  return lines;
}

TEST(ExtendedActionsE2E, CorpusActionsAreNamedAndPushValuesDecode) {
  const fs::path corpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << "; skipped";
  const bool validate = HaveXmllint();
  if (!validate) std::printf("xmllint not installed (Debian package libxml2-utils); documents not validated\n");
  int movies = 0;
  long values = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    const std::string signature = ReadFile(entry.path().string()).substr(0, 3);
    if (entry.path().extension() != ".swf" || (signature != "FWS" && signature != "CWS" && signature != "ZWS")) {
      continue;
    }
    SCOPED_TRACE(name);
    TempDir dir;
    fs::create_symlink(entry.path(), dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "-x", "-z", "movie.swf", "movie.xml"}).exitCode, 0);
    const std::string xml = ReadFile(dir.File("movie.xml"));
    bool inPush = false;
    for (const std::string& line : SplitLines(xml)) {
      if (line.rfind("<Action offset=", 0) == 0) {
        const std::size_t code = line.find(" action=\"");
        ASSERT_NE(code, std::string::npos) << line;
        EXPECT_EQ(kNamedCodes.count(std::atoi(line.c_str() + code + 9)), 0u) << line;
      } else if (line.rfind("<PushData ", 0) == 0) {
        inPush = true;
        EXPECT_EQ(line.find(" truncated="), std::string::npos) << line;
      } else if (line == "</PushData >") {
        inPush = false;
      } else if (inPush) {
        EXPECT_EQ(line.find(" truncated="), std::string::npos) << line;
        EXPECT_EQ(line.find(R"(type="unknown")"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("<Skipped ", 0), std::string::npos) << line;
        ++values;
      }
    }
    if (validate) {
      fs::copy_file(kDtd, dir.File("swffile.dtd"));
      const BinaryResult r = RunBinary("xmllint", dir.path(), {"--valid", "--noout", "movie.xml"});
      EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    }
    ++movies;
  }
  EXPECT_GT(movies, 0);
  EXPECT_GT(values, 0);
}

}  // namespace
}  // namespace corvanta::test
