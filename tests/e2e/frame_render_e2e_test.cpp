// The frames (--frames) against a real player: small movies of each display-list
// operation, one frame of each drawn by the player in a headless browser and
// from its SVG file by the same browser (../shared/render/render.py); the two
// pictures may differ by more than 48 in some channel on at most 2 % of their
// pixels. Skipped with a message where the browser, the player's package client
// or the render script is absent.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/display_shape_records.h"
#include "support/media_records.h"
#include "support/render_check.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kRenderScript = std::string(CORVANTA_SHARED_DIR) + "/render/render.py";

// A movie on a 4000 by 3000 twip stage, a pale background, the tags given.
std::vector<std::uint8_t> StageMovie(const SwfBytes& tags, std::uint16_t frameCount, std::uint8_t version = 8) {
  SwfBytes body;
  body.Tag(9, SwfBytes().U8(240).U8(240).U8(220));
  body.Append(tags);
  body.Tag(0, SwfBytes());
  return StageMovieOf(body, 0, 4000, 0, 3000, frameCount, version);
}

// DefineShape3 `id`: a w by h box from (0, 0) in one solid colour.
SwfBytes BoxShape(std::uint16_t id, Rgba colour, int w, int h) {
  SwfBytes styles;
  styles.U8(1);
  SolidFill(styles, colour);
  styles.U8(0);
  ShapeIndexWidths(styles, 4, 4);
  SwfBytes r;
  StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 0, .moveDeltaY = 0, .fillStyle0 = 0,
                                         .fillStyle1 = 1, .lineStyle = 0},
                    4, 4);
  HorizontalEdgeRecord(r, 16, w);
  VerticalEdgeRecord(r, 16, h);
  HorizontalEdgeRecord(r, 16, -w);
  VerticalEdgeRecord(r, 16, -h);
  EndShape(r);
  SwfBytes body;
  body.U16(id).Rect(16, 0, w, 0, h).Append(styles).Append(r);
  return SwfBytes().Tag(32, body, true);
}

// DefineShape3 `id`: a disc of radius r around (r, r).
SwfBytes DiscShape(std::uint16_t id, Rgba colour, int r) {
  SwfBytes styles;
  styles.U8(1);
  SolidFill(styles, colour);
  styles.U8(0);
  ShapeIndexWidths(styles, 4, 4);
  SwfBytes e;
  StyleChangeRecord(e, StyleChangeFields{.moveBits = 16, .moveDeltaX = 2 * r, .moveDeltaY = r, .fillStyle0 = 0,
                                         .fillStyle1 = 1, .lineStyle = 0},
                    4, 4);
  CurvedEdgeRecord(e, 16, 0, r, -r, 0);
  CurvedEdgeRecord(e, 16, -r, 0, 0, -r);
  CurvedEdgeRecord(e, 16, 0, -r, r, 0);
  CurvedEdgeRecord(e, 16, r, 0, 0, r);
  EndShape(e);
  SwfBytes body;
  body.U16(id).Rect(16, 0, 2 * r, 0, 2 * r).Append(styles).Append(e);
  return SwfBytes().Tag(32, body, true);
}

MatrixFields At(int x, int y, double scale = 1) {
  MatrixFields m;
  if (scale != 1) {
    m.scaleBits = 24;
    m.scaleX = m.scaleY = static_cast<std::int32_t>(scale * 65536);
  }
  m.translateBits = 16;
  m.translateX = x;
  m.translateY = y;
  return m;
}

// One PlaceObject2, or PlaceObject3 where it has a filter list or blend mode.
struct Place {
  std::uint16_t depth = 1;
  int character = -1;  // -1: none
  bool move = false;
  std::optional<MatrixFields> matrix = std::nullopt;
  std::optional<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> cxform = std::nullopt;  // mult, add (RGBA, 8.8 and units)
  int ratio = -1;      // -1: none
  int clipDepth = -1;
  SwfBytes filters = SwfBytes();  // the filters, without their count
  int filterCount = 0;
  int blendMode = -1;
};

