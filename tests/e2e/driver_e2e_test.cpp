// Runs the built converter in temporary directories and compares console, XML and
// exit status byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

// The 28-byte movie of the whole-document example: white background, ShowFrame, End.
std::vector<std::uint8_t> WhiteMovie() {
  return Movie(SwfBytes().Tag(9, SwfBytes().Raw({255, 255, 255})).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
}

const std::string kWhiteXml = Lines({
    R"(<?xml version="1.0" encoding="UTF-8" ?>)",
    R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
    R"(<swffile version="4">)",
    "<header",
    R"(    size="28")",
    R"(    nRectBits="11")",
    R"(    rect="0 550 0 400")",
    R"(    frameRate="12.000")",
    R"(    frameCount="1" />)",
    R"(<frame         pos="19" >)",
    R"(<SetBackgroundColor pos="19" size="3")",
    R"(    color="255 255 255" />)",
    "</frame >",
    R"(<ShowFrame pos="24" />)",
    "</swffile>",
});

TEST(DriverE2E, BannerThenTheWholeDocumentExample) {
  TempDir dir;
  WriteFile(dir.File("movie.swf"), WhiteMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"movie"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Corvanta,  Version 1.0 (", 0), 0u) << r.out;
  EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file movie.swf", "SwfID=[FWS], version=4",
                                       "Creating output XML file movie.xml"}));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(SameText(ReadFile(dir.File("movie.xml")), kWhiteXml));
}

TEST(DriverE2E, OutputNameRules) {
  struct Case {
    std::vector<std::string> args;
    const char* written;
  };
  const Case cases[] = {
      {{"movie.swf"}, "movie.xml"},
      {{"movie.swf", "out.xml"}, "out.xml"},
      {{"movie.swf", "out"}, "movie.xml"},
      {{"movie.swf", "out.xml", "ignored"}, "out.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TempDir dir;
    WriteFile(dir.File("movie.swf"), WhiteMovie());
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(FileExists(dir.File(c.written)));
    EXPECT_NE(AfterBanner(r.out).find(std::string("Creating output XML file ") + c.written + "\r\n"),
              std::string::npos);
  }
}

TEST(DriverE2E, BadFirstArgumentThenThePrompt) {
  TempDir dir;
  WriteFile(dir.File("good.swf"), WhiteMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"missing", "out.xml"}, "good\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(AfterBanner(r.out), "IOResult = 2, Unable to open file \"missing.swf\"\r\n"
                                "Enter name of swf file:"
                                "Interpreting Shockwave Flash file good.swf\r\n"
                                "SwfID=[FWS], version=4\r\n"
                                "Creating output XML file out.xml\r\n");
  EXPECT_TRUE(FileExists(dir.File("out.xml")));
}

TEST(DriverE2E, EmptyAnswerOrNoInputEndsQuietly) {
  TempDir dir;
  for (bool noInput : {false, true}) {
    const BinaryResult r = RunBinary(kBinary, dir.path(), {}, "\n", noInput);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(AfterBanner(r.out), "Enter name of swf file:");
  }
}

TEST(DriverE2E, DirectoryCountsAsUnopenable) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub.swf").c_str(), 0755), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"sub.swf"}, "", true);
  EXPECT_EQ(r.exitCode, 3);  // a named input could not be opened and the prompt ended
  EXPECT_EQ(AfterBanner(r.out), "IOResult = 21, Unable to open file \"sub.swf\"\r\nEnter name of swf file:");
}

TEST(DriverE2E, CompressedSignatureIsRejectedWithoutOutput) {
  TempDir dir;
  std::vector<std::uint8_t> movie = WhiteMovie();
  movie[0] = 'C';
  WriteFile(dir.File("c.swf"), movie);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"c.swf"});
  EXPECT_EQ(r.exitCode, 3);  // nothing converted
  EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file c.swf", "SwfID=[CWS], version=4",
                                       "This is not a valid Shockwave Flash file."}));
  EXPECT_EQ(r.err, "corvanta: the movie is compressed (signature CWS); convert it with -z\n");
  EXPECT_FALSE(FileExists(dir.File("c.xml")));
}

