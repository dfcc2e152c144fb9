#include "io/compressed_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#if CORVANTA_HAVE_ZLIB && CORVANTA_HAVE_LZMA
#include <lzma.h>
#include <zlib.h>
#endif

#include "driver/run_driver.h"
#include "support/pipe_feed.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

#if CORVANTA_HAVE_ZLIB && CORVANTA_HAVE_LZMA

// A movie with unknown tags and a label, long enough to span several blocks.
std::vector<std::uint8_t> PlainMovie() {
  SwfBytes tags;
  for (int i = 0; i < 40; ++i) tags.Tag(3, SwfBytes().Fill(static_cast<std::size_t>(i * 7), static_cast<std::uint8_t>(i)));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  return Movie(tags, 13);
}

std::vector<std::uint8_t> Cws(const std::vector<std::uint8_t>& plain) {
  std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 8);
  out[0] = 'C';
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8), 9), Z_OK);
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  return out;
}

// ZWS: header, compressed length, 5 property bytes, raw LZMA data; with or
// without the end marker.
std::vector<std::uint8_t> Zws(const std::vector<std::uint8_t>& plain, bool endMarker) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  options.dict_size = 1 << 16;
  const std::uint64_t size = plain.size() - 8;
  if (!endMarker) {
    options.ext_flags = 0;
    options.ext_size_low = static_cast<std::uint32_t>(size);
    options.ext_size_high = 0;
  }
  lzma_filter filters[2] = {{endMarker ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA1EXT, &options},
                            {LZMA_VLI_UNKNOWN, nullptr}};
  std::uint8_t props[5];
  EXPECT_EQ(lzma_properties_encode(&filters[0], props), LZMA_OK);
  std::vector<std::uint8_t> packed(plain.size() * 2 + 1024);
  std::size_t packedSize = 0;
  EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, plain.data() + 8, size, packed.data(), &packedSize, packed.size()),
            LZMA_OK);
  std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 8);
  out[0] = 'Z';
  SwfBytes tail;
  tail.U32(static_cast<std::uint32_t>(packedSize));
  for (std::uint8_t b : props) tail.U8(b);
  out.insert(out.end(), tail.bytes.begin(), tail.bytes.end());
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
  return out;
}

struct Conversion {
  int status = -1;
  std::string xml;
  std::string err;
};

// Converts `bytes` saved as dir/movie.swf, in process, and collects the results.
Conversion Convert(const TempDir& dir, const std::vector<std::uint8_t>& bytes, bool inflate) {
  WriteFile(dir.File("movie.swf"), bytes);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  RunOptions options;
  options.names = {dir.File("movie.swf")};
  options.inflate = inflate;
  Conversion c;
  c.status = RunDriver(options, Console{out, nullptr, err});
  std::rewind(err);
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;) c.err.append(buffer, n);
  std::fclose(out);
  std::fclose(err);
  c.xml = ReadFile(dir.File("movie.xml"));
  return c;
}

TEST(CompressedSource, CompressedMoviesGiveTheirTwinsDocument) {
  TempDir dir;
  const std::vector<std::uint8_t> plain = PlainMovie();
  const Conversion twin = Convert(dir, plain, false);
  ASSERT_EQ(twin.status, 0);
  ASSERT_NE(twin.xml.find("</swffile>"), std::string::npos);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"FWS under -z", plain},
      {"CWS", Cws(plain)},
      {"ZWS with end marker", Zws(plain, true)},
      {"ZWS without end marker", Zws(plain, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion got = Convert(dir, c.bytes, true);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(SameText(got.xml, twin.xml));
  }
}

// Movies of many decoded runs: the thread decodes ahead while the reader converts.
// Where the header's length ends the walk early, the reader stops with the thread
// ahead of it; either way the document is the twin's.
TEST(CompressedSource, LongMoviesDecodedAheadGiveTheirTwinsDocument) {
  TempDir dir;
  SwfBytes tags;
  for (int i = 0; i < 3000; ++i) {
    tags.Tag(3, SwfBytes().Fill(static_cast<std::size_t>(100 + i % 300), static_cast<std::uint8_t>(i)));
    tags.Tag(43, SwfBytes().Str("frame label number " + std::to_string(i)));
  }
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  struct Case {
    const char* name;
    std::int64_t fileLength;  // the header's length; -1: the real one
  };
  const Case cases[] = {{"the whole movie", -1}, {"the header's length ends the walk early", 3000}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> plain = Movie(tags, 13, c.fileLength);
    const Conversion twin = Convert(dir, plain, false);
    ASSERT_EQ(twin.status, 0);
    for (bool lzma : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lzma ? ", ZWS" : ", CWS"));
      const Conversion got = Convert(dir, lzma ? Zws(plain, true) : Cws(plain), true);
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(got.err, "");
      EXPECT_TRUE(SameText(got.xml, twin.xml));
    }
  }
}

TEST(CompressedSource, DamagedDataEndsTheMovieWithOneLine) {
  TempDir dir;
  const std::vector<std::uint8_t> plain = PlainMovie();
  for (bool lzma : {false, true}) {
    SCOPED_TRACE(lzma ? "ZWS" : "CWS");
    std::vector<std::uint8_t> packed = lzma ? Zws(plain, true) : Cws(plain);
    std::vector<std::uint8_t> truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    const Conversion cut = Convert(dir, truncated, true);
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.err.find("compressed data ended in error at uncompressed offset"), std::string::npos) << cut.err;
    EXPECT_EQ(cut.xml.substr(cut.xml.size() - 12), "</swffile>\r\n");

    std::vector<std::uint8_t> flipped = packed;
    for (std::size_t i = 30; i < flipped.size(); i += 17) flipped[i] ^= 0x5A;
    const Conversion bad = Convert(dir, flipped, true);
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.xml.substr(bad.xml.size() - 12), "</swffile>\r\n");
  }
}