SwfBytes PlaceTag(const Place& p) {
  const bool three = p.filterCount > 0 || p.blendMode >= 0;
  SwfBytes b;
  std::uint8_t flags = (p.move ? 0x01 : 0) | (p.character >= 0 ? 0x02 : 0) | (p.matrix ? 0x04 : 0) |
                       (p.cxform ? 0x08 : 0) | (p.ratio >= 0 ? 0x10 : 0) | (p.clipDepth >= 0 ? 0x40 : 0);
  b.U8(flags);
  if (three) b.U8(static_cast<std::uint8_t>((p.filterCount > 0 ? 0x01 : 0) | (p.blendMode >= 0 ? 0x02 : 0)));
  b.U16(p.depth);
  if (p.character >= 0) b.U16(static_cast<std::uint16_t>(p.character));
  if (p.matrix) MATRIX(b, *p.matrix);
  if (p.cxform) {
    const auto& [mult, add] = *p.cxform;
    CxformTerms(b, 10, true, {mult[0], mult[1], mult[2], mult[3]}, {add[0], add[1], add[2], add[3]});
  }
  b.Align();
  if (p.ratio >= 0) b.U16(static_cast<std::uint16_t>(p.ratio));
  if (p.clipDepth >= 0) b.U16(static_cast<std::uint16_t>(p.clipDepth));
  if (p.filterCount > 0) b.U8(static_cast<std::uint8_t>(p.filterCount)).Append(p.filters);
  if (p.blendMode >= 0) b.U8(static_cast<std::uint8_t>(p.blendMode));
  return SwfBytes().Tag(three ? 70 : 26, b);
}

SwfBytes ShowFrame() { return SwfBytes().Tag(1, SwfBytes()); }
SwfBytes Remove(std::uint16_t depth) { return SwfBytes().Tag(28, SwfBytes().U16(depth)); }

const Rgba kRed{220, 40, 40, 255}, kBlue{40, 60, 210, 255}, kGreen{40, 170, 60, 255}, kGrey{120, 120, 120, 255};

// Red, blue and green boxes (ids 1 to 3) and a yellow disc (id 4).
SwfBytes Shapes() {
  SwfBytes s = BoxShape(1, kRed, 1200, 900);
  s.Append(BoxShape(2, kBlue, 1200, 900)).Append(BoxShape(3, kGreen, 1600, 600));
  s.Append(DiscShape(4, Rgba{230, 200, 30, 255}, 700));
  return s;
}

// DefineMorphShape `id`: a red box of 1000 twips at (0, 0) that becomes a blue
// one of 2000 at (2000, 1000), in half-transparent blue.
SwfBytes MorphBox(std::uint16_t id) {
  SwfBytes styles;
  styles.U8(1);
  RGBA(RGBA(styles.U8(0), Rgba{220, 40, 40, 255}), Rgba{40, 60, 210, 128});
  styles.U8(0);
  const auto box = [](SwfBytes& b, int x, int y, int size, int fill) {
    StyleChangeRecord(b, StyleChangeFields{.moveBits = 16, .moveDeltaX = x, .moveDeltaY = y, .fillStyle0 = fill < 0 ? -1 : 0,
                                           .fillStyle1 = fill},
                      4, 4);
    HorizontalEdgeRecord(b, 16, size);
    VerticalEdgeRecord(b, 16, size);
    HorizontalEdgeRecord(b, 16, -size);
    VerticalEdgeRecord(b, 16, -size);
    EndShape(b);
  };
  SwfBytes start;
  ShapeIndexWidths(start, 4, 4);
  box(start, 0, 0, 1000, 1);
  SwfBytes end;
  ShapeIndexWidths(end, 4, 4);
  box(end, 2000, 1000, 2000, -1);
  SwfBytes body;
  body.U16(id).Rect(16, 0, 1000, 0, 1000).Rect(16, 2000, 4000, 1000, 3000);
  body.U32(static_cast<std::uint32_t>(styles.size() + start.size()));
  body.Append(styles).Append(start).Append(end);
  return SwfBytes().Tag(46, body, true);
}

