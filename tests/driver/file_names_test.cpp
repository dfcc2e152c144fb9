#include "driver/file_names.h"

#include <gtest/gtest.h>

namespace corvanta::test {
namespace {

TEST(FileNames, InputAndBaseNames) {
  struct Case {
    const char* given;
    const char* inputName;
    const char* baseName;
  };
  const Case cases[] = {
      {"movie", "movie.swf", "movie"},
      {"movie.swf", "movie.swf", "movie"},
      {"dir\\movie.swf", "dir\\movie.swf", "dir\\movie"},
      {"MOVIE.SWF", "MOVIE.SWF.swf", "MOVIE.SWF"},
      {"a.swf.bak", "a.swf.bak", "a"},
      {"clip.wav.swf", "clip.wav.swf", "clip.wav"},
      // Only the file part is cut: a ".swf" in a folder name stays.
      {"dir.swf.d/a.swf", "dir.swf.d/a.swf", "dir.swf.d/a"},
      {"dir.swf.d/a", "dir.swf.d/a.swf", "dir.swf.d/a"},
      {"my.swfs/song.swf", "my.swfs/song.swf", "my.swfs/song"},
      {"c:\\x.swf\\y", "c:\\x.swf\\y.swf", "c:\\x.swf\\y"},
      {"a.swf/b.swf.bak", "a.swf/b.swf.bak", "a.swf/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const InputNames names = MakeInputNames(c.given);
    EXPECT_EQ(names.inputName, c.inputName);
    EXPECT_EQ(names.baseName, c.baseName);
  }
  // Names have no length limit.
  const std::string longName(300, 'x');
  EXPECT_EQ(MakeInputNames(longName).inputName, longName + ".swf");
  EXPECT_EQ(MakeOutputName("", longName), longName + ".xml");
}

TEST(FileNames, NameAsGivenLosesItsLastExtension) {
  struct Case {
    const char* given;
    const char* baseName;
  };
  const Case cases[] = {
      {"GS.SWF", "GS"},          {"movie.bin", "movie"},     {"dir/x.tar.gz", "dir/x.tar"},
      {"d.e/noext", "d.e/noext"}, {"dir/.hidden", "dir/.hidden"}, {"plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const InputNames names = GivenNameInputNames(c.given);
    EXPECT_EQ(names.inputName, c.given);
    EXPECT_EQ(names.baseName, c.baseName);
  }
}

TEST(FileNames, FilePartAndOutputFolder) {
  EXPECT_EQ(FilePart("a/b.swf.d/c"), "c");
  EXPECT_EQ(FilePart("a\\b"), "b");
  EXPECT_EQ(FilePart("plain"), "plain");
  EXPECT_EQ(OutputFolderBaseName("out", "dir.swf.d/a"), "out/a");
  EXPECT_EQ(OutputFolderBaseName("out/", "a"), "out/a");
  EXPECT_EQ(OutputFolderBaseName("/abs/x", "stdin"), "/abs/x/stdin");
}

TEST(FileNames, OutputNames) {
  EXPECT_EQ(MakeOutputName("", "movie"), "movie.xml");
  EXPECT_EQ(MakeOutputName("out.xml", "movie"), "out.xml");
  EXPECT_EQ(MakeOutputName("out", "movie"), "movie.xml");
  EXPECT_EQ(MakeOutputName("a.xml.txt", "movie"), "a.xml.txt");
}

}  // namespace
}  // namespace corvanta::test
