#include "text/text_field.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

struct FieldCase {
  const char* name;
  std::uint16_t flags;
  SwfBytes fields;                 // what follows the flag word
  std::vector<std::string> lines;  // what follows the rect line
};

// Runs the decoder over text id 5, an 11-bit RECT, the flags and the fields, and
// checks that it reads the whole body and no more.
void ExpectField(const FieldCase& c) {
  SCOPED_TRACE(c.name);
  SwfBytes body;
  body.U16(5).Rect(11, 0, 550, 0, 400).U16(c.flags).Append(c.fields);
  const std::int32_t size = static_cast<std::int32_t>(body.size());
  std::string expected = Lines({
      "<DefineTextField pos=\"0\" size=\"" + std::to_string(size) + "\"",
      R"(    textId="5")",
      R"(    nRectBits="11")",
  });
  expected += R"(    rect="0 550 0 400")";
  for (const std::string& line : c.lines) expected += "\r\n" + line;
  expected += "\r\n";
  TestRun run(body);
  WriteDefineTextField(run.cx, TagHeader{37, 0, size, size});
  EXPECT_TRUE(SameText(run.Xml(), expected));
  EXPECT_EQ(run.cx.in.filePos, size);
  EXPECT_EQ(run.cx.lastId, 5);
}

TEST(DefineTextField, FlagsAndTheirLines) {
  const FieldCase cases[] = {
      {"no flags", 0x0000, SwfBytes().Str("name"), {R"(    variable="name" />)"}},
      {"empty variable name", 0x0000, SwfBytes().Str(""), {R"(    variable="" />)"}},
      {"font and read-only: an empty line follows read-only",
       0x0009,
       SwfBytes().U16(2).U16(32768).Str("v"),
       {R"(    fontId="2" fontHeight="-32768")", R"(    readOnly="true")", "", R"(    variable="v" />)"}},
      {"outlines, border and no-select on lines of their own",
       0x1900,
       SwfBytes().Str("v"),
       {R"(    outlines="true")", R"(    border="true")", R"(    noSelect="true")", R"(    variable="v" />)"}},
      {"layout block: margins and indent with leading in pairs",
       0x2000,
       SwfBytes().U8(1).U16(10).U16(20).U16(0xFFFF).U16(40).Str("v"),
       {R"(    align="1")", R"(    leftMargin="10"    rightMargin="20")", R"(    indent="-1"    leading="40")",
        R"(    variable="v" />)"}},
      {"initial text after the variable", 0x0080, SwfBytes().Str("v").Str("Hello"),
       {R"(    variable="v")", R"(    initialText="Hello" />)"}},
      {"unreported bits read nothing", 0xC600, SwfBytes().Str("v"), {R"(    variable="v" />)"}},
  };
  for (const FieldCase& c : cases) ExpectField(c);
}

// Every optional field, in the fixed order of the body whatever the order of the
// flag bits; the unreported bits 0x0200, 0x0400, 0x4000 and 0x8000 change nothing.
TEST(DefineTextField, EveryFieldInItsPlace) {
  const SwfBytes fields = SwfBytes()
                              .U16(1)
                              .U16(240)                // font id and height
                              .Raw({255, 0, 128, 64})  // colour
                              .U16(0xFFFE)             // maximum length
                              .U8(2)
                              .U16(1)
                              .U16(2)
                              .U16(3)
                              .U16(4)  // layout
                              .Str("var")
                              .Str("a<b");
  const std::vector<std::string> lines = {
      R"(    fontId="1" fontHeight="240")",
      R"(    color="255 0 128 64")",
      R"(    maxLength="-2")",
      R"(    readOnly="true")",
      "",
      R"(    password="true")",
      "",
      R"(    multiline="true")",
      "",
      R"(    wordWrap="true")",
      "",
      R"(    outlines="true")",
      R"(    border="true")",
      R"(    noSelect="true")",
      R"(    align="2")",
      R"(    leftMargin="1"    rightMargin="2")",
      R"(    indent="3"    leading="4")",
      R"(    variable="var")",
      R"(    initialText="a<b" />)",
  };
  ExpectField({"reported bits", 0x39FF, fields, lines});
  ExpectField({"all bits", 0xFFFF, fields, lines});
}

TEST(DefineTextField, ThroughTheTagLoop) {
  EXPECT_EQ(ConvertTag(37, SwfBytes().U16(0xFFFF).Rect(0, 0, 0, 0, 0).U16(0).Str("x")),
            Lines({
                R"(<DefineTextField pos="0" size="7")",
                R"(    textId="-1")",
                R"(    nRectBits="0")",
                R"(    rect="0 0 0 0")",
                R"(    variable="x" />)",
            }));
}

}  // namespace
}  // namespace corvanta::test
