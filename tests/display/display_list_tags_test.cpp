#include "display/display_list_tags.h"

#include <gtest/gtest.h>

#include "support/swf_records.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

struct Case {
  const char* name;
  std::uint16_t code;
  SwfBytes body;
  std::string expected;  // the element, then the ShowFrame that follows the tag
  std::uint16_t lastId = 77;
};

// Interprets each tag followed by a ShowFrame and an End, with lastId holding 77
// before: the ShowFrame's position shows where the next tag header was read.
void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    TestRun run(SwfBytes().Tag(c->code, c->body).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
    run.cx.lastId = 77;
    InterpretTagStream(run.cx);
    EXPECT_TRUE(SameText(run.Xml(), c->expected));
    EXPECT_EQ(run.cx.lastId, c->lastId);
  }
}

SwfBytes EmptyMatrix() { return MatrixBits().Bytes(); }

TEST(DisplayListTags, PlaceObject) {
  const Case cases[] = {
      {"body ends after the matrix: no colour transform", 4, SwfBytes().U16(3).U16(1).Append(EmptyMatrix()),
       Lines({R"(<PlaceObject   pos="0" size="5")", R"(     characterId="3")", R"(     depth="1" >)", "<Matrix />",
              "</PlaceObject >", R"(<ShowFrame pos="7" />)"})},
      {"colour transform after the matrix", 4,
       SwfBytes().U16(65535).U16(32768).Append(EmptyMatrix()).Append(CxformBits(8).Add(1, 2, 3).Bytes()),
       Lines({R"(<PlaceObject   pos="0" size="9")", R"(     characterId="-1")", R"(     depth="-32768" >)",
              "<Matrix />", R"(<Cxform nCxformBits="8")", R"(    addColor="1 2 3" />)", "</PlaceObject >",
              R"(<ShowFrame pos="11" />)"})},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(DisplayListTags, PlaceObject2Flags) {
  const Case cases[] = {
      {"flags 00", 26, SwfBytes().U8(0x00).U16(1),
       Lines({R"(<PlaceObject2  pos="0" size="3")", R"(     depth="1" >)", "</PlaceObject2 >",
              R"(<ShowFrame pos="5" />)"})},
      {"flag 01 (move) alone is flags 00", 26, SwfBytes().U8(0x01).U16(1),
       Lines({R"(<PlaceObject2  pos="0" size="3")", R"(     depth="1" >)", "</PlaceObject2 >",
              R"(<ShowFrame pos="5" />)"})},
      {"flags 02: the start tag ends on the characterId line", 26, SwfBytes().U8(0x02).U16(1).U16(7),
       Lines({R"(<PlaceObject2  pos="0" size="5")", R"(     depth="1")", R"(     characterId="7" >)",
              "</PlaceObject2 >", R"(<ShowFrame pos="7" />)"})},
      {"flags 3E: every field in file order", 26,
       SwfBytes().U8(0x3E).U16(65535).U16(7)
           .Append(MatrixBits().Scale(4, 1, 2).Bytes())
           .Append(CxformBits(4).Mult(15, 0, 8).Bytes())
           .U16(65535).Str("a\"<\xE9"),
       Lines({R"(<PlaceObject2  pos="0" size="18")", R"(     depth="-1")", R"(     characterId="7" >)", "<Matrix",
              R"(    nScaleBits="4" scaleX="1" scaleY="2" />)", R"(<Cxform nCxformBits="4")",
              R"(    multColor="15 0 8" />)", R"(<Ratio value="-1" />)", "<Name placeName=\"a\"<\xE9\" />",
              "</PlaceObject2 >", R"(<ShowFrame pos="20" />)"})},
      {"flags 40 and 80: their fields are skipped", 26, SwfBytes().U8(0xE0).U16(2).Str("n").Fill(4, 0xFF),
       Lines({R"(<PlaceObject2  pos="0" size="9")", R"(     depth="2" >)", R"(<Name placeName="n" />)",
              "</PlaceObject2 >", R"(<ShowFrame pos="11" />)"})},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(DisplayListTags, ControlTags) {
  const Case cases[] = {
      {"RemoveObject writes two lines", 5, SwfBytes().U16(7).U16(0xFFFF),
       Lines({R"(<RemoveObject  pos="0" size="4"     characterId="7")", R"(     depth="-1" />)",
              R"(<ShowFrame pos="6" />)"})},
      {"RemoveObject2 writes one line", 28, SwfBytes().U16(40000),
       Lines({R"(<RemoveObject2 pos="0" size="2"     depth="-25536" />)", R"(<ShowFrame pos="4" />)"})},
      {"SetBackgroundColor", 9, SwfBytes().Raw({255, 128, 0}),
       Lines({R"(<SetBackgroundColor pos="0" size="3")", R"(    color="255 128 0" />)", R"(<ShowFrame pos="5" />)"})},
      {"Protect with a body writes only its position", 24, SwfBytes().Str("secret"),
       Lines({R"(<Protect       pos="0" />)", R"(<ShowFrame pos="9" />)"})},
      {"DefineMouseTarget with a body writes only its position", 38, SwfBytes().Fill(4, 0xFF),
       Lines({R"(<DefineMouseTarget pos="0" />)", R"(<ShowFrame pos="6" />)"})},
      {"NameCharacter copies its label unchanged and sets lastId", 40, SwfBytes().U16(65535).Str("<\"&\xFF>"),
       Lines({R"(<NameCharacter    pos="0" size="8")", R"(    tagId="-1")", "    label=\"<\"&\xFF>\" />",
              R"(<ShowFrame pos="10" />)"}),
       65535},
      {"FrameLabel with an empty label", 43, SwfBytes().U8(0),
       Lines({R"(<FrameLabel    pos="0" size="1")", R"(    label="" />)", R"(<ShowFrame pos="3" />)"})},
      {"FrameLabel: bytes after the label are skipped", 43, SwfBytes().Str("intro").U8(1),
       Lines({R"(<FrameLabel    pos="0" size="7")", R"(    label="intro" />)", R"(<ShowFrame pos="9" />)"})},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// A label without its terminating 0 ends at the tag's end; the next tag header is
// read there.
TEST(DisplayListTags, LabelRunningPastTheTag) {
  const std::string xml = ConvertTags(SwfBytes().Tag(43, SwfBytes().Chars("ab")).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
  EXPECT_TRUE(SameText(xml, Lines({R"(<FrameLabel    pos="0" size="2")", R"(    label="ab" />)",
                                   R"(<ShowFrame pos="4" />)"})));
}

}  // namespace
}  // namespace corvanta::test
