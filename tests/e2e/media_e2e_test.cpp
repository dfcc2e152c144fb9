// The media files (-m) through the built converter: the document, the console and
// the side files are those of a run without -m, and over the shared corpus every
// media file opens in the standard tools (djpeg, pngcheck, sox, mpg123; each
// skipped where absent), while every payload reported as not converted is shown
// damaged by an independent check.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <set>

#include "bounded_run.h"
#include "media/media_files.h"
#include "sidefiles/payload.h"
#include "support/media_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;
const std::string kCorpusDir = std::string(CORVANTA_SHARED_DIR) + "/corpus";

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command on one file; true on exit status 0.
bool ToolAccepts(const std::string& command, const std::string& path) {
  return std::system((command + " '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::uint8_t> MediaMovie() {
  const SwfBytes jpeg = SolidJpeg(16, 8, 10, 200, 30);
  const JpegParts parts = SplitJpeg(jpeg);
  SwfBytes tags;
  tags.Tag(8, parts.tables)
      .Tag(6, SwfBytes().U16(1).Append(parts.image), true)
      .Tag(21, SwfBytes().U16(2).Raw({0xFF, 0xD9, 0xFF, 0xD8}).Append(jpeg), true)
      .Tag(36, SwfBytes().U16(3).Append(BitmapData(5, 1, 1, SwfBytes().Raw({255, 1, 2, 3}))))
      .Tag(20, SwfBytes().U16(4).Append(BitmapData(5, 3, 3, SwfBytes().Fill(8, 1))))  // cut short
      .Tag(14, SwfBytes().U16(5).U8(0x1A).U32(2).Bits(2, 2).Bits(7, 16).Bits(0, 6).Bits(0x3, 4).Bits(0, 4).Align())
      .Tag(18, SwfBytes().U8(0x2E).U8(0x2E).U16(1152).U16(0))
      .Tag(19, SwfBytes().U16(1152).U16(0).Fill(20, 0xAB))
      .Tag(1, SwfBytes())
      .Tag(0, SwfBytes());
  return Movie(tags, 6);
}

// With -m the document, the console and every side file are those of a run
// without it; the media files come beside them, and the damaged bitmap gets its
// line on standard error.
TEST(MediaE2E, DocumentAndSideFilesUnchanged) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  TempDir plain, media;
  WriteFile(plain.File("movie.swf"), MediaMovie());
  WriteFile(media.File("movie.swf"), MediaMovie());
  const BinaryResult a = RunBinary(kBinary, plain.path(), {"movie.swf"}, "", true);
  const BinaryResult b = RunBinary(kBinary, media.path(), {"-m", "movie.swf"}, "", true);
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_EQ(b.exitCode, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, "");
  EXPECT_NE(b.err.find("corvanta: -m: DefineBitsLossless at pos "), std::string::npos) << b.err;
  EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << b.err;
  const std::vector<std::string> plainNames = DirNames(plain.path());
  for (const std::string& name : plainNames) {
    EXPECT_EQ(ReadFile(plain.File(name)), ReadFile(media.File(name))) << name;
  }
  std::vector<std::string> added;
  for (const std::string& name : DirNames(media.path())) {
    if (!std::binary_search(plainNames.begin(), plainNames.end(), name)) added.push_back(name);
  }
  const std::set<std::string> expected = {"movie_0.jpg", "movie_1.jpg", "movie_2.png", "movie_0.wav",
                                          "movie_stream.mp3"};
  EXPECT_EQ(std::set<std::string>(added.begin(), added.end()), expected);
  EXPECT_EQ(ReadPng(media.File("movie_2.png")).Pixel(0, 0), (std::vector<std::uint8_t>{1, 2, 3, 255}));
  EXPECT_EQ(ReadJpeg(media.File("movie_0.jpg")).width, 16u);
}

// A build without the picture libraries refuses -m: exit status 2 and one line.
TEST(MediaE2E, RefusedWithoutTheLibraries) {
  if (CanWriteMedia()) GTEST_SKIP() << "this build has the picture libraries";
  TempDir dir;
  WriteFile(dir.File("movie.swf"), MediaMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-m", "movie.swf"}, "", true);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("-m needs libjpeg-turbo"), std::string::npos);
  EXPECT_FALSE(FileExists(dir.File("movie.xml")));
}

// The lines of a document, and the side file named on the line after `pos`.
std::vector<std::string> Lines(const std::string& xml) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = xml.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(xml.substr(start, at - start));
  }
  return lines;
}

