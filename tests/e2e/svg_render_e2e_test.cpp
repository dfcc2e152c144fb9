// The pictures (-s) against a real player: one-character movies made here are
// drawn by the player in a headless browser and their SVG files by the same
// browser (../shared/render/render.py), and the two pictures may differ by more
// than 48 in some channel on at most 1 % of their pixels. Skipped with a message
// where the browser, the player's package client or the render script is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/display_shape_records.h"
#include "support/glyph_movies.h"
#include "support/media_records.h"
#include "support/render_check.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kRenderScript = std::string(CORVANTA_SHARED_DIR) + "/render/render.py";

// A movie of one frame whose stage is the character's bounds, on white: the
// definitions, one PlaceObject2 of character 1 at depth 1 with an identity matrix.
// With a ratio, the PlaceObject2 has it (a morph's).
std::vector<std::uint8_t> LoneMovie(const SwfBytes& definitions, int xMin, int xMax, int yMin, int yMax,
                                    std::uint8_t version = 8, int ratio = -1) {
  SwfBytes tags;
  tags.Tag(9, SwfBytes().U8(255).U8(255).U8(255));
  tags.Append(definitions);
  if (ratio < 0) {
    tags.Tag(26, SwfBytes().U8(0x06).U16(1).U16(1).U8(0));
  } else {
    tags.Tag(26, SwfBytes().U8(0x16).U16(1).U16(1).U8(0).U16(static_cast<std::uint16_t>(ratio)));
  }
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  return StageMovieOf(tags, xMin, xMax, yMin, yMax, 1, version);
}

struct RenderCase {
  const char* name;
  std::vector<std::string> options;  // of the conversion, beside -s: the classic mode or -x
  std::function<std::vector<std::uint8_t>()> movie;
  const char* picture;  // the SVG file drawn
  // An animated picture is drawn stopped at this share of its cycle (its
  // animations slowed down to a day and begun that far back); below 0: as it is.
  double stoppedAt = -1;
};

// The SVG text with every animation of `seconds` stopped at `share` of its cycle.
std::string Stopped(std::string svg, double seconds, double share) {
  const std::string from = " dur=\"" + std::to_string(static_cast<int>(seconds)) + "s\"";
  constexpr double kDay = 86400;
  const std::string to = " begin=\"-" + std::to_string(static_cast<int>(share * kDay)) + "s\" dur=\"86400s\"";
  for (std::size_t at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size())) {
    svg.replace(at, from.size(), to);
  }
  return svg;
}

// A shape tag of the given code: its id, bounds, styles, then the records.
SwfBytes ShapeTag(std::uint16_t code, int xMin, int xMax, int yMin, int yMax, const SwfBytes& styles,
                  const SwfBytes& records, std::uint16_t id = 1) {
  SwfBytes body;
  body.U16(id).Rect(16, xMin, xMax, yMin, yMax);
  if (code == 83) body.Rect(16, xMin, xMax, yMin, yMax).U8(0);
  body.Append(styles).Append(records);
  return SwfBytes().Tag(code, body, true);
}

// A rectangle outline from (x, y), w by h, with fill 1 on its right (clockwise
// on screen) and line style `line`; 4 fill bits, 4 line bits.
SwfBytes& Box(SwfBytes& b, int x, int y, int w, int h, int fill1, int line, bool first = true) {
  StyleChangeRecord(b, StyleChangeFields{.moveBits = 16, .moveDeltaX = x, .moveDeltaY = y, .fillStyle0 = first ? 0 : -1,
                                         .fillStyle1 = fill1, .lineStyle = line},
                    4, 4);
  HorizontalEdgeRecord(b, 16, w);
  VerticalEdgeRecord(b, 16, h);
  HorizontalEdgeRecord(b, 16, -w);
  return VerticalEdgeRecord(b, 16, -h);
}

// A circle-like outline of four curves around (cx, cy) with radius r.
SwfBytes& Round(SwfBytes& b, int cx, int cy, int r, int fill0, int fill1, int line) {
  StyleChangeRecord(b, StyleChangeFields{.moveBits = 16, .moveDeltaX = cx + r, .moveDeltaY = cy, .fillStyle0 = fill0,
                                         .fillStyle1 = fill1, .lineStyle = line},
                    4, 4);
  CurvedEdgeRecord(b, 16, 0, r, -r, 0);
  CurvedEdgeRecord(b, 16, -r, 0, 0, -r);
  CurvedEdgeRecord(b, 16, 0, -r, r, 0);
  return CurvedEdgeRecord(b, 16, r, 0, 0, r);
}

SwfBytes Styles(std::initializer_list<std::function<void(SwfBytes&)>> fills,
                std::initializer_list<std::function<void(SwfBytes&)>> lines) {
  SwfBytes s;
  s.U8(static_cast<std::uint8_t>(fills.size()));
  for (const auto& f : fills) f(s);
  s.U8(static_cast<std::uint8_t>(lines.size()));
  for (const auto& l : lines) l(s);
  return ShapeIndexWidths(s, 4, 4);
}

