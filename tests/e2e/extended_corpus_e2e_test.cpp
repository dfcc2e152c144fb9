// The extended mode (-x) over the real movies of the shared corpus: every tag
// header of a movie, nested ones included, gives exactly one element in the
// document, in file order; no listed tag is left as UnknownTag; the well-formed
// extended documents are valid against the document type; and the video
// streams' FLV side files open in ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;
const std::string kCorpusDir = std::string(CORVANTA_SHARED_DIR) + "/corpus";
const std::string kDtd = std::string(CORVANTA_SOURCE_DIR) + "/swffile.dtd";

bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<std::string> FwsMovies() {
  std::vector<std::string> movies;
  for (const std::string& name : DirNames(kCorpusDir)) {
    const std::string path = kCorpusDir + "/" + name;
    if (ReadFile(path).rfind("FWS", 0) == 0) movies.push_back(path);
  }
  return movies;
}

// The codes the extended mode decodes: the classic tags and every tag of the
// later versions the format documents.
const std::set<unsigned> kListedCodes = {
    0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 45, 46, 48, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 69,
    70, 71, 72, 73, 74, 75, 76, 77, 78, 82, 83, 84, 86, 87, 88, 89, 90, 91, 93,
};


// The tag headers the extended walk reads, found from the lengths alone: a stream
// ends after its End tag, when the header's file length is used up, or where the
// file ends (no header is read there), and at least one tag inside the file is
// read; a DefineSprite's nested stream follows its sprite id and frame count and
// ends at the sprite's end at the latest, its tags bounded by it, and the walk
// goes on at the sprite's end. Returns false for a movie with a length of 2 GB or
// more, which has no end to walk to.
class TagWalk {
 public:
  explicit TagWalk(const std::string& movie) : movie_(movie) {}

  bool Walk(std::vector<std::uint32_t>& offsets) {
    if (movie_.size() < 9) return false;
    fileLength_ = U32(4);
    const int nBits = Byte(8) >> 3;
    std::uint32_t at = 8 + static_cast<std::uint32_t>(5 + 4 * nBits + 7) / 8 + 4;
    return Stream(at, 0xFFFFFFFFu, offsets, 0);
  }

 private:
  std::uint8_t Byte(std::uint32_t at) const { return at < movie_.size() ? static_cast<std::uint8_t>(movie_[at]) : 0; }
  std::uint32_t U32(std::uint32_t at) const {
    return Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 | static_cast<std::uint32_t>(Byte(at + 3)) << 24;
  }
  std::int32_t BytesLeft(std::uint32_t at) const { return static_cast<std::int32_t>(fileLength_ - at); }

  // A stream whose tags end at `limit` at the latest.
  bool Stream(std::uint32_t& at, std::uint32_t limit, std::vector<std::uint32_t>& offsets, int depth) {
    if (depth > 1000) return false;
    unsigned code = 0;
    do {
      if (at >= movie_.size() || at >= limit) return true;
      const unsigned header = Byte(at) | Byte(at + 1) << 8;
      code = header >> 6;
      offsets.push_back(at);
      std::uint32_t length = header & 63;
      at += 2;
      if (length == 63) {
        length = U32(at);
        at += 4;
      }
      if (length >= 0x80000000u) return false;
      std::uint32_t end = at + length;
      if (end > limit) end = limit;
      if (code == 39) {
        at = std::min(at + 4, end);
        if (!Stream(at, end, offsets, depth + 1)) return false;
      }
      if (static_cast<std::int32_t>(at - end) < 0 && BytesLeft(at) > 0) {
        at = BytesLeft(at) < static_cast<std::int32_t>(end - at) ? fileLength_ : end;
      }
    } while (code != 0 && BytesLeft(at) > 0);
    return true;
  }

  const std::string& movie_;
  std::uint32_t fileLength_ = 0;
};

