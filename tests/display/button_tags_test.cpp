/*
 * Checks the XML written for button records and for the tags with codes 7, 34 and 23. The helpers
 * come in pairs, one building the bytes of a transform and the other the lines expected for it, so
 * both sides of a comparison are made from the same numbers. The tests build a tag body, run it
 * through the interpreter or call WriteButtonRecord directly, then compare the text. Many also
 * check the shared reader state: filePos must land exactly on the tag's or record's end, and
 * lastId shows which identifier or layer was stored last.
 */
#include "display/button_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "io/swf_input.h"
#include "tags/interpret_tag.h"
#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// A MATRIX with only a translation, in 8-bit fields: 3 bytes.
SwfBytes Translate(int x, int y) {
  // Two flag bits, a 5-bit width and two 8-bit values make 23 bits, which Aligned pads to 3 bytes.
  return MatrixBits().Translate(8, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).Aligned();
}
std::string TranslateLines(int x, int y) {
  return Lines({"<Matrix", "    nTransBits=\"8\" transX=\"" + std::to_string(x) + "\" transY=\"" +
                               std::to_string(y) + "\" />"});
}

// A CXFORM with only add terms, in 4-bit fields: 18 bits, so 3 bytes.
SwfBytes AddColor(int r, int g, int b) {
  // Keep each term within 0 to 15, the range of four bits. The DefineButtonCxform cases expect 8
  // and 9 back as they are, so the terms are not read as signed.
  return CxformBits(4)
      .Add(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(b))
      .Aligned();
}
std::string AddColorLines(int r, int g, int b) {
  return Lines({R"(<Cxform nCxformBits="4")", "    addColor=\"" + std::to_string(r) + " " + std::to_string(g) +
                                                  " " + std::to_string(b) + "\" />"});
}

TEST(ButtonTags, ButtonRecordStateLinesAndTransforms) {
  struct Case {
    std::uint8_t flags;
    std::string stateLines;
    int transforms;
  };
  // One transform follows for each state bit set in the low four bits. 0xA6 is 1010 0110, so its
  // low half names down and over and gives 2 transforms; the high half shows only in the printed
  // 166. 0x10 has no state bit and gives none.
  const Case cases[] = {
      {0x0F,
       Lines({R"(    buttonStateFlags="15")", R"(    buttonHitTest="true")", R"(    buttonDown="true")",
              R"(    buttonOver="true")", R"(    buttonUp="true")"}),
       4},
      {0x10, Lines({R"(    buttonStateFlags="16")"}), 0},
      {0xA6, Lines({R"(    buttonStateFlags="166")", R"(    buttonDown="true")", R"(    buttonOver="true")"}), 2},
      {0x08, Lines({R"(    buttonStateFlags="8")", R"(    buttonHitTest="true")"}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The flags are passed as an argument, so the bytes start at the character. It is printed as a
    // signed 16-bit number: 0x8001 is 32769, and 32769 - 65536 = -32767.
    SwfBytes bytes = SwfBytes().U16(0x8001).U16(3).Append(Translate(10, 20));
    std::string transforms;
    for (int i = 1; i <= c.transforms; ++i) {
      // Each transform gets its own numbers, so one that is skipped, repeated or out of order
      // changes the text.
      bytes.Append(AddColor(i, i + 1, i + 2));
      transforms += AddColorLines(i, i + 1, i + 2);
    }
    // Taken before the guard bytes are added, so that it counts the record alone: 7 bytes plus 3
    // for each transform, or 19 for flags 0x0F.
    const std::int32_t recordSize = static_cast<std::int32_t>(bytes.size());
    TestRun run(bytes.Fill(4, 0xFF));  // guard: a wrong transform count reads these
    WriteButtonRecord(run.cx, c.flags);
    EXPECT_TRUE(SameText(run.Xml(), "<ButtonRecord\r\n" + c.stateLines +
                                        Lines({R"(    buttonCharacter="-32767")", R"(    buttonLayer="3" >)"}) +
                                        TranslateLines(10, 20) + transforms + "</ButtonRecord >\r\n"));
    EXPECT_EQ(run.cx.in.filePos, recordSize);
    EXPECT_EQ(run.cx.lastId, 3);
  }
}

TEST(ButtonTags, DefineButtonWithARecordAndActions) {
  SwfBytes body = SwfBytes().U16(12);
  // Flags 0x03 set over and up, so exactly two transforms must follow the matrix. With the flags
  // byte the record takes 14 bytes.
  body.U8(0x03).U16(4).U16(2).Append(Translate(1, 2)).Append(AddColor(1, 1, 1)).Append(AddColor(2, 2, 2));
  // The first zero ends the records, 0x07 is the stop action and the last zero ends the actions.
  // The body is 2 + 14 + 3 = 19 bytes.
  body.U8(0).U8(0x07).U8(0);
  TestRun run(SwfBytes().Tag(7, body).Fill(2, 0));
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineButton  pos="0" size="19" buttonId="12" >)", "<ButtonRecord",
                                         R"(    buttonStateFlags="3")", R"(    buttonOver="true")",
                                         R"(    buttonUp="true")", R"(    buttonCharacter="4")",
                                         R"(    buttonLayer="2" >)"}) +
                                      TranslateLines(1, 2) + AddColorLines(1, 1, 1) + AddColorLines(2, 2, 2) +
                                      Lines({"</ButtonRecord >", "<Stop />", "</DefineButton >"})));
  EXPECT_EQ(run.cx.in.filePos, 21);
  EXPECT_EQ(run.cx.lastId, 2);  // the record's layer came last
}

