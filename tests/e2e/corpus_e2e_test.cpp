// Runs the built converter over the real movies of the shared corpus (read in
// place through a symbolic link in a temporary directory, so that the side files
// land there too) and checks what holds for every movie: exit code 0, a document
// that opens with the prologue and closes with the root element, CR LF line ends,
// and side files that are exactly those the document names, each holding the
// movie's own payload bytes. Then the same movies cut short and with bytes flipped:
// every run must still end with exit code 0 and a document closed by shut-down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;
const std::string kCorpusDir = std::string(CORVANTA_SHARED_DIR) + "/corpus";

constexpr int kFileLimitMb = 256;

// The corpus files that are uncompressed movies (their first bytes are "FWS").
std::vector<std::string> CorpusMovies() {
  std::vector<std::string> movies;
  for (const std::string& name : DirNames(kCorpusDir)) {
    const std::string path = kCorpusDir + "/" + name;
    if (ReadFile(path).rfind("FWS", 0) == 0) movies.push_back(path);
  }
  return movies;
}

std::string BaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::vector<std::string> SplitLines(const std::string& xml) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = xml.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(xml.substr(start, at - start));
  }
  return lines;
}

// What a run may say on standard error: nothing, or the notes on tags whose decoder
// read past their end and on a movie whose file ends before the movie does, and
// the hints on what -x decodes, a line each.
bool QuietOrOverrunNote(const std::string& err) {
  static const std::regex note(
      "corvanta: ([0-9]+ tags? read past (its|their) end; the first at offset [0-9]+"
      "|the movie ends at byte .*"
      "|-x reads (this tag|these tags) in full"
      "|([0-9]+ tags? of (a )?later format versions? left out)?( and )?([0-9]+ ActionScript records? not decoded)?"
      "; -x decodes (it|them))");
  std::size_t at = 0;
  for (std::size_t end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
    if (!std::regex_match(err.substr(at, end - at), note)) return false;
  }
  return at == err.size();
}

// The offsets of the movie's tag headers, found by walking the lengths alone:
// a DefineSprite's nested tags follow its sprite id and frame count.
std::set<long long> TagHeaderOffsets(const std::string& movie) {
  std::set<long long> offsets;
  if (movie.size() < 9) return offsets;
  const int nBits = static_cast<std::uint8_t>(movie[8]) >> 3;
  std::size_t at = 8 + (5 + 4 * static_cast<std::size_t>(nBits) + 7) / 8 + 4;
  while (at + 2 <= movie.size()) {
    offsets.insert(static_cast<long long>(at));
    const unsigned header = static_cast<std::uint8_t>(movie[at]) | static_cast<std::uint8_t>(movie[at + 1]) << 8;
    const unsigned code = header >> 6;
    std::size_t length = header & 63;
    at += 2;
    if (length == 63) {
      if (at + 4 > movie.size()) break;
      const std::uint32_t longLength = LittleEndian32(movie, at);
      at += 4;
      if (longLength >= 0x80000000u) break;
      length = longLength;
    }
    at += code == 39 ? 4 : length;
  }
  return offsets;
}

// The number in attribute `name` ("pos", "size", ...) of a line; -1 when absent.
long long AttributeNumber(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return -1;
  return std::stoll(line.substr(at + key.size()));
}

