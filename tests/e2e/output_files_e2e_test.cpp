// Where outputs may land: a symbolic link at a name the converter made is never
// followed, one movie's file never replaces another movie's file of the run, a
// file is renamed into place when whole, and the report is never an input or a
// document of its run. Every test runs the built converter in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tag_header.h"
#include "media/media_files.h"
#include "support/binary_run.h"
#include "support/media_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

std::uint16_t Code(TagCode code) { return static_cast<std::uint16_t>(code); }

// DefineBitsJpeg2, JpegTables (`tables` of them) and, with a lossless bitmap,
// DefineBitsLossless: side files base_0.jpx, base.tbl, base_1.tbl, ..., and with
// -m the bitmap's base_1.png.
std::vector<std::uint8_t> SideFileMovie(int tables, bool lossless = false) {
  SwfBytes tags;
  tags.Tag(Code(TagCode::kDefineBitsJpeg2), SwfBytes().U16(1).Chars("jpeg bytes"));
  for (int i = 0; i < tables; ++i) tags.Tag(Code(TagCode::kJpegTables), SwfBytes().Chars("tables " + std::to_string(i)));
  if (lossless) tags.Tag(20, SwfBytes().U16(2).Append(BitmapData(5, 1, 1, SwfBytes().Raw({255, 1, 2, 3}))));
  return Movie(tags.Tag(Code(TagCode::kShowFrame), SwfBytes()).Tag(Code(TagCode::kEnd), SwfBytes()));
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// No temporary file is left in the folder.
void ExpectNoTemporaryFiles(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A link where the converter names a file (side file, media file, document under
// -o) is refused with one line and fails the movie (a run of one movie under -o
// then converted none: status 3); the file it points at is never written, a
// dangling one never created. A name the user gives as the
// output keeps the rule it always had: written through the link.
TEST(OutputFilesE2E, LinksAtTheConvertersNames) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without the media libraries";
  struct Case {
    const char* name;
    const char* link;                // in the run's folder, made before the run
    bool dangling;                   // the link names no file
    std::vector<std::string> args;
    int exitCode;
    const char* line;                // a piece of standard error
    bool targetWritten;
  };
  const Case cases[] = {
      {"SideFile", "out/m_0.jpx", false, {"-o", "out", "m"}, 3,
       "the side file \"out/m_0.jpx\" is a symbolic link; not followed", false},
      {"DanglingTables", "out/m.tbl", true, {"-o", "out", "m"}, 3,
       "the side file \"out/m.tbl\" is a symbolic link; not followed", false},
      {"SideFileOfASingleRun", "m_0.jpx", false, {"m"}, 1,
       "the side file \"m_0.jpx\" is a symbolic link; not followed", false},
      {"DocumentUnderOutputFolder", "out/m.xml", false, {"-o", "out", "m"}, 3,
       "the XML output \"out/m.xml\" is a symbolic link; not followed", false},
      {"MediaFile", "out/m_1.png", false, {"-m", "-o", "out", "m"}, 3,
       "\"out/m_1.png\" is a symbolic link; not followed", false},
      {"OutputNamedByTheUser", "given.xml", false, {"m", "given.xml"}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directories(dir.File("out"));
    WriteFile(dir.File("m.swf"), SideFileMovie(1, true));
    const std::string target = dir.File("target");
    if (!c.dangling) WriteFile(target, {'k', 'e', 'p', 't'});
    ASSERT_EQ(symlink(target.c_str(), dir.File(c.link).c_str()), 0);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryResult r = RunBinary(kBinary, dir.path(), args, "", true);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_TRUE(IsLink(dir.File(c.link)));
    if (c.dangling) {
      EXPECT_FALSE(FileExists(target));
    } else if (c.targetWritten) {
      EXPECT_EQ(ReadFile(target).rfind("<?xml", 0), 0u);
    } else {
      EXPECT_EQ(ReadFile(target), "kept");
    }
    ExpectNoTemporaryFiles(dir.File("out"));
  }
}

// The second JpegTables of x.swf and the first of x_1.swf are both out/x_1.tbl:
// the movie that comes second stops before its document names the file, and
// says so; the first movie's files are whole and its own.
TEST(OutputFilesE2E, SideFileNamesOfTwoMoviesMeet) {
  TempDir dir;
  WriteFile(dir.File("x.swf"), SideFileMovie(2));
  WriteFile(dir.File("x_1.swf"), SideFileMovie(1));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-j", "1", "-o", "out", "x.swf", "x_1.swf"}, "", true);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("x_1.swf: Run-time error 16: the side file \"out/x_1.tbl\" is a file another movie of this "
                       "run writes; not replaced"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("x.swf: "), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/x_1.tbl")), "tables 1");
  EXPECT_EQ(ReadFile(dir.File("out/x.tbl")), "tables 0");
  EXPECT_NE(ReadFile(dir.File("out/x.xml")).find("x_1.tbl"), std::string::npos);
  const std::string second = ReadFile(dir.File("out/x_1.xml"));
  EXPECT_NE(second.find("x_1_0.jpx"), std::string::npos);
  EXPECT_EQ(second.find("x_1.tbl"), std::string::npos) << second;
}

// A side file of an earlier run is replaced by a rename, never written over in
// place: a hard link to it keeps the earlier bytes.
TEST(OutputFilesE2E, SideFilesRenamedIntoPlace) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("out"));
  WriteFile(dir.File("m.swf"), SideFileMovie(1));
  WriteFile(dir.File("out/m_0.jpx"), {'o', 'l', 'd'});
  ASSERT_EQ(link(dir.File("out/m_0.jpx").c_str(), dir.File("earlier").c_str()), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-o", "out", "m"}, "", true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/m_0.jpx")), "jpeg bytes");
  EXPECT_EQ(ReadFile(dir.File("earlier")), "old");
  ExpectNoTemporaryFiles(dir.File("out"));
}