TEST(ButtonTags, EmptyDefineButtonKeepsItsIdentifier) {
  // The identifier is printed signed, as -1, but lastId keeps it as 65535. With no record in the
  // tag, no layer replaces it.
  TestRun run(SwfBytes().Tag(7, SwfBytes().U16(0xFFFF).U8(0).U8(0)));
  run.InterpretNextTag();
  EXPECT_EQ(run.Xml(), Lines({R"(<DefineButton  pos="0" size="4" buttonId="-1" >)", "</DefineButton >"}));
  EXPECT_EQ(run.cx.lastId, 0xFFFF);
}

TEST(ButtonTags, DefineButton2Example) {
  // The condition block is read straight after the zero that ends the records, at byte 17 of the
  // body; the offset of 10 is printed and, being nonzero, announces that conditions follow.
  SwfBytes body = SwfBytes().U16(7).U8(0).U16(10);
  body.U8(0x01).U16(6).U16(1).Append(Translate(10, 20)).Append(AddColor(1, 2, 3)).U8(0);
  body.U16(0).U16(8).U8(0x06).U8(0);
  // The filler puts the tag at a position other than 0, so pos must come from the reader: 1000 at
  // the start, and 1000 + 2 + 23 = 1025 at the end.
  TestRun run(SwfBytes().Fill(1000, 0xCC).Tag(34, body));
  SkipBytes(run.cx.in, 1000);
  run.cx.lastId = 99;
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineButton2 pos="1000" size="23")", R"(    buttonId="7")",
                                         R"(    trackAsMenuFlag="0")", R"(    bacOffset="10" >)", "<ButtonRecord",
                                         R"(    buttonStateFlags="1")", R"(    buttonUp="true")",
                                         R"(    buttonCharacter="6")", R"(    buttonLayer="1" >)"}) +
                                      TranslateLines(10, 20) + AddColorLines(1, 2, 3) +
                                      Lines({"</ButtonRecord >", R"(<Condition  bacOffset="0")",
                                             R"(    condition="8" >)", "<Play />", "</Condition>",
                                             "</DefineButton2 >"})));
  EXPECT_EQ(run.cx.in.filePos, 1025);
  EXPECT_EQ(run.cx.lastId, 1);  // the record's layer, never the button identifier
}

TEST(ButtonTags, DefineButton2ConditionChain) {
  // Two blocks: the first offset only says "more follows"; the second block's own
  // offset of 0 ends the chain after it is written. No records: lastId stays.
  SwfBytes body = SwfBytes().U16(300).U8(0x81).U16(1).U8(0);
  // The offset of 1234 would lead far outside this 17-byte body, yet the next block is read
  // directly after this block's actions. The condition 0x8000 prints as -32768.
  body.U16(1234).U16(0x8000).U8(0x04).U8(0);
  body.U16(0).U16(0xFFFF).U8(0);
  TestRun run(SwfBytes().Tag(34, body).Fill(2, 0));
  run.cx.lastId = 99;
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineButton2 pos="0" size="17")",
                                      R"(    buttonId="300")",
                                      R"(    trackAsMenuFlag="129")",
                                      R"(    bacOffset="1" >)",
                                      R"(<Condition  bacOffset="1234")",
                                      R"(    condition="-32768" >)",
                                      "<NextFrame />",
                                      "</Condition>",
                                      R"(<Condition  bacOffset="0")",
                                      R"(    condition="-1" >)",
                                      "</Condition>",
                                      "</DefineButton2 >",
                                  })));
  EXPECT_EQ(run.cx.in.filePos, 19);
  EXPECT_EQ(run.cx.lastId, 99);
}

