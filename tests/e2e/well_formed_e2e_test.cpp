// Well-formed mode end to end: the sample movie and every uncompressed movie of the
// shared corpus give documents that a real XML parser accepts and that the
// document type validates, and that differ from the default documents only in
// the escaping of movie strings and the closing of open layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/binary_run.h"
#include "support/test_run.h"
#include "tags/tag_registry.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;
const std::string kDtd = std::string(CORVANTA_SOURCE_DIR) + "/swffile.dtd";

bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// Validates dir/name against the document type put beside it; returns the
// parser's complaints, empty when it accepts the document.
std::string Validate(const std::string& dir, const std::string& name) {
  fs::copy_file(kDtd, dir + "/swffile.dtd", fs::copy_options::overwrite_existing);
  const BinaryResult r = RunBinary("xmllint", dir, {"--valid", "--noout", name});
  return r.exitCode == 0 ? std::string() : r.err.substr(0, 2000) + "(exit " + std::to_string(r.exitCode) + ")";
}

// What both documents share: everything but whitespace, markup characters,
// control bytes and bytes from 0x80 up. Entity references of the well-formed
// document and its StartSound closing lines are dropped first.
std::string Shared(std::string text, bool wellFormed) {
  if (wellFormed) {
    static const std::regex references("&(amp|lt|gt|quot|#9|#10|#13);|</StartSound >");
    text = std::regex_replace(text, references, "");
  }
  std::string kept;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == '"' || c == '&' || c == '/') continue;
    kept += static_cast<char>(c);
  }
  return kept;
}

bool HasElement(const std::string& xml, const std::string& name) {
  return xml.find("<" + name + " ") != std::string::npos || xml.find("<" + name + "\r") != std::string::npos;
}

TEST(WellFormedE2E, SampleMovieIsValid) {
  if (!HaveXmllint()) GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils); skipped";
  TempDir dir;
  ASSERT_EQ(RunBinary(CORVANTA_SAMPLE_BINARY, dir.path(), {"sample.swf"}).exitCode, 0);
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "sample.swf"}).exitCode, 0);
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "-x", "sample.swf", "extended.xml"}).exitCode, 0);
  EXPECT_EQ(Validate(dir.path(), "sample.xml"), "");
  EXPECT_EQ(Validate(dir.path(), "extended.xml"), "");
  // The sample shows every element the document type declares, in the classic
  // document or in the extended one.
  const std::string xml = ReadFile(dir.File("sample.xml"));
  const std::string extended = ReadFile(dir.File("extended.xml"));
  const std::string dtd = ReadFile(kDtd);
  static const std::regex declaration("<!ELEMENT ([A-Za-z0-9]+)");
  int declared = 0;
  for (std::sregex_iterator it(dtd.begin(), dtd.end(), declaration), end; it != end; ++it, ++declared) {
    const std::string name = (*it)[1].str();
    EXPECT_TRUE(HasElement(xml, name) || HasElement(extended, name)) << name;
  }
  EXPECT_GT(declared, 100);

  // Every registry row's element is declared and shows in the sample's document
  // of the row's mode. End writes no element in the classic document.
  for (const TagRow& row : TagRegistry()) {
    const std::string name(row.name);
    SCOPED_TRACE(name);
    if (row.mode == TagMode::kClassic && row.code == TagCode::kEnd) continue;
    EXPECT_NE(dtd.find("<!ELEMENT " + name + " "), std::string::npos);
    EXPECT_TRUE(HasElement(row.mode == TagMode::kClassic ? xml : extended, name));
  }
}

TEST(WellFormedE2E, CorpusMoviesParseValidateAndKeepTheirContent) {
  const fs::path corpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << "; skipped";
  if (!HaveXmllint()) GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils); skipped";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".swf" || ReadFile(entry.path().string()).substr(0, 3) != "FWS") continue;
    SCOPED_TRACE(name);
    TempDir dir;
    fs::create_symlink(entry.path(), dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"movie.swf", "default.xml"}).exitCode, 0);
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "movie.swf", "wf.xml"}).exitCode, 0);
    EXPECT_EQ(Validate(dir.path(), "wf.xml"), "");
    EXPECT_EQ(Shared(ReadFile(dir.File("wf.xml")), true), Shared(ReadFile(dir.File("default.xml")), false));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace corvanta::test