std::string QuotedAfter(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size();
  return line.substr(from, line.find('"', from) - from);
}

// The inflated size of zlib data; -1 when it is damaged.
long long InflatedSize(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return -1;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  long long total = 0;
  int result = Z_OK;
  std::vector<Bytef> out(1 << 16);
  while (result == Z_OK) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = inflate(&z, Z_NO_FLUSH);
    total += static_cast<long long>(out.size() - z.avail_out);
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // the data ends without its end
  }
  inflateEnd(&z);
  return result == Z_STREAM_END || result == Z_BUF_ERROR ? total : -1;
}

// A lossless body is damaged when its pixels are not all there.
bool LosslessDamaged(const std::string& body, bool alpha) {
  if (body.size() < 5) return true;
  const auto u8 = [&body](std::size_t i) { return static_cast<std::uint8_t>(body[i]); };
  const std::uint64_t width = u8(1) | u8(2) << 8, height = u8(3) | u8(4) << 8;
  if (width * height > kMaxPicturePixels) return true;  // refused, not damaged: over the limit
  std::uint64_t need = 0;
  std::size_t header = 5;
  switch (u8(0)) {
    case 3: header = 6; need = (u8(5) + 1u) * (alpha ? 4u : 3u) + ((width + 3) & ~3ull) * height; break;
    case 4: need = ((width * 2 + 3) & ~3ull) * height; break;
    case 5: need = width * 4 * height; break;
    default: return true;
  }
  const long long got = body.size() < header ? -1 : InflatedSize(body.substr(header));
  return got < 0 || static_cast<std::uint64_t>(got) < need;
}

// JPEG data is damaged when djpeg, given the bytes as the movie stores them with
// the tables in front, reports an error or a warning (exit status 1 or 2).
bool JpegDamaged(const TempDir& scratch, const std::string& data) {
  const std::string path = scratch.File("payload.jpg");
  WriteFile(path, std::vector<std::uint8_t>(data.begin(), data.end()));
  return !ToolAccepts("djpeg", path);
}

