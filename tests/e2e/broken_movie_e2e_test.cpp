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
      EXPECT_EQ(r.err, "");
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

}  // namespace
}  // namespace corvanta::test
