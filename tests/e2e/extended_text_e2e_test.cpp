// Fonts and text of the extended mode over the uncompressed movies of the shared
// corpus (read in place through a symbolic link): every font and text tag gives
// its element at its header, with its body length; every DefineFont2 and
// DefineFont3 holds as many glyph outlines and codes as it claims glyphs; and
// every DefineFontAlignZones holds one zone record per glyph of its font, which
// the tag itself does not count: the decoders kept to the records' boundaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;

// The font and text tags with an extended row, by code.
const std::map<unsigned, std::string> kTextElements = {
    {11, "DefineText"},      {13, "DefineFontInfo"},       {33, "DefineText2"},     {37, "DefineEditText"},
    {48, "DefineFont2"},     {62, "DefineFontInfo2"},      {73, "DefineFontAlignZones"}, {74, "CSMTextSettings"},
    {75, "DefineFont3"},     {88, "DefineFontName"},       {91, "DefineFont4"},
};

struct HeaderAt {
  std::size_t offset;
  unsigned code;
  std::size_t length;
};

// The tag headers of the movie, found by walking the lengths alone; a
// DefineSprite's nested tags follow its sprite id and frame count.
std::vector<HeaderAt> TagHeaders(const std::string& movie) {
  std::vector<HeaderAt> headers;
  if (movie.size() < 9) return headers;
  const std::size_t nBits = static_cast<std::uint8_t>(movie[8]) >> 3;
  std::size_t at = 8 + (5 + 4 * nBits + 7) / 8 + 4;
  while (at + 2 <= movie.size()) {
    const unsigned header = static_cast<std::uint8_t>(movie[at]) | static_cast<std::uint8_t>(movie[at + 1]) << 8;
    const std::size_t start = at;
    std::size_t length = header & 63;
    at += 2;
    if (length == 63) {
      if (at + 4 > movie.size()) break;
      std::uint32_t longLength = 0;
      for (int i = 3; i >= 0; --i) longLength = longLength << 8 | static_cast<std::uint8_t>(movie[at + static_cast<std::size_t>(i)]);
      at += 4;
      if (longLength >= 0x80000000u) break;
      length = longLength;
    }
    headers.push_back({start, header >> 6, length});
    at += (header >> 6) == 39 ? 4 : length;
  }
  return headers;
}

std::vector<std::string> SplitLines(const std::string& xml) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = xml.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(xml.substr(start, at - start));
  }
  return lines;
}

// The number of `    name="N"`, or -1 when the line is not that attribute.
long long AttributeLine(const std::string& line, const std::string& name) {
  const std::string key = "    " + name + "=\"";
  return line.rfind(key, 0) == 0 ? std::stoll(line.substr(key.size())) : -1;
}

std::size_t Words(const std::string& text) {
  std::istringstream in(text);
  std::size_t n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

TEST(ExtendedTextE2E, CorpusFontsAndTextKeepToTheirRecords) {
  const fs::path corpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << "; skipped";
  int fonts = 0;
  int zoneTags = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    const std::string movie = ReadFile(entry.path().string());
    if (entry.path().extension() != ".swf" || movie.substr(0, 3) != "FWS") continue;
    SCOPED_TRACE(name);
    TempDir dir;
    fs::create_symlink(entry.path(), dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "-x", "movie.swf", "movie.xml"}).exitCode, 0);
    const std::string xml = ReadFile(dir.File("movie.xml"));
    for (const HeaderAt& h : TagHeaders(movie)) {
      const auto element = kTextElements.find(h.code);
      if (element == kTextElements.end()) continue;
      const std::string opening = "\r\n<" + element->second + " pos=\"" + std::to_string(h.offset) + "\" size=\"" +
                                  std::to_string(h.length) + "\"";
      EXPECT_NE(xml.find(opening), std::string::npos) << opening.substr(2);
    }

    const std::vector<std::string> lines = SplitLines(xml);
    std::map<long long, long long> glyphsOfFont;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool font = lines[i].rfind("<DefineFont2 pos=", 0) == 0 || lines[i].rfind("<DefineFont3 pos=", 0) == 0;
      if (font) {
        long long fontId = -1, numGlyphs = -1;
        std::size_t shapes = 0, codes = 0;
        for (++i; i < lines.size() && lines[i].rfind("</DefineFont", 0) != 0; ++i) {
          if (const long long v = AttributeLine(lines[i], "fontId"); v >= 0) fontId = v;
          if (const long long v = AttributeLine(lines[i], "numGlyphs"); v >= 0) numGlyphs = v;
          if (lines[i].rfind("<Shape ", 0) == 0) ++shapes;
          if (lines[i].rfind("<CodeTable codes=\"", 0) == 0) codes = Words(lines[i].substr(18, lines[i].size() - 22));
        }
        EXPECT_EQ(static_cast<long long>(shapes), numGlyphs) << "font " << fontId;
        EXPECT_EQ(static_cast<long long>(codes), numGlyphs) << "font " << fontId;
        glyphsOfFont[fontId] = numGlyphs;
        ++fonts;
      } else if (lines[i].rfind("<DefineFontAlignZones pos=", 0) == 0 && i + 1 < lines.size()) {
        const long long fontId = AttributeLine(lines[i + 1], "fontId");
        long long records = 0;
        for (++i; i < lines.size() && lines[i] != "</DefineFontAlignZones >"; ++i) {
          if (lines[i].rfind("<ZoneRecord ", 0) == 0) ++records;
        }
        ASSERT_TRUE(glyphsOfFont.count(fontId)) << "zones of font " << fontId << " before the font";
        EXPECT_EQ(records, glyphsOfFont[fontId]) << "zones of font " << fontId;
        ++zoneTags;
      }
    }
  }
  EXPECT_GT(fonts, 0);
  EXPECT_GT(zoneTags, 0);
}

// Static text of real movies reads as the text they show, through their fonts'
// code tables: Latin, accented (UCS-2 codes) and Japanese.
TEST(ExtendedTextE2E, CorpusStaticTextReadsThroughTheCodeTables) {
  const fs::path corpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << "; skipped";
  const std::pair<const char*, const char*> movies[] = {
      {"gnash-text-sizes.fws.swf", "The quick brown fox jumped over the lazy dog 1234567890"},
      {"shumway-movilidad.fws.swf", "Duracióndelrecorrido"},
      {"swf2js-yomi.fws.swf", "漢字テスト"},
  };
  for (const auto& [name, text] : movies) {
    SCOPED_TRACE(name);
    if (!fs::exists(corpus / name)) GTEST_SKIP() << name << " not in the corpus; skipped";
    TempDir dir;
    fs::create_symlink(corpus / name, dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-x", "movie.swf", "movie.xml"}).exitCode, 0);
    const std::string xml = ReadFile(dir.File("movie.xml"));
    std::string characters;
    const std::string key = "\" character=\"";
    for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
      const std::size_t start = at + key.size();
      characters += xml.substr(start, xml.find('"', start) - start);
    }
    EXPECT_NE(characters.find(text), std::string::npos) << characters.substr(0, 200);
  }
}

}  // namespace
}  // namespace corvanta::test