MatrixFields Scaled(double sx, double sy, int tx, int ty, double r0 = 0, double r1 = 0) {
  MatrixFields m;
  m.scaleBits = 24;
  m.scaleX = static_cast<std::int32_t>(sx * 65536);
  m.scaleY = static_cast<std::int32_t>(sy * 65536);
  if (r0 != 0 || r1 != 0) {
    m.rotateBits = 24;
    m.rotateSkew0 = static_cast<std::int32_t>(r0 * 65536);
    m.rotateSkew1 = static_cast<std::int32_t>(r1 * 65536);
  }
  m.translateBits = 16;
  m.translateX = tx;
  m.translateY = ty;
  return m;
}

// Bitmap 2, a 4 x 4 checkerboard of black and white (DefineBitsLossless,
// format 5), and shape `id` over 4000 by 2000 twips from (x, y): the bitmap
// repeated over a box, on the left unsmoothed (0x42), on the right smoothed
// (0x40), both 73 twips a bitmap pixel from a half-pixel origin. Without
// `smoothedToo`, the left box alone (2000 by 2000).
SwfBytes HalfPixelTileShape(std::uint16_t id, int x, int y, bool smoothedToo = true) {
  SwfBytes pixels;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const std::uint8_t v = (column + row) % 2 == 0 ? 255 : 0;
      pixels.U8(255).U8(v).U8(v).U8(v);
    }
  }
  SwfBytes bitmap = SwfBytes().U16(2).Append(BitmapData(5, 4, 4, pixels));
  SwfBytes r;
  Box(r, x, y, 2000, 2000, 1, 0);
  if (smoothedToo) Box(r, x + 2000, y, 2000, 2000, 2, 0, false);
  EndShape(r);
  const auto s = Styles({[x, y](SwfBytes& b) { BitmapFill(b, 0x42, 2, Scaled(73, 73, x + 10, y + 10)); },
                         [x, y](SwfBytes& b) { BitmapFill(b, 0x40, 2, Scaled(73, 73, x + 10, y + 10)); }},
                        {});
  SwfBytes definitions = SwfBytes().Tag(20, bitmap, true);
  return definitions.Append(ShapeTag(22, x, x + (smoothedToo ? 4000 : 2000), y, y + 2000, s, r, id));
}

// A movie of the given version of HalfPixelTileShape alone.
std::vector<std::uint8_t> HalfPixelTiles(std::uint8_t version) {
  return LoneMovie(HalfPixelTileShape(1, 0, 0), 0, 4000, 0, 2000, version);
}

// A move alone: the style change of a morph's end edges.
SwfBytes& MoveTo(SwfBytes& b, int x, int y) {
  return StyleChangeRecord(b, StyleChangeFields{.moveBits = 16, .moveDeltaX = x, .moveDeltaY = y}, 4, 4);
}

// DefineMorphShape 1 over 0 to 4000 by 0 to 3000 twips at both ends: a solid
// fill from red to half-transparent green and a linear gradient whose stops and
// matrix move, on a box that becomes a round (straight edges paired with
// curves) and a small box that moves and turns, the first outlined by a line
// from 40 twips of dark blue to 200 of orange.
SwfBytes MorphTag() {
  SwfBytes styles;
  styles.U8(2);
  RGBA(RGBA(styles.U8(0x00), Rgba{220, 0, 0, 255}), Rgba{0, 160, 0, 128});
  styles.U8(0x10);
  MATRIX(styles, Scaled(0.03, 0.03, 3100, 900));
  MATRIX(styles, Scaled(0.02, 0.05, 2900, 2200, 0.03, -0.03));
  styles.U8(2);
  RGBA(RGBA(styles.U8(0), Rgba{255, 255, 0, 255}).U8(50), Rgba{0, 0, 255, 255});
  RGBA(RGBA(styles.U8(255), Rgba{0, 0, 0, 255}).U8(200), Rgba{255, 0, 255, 255});
  styles.U8(1);
  styles.U16(40).U16(200);
  RGBA(RGBA(styles, Rgba{0, 0, 120, 255}), Rgba{255, 140, 0, 255});
  SwfBytes start;
  ShapeIndexWidths(start, 4, 4);
  Box(start, 300, 300, 2000, 2000, 1, 1);
  Box(start, 2600, 400, 1000, 1000, 2, 0, false);
  EndShape(start);
  SwfBytes end;
  ShapeIndexWidths(end, 4, 4);
  MoveTo(end, 2300, 1300);  // a round of radius 1000 about (1300, 1300)
  CurvedEdgeRecord(end, 16, 0, 1000, -1000, 0);
  CurvedEdgeRecord(end, 16, -1000, 0, 0, -1000);
  CurvedEdgeRecord(end, 16, 0, -1000, 1000, 0);
  CurvedEdgeRecord(end, 16, 1000, 0, 0, 1000);
  MoveTo(end, 2800, 1700);
  GeneralEdgeRecord(end, 16, 900, 300);
  GeneralEdgeRecord(end, 16, -300, 900);
  GeneralEdgeRecord(end, 16, -900, -300);
  GeneralEdgeRecord(end, 16, 300, -900);
  EndShape(end);
  SwfBytes body;
  body.U16(1).Rect(16, 0, 4000, 0, 3000).Rect(16, 0, 4000, 0, 3000);
  body.U32(static_cast<std::uint32_t>(styles.size() + start.size()));
  body.Append(styles).Append(start).Append(end);
  return SwfBytes().Tag(46, body, true);
}

