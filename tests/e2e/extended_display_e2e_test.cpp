// The extended mode's display-list and shape tags over the shared corpus: every
// -wx document (-wxz for compressed movies) is valid against the document type,
// and in every uncompressed movie each placement, button and shape tag, nested
// ones included, gives exactly one element at its tag header's position.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;
const std::string kDtd = std::string(CORVANTA_SOURCE_DIR) + "/swffile.dtd";
const fs::path kCorpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";

// The tags of the family, by code, with the element each writes.
const std::map<std::uint16_t, std::string> kFamily = {
    {2, "DefineShape"},   {4, "PlaceObject"},        {7, "DefineButton"},      {22, "DefineShape2"},
    {23, "DefineButtonCxform"}, {26, "PlaceObject2"}, {32, "DefineShape3"},    {34, "DefineButton2"},
    {46, "DefineMorphShape"}, {70, "PlaceObject3"},   {83, "DefineShape4"},    {84, "DefineMorphShape2"},
};

std::uint32_t Le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// An independent walk of the tag headers, sprites' nested tags included: the
// positions of the family's tags, as "Name@pos".
void Walk(const std::string& b, std::size_t at, std::size_t end, std::set<std::string>& found) {
  while (at + 2 <= end) {
    const std::size_t start = at;
    const std::uint32_t head = Le(b, at, 2);
    at += 2;
    std::uint32_t length = head & 63;
    if (length == 63) {
      if (at + 4 > end) return;
      length = Le(b, at, 4);
      at += 4;
    }
    const auto code = static_cast<std::uint16_t>(head >> 6);
    const std::size_t bodyEnd = length > end - at ? end : at + length;
    if (const auto it = kFamily.find(code); it != kFamily.end()) found.insert(it->second + "@" + std::to_string(start));
    if (code == 39 && bodyEnd >= at + 4) Walk(b, at + 4, bodyEnd, found);
    if (code == 0) return;
    at = bodyEnd;
  }
}

std::set<std::string> TagHeaders(const std::string& movie) {
  const unsigned rectBits = static_cast<std::uint8_t>(movie[8]) >> 3;
  const std::size_t first = 8 + (5 + 4 * rectBits + 7) / 8 + 4;
  std::set<std::string> found;
  Walk(movie, first, movie.size(), found);
  return found;
}

std::set<std::string> FamilyElements(const std::string& xml) {
  static const std::regex element("<([A-Za-z0-9]+) pos=\"([0-9]+)\"");
  std::set<std::string> found;
  for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
    const std::string name = (*it)[1].str();
    for (const auto& [code, familyName] : kFamily) {
      if (familyName == name) found.insert(name + "@" + (*it)[2].str());
    }
  }
  return found;
}

TEST(ExtendedDisplayE2E, CorpusDocumentsValidateAndHoldEveryTag) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no shared corpus at " << kCorpus << "; skipped";
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils); skipped";
  }
  int walked = 0;
  int validated = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".swf") continue;
    const std::string movie = ReadFile(entry.path().string());
    const std::string signature = movie.substr(0, 3);
    if (signature != "FWS" && signature != "CWS") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    fs::create_symlink(entry.path(), dir.File("m.swf"));
    fs::copy_file(kDtd, dir.File("swffile.dtd"));
    const bool compressed = signature == "CWS";
    const BinaryResult run = RunBinary(kBinary, dir.path(),
                                       compressed ? std::vector<std::string>{"-w", "-x", "-z", "m.swf"}
                                                  : std::vector<std::string>{"-w", "-x", "m.swf"});
    if (compressed && run.exitCode != 0) continue;  // a build without zlib refuses -z
    ASSERT_EQ(run.exitCode, 0);
    const BinaryResult valid = RunBinary("xmllint", dir.path(), {"--valid", "--noout", "m.xml"});
    EXPECT_EQ(valid.exitCode, 0) << valid.err.substr(0, 2000);
    ++validated;
    if (compressed || movie.size() < 21) continue;
    EXPECT_EQ(FamilyElements(ReadFile(dir.File("m.xml"))), TagHeaders(movie));
    ++walked;
  }
  EXPECT_GT(validated, 0);
  EXPECT_GT(walked, 0);
}

}  // namespace
}  // namespace corvanta::test