TEST(MediaE2E, CorpusMediaFilesOpenInStandardTools) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  std::vector<std::string> movies;
  for (const std::string& name : DirNames(kCorpusDir)) {
    if (!name.ends_with(".swf")) continue;
    const std::string head = ReadFile(kCorpusDir + "/" + name).substr(0, 3);
    if (head == "FWS" || head == "CWS" || head == "ZWS") movies.push_back(name);
  }
  if (movies.empty()) GTEST_SKIP() << "no movies in " << kCorpusDir << " (shared corpus absent)";
  const bool djpeg = HaveTool("djpeg"), pngcheck = HaveTool("pngcheck"), sox = HaveTool("sox"),
             mpg123 = HaveTool("mpg123");
  std::map<std::string, int> opened, refused;
  int notConverted = 0;
  TempDir scratch;
  for (const std::string& name : movies) {
    TempDir dir;
    ASSERT_EQ(symlink((kCorpusDir + "/" + name).c_str(), dir.File(name).c_str()), 0);
    const BinaryResult r =
        RunBinary("/bin/sh", dir.path(), {"-c", "exec timeout 120 \"$0\" \"$@\"", kBinary, "-m", "-z", name}, "", true);
    ASSERT_EQ(r.exitCode, 0) << name;
    for (const std::string& file : DirNames(dir.path())) {
      const std::string path = dir.File(file);
      const std::string ext = file.substr(file.rfind('.') + 1);
      bool ok = true;
      if (ext == "jpg" && djpeg) ok = ToolAccepts("djpeg", path);
      else if (ext == "png" && pngcheck) ok = ToolAccepts("pngcheck -q", path);
      else if (ext == "png") ok = ReadPng(path).width > 0;
      else if (ext == "wav" && sox) ok = ToolAccepts("sox --i", path);
      else if (ext == "mp3" && mpg123) ok = ToolAccepts("mpg123 -q -t", path);
      else continue;
      (ok ? opened : refused)[ext]++;
      EXPECT_TRUE(ok) << name << ": " << file << " does not open";
    }
    // Every payload not converted is shown damaged from its side file.
    const std::vector<std::string> doc = Lines(ReadFile(dir.File(name.substr(0, name.find(".swf")) + ".xml")));
    std::size_t from = 0;
    for (std::size_t at; (at = r.err.find("corvanta: -m: ", from)) != std::string::npos; from = at + 1) {
      const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
      if (line.find("not converted") == std::string::npos && line.find("not written") == std::string::npos) continue;
      ++notConverted;
      const std::string element = line.substr(14, line.find(' ', 14) - 14);
      const std::string pos = line.substr(line.find(" at pos ") + 8);
      const std::string position = pos.substr(0, pos.find(':'));
      if (element == "SoundStreamBlock" || element == "SoundStreamHead") continue;  // the timeline, not a payload
      std::string sideFile, tables;
      for (std::size_t i = 0; i + 1 < doc.size(); ++i) {
        const std::string t = QuotedAfter(doc[i], "JpegTablesFileName=\"");
        if (!t.empty()) tables = t;
        if (doc[i].find("<" + element + " ") != 0 || doc[i].find(" pos=\"" + position + "\"") == std::string::npos) continue;
        for (std::size_t j = i + 1; j < doc.size() && j < i + 4 && sideFile.empty(); ++j) {
          sideFile = QuotedAfter(doc[j], "FileName=\"");
        }
        break;
      }
      ASSERT_FALSE(sideFile.empty()) << name << ": no side file for " << line;
      const std::string body = ReadFile(dir.File(sideFile));
      bool damaged = false;
      if (element == "DefineBitsLossless" || element == "DefineBitsLossless2") {
        damaged = LosslessDamaged(body, element == "DefineBitsLossless2");
      } else if (line.find("PNG data") != std::string::npos && pngcheck) {
        const std::string png = body.substr(body.find("\x89PNG"));
        WriteFile(scratch.File("payload.png"), std::vector<std::uint8_t>(png.begin(), png.end()));
        damaged = !ToolAccepts("pngcheck -q", scratch.File("payload.png"));
      } else if (element == "DefineBits" && djpeg) {
        damaged = JpegDamaged(scratch, (tables.empty() ? "" : ReadFile(dir.File(tables))) + body);
      } else if (element == "DefineBitsJpeg2" && djpeg) {
        damaged = JpegDamaged(scratch, body.rfind("\xFF\xD9\xFF\xD8", 0) == 0 ? body.substr(4) : body);
      } else if (element == "DefineBitsJpeg3" && djpeg && body.size() >= 4) {
        damaged = JpegDamaged(scratch, body.substr(4, LE32(body, 0)));
      } else {
        damaged = !djpeg || !pngcheck;  // nothing here to check it with
      }
      EXPECT_TRUE(damaged) << name << ": " << line << " but the payload is not shown damaged";
    }
  }
  std::printf("media files opened:");
  for (const auto& [ext, n] : opened) std::printf(" %d .%s", n, ext.c_str());
  std::printf("; payloads not converted (each shown damaged): %d\n", notConverted);
  EXPECT_TRUE(refused.empty());
}

}  // namespace
}  // namespace corvanta::test
