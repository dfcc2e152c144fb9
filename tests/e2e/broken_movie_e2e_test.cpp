// Broken movies end to end: tag lengths that lie far past the end of the file and
// sprites nested to the limit and past it. Every run is bounded in time and in
// the size of each file it writes, so a runaway conversion fails the test instead
// of filling the disk or hanging.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "bounded_run.h"
#include "support/test_run.h"
#include "tags/tag_registry.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

constexpr int kFileLimitMb = 64;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The largest file in a directory other than the movie and the document.
std::pair<std::string, long long> LargestSideFile(const std::string& dir) {
  std::pair<std::string, long long> largest{"", 0};
  for (const std::string& name : DirNames(dir)) {
    struct stat st {};
    if (name == "m.swf" || name == "m.xml" || stat((dir + "/" + name).c_str(), &st) != 0) continue;
    if (st.st_size > largest.second) largest = {name, st.st_size};
  }
  return largest;
}

TEST(BrokenMovieE2E, LengthsThatLieFarPastTheEndCostNeitherTimeNorOutput) {
  // Every tag code with a long header claiming 2 GB, then 48 body bytes and the
  // end of the file; the file header claims 2 GB as well. Past the end the bytes
  // read as zeros, so strings and lists end; counts and loops that trust the
  // lengths must not turn the missing bytes into unbounded output: the document
  // stays small and no side file holds more than the movie (and a WAV header).
  for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    for (std::uint16_t code = 0; code < 64; ++code) {
      SCOPED_TRACE("tag code " + std::to_string(code) + ", body bytes " + std::to_string(fill));
      const std::vector<std::uint8_t> movie =
          Movie(SwfBytes().TagHeader(code, 0x7FFFFFFFu, true).Fill(48, fill), 6, 0x7FFFFFFF);
      TempDir dir;
      WriteFile(dir.File("m.swf"), movie);
      const BinaryResult r = RunBounded(kBinary, dir.path(), "m.swf", kFileLimitMb);
      EXPECT_EQ(r.exitCode, 0);
      // The one line on the movie's end (the file holds 73 of the bytes its header
      // gives), the note of a list stopped at the tag's end where a count claimed
      // more, and, for a code only the extended mode decodes, the hint that says so.
      const bool later = FindTagRow(code, false) == nullptr && FindTagRow(code, true) != nullptr;
      const std::string hint = later ? "corvanta: 1 tag of a later format version left out; -x decodes it\n" : "";
      ASSERT_TRUE(EndsWith(r.err, hint)) << r.err;
      const std::string notes = r.err.substr(0, r.err.size() - hint.size());
      const std::string first = notes.substr(0, notes.find('\n') + 1);
      EXPECT_EQ(first.rfind("corvanta: the movie ends at byte 73, ", 0), 0u) << r.err;
      EXPECT_TRUE(EndsWith(first, " short of the 2147483647 bytes its header gives\n")) << r.err;
      const std::string rest = notes.substr(first.size());
      EXPECT_TRUE(rest.empty() || rest == "corvanta: 1 tag read past its end; the first at offset 19\n") << r.err;
      const std::string xml = ReadFile(dir.File("m.xml"));
      EXPECT_TRUE(EndsWith(xml, "</swffile>\r\n"));
      EXPECT_LT(xml.size(), 32u << 20) << "document of " << xml.size() << " bytes from a movie of " << movie.size();
      const auto [name, size] = LargestSideFile(dir.path());
      EXPECT_LE(size, static_cast<long long>(movie.size()) + 44) << name;  // a WAV header at most
    }
  }
}

// `depth` sprites, each inside the one before, each closed by its End tag.
std::vector<std::uint8_t> NestedSprites(int depth) {
  SwfBytes tags;
  for (int i = 0; i < depth; ++i) tags.TagHeader(39, 4).U16(static_cast<std::uint16_t>(i)).U16(1);
  for (int i = 0; i <= depth; ++i) tags.Tag(0, SwfBytes());
  return Movie(tags);
}

TEST(BrokenMovieE2E, SpritesNestedToTheLimitConvert) {
  TempDir dir;
  WriteFile(dir.File("m.swf"), NestedSprites(1000));
  const BinaryResult r = RunBounded(kBinary, dir.path(), "m.swf", kFileLimitMb);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  const std::string xml = ReadFile(dir.File("m.xml"));
  EXPECT_EQ(Count(xml, "</DefineSprite >\r\n"), 1000u);
  EXPECT_TRUE(EndsWith(xml, "</DefineSprite >\r\n</swffile>\r\n"));
}

TEST(BrokenMovieE2E, SpritesNestedPastTheLimitEndTheRun) {
  // The 1001st level ends the run with the run-time error report; the document
  // written up to there is kept.
  TempDir dir;
  WriteFile(dir.File("m.swf"), NestedSprites(1001));
  const BinaryResult r = RunBounded(kBinary, dir.path(), "m.swf", kFileLimitMb);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("Run-time error 0: sprites nested deeper than 1000 levels", 0), 0u) << r.err;
  const std::string xml = ReadFile(dir.File("m.xml"));
  EXPECT_EQ(Count(xml, "<DefineSprite "), 1001u);
  EXPECT_EQ(Count(xml, "</DefineSprite >"), 0u);
}

