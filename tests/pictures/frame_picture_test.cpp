// The display lists of the frames: sprites stepping in their parents' frames,
// nested sprites, replacements, removals and the bound on objects.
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

}  // namespace
}  // namespace corvanta