// An outline of a w by h box from (0, 0) in the line style given (LINESTYLE for
// DefineShape3, LINESTYLE2 for DefineShape4).
SwfBytes OutlineShape(std::uint16_t id, bool four, int w, int h, const std::function<void(SwfBytes&)>& line) {
  SwfBytes styles;
  styles.U8(0).U8(1);
  line(styles);
  ShapeIndexWidths(styles, 4, 4);
  SwfBytes r;
  StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 0, .moveDeltaY = 0, .lineStyle = 1}, 4, 4);
  HorizontalEdgeRecord(r, 16, w);
  VerticalEdgeRecord(r, 16, h);
  HorizontalEdgeRecord(r, 16, -w);
  VerticalEdgeRecord(r, 16, -h);
  EndShape(r);
  SwfBytes body;
  body.U16(id).Rect(16, -100, w + 100, -100, h + 100);
  if (four) body.Rect(16, 0, w, 0, h).U8(0x01);
  body.Append(styles).Append(r);
  return SwfBytes().Tag(four ? 83 : 32, body, true);
}

MatrixFields Scaled(int x, int y, double sx, double sy) {
  MatrixFields m = At(x, y);
  m.scaleBits = 24;
  m.scaleX = static_cast<std::int32_t>(sx * 65536);
  m.scaleY = static_cast<std::int32_t>(sy * 65536);
  return m;
}

struct FrameCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> movie;
  std::uint32_t frame;  // the frame compared
  // The player of the render script draws no filter (it shows the object as if
  // it had none): a frame with one is checked to be drawn, and to differ from
  // that picture, not to match it.
  bool filtered = false;
  bool extended = false;  // converted with -x (buttons are drawn in the extended mode)
};

