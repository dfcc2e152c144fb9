#include "driver/options.h"

#include <gtest/gtest.h>

namespace corvanta::test {
namespace {

TEST(Options, ParseCases) {
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    std::vector<std::string> names;
    bool wellFormed;
    bool inflate;
  };
  const Case cases[] = {
      {{}, CommandAction::kConvert, {}, false, false},
      {{"a.swf", "b.xml", "c"}, CommandAction::kConvert, {"a.swf", "b.xml", "c"}, false, false},
      {{"a.swf", "-w"}, CommandAction::kConvert, {"a.swf"}, true, false},
      {{"--well-formed", "--inflate", "a"}, CommandAction::kConvert, {"a"}, true, true},
      {{"-z", "--", "-w", "-x"}, CommandAction::kConvert, {"-w", "-x"}, false, true},
      {{"-", "out.xml"}, CommandAction::kConvert, {"-", "out.xml"}, false, false},
      {{"a", "-h"}, CommandAction::kHelp, {"a"}, false, false},
      {{"--version"}, CommandAction::kVersion, {}, false, false},
      {{"a", "-y"}, CommandAction::kBadOption, {"a"}, false, false},
      {{"--wellformed"}, CommandAction::kBadOption, {}, false, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.options.names, c.names);
    EXPECT_EQ(line.options.wellFormed, c.wellFormed);
    EXPECT_EQ(line.options.inflate, c.inflate);
  }
}

// Short options combine, an option with a value takes the rest of its argument or
// the next one, long ones also "--opt=value".
TEST(Options, CombinedAndValuedForms) {
  struct Case {
    std::vector<std::string> args;
    bool wellFormed, extended, inflate, quiet;
    std::string outputDir;
    unsigned jobs;
    std::string filesFrom;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"-wxz", "a"}, true, true, true, false, "", 0, "", {"a"}},
      {{"-wz", "a", "b.xml"}, true, false, true, false, "", 0, "", {"a", "b.xml"}},
      {{"-qo", "out", "a", "b"}, false, false, false, true, "out", 0, "", {"a", "b"}},
      {{"-oout", "-j4", "a"}, false, false, false, false, "out", 4, "", {"a"}},
      {{"--output-dir=out", "--jobs", "2", "a"}, false, false, false, false, "out", 2, "", {"a"}},
      {{"--output-dir", "out", "--jobs=16", "--files-from=-"}, false, false, false, false, "out", 16, "-", {}},
      {{"-wj", "3", "-o", "-odd", "--", "-o"}, true, false, false, false, "-odd", 3, "", {"-o"}},
      {{"-o", "out", "--files-from", "list", "-0"}, false, false, false, false, "out", 0, "list", {}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, CommandAction::kConvert) << line.error;
    EXPECT_EQ(line.options.wellFormed, c.wellFormed);
    EXPECT_EQ(line.options.extended, c.extended);
    EXPECT_EQ(line.options.inflate, c.inflate);
    EXPECT_EQ(line.options.quiet, c.quiet);
    EXPECT_EQ(line.options.outputDir, c.outputDir);
    EXPECT_EQ(line.options.jobs, c.jobs);
    EXPECT_EQ(line.options.filesFrom, c.filesFrom);
    EXPECT_EQ(line.options.names, c.names);
  }
}