// The report is refused, nothing converted, when it names a movie of the run or
// one of its documents; a link there is not followed.
TEST(OutputFilesE2E, ReportNeverAnInputOrAnOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* line;
  };
  const Case cases[] = {
      {"TheInput", {"--report", "self.swf", "-o", "out", "self.swf"}, 2,
       "the report \"self.swf\" is the movie \"self.swf\"; nothing converted"},
      {"TheInputByAnotherName", {"--report", "./self.swf", "-o", "out", "self"}, 2,
       "the report \"./self.swf\" is the movie \"self\"; nothing converted"},
      {"ADocument", {"--report", "out/self.xml", "-o", "out", "self.swf"}, 2,
       "the report \"out/self.xml\" would be the document of \"self.swf\"; nothing converted"},
      {"ALink", {"--report", "link.json", "-o", "out", "self.swf"}, 1,
       "the report \"link.json\" is a symbolic link; not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::uint8_t> movie = SideFileMovie(1);
    WriteFile(dir.File("self.swf"), movie);
    WriteFile(dir.File("target"), {'k', 'e', 'p', 't'});
    ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("link.json").c_str()), 0);
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, "", true);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir.File("self.swf")), std::string(movie.begin(), movie.end()));
    EXPECT_EQ(ReadFile(dir.File("target")), "kept");
    EXPECT_FALSE(FileExists(dir.File("out/self.xml")));
  }
}

// Two names that differ only in how é is written (UTF-8, a Latin-1 byte) give
// two strings in the report: the byte that is no UTF-8 as \udcXX.
TEST(OutputFilesE2E, ReportNamesKeepTheirBytes) {
  TempDir dir;
  WriteFile(dir.File("caf\xc3\xa9.swf"), SideFileMovie(0));
  WriteFile(dir.File("caf\xe9.swf"), SideFileMovie(0));
  const BinaryResult r = RunBinary(
      kBinary, dir.path(), {"-q", "-j", "1", "-o", "out", "--report", "r.json", "caf\xc3\xa9.swf", "caf\xe9.swf"}, "",
      true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string report = ReadFile(dir.File("r.json"));
  EXPECT_NE(report.find("{\"input\":\"caf\xc3\xa9.swf\",\"output\":\"out/caf\xc3\xa9.xml\""), std::string::npos)
      << report;
  EXPECT_NE(report.find(R"({"input":"caf\udce9.swf","output":"out/caf\udce9.xml")"), std::string::npos) << report;
}

}  // namespace
}  // namespace corvanta::test
