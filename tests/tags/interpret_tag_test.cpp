#include "tags/interpret_tag.h"

#include <gtest/gtest.h>

#include "io/run_error.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

TEST(InterpretTag, UnknownCodesAreSkippedWithoutOutput) {
  for (const int code : {3, 25, 41, 49, 1023}) {
    SCOPED_TRACE(code);
    TestRun run(SwfBytes().Tag(static_cast<std::uint16_t>(code), SwfBytes().Fill(70, 0xAA)).Tag(1, SwfBytes()).Fill(3, 0));
    run.InterpretNextTag();
    EXPECT_EQ(run.Xml(), "");
    EXPECT_EQ(run.cx.in.filePos, 76);  // 6 header bytes + 70
    run.InterpretNextTag();
    EXPECT_EQ(run.Xml(), Lines({R"(<ShowFrame pos="76" />)", "<frame >"}));
  }
}

TEST(InterpretTag, LongFormShowFrame) {
  TestRun run(SwfBytes().Tag(1, SwfBytes(), true).Fill(2, 0));
  run.InterpretNextTag();
  EXPECT_EQ(run.cx.in.filePos, 6);
  EXPECT_EQ(run.Xml(), Lines({R"(<ShowFrame pos="0" />)"}));
}

TEST(InterpretTag, ShowFrameOpensAFrameOnlyWithMoreThanTwoBytesLeft) {
  for (std::size_t after : {0u, 2u, 3u}) {
    SCOPED_TRACE(after);
    TestRun run(SwfBytes().Tag(1, SwfBytes()).Fill(after, 0));
    run.cx.frameOpen = true;
    run.InterpretNextTag();
    const std::string expected = after > 2 ? Lines({"</frame >", R"(<ShowFrame pos="0" />)", "<frame >"})
                                           : Lines({"</frame >", R"(<ShowFrame pos="0" />)"});
    EXPECT_EQ(run.Xml(), expected);
    EXPECT_EQ(run.cx.frameOpen, after > 2);
  }
}

TEST(InterpretTag, TwoFrameSprite) {
  SwfBytes nested;
  nested.Tag(3, SwfBytes().U8(1)).Tag(1, SwfBytes()).Tag(3, SwfBytes().U8(2)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  SwfBytes tags;
  tags.Tag(39, SwfBytes().U16(5).U16(2).Append(nested)).Tag(0, SwfBytes());
  TestRun run(tags);
  run.cx.frameOpen = true;
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      "</frame >",
                                      R"(<DefineSprite  pos="0" size="16")",
                                      R"(    spriteId="5")",
                                      R"(    frameCount="2" >)",
                                      "<frame >",
                                      "</frame >",
                                      R"(<ShowFrame pos="9" />)",
                                      "<frame >",
                                      "</frame >",
                                      R"(<ShowFrame pos="14" />)",
                                      "<frame >",
                                      "</frame >",
                                      "</DefineSprite >",
                                  })));
  EXPECT_EQ(run.cx.lastId, 5);
  EXPECT_FALSE(run.cx.frameOpen);
}

TEST(InterpretTag, SpriteWithoutEndAbsorbsTheFollowingTags) {
  SwfBytes tags;
  tags.Tag(39, SwfBytes().U16(1).U16(1)).Tag(1, SwfBytes()).Tag(0, SwfBytes()).Tag(1, SwfBytes()).Fill(3, 0);
  TestRun run(tags);
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineSprite  pos="0" size="4")",
                                      R"(    spriteId="1")",
                                      R"(    frameCount="1" >)",
                                      "<frame >",
                                      "</frame >",
                                      R"(<ShowFrame pos="6" />)",
                                      "<frame >",
                                      "</frame >",
                                      "</DefineSprite >",
                                      "<ShowFrame pos=\"10\" />",
                                      "<frame >",
                                      "</frame >",
                                  })));
}

TEST(InterpretTag, ALengthBeyondTheFileIsSkippedAtOnce) {
  // A 30-byte input claiming a 2 GB body: the skip stops when bytesLeft runs out.
  TestRun run(SwfBytes().TagHeader(3, 0x7FFFFFF0u).Fill(24, 1));
  run.cx.in.bytesLeft = 0x7FFFFFFF;
  run.InterpretNextTag();
  EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(0x7FFFFFF6));
  EXPECT_EQ(run.Xml(), "");
}

TEST(InterpretTag, NegativeLengthSkipsNothing) {
  TestRun run(SwfBytes().TagHeader(1, 0x80000000u).Fill(10, 0));
  run.InterpretNextTag();
  EXPECT_EQ(run.cx.in.filePos, 6);
}

TEST(InterpretTag, NestingDeeperThanTheLimitIsARunError) {
  SwfBytes tags;
  for (int i = 0; i < kMaxSpriteDepth + 1; ++i) tags.TagHeader(39, 4).U16(1).U16(1);
  TestRun run(tags);
  EXPECT_THROW(InterpretTagStream(run.cx), RunError);
}

}  // namespace
}  // namespace corvanta::test
