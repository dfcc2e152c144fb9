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

}  // namespace
}  // namespace corvanta::test