std::size_t CountOf(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// The bytes from `start`, `count` of them, as far as the movie holds them.
std::string MovieBytes(const std::string& movie, long long start, long long count) {
  if (count <= 0 || start >= static_cast<long long>(movie.size())) return {};
  return movie.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

std::size_t HeaderSize(const std::string& movie, long long tagStart) {
  return (static_cast<std::uint8_t>(movie[static_cast<std::size_t>(tagStart)]) & 63) == 63 ? 6 : 2;
}

// The start of the first DefineSound tag from `from` on whose body begins with the
// identifier and whose sample count is the one given; -1 when there is none. The
// DefineSound element carries no position of its own.
long long FindDefineSound(const std::string& movie, long long from, std::uint16_t soundId,
                          std::uint32_t sampleCount) {
  for (std::size_t p = static_cast<std::size_t>(from); p + 9 <= movie.size(); ++p) {
    const std::uint16_t header = static_cast<std::uint16_t>(static_cast<std::uint8_t>(movie[p]) |
                                                            static_cast<std::uint8_t>(movie[p + 1]) << 8);
    if (header >> 6 != 14) continue;
    const std::size_t body = p + HeaderSize(movie, static_cast<long long>(p));
    if (body + 7 > movie.size()) continue;
    const std::uint16_t id = static_cast<std::uint16_t>(static_cast<std::uint8_t>(movie[body]) |
                                                        static_cast<std::uint8_t>(movie[body + 1]) << 8);
    if (id == soundId && LittleEndian32(movie, body + 3) == sampleCount) return static_cast<long long>(p);
  }
  return -1;
}

// The sound data of the DefineSound tag at `tagStart`: its body after the
// identifier, the format byte and the sample count. MP3 data begins with a
// two-byte seek-sample count that its side file leaves out.
std::string DefineSoundData(const std::string& movie, long long tagStart, bool mp3) {
  const std::size_t at = static_cast<std::size_t>(tagStart);
  const long long length = HeaderSize(movie, tagStart) == 6
                               ? static_cast<std::int32_t>(LittleEndian32(movie, at + 2))
                               : static_cast<std::uint8_t>(movie[at]) & 63;
  const long long skipped = mp3 && length - 7 >= 2 ? 2 : 0;
  return MovieBytes(movie, tagStart + static_cast<long long>(HeaderSize(movie, tagStart)) + 7 + skipped,
                    length - 7 - skipped);
}

// What a side file must hold, from the element that names it in the document.
struct NamedSideFile {
  std::string name;
  std::string payload;  // the movie's bytes for it
  bool wave = false;    // preceded by the 44-byte WAV header
  bool found = true;    // the movie's bytes for it were found
};

// Every side file the document names, in document order, with the payload that
// the movie holds for it. Bitmap and JPEG tables elements give the tag's position
// and size; a DefineSound element gives its identifier and sample count, by which
// its tag is found in the movie.
std::vector<NamedSideFile> NamedSideFiles(const std::string& movie, const std::vector<std::string>& lines) {
  std::vector<NamedSideFile> files;
  long long searchFrom = 0;   // where the tag of the next DefineSound element can start
  std::size_t firstLine = 0;  // first line of the element being read
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("<", 0) == 0) {
      firstLine = i;
      if (const long long pos = AttributeNumber(line, "pos"); pos >= 0) searchFrom = pos;
    }
    const std::size_t attr = line.find("FileName=\"");
    if (line.rfind("    ", 0) != 0 || attr == std::string::npos || line.find(' ', 4) < attr) continue;
    const std::string kind = line.substr(4, attr - 4);
    const std::size_t nameStart = attr + std::strlen("FileName=\"");
    NamedSideFile file;
    file.name = line.substr(nameStart, line.rfind("\" />") - nameStart);
    const std::string& head = lines[firstLine];
    if (kind == "sound") {
      const long long soundId = AttributeNumber(head, "soundId");
      long long sampleCount = -1;
      bool mp3 = false;
      for (std::size_t j = firstLine; j < i; ++j) {
        if (lines[j].rfind("    sampleCount=\"", 0) == 0) sampleCount = std::stoll(lines[j].substr(17));
        if (lines[j] == "    compression=\"none\"") file.wave = true;
        if (lines[j] == "    compression=\"MP3\"") mp3 = true;
      }
      const long long start = FindDefineSound(movie, searchFrom, static_cast<std::uint16_t>(soundId),
                                              static_cast<std::uint32_t>(sampleCount));
      EXPECT_GE(start, 0) << "no DefineSound tag in the movie for " << head;
      file.found = start >= 0;
      if (file.found) file.payload = DefineSoundData(movie, start, mp3);
      searchFrom = start + 1;
    } else {
      const long long pos = AttributeNumber(head, "pos");
      const long long size = AttributeNumber(head, "size");
      EXPECT_GE(pos, 0) << "no position for " << line;
      file.found = pos >= 0;
      const long long skipped = kind == "JpegTables" ? 0 : 2;  // the bitmap identifier
      if (file.found) {
        file.payload = MovieBytes(movie, pos + static_cast<long long>(HeaderSize(movie, pos)) + skipped, size - skipped);
      }
    }
    files.push_back(file);
  }
  return files;
}