// The positions of the document's tag elements (every element that opens with a
// pos attribute, but the frame elements), and the codes of its UnknownTag ones.
void TagElements(const std::string& xml, std::vector<std::uint32_t>& positions, std::set<unsigned>& unknownCodes) {
  static const std::regex element(R"re(^<([A-Za-z0-9]+) *pos="([0-9]+)"(.*)$)re");
  static const std::regex code(R"re(code="([0-9]+)")re");
  std::size_t start = 0;
  for (std::size_t at; (at = xml.find("\r\n", start)) != std::string::npos; start = at + 2) {
    const std::string line = xml.substr(start, at - start);
    std::smatch m;
    if (line.empty() || line[0] != '<' || !std::regex_match(line, m, element) || m[1] == "frame") continue;
    positions.push_back(static_cast<std::uint32_t>(std::stoul(m[2].str())));
    std::smatch c;
    const std::string rest = m[3].str();
    if (m[1] == "UnknownTag" && std::regex_search(rest, c, code)) unknownCodes.insert(static_cast<unsigned>(std::stoul(c[1].str())));
  }
}

// The code table of every DefineFont2 and DefineFont3 among the tag headers, read
// where its CodeTableOffset says (each entry whose bytes lie inside the tag), as
// the CodeTable element writes it. A font without room for the offset gives none.
std::vector<std::string> FontCodeTables(const std::string& movie, const std::vector<std::uint32_t>& headers) {
  const auto byte = [&movie](std::uint64_t at) -> std::uint32_t {
    return at < movie.size() ? static_cast<std::uint8_t>(movie[at]) : 0u;
  };
  const auto u16 = [&byte](std::uint64_t at) { return byte(at) | byte(at + 1) << 8; };
  std::vector<std::string> tables;
  for (const std::uint32_t header : headers) {
    const std::uint32_t code = u16(header) >> 6;
    if (code != 48 && code != 75) continue;
    std::uint64_t length = u16(header) & 63;
    std::uint64_t body = header + 2;
    if (length == 63) {
      length = u16(body) | static_cast<std::uint64_t>(u16(body + 2)) << 16;
      body += 4;
    }
    const std::uint64_t end = std::min<std::uint64_t>(body + length, movie.size());
    const std::uint32_t flags = byte(body + 2);
    const bool wideOffsets = (flags & 0x08) != 0, wideCodes = (flags & 0x04) != 0;
    const std::uint64_t count = u16(body + 5 + byte(body + 4));
    const std::uint64_t table = body + 7 + byte(body + 4);
    const std::uint64_t offsetAt = table + count * (wideOffsets ? 4 : 2);
    if (offsetAt + (wideOffsets ? 4 : 2) > end) {
      tables.push_back("-");  // no code table offset: not compared
      continue;
    }
    const std::uint64_t codes = table + (wideOffsets ? u16(offsetAt) | static_cast<std::uint64_t>(u16(offsetAt + 2)) << 16
                                                     : u16(offsetAt));
    std::string text;
    for (std::uint64_t i = 0, at = codes; i < count && at < end; ++i, at += wideCodes ? 2 : 1) {
      if (i > 0) text += ' ';
      text += std::to_string(wideCodes ? u16(at) : byte(at));
    }
    tables.push_back(text);
  }
  return tables;
}

std::string Validate(const std::string& dir, const std::string& name) {
  fs::copy_file(kDtd, dir + "/swffile.dtd", fs::copy_options::overwrite_existing);
  const BinaryResult r = RunBinary("xmllint", dir, {"--valid", "--noout", name});
  return r.exitCode == 0 ? std::string() : r.err.substr(0, 2000) + "(exit " + std::to_string(r.exitCode) + ")";
}

TEST(ExtendedCorpusE2E, EveryTagHeaderGivesOneElementAndNoListedCodeIsUnknown) {
  const std::vector<std::string> movies = FwsMovies();
  if (movies.empty()) GTEST_SKIP() << "no shared corpus at " << kCorpusDir << "; skipped";
  int walked = 0;
  int fonts = 0;
  for (const std::string& path : movies) {
    SCOPED_TRACE(path);
    const std::string movie = ReadFile(path);
    std::vector<std::uint32_t> headers;
    if (!TagWalk(movie).Walk(headers)) continue;
    TempDir dir;
    fs::create_symlink(path, dir.File("movie.swf"));
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-x", "movie.swf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::uint32_t> positions;
    std::set<unsigned> unknown;
    const std::string xml = ReadFile(dir.File("movie.xml"));
    TagElements(xml, positions, unknown);
    EXPECT_EQ(positions, headers);
    // Every DefineFont2 and DefineFont3 shows the codes found at its CodeTableOffset.
    std::size_t at = 0;
    for (const std::string& codes : FontCodeTables(movie, headers)) {
      at = xml.find("\r\n<CodeTable codes=\"", at);
      ASSERT_NE(at, std::string::npos);
      at += 20;
      if (codes != "-") {
        EXPECT_EQ(xml.substr(at, xml.find('"', at) - at), codes) << "document offset " << at;
      }
      ++fonts;
    }
    for (const unsigned code : unknown) {
      EXPECT_EQ(kListedCodes.count(code), 0u) << "UnknownTag code " << code;
    }
    ++walked;
  }
  EXPECT_GT(walked, 0);
  EXPECT_GT(fonts, 20);
}