const std::vector<FrameCase>& Cases() {
  static const std::vector<FrameCase> cases = {
      {"AMove",
       [] {
         SwfBytes t = Shapes();
         t.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(200, 200)})).Append(ShowFrame());
         t.Append(PlaceTag({.depth = 1, .move = true, .matrix = At(2000, 1500, 1.5)})).Append(ShowFrame());
         return StageMovie(t, 2);
       },
       2},
      {"AReplacement",
       [] {
         SwfBytes t = Shapes();
         t.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(600, 600)})).Append(ShowFrame());
         t.Append(PlaceTag({.depth = 1, .character = 2, .move = true})).Append(ShowFrame());
         return StageMovie(t, 2);
       },
       2},
      {"ARemoval",
       [] {
         SwfBytes t = Shapes();
         t.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(300, 300)}));
         t.Append(PlaceTag({.depth = 2, .character = 2, .matrix = At(2200, 1500)})).Append(ShowFrame());
         t.Append(Remove(1)).Append(ShowFrame());
         return StageMovie(t, 2);
       },
       2},
      {"AClipDepthOverTwoDepths",
       [] {
         SwfBytes t = Shapes();
         t.Append(PlaceTag({.depth = 1, .character = 4, .matrix = At(800, 600, 1.5), .clipDepth = 3}));
         t.Append(PlaceTag({.depth = 2, .character = 1, .matrix = At(500, 500)}));
         t.Append(PlaceTag({.depth = 3, .character = 3, .matrix = At(1300, 1600)}));
         t.Append(PlaceTag({.depth = 4, .character = 2, .matrix = At(2600, 300)})).Append(ShowFrame());
         return StageMovie(t, 1);
       },
       1},
      {"AColourTransformWithAlpha",
       [] {
         SwfBytes t = Shapes();
         t.Append(PlaceTag({.depth = 1, .character = 3, .matrix = At(400, 1000, 1.5)}));
         t.Append(PlaceTag({.depth = 2,
                            .character = 1,
                            .matrix = At(1200, 700, 1.5),
                            .cxform = std::pair{std::vector<std::int32_t>{128, 256, 256, 128},
                                                std::vector<std::int32_t>{0, 60, 120, 0}}}));
         t.Append(ShowFrame());
         return StageMovie(t, 1);
       },
       1},
      {"AMorphAtRatioOneHalf",
       [] {
         SwfBytes t = Shapes();
         t.Append(MorphBox(5)).Append(PlaceTag({.depth = 1, .character = 3, .matrix = At(200, 2200)}));
         t.Append(PlaceTag({.depth = 2, .character = 5, .matrix = At(0, 0), .ratio = 32768})).Append(ShowFrame());
         return StageMovie(t, 1);
       },
       1, false, true},
      // A line of one pixel scaled down stays one pixel; one of 4 pixels not
      // scaled at all (both scale flags) and one not scaled vertically keep
      // their widths under a stretch, the same all round.
      {"LinesAtTheWidthsOfTheirPlacementsScale",
       [] {
         SwfBytes t = OutlineShape(7, false, 2400, 1800, [](SwfBytes& b) { LINESTYLE(b, 20, Rgba{0, 0, 0, 255}); });
         t.Append(OutlineShape(8, true, 800, 600, [](SwfBytes& b) {
           RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 80, .noHScale = true, .noVScale = true}), Rgba{200, 0, 0, 255});
         }));
         t.Append(OutlineShape(9, true, 800, 600, [](SwfBytes& b) {
           RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 80, .noVScale = true}), Rgba{0, 0, 200, 255});
         }));
         t.Append(PlaceTag({.depth = 1, .character = 7, .matrix = At(300, 300, 0.25)}));
         t.Append(PlaceTag({.depth = 2, .character = 8, .matrix = Scaled(1200, 300, 3, 1)}));
         t.Append(PlaceTag({.depth = 3, .character = 9, .matrix = Scaled(1200, 1200, 1, 2.5)})).Append(ShowFrame());
         return StageMovie(t, 1);
       },
       1, false, true},
      {"ABitmapPlacedByItselfScaledUp",
       [] {
         // DefineBitsLossless 6: 4 by 3 pixels of 32-bit colour, each its own.
         SwfBytes pixels;
         for (int i = 0; i < 12; ++i) {
           pixels.U8(0).U8(static_cast<std::uint8_t>(40 + 60 * (i % 4))).U8(static_cast<std::uint8_t>(220 - 70 * (i / 4)));
           pixels.U8(static_cast<std::uint8_t>(i % 2 == 0 ? 30 : 200));
         }
         SwfBytes t = Shapes();
         t.Tag(20, SwfBytes().U16(6).Append(BitmapData(5, 4, 3, pixels)));
         t.Append(PlaceTag({.depth = 1, .character = 6, .matrix = At(400, 300, 12)})).Append(ShowFrame());
         return StageMovie(t, 1);
       },
       1},
  };
  return cases;
}

// A sprite (id 10) of three frames: a red box moving right; placed at frame 2 of
// a movie of five frames, so that frame 4 shows its frame 3 and frame 5 its frame 1.
std::vector<std::uint8_t> SpriteMovie() {
  SwfBytes t = Shapes();
  SwfBytes sprite;
  sprite.U16(10).U16(3);
  sprite.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(0, 0)})).Append(ShowFrame());
  sprite.Append(PlaceTag({.depth = 1, .move = true, .matrix = At(1000, 0)})).Append(ShowFrame());
  sprite.Append(PlaceTag({.depth = 1, .move = true, .matrix = At(2000, 0)}));
  sprite.Append(PlaceTag({.depth = 2, .character = 3, .matrix = At(0, 1500)})).Append(ShowFrame());
  sprite.Tag(0, SwfBytes());
  t.Tag(39, sprite, true);
  t.Append(PlaceTag({.depth = 1, .character = 2, .matrix = At(2600, 2000)})).Append(ShowFrame());
  t.Append(PlaceTag({.depth = 2, .character = 10, .matrix = At(200, 300)})).Append(ShowFrame());
  t.Append(ShowFrame()).Append(ShowFrame()).Append(ShowFrame());
  return StageMovie(t, 5);
}