// Button 1: shape 5 (six lines 10 twips wide, on half pixels once doubled)
// placed doubled, once in sprite 4 and once by itself.
std::vector<std::uint8_t> ThinLinesButton() {
  SwfBytes r;
  for (int y = 45; y < 600; y += 100) {
    StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 50, .moveDeltaY = y, .lineStyle = 1}, 4, 4);
    HorizontalEdgeRecord(r, 16, 900);
  }
  EndShape(r);
  const auto s = Styles({}, {[](SwfBytes& b) { LINESTYLE(b, 10, Rgba{0, 0, 0, 255}); }});
  SwfBytes definitions = ShapeTag(32, 0, 1000, 0, 600, s, r, 5);
  SwfBytes sprite;
  sprite.U16(4).U16(1);
  sprite.Tag(26, SwfBytes().U8(0x06).U16(1).U16(5).U8(0)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  definitions.Tag(39, sprite, true);
  definitions.Append(DefineButton2Tag(
      1, {{.states = 0x01 | 0x08, .characterId = 4, .depth = 1, .matrix = Scaled(2, 2, 1000, 1000)},
          {.states = 0x01, .characterId = 5, .depth = 2, .matrix = Scaled(2, 2, 1000, 2400)}}));
  return LoneMovie(definitions, 1000, 3000, 1000, 3600);
}