// The document's frame: prologue, root element and header start, closing line.
void ExpectDocumentFrame(const std::string& movie, const std::string& xml) {
  const std::string prologue =
      Lines({R"(<?xml version="1.0" encoding="UTF-8" ?>)", R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
             "<swffile version=\"" + std::to_string(static_cast<std::uint8_t>(movie[3])) + "\">", "<header",
             "    size=\"" + std::to_string(static_cast<std::int32_t>(LittleEndian32(movie, 4))) + "\""});
  EXPECT_TRUE(SameText(xml.substr(0, prologue.size()), prologue));
  EXPECT_TRUE(xml.size() >= 12 && xml.compare(xml.size() - 12, 12, "</swffile>\r\n") == 0)
      << "document ends with: " << xml.substr(xml.size() < 40 ? 0 : xml.size() - 40);
}

// Every line end the converter writes is CR LF. A lone CR or LF can only be a
// byte copied from one of the movie's strings, so there are never more of them
// than the movie holds.
void ExpectCrLfLineEnds(const std::string& movie, const std::string& xml) {
  std::size_t loneCr = 0, loneLf = 0;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml[i] == '\r' && (i + 1 == xml.size() || xml[i + 1] != '\n')) ++loneCr;
    if (xml[i] == '\n' && (i == 0 || xml[i - 1] != '\r')) ++loneLf;
  }
  EXPECT_LE(loneCr, CountOf(movie, '\r')) << "lone CR in the document";
  EXPECT_LE(loneLf, CountOf(movie, '\n')) << "lone LF in the document";
}

TEST(CorpusE2E, EveryMovieConvertsWithItsSideFiles) {
  const std::vector<std::string> movies = CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no uncompressed movies in " << kCorpusDir << " (shared corpus absent)";
  std::size_t sideFiles = 0;
  for (const std::string& path : movies) {
    SCOPED_TRACE(BaseNameOf(path));
    TempDir dir;
    ASSERT_EQ(symlink(path.c_str(), dir.File("m.swf").c_str()), 0);
    const BinaryResult r = RunBounded(kBinary, dir.path(), "m.swf", kFileLimitMb);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QuietOrOverrunNote(r.err)) << r.err;
    EXPECT_EQ(r.out.find("Unable to"), std::string::npos) << AfterBanner(r.out);
    const std::string movie = ReadFile(path);
    const std::string xml = ReadFile(dir.File("m.xml"));
    ExpectDocumentFrame(movie, xml);
    ExpectCrLfLineEnds(movie, xml);

    // Every element that starts a tag starts at one of the movie's tag headers.
    const std::set<long long> headers = TagHeaderOffsets(movie);
    for (const std::string& line : SplitLines(xml)) {
      if (line.size() < 2 || line[0] != '<' || line[1] == '/') continue;
      const std::size_t nameEnd = line.find(' ');
      if (nameEnd == std::string::npos || line.find_first_not_of(' ', nameEnd) != line.find(" pos=\"") + 1) continue;
      const long long pos = AttributeNumber(line, "pos");
      if (pos >= 0) {
        EXPECT_EQ(headers.count(pos), 1u) << "element off the tag headers: " << line;
      }
    }

    const std::vector<NamedSideFile> named = NamedSideFiles(movie, SplitLines(xml));
    std::set<std::string> namedNames;
    for (const NamedSideFile& file : named) namedNames.insert(file.name);
    std::set<std::string> written;
    for (const std::string& name : DirNames(dir.path())) {
      if (name != "m.swf" && name != "m.xml") written.insert(name);
    }
    EXPECT_EQ(written, namedNames);
    // A name given twice holds what its last element copied.
    for (auto file = named.rbegin(); file != named.rend(); ++file) {
      if (namedNames.erase(file->name) == 0 || !file->found) continue;
      SCOPED_TRACE(file->name);
      const std::string content = ReadFile(dir.File(file->name));
      if (file->wave) {
        ASSERT_GE(content.size(), 44u);
        EXPECT_EQ(content.substr(0, 4), "RIFF");
        EXPECT_EQ(LittleEndian32(content, 40), file->payload.size());
        EXPECT_TRUE(content.compare(44, std::string::npos, file->payload) == 0) << "payload differs";
      } else {
        EXPECT_EQ(content.size(), file->payload.size());
        EXPECT_TRUE(content == file->payload) << "payload differs";
      }
      ++sideFiles;
    }
  }
  std::printf("%zu movies, %zu side files checked\n", movies.size(), sideFiles);
}

