// The display lists of the frames: sprites stepping in their parents' frames,
// nested sprites, replacements, removals, the bound on objects and the morphs
// kept for their ratios, the stage.
#include "pictures/frame_picture.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

Placement New(std::uint16_t depth, std::uint16_t id) {
  Placement p;
  p.depth = depth;
  p.hasCharacter = true;
  p.characterId = id;
  return p;
}

// Sprite `id` of `frames` frames, each placing shape 1 at a depth of its own
// frame number (depth k in frame k), and `inner` at depth 100 in its frame 1.
void DefineSprite(FramePictures& f, std::uint16_t id, std::uint16_t frames, std::uint16_t inner = 0) {
  BeginSpriteTimeline(f, id, frames);
  for (std::uint16_t k = 1; k <= frames; ++k) {
    if (k == 1 && inner != 0) TakePlacement(f, New(100, inner));
    TakeRemoval(f, static_cast<std::uint16_t>(k - 1));
    TakePlacement(f, New(k, 1));
    TakeShowFrame(f);
  }
  EndSpriteTimeline(f);
}

std::uint32_t FrameAt(const DisplayList& list, std::uint16_t depth) {
  const auto at = list.find(depth);
  return at == list.end() || at->second.sprite == nullptr ? 0 : at->second.sprite->frame;
}

TEST(FramePicture, SpritesShowTheirFrameInStepNestedToo) {
  FramePictures f;
  DefineSprite(f, 10, 3);
  DefineSprite(f, 20, 2, 10);
  EXPECT_EQ(f.frame, 0u);  // a sprite's ShowFrame is not the movie's
  TakePlacement(f, New(1, 20));
  std::vector<std::uint32_t> outer, inner, placedLater;
  for (int k = 1; k <= 7; ++k) {
    if (k == 3) TakePlacement(f, New(2, 10));
    TakeShowFrame(f);
    outer.push_back(FrameAt(f.list, 1));
    inner.push_back(FrameAt(f.list.at(1).sprite->list, 100));
    placedLater.push_back(FrameAt(f.list, 2));
  }
  EXPECT_EQ(outer, (std::vector<std::uint32_t>{1, 2, 1, 2, 1, 2, 1}));
  // Sprite 20 starts again at its frame 1, placing sprite 10 anew each time.
  EXPECT_EQ(inner, (std::vector<std::uint32_t>{1, 2, 1, 2, 1, 2, 1}));
  // Placed at frame 3: frame k shows ((k - 3) mod 3) + 1.
  EXPECT_EQ(placedLater, (std::vector<std::uint32_t>{0, 0, 1, 2, 3, 1, 2}));
  // Its own list: its frame's shape at the depth of that frame, the one before removed.
  const DisplayList& own = f.list.at(2).sprite->list;
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own.begin()->first, 2);
  EXPECT_EQ(f.frame, 7u);
}

TEST(FramePicture, MovesReplacementsAndTheBoundOnObjects) {
  FramePictures f;
  TakePlacement(f, New(1, 5));
  Placement move;
  move.depth = 1;
  move.move = true;
  move.hasMatrix = true;
  move.matrix.tx = 300;
  TakePlacement(f, move);
  move.hasCharacter = true;
  move.characterId = 6;
  move.hasMatrix = false;
  TakePlacement(f, move);  // a replacement keeps the matrix
  EXPECT_EQ(f.list.at(1).characterId, 6);
  EXPECT_EQ(f.list.at(1).matrix.tx, 300);
  Placement again = New(1, 7);
  TakePlacement(f, again);  // a new placement at a taken depth starts afresh
  EXPECT_EQ(f.list.at(1).matrix.tx, 0);
  TakeRemoval(f, 1);
  TakeRemoval(f, 9);
  EXPECT_TRUE(f.list.empty());
  EXPECT_EQ(f.objects, 0u);
  for (std::uint32_t n = 0; n < kMaxFrameObjects + 10; ++n) {
    TakePlacement(f, New(static_cast<std::uint16_t>(n % 65535 + 1), 1));
  }
  EXPECT_LE(f.objects, kMaxFrameObjects);
  // A sprite that places itself nests only as deep as the bound.
  FramePictures g;
  BeginSpriteTimeline(g, 3, 1);
  TakePlacement(g, New(1, 3));
  TakePlacement(g, New(2, 3));
  EndSpriteTimeline(g);
  TakePlacement(g, New(1, 3));
  EXPECT_LE(g.objects, kMaxFrameObjects);
  EXPECT_GT(g.nestingLeftOut + g.objectsLeftOut, 0u);
}