// A movie whose file ends before the movie does: in every mode one line says where
// it ends; the extended document writes no element for bytes the file does not
// hold (the classic one keeps its End tag read as zeros); the report counts only
// the bytes read and carries the line as a warning.
TEST(BrokenMovieE2E, AMovieCutShortSaysWhereItEnds) {
  // 20 header bytes (a RECT of 14-bit fields), no tag at all.
  SwfBytes headerOnly;
  headerOnly.Chars("FWS").U8(6).U32(20).Rect(14, 0, 11000, 0, 8000).U8(0).U8(12).U16(1);
  // A movie of 70 bytes cut at 44, inside its UnknownTag's body.
  std::vector<std::uint8_t> cut =
      Movie(SwfBytes().Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(3, SwfBytes().Fill(40, 0xAA)).Tag(1, SwfBytes()).Tag(0, SwfBytes()), 6);
  ASSERT_EQ(cut.size(), 70u);
  cut.resize(44);
  struct CutCase {
    const char* name;
    std::vector<std::uint8_t> movie;
    std::string line;
    std::string extendedEnd;  // how the extended document ends
  };
  const CutCase cases[] = {
      {"header only", headerOnly.bytes, "corvanta: the movie ends at byte 20, before its End tag\n",
       "<frame         pos=\"20\" >\r\n</frame>\r\n</swffile>\r\n"},
      {"cut inside a tag", cut,
       "corvanta: the movie ends at byte 44, before its End tag and short of the 70 bytes its header gives\n",
       "<UnknownTag pos=\"24\" size=\"40\" code=\"3\" />\r\n</frame>\r\n</swffile>\r\n"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("m.swf"), c.movie);
    for (const char* mode : {"", "-x"}) {
      SCOPED_TRACE(mode);
      std::vector<std::string> args;
      if (*mode != '\0') args.push_back(mode);
      args.insert(args.end(), {"m.swf", "m.xml"});
      const BinaryResult r = RunBinary(kBinary, dir.path(), args, "", true);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, c.line);
      const std::string xml = ReadFile(dir.File("m.xml"));
      if (*mode == '\0') {
        EXPECT_TRUE(EndsWith(xml, "</frame >\r\n</swffile>\r\n"));  // the End tag read as zeros closes the frame
      } else {
        EXPECT_TRUE(EndsWith(xml, c.extendedEnd)) << xml.substr(xml.size() > 200 ? xml.size() - 200 : 0);
        EXPECT_EQ(xml.find("<End "), std::string::npos);
      }
    }
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-x", "-o", "out", "--report", "r.json", "m.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 0);
    const std::string report = ReadFile(dir.File("r.json"));
    EXPECT_NE(report.find("\"bytesRead\":" + std::to_string(c.movie.size()) + ","), std::string::npos) << report;
    const std::string warning = c.line.substr(10, c.line.size() - 11);  // without "corvanta: " and the line end
    EXPECT_NE(report.find("\"warnings\":[\"" + warning + "\"]"), std::string::npos) << report;
  }
}

// The extended document frames a sprite by its length: one without an End tag
// inside its body gets one line, and the tags after it stay the movie's. The
// classic document keeps its rule (the sprite takes the tags up to the next End
// tag) and says nothing.
TEST(BrokenMovieE2E, ASpriteWithoutItsEndTagIsNotedUnderExtended) {
  const std::vector<std::uint8_t> movie =
      Movie(SwfBytes().Tag(39, SwfBytes().U16(3).U16(1).Tag(1, SwfBytes())).Tag(1, SwfBytes()).Tag(0, SwfBytes()), 6);
  TempDir dir;
  WriteFile(dir.File("m.swf"), movie);
  const BinaryResult x = RunBinary(kBinary, dir.path(), {"-x", "m.swf", "x.xml"}, "", true);
  EXPECT_EQ(x.exitCode, 0);
  EXPECT_EQ(x.err, "corvanta: 1 sprite ends without an End tag; the first at offset 19\n");
  EXPECT_NE(ReadFile(dir.File("x.xml")).find("</DefineSprite >\r\n<ShowFrame pos=\"27\" size=\"0\" />\r\n<End pos=\"29\""),
            std::string::npos);
  const BinaryResult classic = RunBinary(kBinary, dir.path(), {"m.swf", "c.xml"}, "", true);
  EXPECT_EQ(classic.exitCode, 0);
  EXPECT_EQ(classic.err, "");
  EXPECT_NE(ReadFile(dir.File("c.xml")).find("<ShowFrame pos=\"27\" />\r\n</DefineSprite >\r\n</swffile>"),
            std::string::npos);
}

}  // namespace
}  // namespace corvanta::test