// Cut short at a few points and with a few bytes flipped (never the signature),
// a subset of the movies still converts to the end: exit code 0 and a document
// that shut-down closed.
TEST(CorpusE2E, CutAndFlippedMoviesStillEnd) {
  const std::vector<std::string> movies = CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no uncompressed movies in " << kCorpusDir << " (shared corpus absent)";
  std::mt19937 random(20261222);
  for (std::size_t m = 0; m < movies.size(); m += 7) {
    const std::string movie = ReadFile(movies[m]);
    struct Variant {
      std::string what;
      std::string bytes;
    };
    std::vector<Variant> variants;
    for (std::size_t cut : {std::size_t{21}, movie.size() / 3, movie.size() * 2 / 3, movie.size() - 1}) {
      variants.push_back({"cut at " + std::to_string(cut), movie.substr(0, std::min(cut, movie.size()))});
    }
    for (int flip = 0; flip < 2; ++flip) {
      Variant v{"flipped at", movie};
      for (int i = 0; i < 4; ++i) {
        const std::size_t at = 3 + random() % (movie.size() - 3);
        v.bytes[at] = static_cast<char>(v.bytes[at] ^ static_cast<char>(1 + random() % 255));
        v.what += ' ';
        v.what += std::to_string(at);
      }
      variants.push_back(v);
    }
    for (const Variant& v : variants) {
      SCOPED_TRACE(BaseNameOf(movies[m]) + ", " + v.what);
      TempDir dir;
      WriteFile(dir.File("m.swf"), std::vector<std::uint8_t>(v.bytes.begin(), v.bytes.end()));
      const BinaryResult r = RunBounded(kBinary, dir.path(), "m.swf", kFileLimitMb);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_TRUE(QuietOrOverrunNote(r.err)) << r.err;
      // A cut movie says where it ends.
      if (v.what.rfind("cut at ", 0) == 0 && v.bytes.size() < movie.size()) {
        EXPECT_NE(r.err.find("corvanta: the movie ends at byte " + std::to_string(v.bytes.size()) + ", before its End tag"),
                  std::string::npos)
            << r.err;
      }
      const std::string xml = ReadFile(dir.File("m.xml"));
      EXPECT_TRUE(xml.size() >= 12 && xml.compare(xml.size() - 12, 12, "</swffile>\r\n") == 0)
          << "document ends with: " << xml.substr(xml.size() < 40 ? 0 : xml.size() - 40);
    }
  }
}

}  // namespace
}  // namespace corvanta::test