TEST(DriverE2E, BytesLeftRunningOutInsideAFrame) {
  // The header claims 21 bytes: the walk ends after the first unknown tag while the
  // first frame is open, and shut-down writes "</frame>" without a blank.
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(SwfBytes().Tag(3, SwfBytes()).Tag(1, SwfBytes()).Tag(0, SwfBytes()), 4, 21));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string xml = ReadFile(dir.File("m.xml"));
  EXPECT_TRUE(SameText(xml.substr(xml.find("<frame ")), Lines({R"(<frame         pos="19" >)", "</frame>", "</swffile>"})));
}

TEST(DriverE2E, HeaderFieldsAndNegativeFrameCount) {
  TempDir dir;
  std::vector<std::uint8_t> movie = Movie(SwfBytes().Tag(0, SwfBytes()), 10);
  movie[15] = 0xF6;  // frame rate 29.961
  movie[16] = 0x1D;
  movie[17] = 0xFF;  // frame count FF FF
  movie[18] = 0xFF;
  WriteFile(dir.File("h.swf"), movie);
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"h.swf"}).exitCode, 0);
  EXPECT_TRUE(SameText(ReadFile(dir.File("h.xml")), Lines({
                                                        R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                                                        R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
                                                        R"(<swffile version="10">)",
                                                        "<header",
                                                        R"(    size="21")",
                                                        R"(    nRectBits="11")",
                                                        R"(    rect="0 550 0 400")",
                                                        R"(    frameRate="29.961")",
                                                        R"(    frameCount="-1" />)",
                                                        R"(<frame         pos="19" >)",
                                                        "</frame >",
                                                        "</swffile>",
                                                    })));
}

TEST(DriverE2E, LongPathOpensTheFileItNames) {
  TempDir dir;
  const std::string name = std::string(120, 'n') + ".swf";
  WriteFile(dir.File(name), WhiteMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {name});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(FileExists(dir.File(std::string(120, 'n') + ".xml")));
}

TEST(DriverE2E, UnwritableOutputIsARunTimeError) {
  TempDir dir;
  WriteFile(dir.File("m.swf"), WhiteMovie());
  ASSERT_EQ(symlink("/dev/full", dir.File("out.xml").c_str()), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf", "out.xml"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Run-time error"), std::string::npos) << r.err;
}

TEST(DriverE2E, OutputThatIsTheInputIsRefused) {
  TempDir dir;
  const std::vector<std::uint8_t> movie = WhiteMovie();
  WriteFile(dir.File("a.swf.xml"), movie);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"a.swf.xml", "a.swf.xml"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Run-time error"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("a.swf.xml")), std::string(movie.begin(), movie.end()));
}

}  // namespace
}  // namespace corvanta::test

namespace corvanta::test {
namespace {

TEST(OptionsE2E, HelpVersionAndUnknownOptions) {
  TempDir dir;
  const BinaryResult help = RunBinary(kBinary, dir.path(), {"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: corvanta", 0), 0u);
  EXPECT_EQ(help.err, "");
  const BinaryResult version = RunBinary(kBinary, dir.path(), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Corvanta,  Version 1.0 (2026-12-22)\n");
  const BinaryResult bad = RunBinary(kBinary, dir.path(), {"movie.swf", "--bogus"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("Usage: corvanta"), std::string::npos);
}

TEST(OptionsE2E, OptionsStandAnywhereAndDoubleDashEndsThem) {
  TempDir dir;
  WriteFile(dir.File("-w.swf"), WhiteMovie());
  WriteFile(dir.File("m.swf"), WhiteMovie());
  const BinaryResult anywhere = RunBinary(kBinary, dir.path(), {"m.swf", "-w", "out.xml"});
  EXPECT_EQ(anywhere.exitCode, 0);
  EXPECT_TRUE(SameText(ReadFile(dir.File("out.xml")), kWhiteXml));  // nothing to escape here
  const BinaryResult named = RunBinary(kBinary, dir.path(), {"--", "-w.swf"});
  EXPECT_EQ(named.exitCode, 0);
  EXPECT_TRUE(FileExists(dir.File("-w.xml")));
  // Without options every byte of the console is as before.
  const BinaryResult plain = RunBinary(kBinary, dir.path(), {"m.swf"});
  EXPECT_EQ(AfterBanner(plain.out), Lines({"Interpreting Shockwave Flash file m.swf", "SwfID=[FWS], version=4",
                                           "Creating output XML file m.xml"}));
}

}  // namespace
}  // namespace corvanta::test