// The stage is widened to whole pixels, its origin kept, as a player shows it.
TEST(FramePicture, TheStageWidenedToWholePixels) {
  struct Case {
    std::int32_t xMin, xMax, yMin, yMax;
    const char* head;
    const char* background;
  };
  const Case cases[] = {
      {0, 8000, 0, 6000, "width=\"400\" height=\"300\" viewBox=\"0 0 8000 6000\"",
       "<rect x=\"0\" y=\"0\" width=\"8000\" height=\"6000\""},
      {-13, 2013, -13, 493, "width=\"102\" height=\"26\" viewBox=\"-13 -13 2040 520\"",
       "<rect x=\"-13\" y=\"-13\" width=\"2040\" height=\"520\""},
      {0, 0, 0, 0, "width=\"1\" height=\"1\" viewBox=\"0 0 20 20\"", "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\""},
      {500, 100, 0, 1, "width=\"1\" height=\"1\" viewBox=\"500 0 20 20\"", "width=\"20\" height=\"20\""},
  };
  for (const Case& c : cases) {
    FramePictures f;
    f.xMin = c.xMin;
    f.xMax = c.xMax;
    f.yMin = c.yMin;
    f.yMax = c.yMax;
    SvgText svg;
    const CharacterStore store;
    WriteFrameSvg(svg, f, store, nullptr, nullptr);
    EXPECT_NE(svg.text.find(c.head), std::string::npos) << svg.text;
    EXPECT_NE(svg.text.find(c.background), std::string::npos) << svg.text;
  }
}

// A morph of `edges` edges on each side.
MorphPicture MorphOf(std::size_t edges) {
  MorphPicture m;
  m.start.edges.resize(edges);
  m.end.edges.resize(edges);
  return m;
}

TEST(FramePicture, MorphsKeptWithinTheirBoundOldestDroppedFirst) {
  FramePictures f;
  const std::size_t edges = 10000;  // some 560 KB a morph
  const int count = static_cast<int>(kMaxKeptPictureBytes / (2 * edges * sizeof(PictureEdge))) + 5;
  for (int id = 1; id <= count; ++id) KeepFrameMorph(f, static_cast<std::uint16_t>(id), MorphOf(edges));
  EXPECT_LE(f.keptBytes, kMaxKeptPictureBytes);
  EXPECT_EQ(FindFrameMorph(f, 1), nullptr);
  EXPECT_EQ(FindFrameMorph(f, 5), nullptr);
  ASSERT_NE(FindFrameMorph(f, static_cast<std::uint16_t>(count)), nullptr);
  EXPECT_EQ(FindFrameMorph(f, static_cast<std::uint16_t>(count))->start.edges.size(), edges);
  // Defined again: the new one replaces it and its bytes are given back.
  const std::size_t before = f.keptBytes;
  KeepFrameMorph(f, static_cast<std::uint16_t>(count), MorphOf(1));
  EXPECT_EQ(FindFrameMorph(f, static_cast<std::uint16_t>(count))->start.edges.size(), 1u);
  EXPECT_LT(f.keptBytes, before);
  // One larger than the bound by itself is not kept, nor the one it replaces.
  KeepFrameMorph(f, static_cast<std::uint16_t>(count), MorphOf(kMaxKeptPictureBytes / sizeof(PictureEdge)));
  EXPECT_EQ(FindFrameMorph(f, static_cast<std::uint16_t>(count)), nullptr);
  EXPECT_NE(FindFrameMorph(f, static_cast<std::uint16_t>(count - 1)), nullptr);
  // Redefining one id many times keeps the order's bookkeeping bounded.
  for (int n = 0; n < 10000; ++n) KeepFrameMorph(f, 7, MorphOf(1));
  EXPECT_LE(f.keptOrder.size(), 2 * f.kept.size() + 65);
}

TEST(FramePicture, ShapesWithLinesKeptWithinTheBoundOfTheRunOldestDroppedFirst) {
  // Shapes of 10,000 edges and one line (some 280 KB each), under -s alone's
  // bound for the buttons, and with frames written.
  for (const std::size_t limit : {kMaxButtonPictureBytes, kMaxKeptPictureBytes}) {
    FramePictures f;
    f.keptLimit = limit;
    ShapePicture shape;
    shape.lines.resize(1);
    shape.edges.resize(10000);
    const int count = static_cast<int>(limit / (shape.edges.size() * sizeof(PictureEdge))) + 5;
    for (int id = 1; id <= count; ++id) KeepFrameShape(f, static_cast<std::uint16_t>(id), shape);
    EXPECT_LE(f.keptBytes, limit);
    EXPECT_EQ(FindFrameShape(f, 1), nullptr);
    EXPECT_NE(FindFrameShape(f, static_cast<std::uint16_t>(count)), nullptr);
    // A shape without lines is drawn as drawn: not kept, and it replaces the earlier one.
    KeepFrameShape(f, static_cast<std::uint16_t>(count), ShapePicture{});
    EXPECT_EQ(FindFrameShape(f, static_cast<std::uint16_t>(count)), nullptr);
  }
}

}  // namespace
}  // namespace corvanta