TEST(ButtonTags, DefineButton2WithActionOffsetZeroReadsNoCondition) {
  // The last zero here is an empty record list. It ends at byte 6 of the body, and the 6 bytes
  // added next bring the size to 12.
  SwfBytes body = SwfBytes().U16(5).U8(0).U16(0).U8(0);
  body.U16(0).U16(8).U8(0x06).U8(0);  // a block the chain never reaches
  TestRun run(SwfBytes().Tag(34, body).Fill(2, 0));
  run.InterpretNextTag();
  EXPECT_EQ(run.Xml(), Lines({R"(<DefineButton2 pos="0" size="12")", R"(    buttonId="5")",
                              R"(    trackAsMenuFlag="0")", R"(    bacOffset="0" >)", "</DefineButton2 >"}));
  EXPECT_EQ(run.cx.in.filePos, 14);  // the skip to the tag's end discards the block
}

TEST(ButtonTags, TruncatedDefineButton2StillCloses) {
  // The file ends after the record's character: layer, matrix, transform, the
  // end of the records and the condition block all read zeros, and the chain
  // stops at the block's zero offset.
  TestRun run(SwfBytes().TagHeader(34, 30).U16(1).U8(0).U16(9).U8(0x01).U16(6));
  // The header claims 30 bytes but only 8 are there. Running the whole stream also shows that
  // nothing more is written once the input is used up.
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineButton2 pos="0" size="30")",
                                      R"(    buttonId="1")",
                                      R"(    trackAsMenuFlag="0")",
                                      R"(    bacOffset="9" >)",
                                      "<ButtonRecord",
                                      R"(    buttonStateFlags="1")",
                                      R"(    buttonUp="true")",
                                      R"(    buttonCharacter="6")",
                                      R"(    buttonLayer="0" >)",
                                      "<Matrix />",
                                      R"(<Cxform nCxformBits="0" />)",
                                      "</ButtonRecord >",
                                      R"(<Condition  bacOffset="0")",
                                      R"(    condition="0" >)",
                                      "</Condition>",
                                      "</DefineButton2 >",
                                  })));
}

TEST(ButtonTags, DefineButtonCxform) {
  struct Case {
    const char* name;
    SwfBytes body;
    std::string children;
  };
  // No count is stored: transforms are read until the body is used up, so an identifier alone
  // gives none. In the last case 0x90 is 1001 0000: add terms present, no multiply terms, a width
  // of 4, and the first two bits of red.
  const Case cases[] = {
      {"identifier alone", SwfBytes().U16(4), ""},
      {"two transforms", SwfBytes().U16(4).Append(AddColor(1, 2, 3)).Append(AddColor(4, 5, 6)),
       AddColorLines(1, 2, 3) + AddColorLines(4, 5, 6)},
      // The last transform starts on the body's last byte; its terms lie past the
      // tag's end and read as zeros, and the next tag's header stays unread.
      {"transform running past the end", SwfBytes().U16(4).Append(AddColor(7, 8, 9)).U8(0x90),
       AddColorLines(7, 8, 9) + AddColorLines(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string size = std::to_string(c.body.size());
    // The next header is not zero, so reading into it would show. After 0x90 its bits would turn
    // the last transform's terms into 1 8 0 instead of 0 0 0.
    TestRun run(SwfBytes().Tag(23, c.body).Raw({0x60, 0x00}).Fill(4, 0));
    run.InterpretNextTag();
    EXPECT_TRUE(SameText(run.Xml(), "<DefineButtonCxform pos=\"0\" size=\"" + size + "\" buttonId=\"4\" >\r\n" +
                                        c.children + "</DefineButtonCxform >\r\n"));
    // The position is the tag's end even when the last transform needs more bits than the body
    // has.
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(2 + c.body.size()));
    EXPECT_EQ(run.cx.lastId, 4);
  }
}

TEST(ButtonTags, DefineButtonCxformWithALyingLengthStopsAtTheEndOfTheFile) {
  // A 2 GB length over a 9-byte file: the one real transform byte is read, and
  // no transform is made up from the zeros past the end.
  TestRun run(SwfBytes().TagHeader(23, 0x7FFFFFF0u, true).U16(2).U8(0));
  // The count is set 15 above the tag's claimed length, so the loop has to stop because of the end
  // of the file and not because this count runs out.
  run.cx.in.bytesLeft = 0x7FFFFFFF;
  run.InterpretNextTag();
  EXPECT_EQ(run.Xml(), Lines({R"(<DefineButtonCxform pos="0" size="2147483632" buttonId="2" >)",
                              R"(<Cxform nCxformBits="0" />)", "</DefineButtonCxform >"}));
}

}  // namespace
}  // namespace corvanta::test
