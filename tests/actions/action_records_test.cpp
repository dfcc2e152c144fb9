#include "actions/action_records.h"

#include <gtest/gtest.h>

#include "tags/interpret_tag.h"
#include "io/swf_input.h"
#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// What an action list wrote and how many bytes it consumed.
struct ListResult {
  std::string xml;
  std::int32_t consumed = 0;
};

// Runs WriteActions over the bytes, which the file follows with a guard byte that
// a correct list never reaches.
ListResult RunActionList(const SwfBytes& list) {
  TestRun run(SwfBytes().Append(list).U8(0xEE));
  WriteActions(run.cx);
  return {run.Xml(), run.cx.in.filePos};
}

TEST(ActionRecords, DoActionExample) {
  // GoToFrame to frame 5, Play, end code; the tag sits at offset 500.
  SwfBytes body = ActionRecord(0x81, SwfBytes().U16(5)).Append(ActionRecord(0x06)).Append(ActionEnd());
  TestRun run(SwfBytes().Fill(500, 0xCC).Tag(12, body));
  SkipBytes(run.cx.in, 500);
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DoAction  pos="500" size="7">)",
                                      R"(<GoToFrame size="2" frame="5" />)",
                                      "<Play />",
                                      "</DoAction >",
                                  })));
  EXPECT_EQ(run.cx.in.filePos, 509);
}

TEST(ActionRecords, DoActionWithTheEndCodeAloneHasNoChildren) {
  EXPECT_EQ(ConvertTag(12, SwfBytes().U8(0)), Lines({R"(<DoAction  pos="0" size="1">)", "</DoAction >"}));
}

TEST(ActionRecords, ListWithoutItsEndCodeEndsAtTheTagEnd) {
  // The body holds Play only: the end code is read at the tag's end as 0, and the
  // next tag's header (ShowFrame) is read where the body ends.
  TestRun run(SwfBytes().Tag(12, SwfBytes().U8(0x06)).Tag(1, SwfBytes()).Fill(4, 0));
  run.InterpretNextTag();
  EXPECT_EQ(run.cx.in.filePos, 3);
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DoAction  pos="0" size="1">)",
                                      "<Play />",
                                      "</DoAction >",
                                      R"(<ShowFrame pos="3" />)",
                                      "<frame >",
                                  })));
  EXPECT_EQ(run.cx.overrunTags, 1u);
  EXPECT_EQ(run.cx.firstOverrunPos, 0);
}