// Pairs of overlapping boxes, the upper one drawn in each blend mode that has a
// browser form (multiply, screen, lighten, darken, difference, add, overlay, hard light).
std::vector<std::uint8_t> BlendMovie() {
  SwfBytes t = Shapes();
  const int modes[] = {3, 4, 5, 6, 7, 8, 13, 14};
  std::uint16_t depth = 1;
  for (int i = 0; i < 8; ++i) {
    const int x = 100 + (i % 4) * 980, y = 200 + (i / 4) * 1400;
    t.Append(PlaceTag({.depth = depth++, .character = 3, .matrix = At(x, y, 0.5)}));
    t.Append(PlaceTag({.depth = depth++, .character = 2, .matrix = At(x + 250, y + 150, 0.5), .blendMode = modes[i]}));
  }
  t.Append(ShowFrame());
  return StageMovie(t, 1);
}

// One filter of each kind on a box of its own.
std::vector<std::uint8_t> FilterMovie(int kind) {
  SwfBytes t = Shapes();
  SwfBytes f;
  switch (kind) {
    case 0: DropShadowFilter(f, Rgba{0, 0, 0, 200}, 6 << 16, 6 << 16, 51472, 8 << 16, 256, false, false, true, 1); break;
    case 1: BlurFilter(f, 8 << 16, 8 << 16, 1); break;
    case 2: GlowFilter(f, Rgba{255, 0, 255, 255}, 10 << 16, 10 << 16, 512, false, false, true, 1); break;
    case 3: BevelFilter(f, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255}, 5 << 16, 5 << 16, 51472, 5 << 16, 256, true, false, true, false, 1); break;
    case 5: ConvolutionFilter(f, 3, 3, 1, 0, {0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}, Rgba{0, 0, 0, 0}, false, false); break;
    case 6: ColorMatrixFilter(f, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}); break;
    default: break;
  }
  t.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(1200, 900, 1.2), .filters = f, .filterCount = 1}));
  t.Append(ShowFrame());
  return StageMovie(t, 1);
}

// A button (id 20) on the stage shows its up state: the red box and the yellow
// disc over it, where its over state is the blue box. It lies off the stage's
// origin, where the player's pointer stands.
std::vector<std::uint8_t> ButtonMovie() {
  SwfBytes t = Shapes();
  t.Append(DefineButton2Tag(20, {{.states = 0x01 | 0x08, .characterId = 1, .depth = 1},
                                 {.states = 0x01, .characterId = 4, .depth = 2, .matrix = At(300, 100, 0.5)},
                                 {.states = 0x02 | 0x04, .characterId = 2, .depth = 1}}));
  t.Append(PlaceTag({.depth = 1, .character = 20, .matrix = At(1500, 1000, 1.5)})).Append(ShowFrame());
  return StageMovie(t, 1);
}

// A lossless bitmap (id 30, 40 by 30 pixels of four coloured quarters) placed as
// it is, 20 twips a pixel, beside a box.
std::vector<std::uint8_t> BitmapMovie() {
  SwfBytes pixels;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool right = x >= 20, low = y >= 15;
      pixels.U8(255).U8(right ? 255 : 0).U8(low ? 255 : 0).U8(right == low ? 255 : 0);
    }
  }
  SwfBytes t = Shapes();
  t.Tag(36, SwfBytes().U16(30).Append(BitmapData(5, 40, 30, pixels)), true);
  t.Append(PlaceTag({.depth = 1, .character = 2, .matrix = At(300, 300)}));
  t.Append(PlaceTag({.depth = 2, .character = 30, .matrix = At(1000, 800)})).Append(ShowFrame());
  return StageMovie(t, 1);
}