// The bytes a compressed movie's reader hands out, and what it said on the way.
struct Decoded {
  std::vector<std::uint8_t> bytes;
  std::string err;
};

Decoded DecodeAll(std::FILE* movie) {
  std::FILE* err = std::tmpfile();
  Decoded d;
  {
    const std::unique_ptr<CompressedSource> reader = OpenCompressedSource(movie, err);
    const ByteSource source = SourceOf(*reader);
    std::uint8_t chunk[5000];
    for (std::size_t n; (n = source.read(source.self, chunk, sizeof chunk)) > 0;) d.bytes.insert(d.bytes.end(), chunk, chunk + n);
  }
  std::rewind(err);
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;) d.err.append(buffer, n);
  std::fclose(err);
  return d;
}

// The zlib wrapper around the deflate data, read from a regular file (decoded
// ahead on a thread) and from a pipe (decoded by the reader): its two header
// bytes as zlib judges them, and the check value after the data, which the
// reader compares once it has taken every byte. Damage there gives the one line,
// at the offset where the movie ends.
TEST(CompressedSource, ZlibWrapperIsCheckedFromFilesAndPipes) {
  SwfBytes tags;
  for (int i = 0; i < 300; ++i) tags.Tag(3, SwfBytes().Fill(static_cast<std::size_t>(i * 37 % 2000), static_cast<std::uint8_t>(i)));
  tags.Tag(0, SwfBytes());
  const std::vector<std::uint8_t> plain = Movie(tags, 13);
  const std::vector<std::uint8_t> packed = Cws(plain);
  // A header whose FCHECK bits make it a multiple of 31 again.
  const auto header = [](std::uint8_t cmf, std::uint8_t flags) {
    return [cmf, flags](std::vector<std::uint8_t>& b) {
      b[8] = cmf;
      b[9] = static_cast<std::uint8_t>(flags & 0xe0);
      b[9] = static_cast<std::uint8_t>(b[9] + (31 - (b[8] << 8 | b[9]) % 31) % 31);
    };
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::size_t out;  // bytes handed out: the whole movie, or its 8 header bytes
    bool line;
  };
  const Case cases[] = {
      {"intact", [](std::vector<std::uint8_t>&) {}, plain.size(), false},
      {"another deflate level's header", header(0x78, 0xda), plain.size(), false},
      {"the check value changed", [](std::vector<std::uint8_t>& b) { b.back() ^= 1; }, plain.size(), true},
      {"the check value cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 2); }, plain.size(), true},
      {"the header check broken", [](std::vector<std::uint8_t>& b) { b[9] ^= 1; }, 8, true},
      {"a preset dictionary", header(0x78, 0xbc), 8, true},
      {"a window over 32 KiB", header(0x88, 0x9c), 8, true},
      {"not deflate", header(0x77, 0x9c), 8, true},
      {"the file ends in the header", [](std::vector<std::uint8_t>& b) { b.resize(9); }, 8, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = packed;
    c.damage(bytes);
    std::vector<std::uint8_t> expected(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(c.out));
    expected[0] = 'C';  // the header is handed out as the file has it
    const std::string line =
        c.line ? "corvanta: the compressed data ended in error at uncompressed offset " + std::to_string(c.out) + "\n" : "";
    for (bool piped : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (piped ? ", from a pipe" : ", from a file"));
      Decoded got;
      if (piped) {
        PipeFeed feed(bytes);
        got = DecodeAll(feed.file);
      } else {
        std::FILE* file = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
        got = DecodeAll(file);
        std::fclose(file);
      }
      EXPECT_EQ(got.err, line);
      EXPECT_TRUE(got.bytes == expected) << got.bytes.size() << " bytes";
    }
  }
}

TEST(CompressedSource, HugeLzmaDictionaryIsRefusedBeforeAllocation) {
  TempDir dir;
  std::vector<std::uint8_t> zws = Zws(PlainMovie(), true);
  zws[13] = 0x00;  // dictionary size (bytes 13 to 16) = 0x80000000
  zws[14] = 0x00;
  zws[15] = 0x00;
  zws[16] = 0x80;
  const Conversion c = Convert(dir, zws, true);
  EXPECT_EQ(c.status, 0);
  EXPECT_NE(c.err.find("at uncompressed offset 8"), std::string::npos) << c.err;
}

TEST(CompressedSource, WithoutTheOptionCompressedMoviesAreRejected) {
  TempDir dir;
  const Conversion c = Convert(dir, Cws(PlainMovie()), false);
  EXPECT_EQ(c.status, kExitNotConverted);
  EXPECT_EQ(c.err, "corvanta: the movie is compressed (signature CWS); convert it with -z\n");
  EXPECT_FALSE(FileExists(dir.File("movie.xml")));
}

#else
TEST(CompressedSource, NotInThisBuild) { GTEST_SKIP() << "built without zlib and liblzma"; }
#endif

}  // namespace
}  // namespace corvanta::test