// --max-output: bytes, or KiB to TiB by a one-letter suffix of either case.
TEST(Options, MaxOutputSizes) {
  const struct {
    const char* value;
    std::uint64_t bytes;  // 0: refused
  } cases[] = {
      {"1000", 1000},
      {"7k", 7u << 10},
      {"500M", 500u << 20},
      {"2G", std::uint64_t{2} << 30},
      {"3t", std::uint64_t{3} << 40},
      {"16777215T", std::uint64_t{16777215} << 40},
      {"16777216T", 0},  // 2^64 does not fit
      {"0", 0},
      {"", 0},
      {"M", 0},
      {"-5M", 0},
      {"5MB", 0},
      {"5X", 0},
      {"1.5G", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const CommandLine line = ParseCommandLine({"--max-output", c.value, "a"});
    if (c.bytes == 0) {
      EXPECT_EQ(line.action, CommandAction::kBadOption);
      EXPECT_EQ(line.error, std::string("option --max-output needs a size in bytes, or with K, M, G or T (500M, 2G), "
                                        "not \"") + c.value + "\"");
    } else {
      ASSERT_EQ(line.action, CommandAction::kConvert) << line.error;
      EXPECT_EQ(line.options.maxOutput, c.bytes);
    }
  }
  EXPECT_EQ(ParseCommandLine({"--max-output=2k", "-o", "out", "a"}).options.maxOutput, 2048u);
  EXPECT_EQ(ParseCommandLine({"a"}).options.maxOutput, 0u);
}

TEST(Options, RefusedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"-wy", "a"}, "unknown option -y"},
      {{"--bogus=1"}, "unknown option --bogus=1"},
      {{"-o"}, "option -o needs a value"},
      {{"a", "--report"}, "option --report needs a value"},
      {{"--quiet=yes", "a"}, "option --quiet takes no value"},
      {{"-o", "out", "-j", "0", "a"}, "option -j needs a number of movies from 1 to 4096, not \"0\""},
      {{"-o", "out", "--jobs=many", "a"}, "option --jobs needs a number of movies from 1 to 4096, not \"many\""},
      {{"--output-dir=", "a"}, "option --output-dir needs a folder name"},
      {{"-j", "2", "a"}, "option -j needs -o DIR"},
      {{"--files-from", "list"}, "option --files-from needs -o DIR"},
      {{"--report", "r.json", "a"}, "option --report needs -o DIR"},
      {{"-o", "out"}, "option -o needs at least one input movie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, CommandAction::kBadOption);
    EXPECT_EQ(line.error, c.error);
  }
}

}  // namespace
}  // namespace corvanta::test

namespace corvanta::test {
namespace {

// --frames: every frame without a list, else the frames and ranges listed (a
// range open at its end takes every frame from its first); --frames takes no
// separate argument, so "--frames 3" names a movie "3".
TEST(Options, FrameLists) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // (first, last); last 0: to the end
    std::vector<std::string> names;
  } cases[] = {
      {{"--frames", "a"}, {}, {"a"}},
      {{"--frames", "3"}, {}, {"3"}},
      {{"--frames=1-10,25,100-", "a"}, {{1, 10}, {25, 25}, {100, 0}}, {"a"}},
      {{"--frames=7", "a"}, {{7, 7}}, {"a"}},
      {{"--frames=2-2,4294967295", "a"}, {{2, 2}, {4294967295u, 4294967295u}}, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, CommandAction::kConvert) << line.error;
    EXPECT_TRUE(line.options.frames);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const FrameRange& r : line.options.frameList.ranges) ranges.emplace_back(r.first, r.last);
    EXPECT_EQ(ranges, c.ranges);
    EXPECT_EQ(line.options.names, c.names);
  }
  FrameList list;
  ASSERT_EQ(ParseFrameList("2-3,9-", list), "");
  EXPECT_FALSE(list.Has(1));
  EXPECT_TRUE(list.Has(3));
  EXPECT_FALSE(list.Has(8));
  EXPECT_TRUE(list.Has(70000));
  EXPECT_TRUE(FrameList{}.Has(1));

  const struct {
    const char* arg;
    const char* error;
  } refused[] = {
      {"--frames=", "an empty list"},
      {"--frames=0", "\"0\" is not a frame number (from 1) nor a range of them"},
      {"--frames=1,,2", "\"\" is not a frame number (from 1) nor a range of them"},
      {"--frames=5-", ""},
      {"--frames=10-5", "the range \"10-5\" runs backwards"},
      {"--frames=-5", "\"-5\" is not a frame number (from 1) nor a range of them"},
      {"--frames=1-x", "\"1-x\" is not a frame number (from 1) nor a range of them"},
      {"--frames=4294967296", "\"4294967296\" is not a frame number (from 1) nor a range of them"},
      {"--frames=3,", "\"\" is not a frame number (from 1) nor a range of them"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arg);
    const CommandLine line = ParseCommandLine({c.arg, "a"});
    if (*c.error == 0) {
      EXPECT_EQ(line.action, CommandAction::kConvert) << line.error;
      continue;
    }
    EXPECT_EQ(line.action, CommandAction::kBadOption);
    EXPECT_EQ(line.error, std::string("option --frames needs a list of frames such as 1-10,25,100-: ") + c.error);
  }
}

}  // namespace
}  // namespace corvanta::test