TEST(ExtendedCorpusE2E, WellFormedExtendedDocumentsAreValid) {
  const std::vector<std::string> movies = FwsMovies();
  if (movies.empty()) GTEST_SKIP() << "no shared corpus at " << kCorpusDir << "; skipped";
  if (!Have("xmllint")) GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils); skipped";
  for (const std::string& path : movies) {
    SCOPED_TRACE(path);
    TempDir dir;
    fs::create_symlink(path, dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "-x", "movie.swf"}).exitCode, 0);
    EXPECT_EQ(Validate(dir.path(), "movie.xml"), "");
  }
}

// The sample movie's video stream: two frames after the onMetaData tag.
TEST(ExtendedCorpusE2E, SampleVideoFileOpensInFfprobe) {
  if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe not installed (Debian package ffmpeg); skipped";
  TempDir dir;
  ASSERT_EQ(RunBinary(CORVANTA_SAMPLE_BINARY, dir.path(), {"sample.swf"}).exitCode, 0);
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-x", "sample.swf"}).exitCode, 0);
  const BinaryResult r = RunBinary("ffprobe", dir.path(),
                                   {"-v", "quiet", "-count_packets", "-show_entries",
                                    "stream=codec_type,codec_name,nb_read_packets", "-of", "csv=p=0", "sample_v32.flv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "flv1,video,2\n");
}

// Each FLV side file holds one video stream that ffprobe reads, with as many
// frames as the document has VideoFrame elements for that stream.
TEST(ExtendedCorpusE2E, VideoSideFilesOpenInFfprobe) {
  const std::vector<std::string> movies = FwsMovies();
  if (movies.empty()) GTEST_SKIP() << "no shared corpus at " << kCorpusDir << "; skipped";
  if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe not installed (Debian package ffmpeg); skipped";
  int files = 0;
  for (const std::string& path : movies) {
    TempDir dir;
    fs::create_symlink(path, dir.File("movie.swf"));
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-x", "movie.swf"}).exitCode, 0);
    const std::string xml = ReadFile(dir.File("movie.xml"));
    for (const std::string& name : DirNames(dir.path())) {
      if (name.size() < 4 || name.substr(name.size() - 4) != ".flv") continue;
      SCOPED_TRACE(path + ": " + name);
      const std::string stream = name.substr(name.find("_v") + 2, name.size() - 4 - name.find("_v") - 2);
      std::size_t frames = 0;
      for (std::size_t at = 0; (at = xml.find("    streamId=\"" + stream + "\"\r\n", at)) != std::string::npos; ++at) {
        ++frames;
      }
      if (frames == 0) {
        // A stream the movie never feeds: its file holds the FLV header and the
        // onMetaData tag only, which ffprobe takes for a file cut short.
        const std::string flv = ReadFile(dir.File(name));
        EXPECT_EQ(flv.substr(0, 3), "FLV");
        EXPECT_EQ(flv.find("onMetaData"), 27u);  // after the file header and the script tag header
        continue;
      }
      const BinaryResult r = RunBinary("ffprobe", dir.path(),
                                       {"-v", "error", "-count_packets", "-show_entries",
                                        "stream=codec_type,nb_read_packets", "-of", "csv=p=0", name});
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "video," + std::to_string(frames) + "\n") << r.err;
      ++files;
    }
  }
  if (files == 0) GTEST_SKIP() << "no movie of the corpus holds video frames";
}

}  // namespace
}  // namespace corvanta::test
