// Well-formed mode closes the action elements that the default layout leaves open.
#include <gtest/gtest.h>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Wraps the actions and a zero end code in a tag with code 12, interprets that one tag and returns
// what lies between the tag's first line and its closing element, so the cases list just the
// action text.
std::string DoActionXml(const SwfBytes& actions, bool wellFormed) {
  TestRun run(SwfBytes().Tag(12, SwfBytes().Append(actions).U8(0)));
  run.cx.wellFormed = wellFormed;
  run.cx.swfVersion = 6;
  run.InterpretNextTag();
  const std::string xml = run.Xml();
  // With no newline, find gives npos and adding 1 wraps to 0, so the text would be kept from its
  // start.
  const std::size_t first = xml.find('\n') + 1;
  // The end is found by the closing tag, not by a line break, since the default WaitForFrame text
  // ends without one.
  return xml.substr(first, xml.rfind("</DoAction >") - first);
}

TEST(WellFormedActions, OpenLayoutsAreClosedOnlyInWellFormedMode) {
  struct Case {
    const char* name;
    SwfBytes actions;
    std::string byDefault;
    std::string wellFormed;
  };
  // Str adds a zero byte, so a GetURL of length 2 holds just "a" and has no room for a target,
  // while length 4 holds both strings.
  const Case cases[] = {
      {"GoToFrame without a frame", SwfBytes().U8(0x81).U16(0).U8(0x06),
       "<GoToFrame size=\"0\"<Play />\r\n", "<GoToFrame size=\"0\" />\r\n<Play />\r\n"},
      {"WaitForFrame of length 2", SwfBytes().U8(0x8A).U16(2).U16(9),
       "<WaitForFrame size=\"2\"", "<WaitForFrame size=\"2\" />\r\n"},
      {"GetURL of length 0", SwfBytes().U8(0x83).U16(0),
       "<GetURL size=\"0\"\" />\r\n", "<GetURL size=\"0\" />\r\n"},
      {"GetURL whose URL uses up the length", SwfBytes().U8(0x83).U16(2).Str("a"),
       "<GetURL size=\"2\"\r\n    url=\"a\"\r\n\" />\r\n", "<GetURL size=\"2\"\r\n    url=\"a\"\r\n />\r\n"},
      {"GetURL with a target", SwfBytes().U8(0x83).U16(4).Str("a").Str("b"),
       "<GetURL size=\"4\"\r\n    url=\"a\"\r\n\r\n    target=\"b\" />\r\n",
       "<GetURL size=\"4\"\r\n    url=\"a\"\r\n\r\n    target=\"b\" />\r\n"},
      {"PushData of a float holding control bytes", SwfBytes().U8(0x96).U16(5).U8(1).Raw({0x3C, 0x01, 0xE9, 0x00}),
       "<PushData size=\"5\" byte=\"1\" label=\"<\x01\xE9\" />\r\n",
       "<PushData size=\"5\" byte=\"1\" label=\"&lt;\xE2\x90\x81\xC3\xA9\" />\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DoActionXml(c.actions, false), c.byDefault);
    EXPECT_EQ(DoActionXml(c.actions, true), c.wellFormed);
  }
}

}  // namespace
}  // namespace corvanta::test