const std::vector<RenderCase>& Cases() {
  static const std::vector<RenderCase> cases = {
      {"SolidFillsWithAlphaAndAHole", {},
       [] {
         SwfBytes r;
         Box(r, 200, 200, 3600, 2600, 1, 0);
         Round(r, 2000, 1500, 900, 1, 2, 0);  // a disc of fill 2 cut out of fill 1
         Round(r, 3000, 2200, 700, 0, 3, 0);  // half transparent, over both
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { RGBA(b.U8(0), Rgba{200, 30, 30, 255}); },
                                [](SwfBytes& b) { RGBA(b.U8(0), Rgba{30, 30, 200, 255}); },
                                [](SwfBytes& b) { RGBA(b.U8(0), Rgba{30, 160, 30, 128}); }},
                               {});
         return LoneMovie(ShapeTag(32, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      {"LinearGradientOfRgbStops", {},
       [] {
         SwfBytes r;
         Box(r, 100, 100, 3800, 1800, 1, 0);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) {
                                 GradientFill(b, 0x10, Scaled(0.1, 0.1, 2000, 1000, 0.05, -0.05), 0, 0,
                                              {{0, Rgba{255, 0, 0}}, {128, Rgba{255, 255, 0}}, {255, Rgba{0, 0, 255}}},
                                              0, true);
                               }},
                               {});
         return LoneMovie(ShapeTag(22, 0, 4000, 0, 2000, s, r), 0, 4000, 0, 2000);
       },
       "m_shape1.svg"},
      {"RadialGradientReflectedWithAlpha", {"-x"},
       [] {
         SwfBytes r;
         Box(r, 0, 0, 4000, 3000, 1, 0);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) {
                                 GradientFill(b, 0x12, Scaled(0.05, 0.04, 1800, 1400), 1, 0,
                                              {{0, Rgba{255, 255, 255, 255}}, {255, Rgba{0, 80, 0, 100}}});
                               }},
                               {});
         return LoneMovie(ShapeTag(32, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      {"FocalGradientPadded", {"-x"},
       [] {
         SwfBytes r;
         Box(r, 0, 0, 4000, 3000, 1, 0);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) {
                                 GradientFill(b, 0x13, Scaled(0.08, 0.06, 2000, 1500), 0, 0,
                                              {{0, Rgba{255, 200, 0}}, {200, Rgba{120, 0, 160}}, {255, Rgba{0, 0, 0}}},
                                              static_cast<std::int16_t>(-0.6 * 256));
                               }},
                               {});
         return LoneMovie(ShapeTag(83, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      {"LineStylesOfEveryWidth", {},
       [] {
         SwfBytes r;
         Box(r, 400, 400, 3200, 2200, 1, 1);
         Round(r, 2000, 1500, 700, 0, 0, 2);
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 600, .moveDeltaY = 2800, .lineStyle = 3}, 4, 4);
         GeneralEdgeRecord(r, 16, 2800, -200);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { RGB(b.U8(0), Rgba{240, 240, 160}); }},
                               {[](SwfBytes& b) { LINESTYLE(b, 200, Rgba{0, 0, 128}, true); },
                                [](SwfBytes& b) { LINESTYLE(b, 60, Rgba{200, 0, 0}, true); },
                                [](SwfBytes& b) { LINESTYLE(b, 0, Rgba{0, 0, 0}, true); }});
         return LoneMovie(ShapeTag(2, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      {"LineStyle2CapsJoinsAndFills", {"-x"},
       [] {
         SwfBytes r;
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 500, .moveDeltaY = 2400, .lineStyle = 1}, 4, 4);
         GeneralEdgeRecord(r, 16, 600, -1800);
         GeneralEdgeRecord(r, 16, 600, 1800);
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 2200, .moveDeltaY = 2400, .lineStyle = 2}, 4, 4);
         GeneralEdgeRecord(r, 16, 600, -1800);
         GeneralEdgeRecord(r, 16, 600, 1800);
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 400, .moveDeltaY = 2750, .lineStyle = 3}, 4, 4);
         HorizontalEdgeRecord(r, 16, 3200);
         EndShape(r);
         const auto s = Styles(
             {},
             {[](SwfBytes& b) {
                RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 240, .startCapStyle = 2, .joinStyle = 2, .endCapStyle = 2,
                                                    .miterLimitFactor = 3 * 256}),
                     Rgba{0, 100, 200, 255});
              },
              [](SwfBytes& b) {
                RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 240, .startCapStyle = 1, .joinStyle = 1, .endCapStyle = 1}),
                     Rgba{200, 0, 100, 255});
              },
              [](SwfBytes& b) {
                LINESTYLE2(b, LineStyle2Fields{.width = 300, .hasFill = true});
                GradientFill(b, 0x10, Scaled(0.2, 0.2, 2000, 0), 0, 0, {{0, Rgba{0, 0, 0}}, {255, Rgba{0, 255, 0}}});
              }});
         return LoneMovie(ShapeTag(83, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      // A miter limit factor is unsigned 8.8: 200 keeps the sharp joins of three
      // Vs mitered (the miter six times the half width).
      {"LineStyle2MiterLimitPast128", {"-x"},
       [] {
         SwfBytes r;
         for (const int x : {400, 1600, 2800}) {
           StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = x, .moveDeltaY = 400, .lineStyle = 1}, 4, 4);
           GeneralEdgeRecord(r, 16, 338, 2000);
           GeneralEdgeRecord(r, 16, 338, -2000);
         }
         EndShape(r);
         const auto s = Styles({}, {[](SwfBytes& b) {
                                  RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 200, .joinStyle = 2,
                                                                      .miterLimitFactor = 200 * 256}),
                                       Rgba{0, 100, 200, 255});
                                }});
         return LoneMovie(ShapeTag(83, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      // The player draws a LINESTYLE2's start cap at both ends, whatever its end
      // cap, and joins a line that ends where it began.
      {"LineStyle2EndCapsAndClosedLines", {"-x"},
       [] {
         SwfBytes r;
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 400, .moveDeltaY = 400, .lineStyle = 1}, 4, 4);
         HorizontalEdgeRecord(r, 16, 1200);
         VerticalEdgeRecord(r, 16, 600);
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 400, .moveDeltaY = 1400, .lineStyle = 2}, 4, 4);
         GeneralEdgeRecord(r, 16, 1200, 300);
         CurvedEdgeRecord(r, 16, 300, 0, 300, -600);
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 400, .moveDeltaY = 2500, .lineStyle = 3}, 4, 4);
         CurvedEdgeRecord(r, 16, 800, 0, 400, -400);
         Box(r, 2600, 400, 1000, 800, 0, 4, false);
         Box(r, 2600, 1800, 1000, 800, 0, 5, false);
         EndShape(r);
         const auto line = [](int start, int join, int end, Rgba colour) {
           return [=](SwfBytes& b) {
             RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 300, .startCapStyle = start, .joinStyle = join,
                                                 .endCapStyle = end}),
                  colour);
           };
         };
         const auto s = Styles({}, {line(0, 0, 1, Rgba{200, 0, 0, 255}), line(1, 1, 2, Rgba{0, 0, 200, 255}),
                                    line(2, 1, 0, Rgba{0, 150, 0, 128}), line(1, 1, 1, Rgba{0, 0, 0, 255}),
                                    line(2, 0, 2, Rgba{120, 0, 120, 255})});
         return LoneMovie(ShapeTag(83, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      // A tick 7 pixels wide outlined a pixel wide in round caps and joins, its
      // line ending at its start after a short edge: closed, as the player draws
      // it (the browser draws the two round caps there darker than the join).
      {"AThinRoundLineEndingAtItsStart", {"-x"},
       [] {
         SwfBytes r;
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 142, .moveDeltaY = 47, .fillStyle0 = 1,
                                                .lineStyle = 1},
                           4, 4);
         VerticalEdgeRecord(r, 16, -35);
         CurvedEdgeRecord(r, 16, 0, -12, -12, 0);
         CurvedEdgeRecord(r, 16, -3, 0, -6, 5);
         for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{-69, 74}, {-32, -36}, {-8, -4}}) {
           GeneralEdgeRecord(r, 16, dx, dy);
         }
         CurvedEdgeRecord(r, 16, -11, 0, 0, 11);
         for (const auto& [dx, dy] :
              std::vector<std::pair<int, int>>{{-1, 38}, {3, 7}, {42, 43}, {1, 0}, {4, 1}, {8, -4}, {80, -80}, {4, -8}}) {
           GeneralEdgeRecord(r, 16, dx, dy);
         }
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { RGBA(b.U8(0), Rgba{47, 172, 47, 255}); }},
                               {[](SwfBytes& b) { RGBA(LINESTYLE2(b, LineStyle2Fields{.width = 5}), Rgba{26, 94, 26, 255}); }});
         return LoneMovie(ShapeTag(83, -2, 144, -2, 141, s, r), -2, 144, -2, 141);
       },
       "m_shape1.svg"},
      {"TwoFillsSharingEdgesAndNewStyles", {},
       [] {
         SwfBytes r;
         // Left and right halves drawn as an editor writes them: each outer edge
         // with one fill, the shared middle edge with both (going down, fill 1 on
         // its right is the left half: y runs down).
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 2000, .moveDeltaY = 200, .fillStyle0 = 2, .fillStyle1 = 1}, 4, 4);
         VerticalEdgeRecord(r, 16, 2600);
         StyleChangeRecord(r, StyleChangeFields{.fillStyle0 = 0, .fillStyle1 = 1}, 4, 4);
         HorizontalEdgeRecord(r, 16, -1800);
         VerticalEdgeRecord(r, 16, -2600);
         HorizontalEdgeRecord(r, 16, 1800);
         StyleChangeRecord(r, StyleChangeFields{.fillStyle1 = 2}, 4, 4);
         CurvedEdgeRecord(r, 16, 1800, 0, 0, 1300);
         CurvedEdgeRecord(r, 16, 0, 1300, -1800, 0);
         // New styles: a layer above with its own first fill.
         StyleChangeRecord(r, StyleChangeFields{.newStyles = true}, 4, 4);
         r.Align();
         r.Append(Styles({[](SwfBytes& b) { RGBA(b.U8(0), Rgba{250, 250, 0, 200}); }}, {}));
         Box(r, 1200, 1000, 1600, 1000, 1, 0);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { RGBA(b.U8(0), Rgba{0, 150, 150, 255}); },
                                [](SwfBytes& b) { RGBA(b.U8(0), Rgba{150, 0, 150, 255}); }},
                               {});
         return LoneMovie(ShapeTag(32, 0, 4000, 0, 3000, s, r), 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      {"BitmapFillsRepeatedAndClipped", {"-x"},
       [] {
         // A 4 x 4 lossless bitmap of four coloured quarters (format 5: ARGB).
         SwfBytes pixels;
         for (int y = 0; y < 4; ++y) {
           for (int x = 0; x < 4; ++x) {
             const bool right = x >= 2, low = y >= 2;
             pixels.U8(255).U8(right ? 255 : 0).U8(low ? 255 : 0).U8(right == low ? 255 : 0);
           }
         }
         SwfBytes bitmap = SwfBytes().U16(2).Append(BitmapData(5, 4, 4, pixels));
         SwfBytes r;
         Box(r, 0, 0, 2000, 3000, 1, 0);
         Box(r, 2000, 0, 2000, 3000, 2, 0, false);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { BitmapFill(b, 0x42, 2, Scaled(100, 100, 0, 0)); },
                                [](SwfBytes& b) { BitmapFill(b, 0x43, 2, Scaled(300, 300, 2200, 400)); }},
                               {});
         SwfBytes definitions = SwfBytes().Tag(20, bitmap, true);
         definitions.Append(ShapeTag(22, 0, 4000, 0, 3000, s, r));
         return LoneMovie(definitions, 0, 4000, 0, 3000);
       },
       "m_shape1.svg"},
      // A JPEG shown once, unsmoothed, turned and sheared, its outline its own
      // edges, 18 by 18 pixels: the player gives a pixel whose centre lies off
      // the bitmap nothing and smooths only the outline's edges.
      {"ClippedJpegFillWhoseOutlineIsItsEdges", {"-x"},
       [] {
         SwfBytes bitmap = SwfBytes().U16(2).Append(SolidJpeg(9, 7, 150, 40, 20));
         SwfBytes r;
         StyleChangeRecord(r, StyleChangeFields{.moveBits = 16, .moveDeltaX = 600, .moveDeltaY = 900, .fillStyle1 = 1}, 4, 4);
         GeneralEdgeRecord(r, 16, 237, -195);
         GeneralEdgeRecord(r, 16, 125, 168);
         GeneralEdgeRecord(r, 16, -237, 196);
         GeneralEdgeRecord(r, 16, -125, -169);
         EndShape(r);
         const auto s =
             Styles({[](SwfBytes& b) { BitmapFill(b, 0x43, 2, Scaled(26.3, 24.1, 600, 900, -21.7, 17.9)); }}, {});
         SwfBytes definitions = SwfBytes().Tag(21, bitmap, true);
         definitions.Append(ShapeTag(22, 600, 962, 705, 1069, s, r));
         return LoneMovie(definitions, 600, 962, 705, 1069);
       },
       "m_shape1.svg"},
      // Repeated bitmaps at a half-pixel origin and 3.65 screen pixels a
      // bitmap pixel: whole pixels where unsmoothed, and where a movie before
      // version 8 asks for smoothing; smoothed once where a later one asks.
      {"BitmapFillsTiledAtAHalfPixel", {"-x"}, [] { return HalfPixelTiles(8); }, "m_shape1.svg"},
      {"BitmapFillsTiledAtAHalfPixelBeforeVersion8", {"-x"}, [] { return HalfPixelTiles(7); }, "m_shape1.svg"},
      // The unsmoothed tiles as the up state of a button, whose picture places
      // the shape's drawing through a <use> (where a browser draws no HTML box).
      {"BitmapFillsTiledInAButtonsUpState", {"-x"},
       [] {
         SwfBytes definitions = HalfPixelTileShape(3, 1000, 1000, false);
         definitions.Append(DefineButton2Tag(1, {{.states = 0x01 | 0x08, .characterId = 3, .depth = 1}}));
         return LoneMovie(definitions, 1000, 3000, 1000, 3000);
       },
       "m_button1.svg"},
      {"BitmapFillsOfTilesUnderAPixel", {"-x"},
       [] {
         // Repeated bitmaps whose tiles are far under a pixel: a 1 x 1 blue one
         // at a twip a bitmap pixel (the identity matrix), and a 2 x 2 orange
         // one at 4 twips a pixel (a tile of 0.4 pixels), both filling their box.
         SwfBytes blue = SwfBytes().U16(2).Append(BitmapData(5, 1, 1, SwfBytes().U8(255).U8(0).U8(31).U8(254)));
         SwfBytes orangePixels;
         for (int i = 0; i < 4; ++i) orangePixels.U8(255).U8(250).U8(140).U8(0);
         SwfBytes orange = SwfBytes().U16(3).Append(BitmapData(5, 2, 2, orangePixels));
         SwfBytes r;
         Box(r, 0, 0, 2000, 2000, 1, 0);
         Box(r, 2000, 0, 2000, 2000, 2, 0, false);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { BitmapFill(b, 0x40, 2, MatrixFields{}); },
                                [](SwfBytes& b) { BitmapFill(b, 0x40, 3, Scaled(4, 4, 0, 0)); }},
                               {});
         SwfBytes definitions = SwfBytes().Tag(20, blue, true).Tag(20, orange, true);
         definitions.Append(ShapeTag(22, 0, 4000, 0, 2000, s, r));
         return LoneMovie(definitions, 0, 4000, 0, 2000);
       },
       "m_shape1.svg"},
      {"BitmapFillSmoothedAndShrunk", {"-x"},
       [] {
         // A 60 x 30 lossless bitmap of fine detail (grey levels that change at
         // every pixel) shown once, smoothed, at 8 twips a bitmap pixel (0.4
         // pixels): the player samples the whole bitmap between its nearest
         // pixels, where a browser's image would be drawn from a halved copy.
         SwfBytes pixels;
         for (int y = 0; y < 30; ++y) {
           for (int x = 0; x < 60; ++x) {
             const auto v = static_cast<std::uint8_t>((x * 7 + y * 13) % 5 * 60);
             pixels.U8(255).U8(v).U8(static_cast<std::uint8_t>(255 - v)).U8(v);
           }
         }
         SwfBytes bitmap = SwfBytes().U16(2).Append(BitmapData(5, 60, 30, pixels));
         SwfBytes r;
         Box(r, 0, 0, 480, 240, 1, 0);
         EndShape(r);
         const auto s = Styles({[](SwfBytes& b) { BitmapFill(b, 0x41, 2, Scaled(8, 8, 0, 0)); }}, {});
         SwfBytes definitions = SwfBytes().Tag(20, bitmap, true);
         definitions.Append(ShapeTag(22, 0, 480, 0, 240, s, r));
         return LoneMovie(definitions, 0, 480, 0, 240);
       },
       "m_shape1.svg"},
      {"DefineFont2TextInTwoColours", {},
       [] {
         // Glyphs 1024 units high drawn 900 twips high, two records on two lines.
         SwfBytes definitions = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2)}, {'i', 'o', 'c'},
                                               FontLayoutFields{900, 200, 0, {500, 720, 700}});
         const std::vector<SwfBytes> records = {
             TextRecord(TextStyle{.fontId = 2, .textColor = {200, 0, 0}, .xOffset = 200, .yOffset = 1000, .textHeight = 900},
                        2, 12, {{0, 450}, {1, 650}, {2, 630}, {1, 650}}),
             TextRecord(TextStyle{.fontId = {}, .textColor = {0, 0, 180}, .xOffset = 400, .yOffset = 2100}, 2, 12,
                        {{2, 630}, {2, 630}, {0, 450}}),
         };
         definitions.Append(DefineTextTag(11, 1, 0, 4000, 0, 2400, Scaled(1, 1, 100, 0), 2, 12, records));
         return LoneMovie(definitions, 0, 4000, 0, 2400);
       },
       "m_text1.svg"},
      {"DefineFont3TextScaledAndTranslucent", {"-x"},
       [] {
         // DefineFont3's em is 20480 units; the text's matrix doubles its width.
         SwfBytes definitions = DefineFont2Tag(75, 2, "Boxes3", {GlyphShape(1, 20), GlyphShape(2, 20)}, {'o', 'c'},
                                               FontLayoutFields{18000, 4000, 0, {14400, 14000}});
         const std::vector<SwfBytes> records = {
             TextRecord(TextStyle{.fontId = 2, .textColor = {0, 120, 0, 160}, .xOffset = 100, .yOffset = 1200,
                                  .textHeight = 1000},
                        2, 12, {{0, 760}, {1, 740}}),
         };
         definitions.Append(DefineTextTag(33, 1, 0, 4000, 0, 1600, Scaled(2, 1, 0, 0), 2, 12, records));
         return LoneMovie(definitions, 0, 4000, 0, 1600);
       },
       "m_text1.svg"},
      {"MorphAtItsStart", {"-x"}, [] { return LoneMovie(MorphTag(), 0, 4000, 0, 3000, 8, 0); }, "m_morph1.svg"},
      {"MorphAtItsEnd", {"-x"}, [] { return LoneMovie(MorphTag(), 0, 4000, 0, 3000, 8, 65535); },
       "m_morph1_end.svg"},
      // The animation goes there and back: a quarter of its cycle is half way.
      {"MorphAnimatedHalfWay", {"-x"}, [] { return LoneMovie(MorphTag(), 0, 4000, 0, 3000, 8, 32768); },
       "m_morph1_anim.svg", 0.25},
      {"EditTextOfHtmlParagraphsWithABorder", {"-x"},
       [] {
         SwfBytes definitions = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2), GlyphShape(3)},
                                               {'i', 'o', 'c', ' '}, FontLayoutFields{900, 250, 0, {500, 720, 700, 300}});
         definitions.Append(DefineEditTextTag(
             1, 0, 4000, 0, 2400, 0x20, 0x08 | 0x02 | 0x01, 2, 600, Rgba{0, 0, 0, 255}, EditTextLayout(0, 100, 0, 0, 60),
             "<p align=\"center\"><font color=\"#c00000\">io c</font></p><p>ci<font size=\"40\">oo</font>i</p>"));
         return LoneMovie(definitions, 0, 4000, 0, 2400);
       },
       "m_edittext1.svg"},
      {"EditTextWrappedWithMarginAndIndent", {},
       [] {
         SwfBytes definitions = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2), GlyphShape(3)},
                                               {'i', 'o', 'c', ' '}, FontLayoutFields{900, 250, 0, {500, 720, 700, 300}});
         definitions.Append(DefineEditTextTag(1, 0, 3000, 0, 2000, 0x40 | 0x20, 0x01, 2, 500, Rgba{0, 90, 0, 255},
                                              EditTextLayout(0, 200, 100, 300, 0), "ioc coi ooo ici cc oi"));
         return LoneMovie(definitions, 0, 3000, 0, 2000);
       },
       "m_edittext1.svg"},
      {"EditTextKernedAndInTheBoldFontOfItsFace", {},
       [] {
         // The regular font has kerning pairs; <b> takes the movie's bold font
         // of the same name, whose glyphs differ.
         SwfBytes definitions = DefineFont2Tag(
             48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2), GlyphShape(3)}, {'i', 'o', 'c', ' '},
             FontLayoutFields{900, 250, 0, {500, 720, 700, 300}}, 0,
             {{'o', 'c', -300}, {'c', 'i', -250}, {'i', 'o', 200}});
         definitions.Append(DefineFont2Tag(48, 3, "Boxes", {GlyphShape(1), GlyphShape(2), GlyphShape(0), GlyphShape(3)},
                                           {'i', 'o', 'c', ' '}, FontLayoutFields{900, 250, 0, {760, 740, 520, 300}},
                                           0x01));
         definitions.Append(DefineEditTextTag(1, 0, 4000, 0, 1400, 0, 0x02 | 0x01, 2, 600, Rgba{0, 0, 0, 255},
                                              EditTextLayout(0, 0, 0, 0, 0),
                                              "<p><font kerning=\"1\">ocioci <b>ioc</b></font> oci</p>"));
         return LoneMovie(definitions, 0, 4000, 0, 1400);
       },
       "m_edittext1.svg"},
      {"EditTextOfTextFormatJustifiedAndTabbed", {"-x"},
       [] {
         SwfBytes definitions = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2), GlyphShape(3)},
                                               {'i', 'o', 'c', ' '}, FontLayoutFields{900, 250, 0, {500, 720, 700, 300}});
         // Margins, indents and leading in pixels; a justified paragraph wraps,
         // its last line stays at the left; tabs go to the tab stops.
         definitions.Append(DefineEditTextTag(
             1, 0, 4000, 0, 3200, 0x40 | 0x20, 0x02 | 0x01, 2, 400, Rgba{0, 0, 160, 255}, EditTextLayout(0, 0, 0, 0, 0),
             "<textformat leftmargin=\"10\" rightmargin=\"20\" indent=\"15\" blockindent=\"6\" leading=\"8\">"
             "<p align=\"justify\">io c oi ci oc ooo ic io ci co oi</p></textformat>"
             "<textformat tabstops=\"30,100\"><p>i\to\tc\ti</p></textformat>"));
         return LoneMovie(definitions, 0, 4000, 0, 3200);
       },
       "m_edittext1.svg"},
      // The player shows an idle button's up state: a red box, and over it sprite 4
      // at its frame 1 (a green box, multiplied and half transparent; its frame 2
      // shows a blue box), where the over state is a blue box alone. (The button
      // lies off the stage's origin, where the player's pointer stands.)
      {"AButtonInItsUpStateWithASpriteAtItsFirstFrame", {"-x"},
       [] {
         const auto solid = [](Rgba c) { return Styles({[c](SwfBytes& b) { RGBA(b.U8(0), c); }}, {}); };
         SwfBytes big;
         Box(big, 1000, 1000, 2000, 1500, 1, 0);
         EndShape(big);
         SwfBytes small;
         Box(small, 0, 0, 1000, 600, 1, 0);
         EndShape(small);
         SwfBytes definitions = ShapeTag(32, 1000, 3000, 1000, 2500, solid(Rgba{210, 30, 30, 255}), big, 2);
         definitions.Append(ShapeTag(32, 1000, 3000, 1000, 2500, solid(Rgba{30, 30, 210, 255}), big, 3));
         definitions.Append(ShapeTag(32, 0, 1000, 0, 600, solid(Rgba{40, 220, 40, 255}), small, 5));
         SwfBytes sprite;
         sprite.U16(4).U16(2);
         sprite.Tag(26, SwfBytes().U8(0x06).U16(1).U16(5).U8(0)).Tag(1, SwfBytes());
         sprite.Tag(26, SwfBytes().U8(0x03).U16(1).U16(3)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
         definitions.Tag(39, sprite, true);
         definitions.Append(DefineButton2Tag(
             1, {{.states = 0x01 | 0x08, .characterId = 2, .depth = 1},
                 {.states = 0x01, .characterId = 4, .depth = 2, .matrix = Scaled(1.2, 1, 1400, 1300),
                  .mult = {256, 256, 256, 180}, .blendMode = 3},
                 {.states = 0x02 | 0x04, .characterId = 3, .depth = 1}}));
         return LoneMovie(definitions, 1000, 3000, 1000, 2500);
       },
       "m_button1.svg"},
      // Lines half a pixel wide in a shape that a button scales twice, in sprite 4
      // and by itself: the player draws them one pixel wide on the stage, not
      // its pixel widened in the shape's space and then scaled to two.
      {"AButtonScalingThinLines", {"-x"}, [] { return ThinLinesButton(); }, "m_button1.svg"},
      {"AButtonScalingThinLinesWithFrames", {"-x", "--frames=1"}, [] { return ThinLinesButton(); }, "m_button1.svg"},
      {"EditTextOfAVersion7MovieRightAlignedInAFractionalBorder", {},
       [] {
         SwfBytes definitions = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1), GlyphShape(2), GlyphShape(3)},
                                               {'i', 'o', 'c', ' '}, FontLayoutFields{900, 250, 0, {500, 720, 700, 300}});
         // 199.8 by 58.8 pixels: the far lines in the pixels the bounds end in.
         // The colour's alpha is not drawn; before version 8 the blank a line
         // is wrapped at counts in its width.
         definitions.Append(DefineEditTextTag(1, 0, 3996, 0, 1176, 0x40 | 0x20, 0x08 | 0x01, 2, 400,
                                              Rgba{0, 0, 160, 100}, EditTextLayout(1, 0, 0, 0, 0),
                                              "io coi ooo ici cc oi io ci"));
         return LoneMovie(definitions, 0, 3996, 0, 1176, 7);
       },
       "m_edittext1.svg"},
  };
  return cases;
}

class SvgRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(SvgRender, DrawnAsThePlayerDrawsIt) {
  const std::string missing = MissingRenderTools(kRenderScript);
  if (!missing.empty()) GTEST_SKIP() << "the render check needs a browser and its player: " << missing;
  const RenderCase& c = GetParam();
  TempDir dir;
  WriteFile(dir.File("m.swf"), c.movie());
  std::vector<std::string> args = c.options;
  args.insert(args.begin(), "-s");
  args.push_back("m.swf");
  const BinaryResult run = RunBinary(CORVANTA_BINARY, dir.path(), args, "", true);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string svg = dir.File(c.picture);
  if (c.stoppedAt >= 0) {
    const std::string stopped = dir.File("stopped.svg");
    const std::string text = Stopped(ReadFile(svg), 4, c.stoppedAt);
    WriteFile(stopped, std::vector<std::uint8_t>(text.begin(), text.end()));
    svg = stopped;
  }
  const PictureComparison compared = ComparePictures(kRenderScript, dir, "m.swf", svg, 0, c.name);
  ASSERT_EQ(compared.failure, "");
  EXPECT_GE(compared.far, 0) << compared.diffOut;
  EXPECT_LE(compared.far, 0.01) << compared.diffOut;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SvgRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RenderCase>& param) { return param.param.name; });

