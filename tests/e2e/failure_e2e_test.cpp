// Failure paths of the built converter: files that cannot be read or written, and
// names that would make a run destroy its own input or output. Tests run as root,
// so a file mode never stops a create: a directory standing where a file should
// go, /dev/full or /proc/self/mem stand in for files that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bounded_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

std::vector<std::uint8_t> WhiteMovie() {
  return Movie(SwfBytes().Tag(9, SwfBytes().Raw({255, 255, 255})).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
}

// Two JPEG bitmaps (identifiers 1 and 2) and JPEG tables, each with its payload.
std::vector<std::uint8_t> BitmapMovie() {
  return Movie(SwfBytes()
                   .Tag(21, SwfBytes().U16(1).Chars("first jpeg"))
                   .Tag(21, SwfBytes().U16(2).Chars("second jpeg"))
                   .Tag(8, SwfBytes().Chars("tables"))
                   .Tag(1, SwfBytes())
                   .Tag(0, SwfBytes()));
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The run-time error report alone on standard error, with the error code given.
void ExpectRunTimeError(const BinaryResult& r, int code) {
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err.rfind("Run-time error " + std::to_string(code) + ":", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(FailureE2E, WriteErrorInTheMiddleOfTheDocument) {
  // 40000 ShowFrame tags write far more than the writer buffers, so the full
  // device fails a write during the walk, not only at the close.
  SwfBytes frames;
  for (int i = 0; i < 40000; ++i) frames.Tag(1, SwfBytes());
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(frames.Tag(0, SwfBytes())));
  ASSERT_EQ(symlink("/dev/full", dir.File("out.xml").c_str()), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf", "out.xml"}, "", true);
  ExpectRunTimeError(r, 28);  // no space left on device
  EXPECT_NE(r.out.find("Creating output XML file out.xml\r\n"), std::string::npos);
}

TEST(FailureE2E, OutputThatCannotBeCreated) {
  TempDir dir;
  WriteFile(dir.File("m.swf"), WhiteMovie());
  ASSERT_EQ(mkdir(dir.File("out.xml").c_str(), 0755), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf", "out.xml"}, "", true);
  ExpectRunTimeError(r, 21);  // is a directory
  EXPECT_EQ(r.out.find("Creating output XML file"), std::string::npos);
}

TEST(FailureE2E, ReadErrorOnTheMovie) {
  // Reading the first bytes of a process's own memory fails with an I/O error.
  TempDir dir;
  ASSERT_EQ(symlink("/proc/self/mem", dir.File("mem.swf").c_str()), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"mem.swf"}, "", true);
  ExpectRunTimeError(r, 5);
  EXPECT_EQ(AfterBanner(r.out), "Interpreting Shockwave Flash file mem.swf\r\n");
  EXPECT_FALSE(FileExists(dir.File("mem.xml")));
}

TEST(FailureE2E, VanishedMovieGivesThePrompt) {
  // A name whose file is gone (a link to nothing) cannot be opened: the message,
  // then the prompt, whose answer is converted.
  TempDir dir;
  ASSERT_EQ(symlink(dir.File("gone.swf").c_str(), dir.File("link.swf").c_str()), 0);
  WriteFile(dir.File("good.swf"), WhiteMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"link.swf"}, "good.swf\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(AfterBanner(r.out), "IOResult = 2, Unable to open file \"link.swf\"\r\n"
                                "Enter name of swf file:"
                                "Interpreting Shockwave Flash file good.swf\r\n"
                                "SwfID=[FWS], version=4\r\n"
                                "Creating output XML file good.xml\r\n");
  EXPECT_TRUE(FileExists(dir.File("good.xml")));
}

TEST(FailureE2E, OutputThatIsTheMovieUnderAnotherName) {
  // The output names the movie itself, by another spelling, a hard link or a
  // symbolic link: refused before anything is created, and the movie is untouched.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* hardLink;  // made to a.swf.xml before the run
    const char* symLink;
  };
  const Case cases[] = {
      {"another spelling", {"./a.swf.xml", "a.swf.xml"}, nullptr, nullptr},
      {"a hard link", {"a.swf.xml", "hard.xml"}, "hard.xml", nullptr},
      {"a symbolic link", {"a.swf.xml", "soft.xml"}, nullptr, "soft.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::vector<std::uint8_t> movie = BitmapMovie();
    WriteFile(dir.File("a.swf.xml"), movie);
    if (c.hardLink) {
      ASSERT_EQ(link(dir.File("a.swf.xml").c_str(), dir.File(c.hardLink).c_str()), 0);
    }
    if (c.symLink) {
      ASSERT_EQ(symlink("a.swf.xml", dir.File(c.symLink).c_str()), 0);
    }
    const std::vector<std::string> before = DirNames(dir.path());
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, "", true);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.err.rfind("Run-time error", 0), 0u) << r.err;
    EXPECT_EQ(r.out.find("Creating output XML file"), std::string::npos);
    EXPECT_EQ(DirNames(dir.path()), before);
    EXPECT_EQ(ReadFile(dir.File("a.swf.xml")), Text(movie));
  }
}

TEST(FailureE2E, SideFileThatIsTheMovieThroughALink) {
  // A bitmap's or the JPEG tables' side-file name is a link to the movie being
  // read: it counts as a side file that cannot be created (the console line, the
  // run goes on), and the movie is untouched.
  struct Case {
    const char* what;
    const char* hardLink;  // made to c.swf before the run
    const char* symLink;
  };
  const Case cases[] = {
      {"bitmap hard-linked to the movie", "c_0.jpx", nullptr},
      {"tables symbolically linked to the movie", nullptr, "c.tbl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::vector<std::uint8_t> movie = BitmapMovie();
    WriteFile(dir.File("c.swf"), movie);
    if (c.hardLink) {
      ASSERT_EQ(link(dir.File("c.swf").c_str(), dir.File(c.hardLink).c_str()), 0);
    }
    if (c.symLink) {
      ASSERT_EQ(symlink("c.swf", dir.File(c.symLink).c_str()), 0);
    }
    const std::string refused = c.hardLink ? c.hardLink : c.symLink;
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"c.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(EndsWith(r.out, "Creating output XML file c.xml\r\n"
                                "IOResult = 17, Unable to save binary data \"" + refused + "\"\r\n"))
        << r.out;
    EXPECT_EQ(ReadFile(dir.File("c.swf")), Text(movie));
    EXPECT_TRUE(EndsWith(ReadFile(dir.File("c.xml")), "</swffile>\r\n"));
  }
}

}  // namespace
}  // namespace corvanta::test
