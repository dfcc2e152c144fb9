// The built converter reading a movie from a pipe, and reading it with -z, gives
// the console, document and side files of the run on the file itself, with
// payloads that straddle the reader's blocks, end exactly at one's end, and claim
// more than the file holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "bounded_run.h"
#include "io/swf_input.h"
#include "sidefiles/payload.h"
#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

// DefineBitsJpeg2 (21) and DefineSound (14) tags whose payloads lie against the
// block boundaries; the last tag claims 500000 bytes of which the file holds 1000.
std::vector<std::uint8_t> BlockStraddlingMovie() {
  const std::size_t block = static_cast<std::size_t>(kBlockSize);
  // 19 header bytes, a 6-byte tag header and the 2-byte identifier before it:
  // the first payload ends on the first block's last byte.
  const std::size_t first = block - kMovieHeaderSize - 6 - 2;
  SwfBytes tags;
  tags.Tag(21, SwfBytes().U16(1).Append(Pattern(first, 1)), true)
      .Tag(14, SwfBytes().U16(2).U8(0x0E).U32(350000).Append(Pattern(700000, 2)), true)  // over two boundaries
      .Tag(21, SwfBytes().U16(3).Append(Pattern(3, 3)))
      .Tag(8, SwfBytes().Append(Pattern(block - 40, 4)), true)  // across the third boundary
      .Tag(1, SwfBytes())
      .TagHeader(21, 500000, true)
      .U16(5)
      .Append(Pattern(998, 5));
  return Movie(tags);
}

// Everything a run left in its directory, but the movie, by name.
std::vector<std::pair<std::string, std::string>> Products(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : DirNames(dir)) {
    if (name != "m.swf") files.emplace_back(name, ReadFile(dir + "/" + name));
  }
  return files;
}

TEST(InputE2E, PipeAndInflateRunsGiveTheFileRunsProducts) {
  const std::vector<std::uint8_t> movie = BlockStraddlingMovie();
  TempDir plain;
  WriteFile(plain.File("m.swf"), movie);
  const BinaryResult reference = RunBinary(kBinary, plain.path(), {"m.swf"}, "", true);
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const auto expected = Products(plain.path());
  ASSERT_EQ(expected.size(), 6u);  // the document and five side files

  {
    SCOPED_TRACE("-z on the file");
    TempDir dir;
    WriteFile(dir.File("m.swf"), movie);
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-z", "m.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, reference.out);
    EXPECT_EQ(r.err, reference.err);
    EXPECT_TRUE(Products(dir.path()) == expected);
  }
  for (const bool inflate : {false, true}) {
    SCOPED_TRACE(inflate ? "-z from a pipe" : "from a pipe");
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("m.swf").c_str(), 0600), 0);
    // The writer stops where the converter stops reading instead of dying of it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
      const int fd = open(dir.File("m.swf").c_str(), O_WRONLY);
      if (fd < 0) return;
      for (std::size_t done = 0; done < movie.size();) {
        const ssize_t n = write(fd, movie.data() + done, std::min<std::size_t>(movie.size() - done, 10000));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
    std::vector<std::string> args;
    if (inflate) args.push_back("-z");
    args.push_back("m.swf");
    const BinaryResult r = RunBinary(kBinary, dir.path(), args, "", true);
    writer.join();
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, reference.out);
    EXPECT_EQ(r.err, reference.err);
    EXPECT_TRUE(Products(dir.path()) == expected);
  }
}

}  // namespace
}  // namespace corvanta::test