TEST(ActionRecords, FixedLineActions) {
  struct Case {
    std::uint8_t code;
    const char* line;
  };
  const Case cases[] = {
      {0x04, "<NextFrame />"},   {0x05, "<PrevFrame />"},       {0x06, "<Play />"},
      {0x07, "<Stop />"},        {0x08, "<ToggleQuality />"},   {0x09, "<StopSounds />"},
      {0x0A, "<Add />"},         {0x0B, "<Subtract />"},        {0x0C, "<Multiply />"},
      {0x0D, "<Divide />"},      {0x0E, "<Equal />"},           {0x0F, "<LessThan />"},
      {0x10, "<LogicalAnd />"},  {0x11, "<LogicalOr />"},       {0x12, "<LogicalNot />"},
      {0x13, "<StringEqual />"}, {0x14, "<StringLength />"},    {0x15, "<SubString />"},
      {0x18, "<Int />"},         {0x1C, "<Eval />"},            {0x1D, "<SetVariable  />"},
      {0x20, "<SetTargetExpression />"},                        {0x21, "<StringConcat />"},
      {0x22, "<GetProperty />"}, {0x23, "<SetProperty />"},     {0x24, "<DuplicateClip />"},
      {0x25, "<RemoveClip />"},  {0x26, "<Trace />"},           {0x27, "<StartDragMovie />"},
      {0x28, "<StopDragMovie />"},                              {0x29, "<StringLessThan />"},
      {0x30, "<Random />"},      {0x31, "<MBLength />"},        {0x32, "<Ord />"},
      {0x33, "<Chr />"},         {0x34, "<GetTimer />"},        {0x35, "<MBSubString />"},
      {0x36, "<MBOrd />"},       {0x37, "<MBChr />"},           {0x80, "<HasLength />"},
      {0x9E, "<CallFrame />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // From 0x80 up a 3-byte body follows the code, whatever it holds; below, the
    // next byte is already the end code.
    SwfBytes list = SwfBytes().U8(c.code);
    if (c.code >= 0x80) list.U16(3).Raw({0x81, 0x83, 0x96});
    const ListResult r = RunActionList(list.U8(0));
    EXPECT_EQ(r.xml, Lines({c.line}));
    EXPECT_EQ(r.consumed, c.code >= 0x80 ? 7 : 2);
  }
}

TEST(ActionRecords, GenericActions) {
  struct Case {
    const char* name;
    SwfBytes record;
    const char* line;
  };
  const Case cases[] = {
      {"0x01", SwfBytes().U8(0x01), R"(<Action action="1" />)"},
      {"0x17", SwfBytes().U8(0x17), R"(<Action action="23" />)"},
      {"0x2A", SwfBytes().U8(0x2A), R"(<Action action="42" />)"},
      {"0x7F", SwfBytes().U8(0x7F), R"(<Action action="127" />)"},
      {"0x82 empty", ActionRecord(0x82), R"(<Action action="130" />)"},
      {"0x87 four bytes", ActionRecord(0x87, SwfBytes().Raw({0x06, 0x06, 0x00, 0x00})),
       R"(<Action action="135" size="4" />)"},
      {"0xA0 one byte", SwfBytes().U8(0xA0).U16(1).U8(0x00), R"(<Action action="160" size="1" />)"},
      {"0xFF", SwfBytes().U8(0xFF).U16(2).U16(0), R"(<Action action="255" size="2" />)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListResult r = RunActionList(SwfBytes().Append(c.record).U8(0));
    EXPECT_EQ(r.xml, Lines({c.line}));
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(c.record.size()) + 1);
  }
}

TEST(ActionRecords, LengthFieldsFrom0x8000UpCountAsNoBody) {
  // The byte after the length field is read as the next code: Play, then the end.
  const ListResult generic = RunActionList(SwfBytes().U8(0x95).U16(0x8000).U8(0x06).U8(0));
  EXPECT_EQ(generic.xml, Lines({R"(<Action action="149" />)", "<Play />"}));
  EXPECT_EQ(generic.consumed, 5);
  const ListResult fixed = RunActionList(SwfBytes().U8(0x80).U16(0xFFFF).U8(0));
  EXPECT_EQ(fixed.xml, Lines({"<HasLength />"}));
  EXPECT_EQ(fixed.consumed, 4);
  const ListResult target = RunActionList(SwfBytes().U8(0x8B).U16(0xFFFE).U8(0));
  EXPECT_EQ(target.xml, Lines({R"(<SetTarget size="-2" target="" />)"}));
  EXPECT_EQ(target.consumed, 4);
}

// Each record is followed by Play and the end code, so the cases show where the
// next output goes and that the record consumed exactly its bytes.
TEST(ActionRecords, ActionsWithOperands) {
  struct Case {
    const char* name;
    SwfBytes record;
    std::string text;  // the record's output followed by "<Play />" and EOL
  };
  const Case cases[] = {
      {"GoToFrame length 2", ActionRecord(0x81, SwfBytes().U16(5)),
       Lines({R"(<GoToFrame size="2" frame="5" />)", "<Play />"})},
      {"GoToFrame length 4 skips the rest", SwfBytes().U8(0x81).U16(4).U16(0xFFFF).Raw({0x06, 0x06}),
       Lines({R"(<GoToFrame size="4" frame="-1" />)", "<Play />"})},
      {"GoToFrame length 0 leaves its line open", SwfBytes().U8(0x81).U16(0),
       Lines({R"(<GoToFrame size="0"<Play />)"})},
      {"GetURL with both strings", SwfBytes().U8(0x83).U16(20).Str("http://a/b").Str("_blank").Fill(2, 0xAA),
       Lines({R"(<GetURL size="20")", R"(    url="http://a/b")", "", R"(    target="_blank" />)", "<Play />"})},
      {"GetURL whose url uses up the length", SwfBytes().U8(0x83).U16(4).Str("a.b"),
       Lines({R"(<GetURL size="4")", R"(    url="a.b")", R"(" />)", "<Play />"})},
      {"GetURL length 0", SwfBytes().U8(0x83).U16(0), Lines({R"(<GetURL size="0"" />)", "<Play />"})},
      {"WaitForFrame length 3", ActionRecord(0x8A, SwfBytes().U16(7).U8(200)),
       Lines({R"(<WaitForFrame size="3")", R"( frame="7" skipCount="200" />)", "<Play />"})},
      {"WaitForFrame length 2 leaves its line open", SwfBytes().U8(0x8A).U16(2).U16(7),
       Lines({R"(<WaitForFrame size="2"<Play />)"})},
      {"WaitForFrame length 4 leaves its line open", SwfBytes().U8(0x8A).U16(4).U16(7).U16(1),
       Lines({R"(<WaitForFrame size="4"<Play />)"})},
      {"SetTarget", ActionRecord(0x8B, SwfBytes().Str("/mc1")),
       Lines({R"(<SetTarget size="5" target="/mc1" />)", "<Play />"})},
      {"SetTarget length 0", SwfBytes().U8(0x8B).U16(0), Lines({R"(<SetTarget size="0" target="" />)", "<Play />"})},
      {"GoToLabel", ActionRecord(0x8C, SwfBytes().Str("intro")),
       Lines({R"(<GoToLabel size="6" label="intro" />)", "<Play />"})},
      {"WaitForFrameExpression", ActionRecord(0x8D, SwfBytes().U8(9)),
       Lines({R"(<WaitForFrameExpression skipCount="9" />)", "<Play />"})},
      {"WaitForFrameExpression reads its byte whatever the length",
       SwfBytes().U8(0x8D).U16(0).U8(9), Lines({R"(<WaitForFrameExpression skipCount="9" />)", "<Play />"})},
      {"PushData string", SwfBytes().U8(0x96).U16(5).U8(0).Str("abc"),
       Lines({R"(<PushData size="5" byte="0" label="abc" />)", "<Play />"})},
      {"PushData empty string", SwfBytes().U8(0x96).U16(2).U8(0).U8(0),
       Lines({R"(<PushData size="2" byte="0" label="" />)", "<Play />"})},
      {"PushData float read as a string", SwfBytes().U8(0x96).U16(5).U8(1).Raw({0x00, 0x00, 0x80, 0x3F}),
       Lines({R"(<PushData size="5" byte="1" label="" />)", "<Play />"})},
      {"PushData string longer than the length", SwfBytes().U8(0x96).U16(2).U8(0).Str("xyz"),
       Lines({R"(<PushData size="2" byte="0" label="xyz" />)", "<Play />"})},
      {"BranchAlways", SwfBytes().U8(0x99).U16(2).U16(0xFFFE),
       Lines({R"(<BranchAlways offset="-2" />)", "<Play />"})},
      {"BranchIfTrue", SwfBytes().U8(0x9D).U16(2).U16(12), Lines({R"(<BranchIfTrue offset="12" />)", "<Play />"})},
      {"GetURL2", SwfBytes().U8(0x9A).U16(1).U8(2), Lines({R"(<GetURL2 sendVars="2" />)", "<Play />"})},
      {"GotoExpression", SwfBytes().U8(0x9F).U16(1).U8(1), Lines({R"(<GotoExpression stopFlag="1" />)", "<Play />"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListResult r = RunActionList(SwfBytes().Append(c.record).U8(0x06).U8(0));
    EXPECT_TRUE(SameText(r.xml, c.text));
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(c.record.size()) + 2);
  }
}

TEST(ActionRecords, OperandsBeyondTheLengthSkipNothing) {
  // GoToFrame with length 1 reads two bytes; the count goes negative and the
  // next byte is the next code.
  const ListResult r = RunActionList(SwfBytes().U8(0x81).U16(1).U16(3).U8(0x07).U8(0));
  EXPECT_EQ(r.xml, Lines({R"(<GoToFrame size="1" frame="3" />)", "<Stop />"}));
  EXPECT_EQ(r.consumed, 7);
}

TEST(ActionRecords, TruncatedMovieEndsInsideAnActionList) {
  // The file ends inside PushData's string; the rest of the record, its body
  // skip and the end code all come from past the end, so everything closes.
  SwfBytes tags = SwfBytes().TagHeader(12, 40).U8(0x06).U8(0x96).U16(16).U8(0).Chars("ab");
  TestRun run(tags);
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DoAction  pos="0" size="40">)",
                                      "<Play />",
                                      R"(<PushData size="16" byte="0" label="ab" />)",
                                      "</DoAction >",
                                  })));
  // Header 2, Play 1, code and length 3, type 1, "ab" and the zero 3, the 12
  // counted bytes left, the end code 1.
  EXPECT_EQ(run.cx.in.filePos, 23);
}

TEST(ActionRecords, TruncatedInsideGetURLAndALongBody) {
  // GetURL claims 32000 bytes and the file ends inside the url: the target is
  // read from past the end as an empty string, and the counted rest is skipped
  // up to the tag's end.
  SwfBytes tags = SwfBytes().TagHeader(12, 40).U8(0x83).U16(32000).Chars("ht");
  TestRun run(tags);
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DoAction  pos="0" size="40">)",
                                      R"(<GetURL size="32000")",
                                      R"(    url="ht")",
                                      "",
                                      R"(    target="" />)",
                                      "</DoAction >",
                                  })));
  EXPECT_EQ(run.cx.in.filePos, 2 + 40);
}

}  // namespace
}  // namespace corvanta::test
