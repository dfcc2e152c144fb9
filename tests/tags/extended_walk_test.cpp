// The walk in the extended mode: every tag, nested ones included, gives exactly
// one element with its position and size, and a code without a decoder gives an
// UnknownTag element; End and ShowFrame close frames as in the classic document.
#include <gtest/gtest.h>

#include "movie/extended_run.h"

namespace corvanta::test {
namespace {

TEST(ExtendedWalk, EveryTagGivesOneElementNestedOnesIncluded) {
  SwfBytes sprite;
  sprite.U16(9).U16(1).Tag(1000, SwfBytes().U8(1)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  SwfBytes tags;
  tags.Tag(3, SwfBytes().Fill(5, 0xAA))
      .Tag(1023, SwfBytes().Fill(70, 0xBB), true)
      .Tag(39, sprite)
      .Tag(1, SwfBytes())
      .Tag(0, SwfBytes());
  EXPECT_TRUE(SameText(ConvertExtendedTags(tags), Lines({
                                                      R"(<UnknownTag pos="0" size="5" code="3" />)",
                                                      R"(<UnknownTag pos="7" size="70" code="1023" />)",
                                                      R"(<DefineSprite  pos="83" size="11")",
                                                      R"(    spriteId="9")",
                                                      R"(    frameCount="1" >)",
                                                      "<frame >",
                                                      R"(<UnknownTag pos="89" size="1" code="1000" />)",
                                                      "</frame >",
                                                      R"(<ShowFrame pos="92" size="0" />)",
                                                      "<frame >",
                                                      "</frame >",
                                                      R"(<End pos="94" size="0" />)",
                                                      "</DefineSprite >",
                                                      R"(<ShowFrame pos="96" size="0" />)",
                                                      R"(<End pos="98" size="0" />)",
                                                  })));
}

// A sprite is framed by its length: its body of 9 bytes holds an UnknownTag and a
// ShowFrame but no End tag, so the tags after it stay the movie's; a nested tag
// claiming more than the body is bounded by it. One note for the run.
TEST(ExtendedWalk, ASpriteNestsExactlyTheTagsInsideItsLength) {
  for (const bool overlong : {false, true}) {
    SCOPED_TRACE(overlong ? "nested tag longer than the body" : "body without End");
    SwfBytes sprite;
    sprite.U16(4).U16(1);
    if (overlong) {
      sprite.TagHeader(1000, 40).Fill(3, 0xCC);
    } else {
      sprite.Tag(1000, SwfBytes().U8(1)).Tag(1, SwfBytes());
    }
    TestRun run(SwfBytes().Tag(39, sprite).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
    run.cx.extended = true;
    EXPECT_TRUE(InterpretTagStream(run.cx));
    const std::string nested = overlong ? Lines({R"(<UnknownTag pos="6" size="40" code="1000" />)", "</frame >"})
                                        : Lines({R"(<UnknownTag pos="6" size="1" code="1000" />)", "</frame >",
                                                 R"(<ShowFrame pos="9" size="0" />)", "<frame >", "</frame >"});
    EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineSprite  pos="0" size="9")", R"(    spriteId="4")",
                                           R"(    frameCount="1" >)", "<frame >"}) +
                                        nested +
                                        Lines({"</DefineSprite >", R"(<ShowFrame pos="11" size="0" />)",
                                               R"(<End pos="13" size="0" />)"})));
    EXPECT_EQ(run.cx.spritesWithoutEnd, 1u);
    EXPECT_EQ(run.cx.firstSpriteWithoutEndPos, 0);
  }
}

// A sprite whose length does not even hold its id and frame count: the walk goes
// on at its end, and the tag counts as read past its end.
TEST(ExtendedWalk, ASpriteTooShortForItsHeaderEndsAtItsLength) {
  TestRun run(SwfBytes().Tag(39, SwfBytes().U16(7)).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineSprite  pos="0" size="2")", R"(    spriteId="7")",
                                         R"(    frameCount="0" >)", "<frame >", "</frame >", "</DefineSprite >",
                                         R"(<ShowFrame pos="4" size="0" />)", R"(<End pos="6" size="0" />)"})));
  EXPECT_EQ(run.cx.overrunTags, 1u);
}

// The classic document of the same stream: unknown codes and End write nothing,
// ShowFrame has no size.
TEST(ExtendedWalk, ClassicWalkOfTheSameStream) {
  SwfBytes tags;
  tags.Tag(3, SwfBytes().Fill(5, 0xAA)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  EXPECT_EQ(ConvertTags(tags), Lines({R"(<ShowFrame pos="7" />)"}));
  EXPECT_TRUE(SameText(ConvertExtendedTags(tags), Lines({R"(<UnknownTag pos="0" size="5" code="3" />)",
                                                         R"(<ShowFrame pos="7" size="0" />)",
                                                         R"(<End pos="9" size="0" />)"})));
}

// An UnknownTag keeps the walk on the tag boundaries whatever its body holds.
TEST(ExtendedWalk, UnknownTagKeepsTheNextTagIntact) {
  SwfBytes tags;
  tags.Tag(777, SwfBytes().Raw({0x3F, 0x03, 0xFF, 0xFF, 0xFF, 0x7F})).Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(0, SwfBytes());
  EXPECT_TRUE(SameText(ConvertExtendedTags(tags), Lines({R"(<UnknownTag pos="0" size="6" code="777" />)",
                                                         R"(<SetBackgroundColor pos="8" size="3")",
                                                         R"(    color="1 2 3" />)", R"(<End pos="13" size="0" />)"})));
}

}  // namespace
}  // namespace corvanta::test
