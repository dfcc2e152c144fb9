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

TEST(FileNames, OutputNames) {
  EXPECT_EQ(MakeOutputName("", "movie"), "movie.xml");
  EXPECT_EQ(MakeOutputName("out.xml", "movie"), "out.xml");
  EXPECT_EQ(MakeOutputName("out", "movie"), "movie.xml");
  EXPECT_EQ(MakeOutputName("a.xml.txt", "movie"), "a.xml.txt");
}

}  // namespace
}  // namespace corvanta::test