const std::vector<FrameCase>& MoreCases() {
  static const std::vector<FrameCase> cases = {
      {"ASpriteOfThreeFramesAtItsThird", SpriteMovie, 4},
      {"ASpriteOfThreeFramesAgainAtItsFirst", SpriteMovie, 5},
      {"BlendModes", BlendMovie, 1},
      {"AButtonInItsUpState", ButtonMovie, 1, false, true},
      {"ABitmapPlacedAsItIs", BitmapMovie, 1},
      {"DropShadowFilter", [] { return FilterMovie(0); }, 1, true},
      {"BlurFilter", [] { return FilterMovie(1); }, 1, true},
      {"GlowFilter", [] { return FilterMovie(2); }, 1, true},
      {"BevelFilter", [] { return FilterMovie(3); }, 1, true},
      {"ConvolutionFilter", [] { return FilterMovie(5); }, 1, true},
      {"ColorMatrixFilter", [] { return FilterMovie(6); }, 1, true},
  };
  return cases;
}

// Hostile movies: a frame count of 65535 without a ShowFrame writes no frame;
// 16,000 depths in use make one large frame of them all.
TEST(FramePictures, HostileFrameCountsAndDepths) {
  {
    TempDir dir;
    SwfBytes t = Shapes();
    t.Append(PlaceTag({.depth = 1, .character = 1, .matrix = At(0, 0)}));
    WriteFile(dir.File("m.swf"), StageMovie(t, 65535));
    const BinaryResult run = RunBinary(CORVANTA_BINARY, dir.path(), {"--frames", "m.swf"}, "", true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(FileExists(dir.File("m_frame1.svg")));
    EXPECT_TRUE(FileExists(dir.File("m_shape1.svg")));
  }
  TempDir dir;
  SwfBytes t = Shapes();
  for (int depth = 1; depth <= 16000; ++depth) {
    t.Append(PlaceTag({.depth = static_cast<std::uint16_t>(depth), .character = 1 + depth % 3,
                       .matrix = At(depth % 160 * 25, depth / 160 * 30)}));
  }
  t.Append(ShowFrame()).Append(Remove(5)).Append(ShowFrame());
  WriteFile(dir.File("m.swf"), StageMovie(t, 2));
  const BinaryResult run = RunBinary(CORVANTA_BINARY, dir.path(), {"--frames=2-", "m.swf"}, "", true);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(FileExists(dir.File("m_frame1.svg")));
  const std::string frame = ReadFile(dir.File("m_frame2.svg"));
  std::size_t uses = 0;
  for (std::size_t at = frame.find("<use "); at != std::string::npos; at = frame.find("<use ", at + 1)) ++uses;
  EXPECT_EQ(uses, 15999u);
  EXPECT_EQ(frame.find("left out"), std::string::npos);
}

class FrameRender : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameRender, DrawnAsThePlayerDrawsIt) {
  const std::string missing = MissingRenderTools(kRenderScript);
  if (!missing.empty()) GTEST_SKIP() << "the render check needs a browser and its player: " << missing;
  const FrameCase& c = GetParam();
  TempDir dir;
  WriteFile(dir.File("m.swf"), c.movie());
  const std::string frame = std::to_string(c.frame);
  std::vector<std::string> args = {"--frames=" + frame, "m.swf"};
  if (c.extended) args.insert(args.begin(), "-x");
  const BinaryResult run = RunBinary(CORVANTA_BINARY, dir.path(), args, "", true);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const PictureComparison compared =
      ComparePictures(kRenderScript, dir, "m.swf", dir.File("m_frame" + frame + ".svg"), c.frame, c.name);
  ASSERT_EQ(compared.failure, "");
  const double far = compared.far;
  EXPECT_GE(far, 0) << compared.diffOut;
  if (c.filtered) {
    EXPECT_GT(far, 0.002) << "the filter drew nothing: " << compared.diffOut;
  } else {
    EXPECT_LE(far, 0.02) << compared.diffOut;
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayList, FrameRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; });
INSTANTIATE_TEST_SUITE_P(SpritesBlendsFilters, FrameRender, ::testing::ValuesIn(MoreCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; });

}  // namespace
}  // namespace corvanta::test