// The README shows doc/shape-example.svg and its text: both are what the build
// draws for the case of two fills and a layer of new styles (no browser needed).
TEST(SvgPictures, TheReadmeExampleIsWhatTheBuildDraws) {
  const auto found = std::find_if(Cases().begin(), Cases().end(), [](const RenderCase& c) {
    return std::string(c.name) == "TwoFillsSharingEdgesAndNewStyles";
  });
  ASSERT_NE(found, Cases().end());
  TempDir dir;
  WriteFile(dir.File("m.swf"), found->movie());
  const BinaryResult run = RunBinary(CORVANTA_BINARY, dir.path(), {"-s", "m.swf"}, "", true);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string drawn = ReadFile(dir.File(found->picture));
  const std::string source = CORVANTA_SOURCE_DIR;
  EXPECT_EQ(ReadFile(source + "/doc/shape-example.svg"), drawn)
      << "doc/shape-example.svg is not what the build draws: copy " << dir.File(found->picture);
  const std::string readme = ReadFile(source + "/README.md");
  EXPECT_NE(readme.find("](doc/shape-example.svg)"), std::string::npos) << "README does not show the picture";
  EXPECT_NE(readme.find("```xml\n" + drawn + "```"), std::string::npos) << "README's copy of the SVG text differs";
}

}  // namespace
}  // namespace corvanta::test
