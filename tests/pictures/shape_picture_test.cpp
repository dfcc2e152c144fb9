// The shape picture: fills joined into closed outlines from the edges' two sides,
// strokes in their order, styles by layer, paints and their number forms.
#include "pictures/shape_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

PictureFill Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  PictureFill fill;
  fill.kind = PictureFillKind::kSolid;
  fill.colour = PictureColour{r, g, b, a};
  return fill;
}

std::string Elements(const ShapePicture& picture) {
  SvgText svg;
  WriteShapeElements(svg, picture, nullptr, nullptr, "");
  return svg.text;
}

// A 100-twip square from (0, 0), drawn clockwise on screen (y down).
void Square(ShapePicture& p, std::int32_t x, std::int32_t y) {
  MovePictureTo(p, x, y);
  PictureLineBy(p, 100, 0);
  PictureLineBy(p, 0, 100);
  PictureLineBy(p, -100, 0);
  PictureLineBy(p, 0, -100);
}

TEST(ShapePicture, FillSidesGiveOutlinesWithTheFillOnTheRight) {
  ShapePicture p;
  BeginShapePicture(p, 0, 200, 0, 100);
  AddPictureFill(p, Solid(255, 0, 0));
  AddPictureFill(p, Solid(0, 0, 255, 128));
  // Square one: fill 1 on the right. Square two beside it drawn the same way with
  // fill 2 on the left: its outline is the square reversed.
  SetPictureFill1(p, 1);
  Square(p, 0, 0);
  SetPictureFill1(p, 0);
  SetPictureFill0(p, 2);
  Square(p, 100, 0);
  EXPECT_EQ(Elements(p),
            "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/>\n"
            "<path fill=\"#0000ff\" fill-opacity=\"0.502\" fill-rule=\"evenodd\" "
            "d=\"M200 0L100 0L100 100L200 100L200 0Z\"/>\n");
}

TEST(ShapePicture, EdgesDrawnInAnyOrderJoinIntoClosedOutlines) {
  // Two fills sharing the middle edge, drawn as a player's editor writes them:
  // the outer edges first, each fill on one side, then the shared edge with both.
  ShapePicture p;
  BeginShapePicture(p, 0, 200, 0, 100);
  AddPictureFill(p, Solid(1, 1, 1));
  AddPictureFill(p, Solid(2, 2, 2));
  SetPictureFill1(p, 1);
  MovePictureTo(p, 0, 100);
  PictureLineBy(p, 0, -100);  // left side, upwards
  PictureLineBy(p, 100, 0);   // top of the left square
  SetPictureFill1(p, 2);
  PictureLineBy(p, 100, 0);   // top of the right square
  PictureLineBy(p, 0, 100);   // right side
  PictureLineBy(p, -100, 0);  // bottom of the right square
  SetPictureFill1(p, 1);
  PictureLineBy(p, -100, 0);  // bottom of the left square
  SetPictureFill0(p, 1);
  SetPictureFill1(p, 2);
  MovePictureTo(p, 100, 100);
  PictureLineBy(p, 0, -100);  // the shared edge, upwards: 1 on its left, 2 on its right
  EXPECT_EQ(Elements(p),
            "<path fill=\"#010101\" fill-rule=\"evenodd\" d=\"M0 100L0 0L100 0L100 100L0 100Z\"/>\n"
            "<path fill=\"#020202\" fill-rule=\"evenodd\" d=\"M100 0L200 0L200 100L100 100L100 0Z\"/>\n");
}

TEST(ShapePicture, AnEdgeWithItsFillOnTheWrongSideStillClosesTheOutline) {
  // The left side drawn downwards with fill 1 on its right, outside the square:
  // movies hold such edges, and a player fills the square all the same.
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100);
  AddPictureFill(p, Solid(7, 7, 7));
  SetPictureFill1(p, 1);
  MovePictureTo(p, 0, 0);
  PictureLineBy(p, 100, 0);
  PictureLineBy(p, 0, 100);
  PictureLineBy(p, -100, 0);
  MovePictureTo(p, 0, 0);
  PictureLineBy(p, 0, 100);
  EXPECT_EQ(Elements(p), "<path fill=\"#070707\" fill-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/>\n");
}

TEST(ShapePicture, SameFillOnBothSidesAndMissingStylesDrawNothing) {
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100);
  AddPictureFill(p, Solid(9, 9, 9));
  SetPictureFill0(p, 1);
  SetPictureFill1(p, 1);
  Square(p, 0, 0);
  SetPictureFill0(p, 0);
  SetPictureFill1(p, 7);  // past the array
  SetPictureLine(p, 3);   // no line styles
  Square(p, 0, 0);
  EXPECT_EQ(Elements(p), "");
}

TEST(ShapePicture, NewStylesStartALayerAboveWithItsOwnIndices) {
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100);
  AddPictureFill(p, Solid(255, 0, 0));
  AddPictureLine(p, PictureLine{});
  SetPictureFill1(p, 1);
  SetPictureLine(p, 1);
  Square(p, 0, 0);
  NewPictureStyles(p);
  PictureLine wide;
  wide.width = 60;
  wide.colour = PictureColour{0, 255, 0, 255};
  wide.cap = PictureCap::kSquare;
  wide.join = PictureJoin::kMiter;
  wide.miterLimit = 2.5;
  AddPictureFill(p, Solid(0, 0, 255));
  AddPictureLine(p, wide);
  SetPictureFill1(p, 1);
  SetPictureLine(p, 1);
  MovePictureTo(p, 10, 10);
  PictureCurveBy(p, 40, -10, 40, 10);
  PictureLineBy(p, -80, 0);
  // A stroke that leaves the pen: a new subpath.
  SetPictureFill1(p, 0);
  MovePictureTo(p, 0, 90);
  PictureLineBy(p, 100, 0);
  EXPECT_EQ(Elements(p),
            "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/>\n"
            "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"20\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/>\n"
            "<path fill=\"#0000ff\" fill-rule=\"evenodd\" d=\"M10 10Q50 0 90 10L10 10Z\"/>\n"
            "<path fill=\"none\" stroke=\"#00ff00\" stroke-width=\"60\" stroke-linecap=\"square\" "
            "stroke-linejoin=\"miter\" stroke-miterlimit=\"2.5\" d=\"M10 10Q50 0 90 10L10 10ZM0 90L100 90\"/>\n");
}

// A line that ends where it began is closed (joined there, not capped) unless
// its style says not to close it, whatever its caps and joins; a line that goes
// on through its start is joined there as drawn.
TEST(ShapePicture, LinesEndingAtTheirStartAreClosed) {
  struct Case {
    PictureCap cap;
    PictureJoin join;
    bool noClose;
    bool goesOn;  // the next edge goes on from the start, else after a move
    const char* data;
  };
  const Case cases[] = {
      {PictureCap::kNone, PictureJoin::kBevel, false, false, "M0 0L100 0L100 100L0 100L0 0ZM50 0L50 50"},
      {PictureCap::kSquare, PictureJoin::kRound, false, false, "M0 0L100 0L100 100L0 100L0 0ZM50 0L50 50"},
      {PictureCap::kRound, PictureJoin::kMiter, false, false, "M0 0L100 0L100 100L0 100L0 0ZM50 0L50 50"},
      {PictureCap::kRound, PictureJoin::kRound, false, false, "M0 0L100 0L100 100L0 100L0 0ZM50 0L50 50"},
      {PictureCap::kNone, PictureJoin::kBevel, true, false, "M0 0L100 0L100 100L0 100L0 0M50 0L50 50"},
      {PictureCap::kNone, PictureJoin::kBevel, false, true, "M0 0L100 0L100 100L0 100L0 0L0 50"},
  };
  for (const Case& c : cases) {
    ShapePicture p;
    BeginShapePicture(p, 0, 100, 0, 100);
    PictureLine line;
    line.cap = c.cap;
    line.join = c.join;
    line.miterLimit = 2;
    line.noClose = c.noClose;
    AddPictureLine(p, line);
    SetPictureLine(p, 1);
    Square(p, 0, 0);
    if (!c.goesOn) MovePictureTo(p, 50, 0);
    PictureLineBy(p, 0, 50);
    const std::string svg = Elements(p);
    const std::size_t d = svg.find(" d=\"");
    ASSERT_NE(d, std::string::npos) << svg;
    EXPECT_EQ(svg.substr(d + 4, svg.find('"', d + 4) - d - 4), c.data)
        << static_cast<int>(c.cap) << " " << static_cast<int>(c.join) << " " << c.noClose << " " << c.goesOn;
  }
}

TEST(ShapePicture, GradientsInTheGradientSquareWithTheirMatrix) {
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100);
  PictureFill g;
  g.kind = PictureFillKind::kFocal;
  g.matrix = PictureMatrix{0.5, 0.25, -0.25, 0.5, 50, 60};
  g.spread = 1;
  g.focal = -0.5;
  g.stopCount = 2;
  g.stops[0] = PictureStop{0, PictureColour{255, 0, 0, 255}};
  g.stops[1] = PictureStop{255, PictureColour{0, 0, 255, 0}};
  AddPictureFill(p, g);
  g.kind = PictureFillKind::kLinear;
  g.spread = 0;
  g.linearRgb = true;
  g.matrix = PictureMatrix{};
  AddPictureFill(p, g);
  SetPictureFill1(p, 1);
  Square(p, 0, 0);
  SetPictureFill1(p, 2);
  Square(p, 0, 0);
  const std::string text = Elements(p);
  EXPECT_NE(text.find("<defs><radialGradient id=\"f0_1\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"0\" "
                      "r=\"16384\" fx=\"-8192\" fy=\"0\" spreadMethod=\"reflect\" "
                      "gradientTransform=\"matrix(0.5 0.25 -0.25 0.5 50 60)\">"
                      "<stop offset=\"0\" stop-color=\"#ff0000\"/>"
                      "<stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0\"/></radialGradient></defs>\n"
                      "<path fill=\"url(#f0_1)\""),
            std::string::npos)
      << text;
  // Linear RGB: seven stops between the two, the middle one the linear mean
  // (half of full red in linear light is 188 in sRGB).
  EXPECT_NE(text.find("x1=\"-16384\" y1=\"0\" x2=\"16384\" y2=\"0\" gradientTransform=\"matrix(1 0 0 1 0 0)\">"
                      "<stop offset=\"0\" stop-color=\"#ff0000\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<stop offset=\"0.5\" stop-color=\"#bc00bc\" stop-opacity=\"0.5\"/>"), std::string::npos)
      << text;
}

TEST(ShapePicture, BitmapFillsAsPatternsOfThePictureFile) {
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100);
  PictureFill b;
  b.kind = PictureFillKind::kBitmap;
  b.bitmapId = 4;
  b.matrix = PictureMatrix{20, 0, 0, 20, 10, 0};
  b.repeat = false;
  b.smooth = false;
  AddPictureFill(p, b);
  b.bitmapId = 5;  // no such bitmap: nothing drawn
  AddPictureFill(p, b);
  SetPictureFill1(p, 1);
  Square(p, 0, 0);
  SetPictureFill1(p, 2);
  Square(p, 0, 0);
  SvgText svg;
  const BitmapLookup lookup = [](const void*, std::uint16_t id) {
    return id == 4 ? PictureBitmap{"movie_3.png", 8, 4} : PictureBitmap{};
  };
  WriteShapeElements(svg, p, lookup, nullptr, "c1_");
  EXPECT_EQ(svg.text,
            "<clipPath id=\"c1_f0_1\"><path clip-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/></clipPath>\n"
            "<g clip-path=\"url(#c1_f0_1)\"><image href=\"movie_3.png\" width=\"8\" height=\"4\" "
            "preserveAspectRatio=\"none\" image-rendering=\"pixelated\" transform=\"matrix(20 0 0 20 10 0)\"/></g>\n");
  // An opaque picture (JPEG), unsmoothed: widened by copies of its edge pixels
  // (two rings at 20 twips a pixel: 1.5 page pixels) and cut to its box by a
  // mask of no smoothing, inside the outlines' clip.
  const BitmapLookup jpeg = [](const void*, std::uint16_t id) {
    return id == 4 ? PictureBitmap{"movie_3.jpg", 8, 4, true} : PictureBitmap{};
  };
  svg.text.clear();
  WriteShapeElements(svg, p, jpeg, nullptr, "c1_");
  EXPECT_EQ(svg.text,
            "<clipPath id=\"c1_f0_1\"><path clip-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/></clipPath>\n"
            "<g clip-path=\"url(#c1_f0_1)\"><mask id=\"c1_f0_1b\" maskUnits=\"userSpaceOnUse\" x=\"-3\" y=\"-3\" "
            "width=\"14\" height=\"10\"><rect width=\"8\" height=\"4\" fill=\"#fff\" shape-rendering=\"crispEdges\"/>"
            "</mask><g transform=\"matrix(20 0 0 20 10 0)\" mask=\"url(#c1_f0_1b)\">"
            "<image href=\"movie_3.jpg\" x=\"-2\" y=\"-2\" width=\"12\" height=\"8\" preserveAspectRatio=\"none\" "
            "image-rendering=\"pixelated\"/>"
            "<image href=\"movie_3.jpg\" x=\"-1\" y=\"-1\" width=\"10\" height=\"6\" preserveAspectRatio=\"none\" "
            "image-rendering=\"pixelated\"/>"
            "<image href=\"movie_3.jpg\" width=\"8\" height=\"4\" preserveAspectRatio=\"none\" "
            "image-rendering=\"pixelated\"/></g></g>\n");
  // Repeating: the whole tiles over the outlines as a CSS background in the
  // bitmap's pixels (x -0.5 to 4.5, y 0 to 5), with a pattern of the bitmap's
  // size for viewers without HTML; the file name quoted as CSS.
  p.fills[0].repeat = true;
  const BitmapLookup quoted = [](const void*, std::uint16_t id) {
    return id == 4 ? PictureBitmap{"it's_3.png", 8, 4} : PictureBitmap{};
  };
  svg.text.clear();
  WriteShapeElements(svg, p, quoted, nullptr, "");
  EXPECT_EQ(svg.text,
            "<clipPath id=\"f0_1\"><path clip-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/></clipPath>\n"
            "<defs><pattern id=\"f0_1p\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"8\" height=\"4\" "
            "patternTransform=\"matrix(20 0 0 20 10 0)\"><image href=\"it's_3.png\" width=\"8\" height=\"4\" "
            "preserveAspectRatio=\"none\" image-rendering=\"pixelated\"/>\n</pattern></defs>\n"
            "<g clip-path=\"url(#f0_1)\"><switch><foreignObject requiredExtensions=\"http://www.w3.org/1999/xhtml\" "
            "x=\"-8\" y=\"0\" width=\"16\" height=\"8\" transform=\"matrix(20 0 0 20 10 0)\">"
            "<div xmlns=\"http://www.w3.org/1999/xhtml\" style=\"width:100%;height:100%;"
            "background-image:url('it\\'s_3.png');background-size:8px 4px;image-rendering:pixelated\"/></foreignObject>"
            "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"url(#f0_1p)\"/></switch></g>\n");
  // A matrix that maps onto a line has no tiles to count: a pattern alone.
  p.fills[0].smooth = true;
  p.fills[0].matrix = PictureMatrix{20, 0, 0, 0, 10, 0};
  svg.text.clear();
  WriteShapeElements(svg, p, lookup, nullptr, "");
  EXPECT_EQ(svg.text,
            "<defs><pattern id=\"f0_1\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"8\" height=\"4\" "
            "patternTransform=\"matrix(20 0 0 0 10 0)\"><image href=\"movie_3.png\" width=\"8\" height=\"4\" "
            "preserveAspectRatio=\"none\"/>\n</pattern></defs>\n"
            "<path fill=\"url(#f0_1)\" fill-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/>\n");
  // Nor has a bitmap shrunk to nearly nothing (a million tiles a side and more).
  p.fills[0].matrix = PictureMatrix{0.00001, 0, 0, 0.00001, 0, 0};
  svg.text.clear();
  WriteShapeElements(svg, p, lookup, nullptr, "");
  EXPECT_EQ(svg.text.find("foreignObject"), std::string::npos) << svg.text;
  EXPECT_NE(svg.text.find("<path fill=\"url(#f0_1)\""), std::string::npos) << svg.text;
  // A tile under a pixel (20 twips) either way is drawn as a pattern alone: the
  // browser draws no CSS background of a tile under half a pixel. The 8 x 4
  // bitmap's tile, by the matrix's scale along each of its sides.
  const struct {
    PictureMatrix matrix;
    bool background;
  } tiles[] = {
      {{5, 0, 0, 5, 0, 0}, true},        // 40 by 20 twips
      {{2.5, 0, 0, 5, 0, 0}, true},      // 20 by 20
      {{5, 0, 0, 4.9, 0, 0}, false},     // 40 by 19.6
      {{2.4, 0, 0, 10, 0, 0}, false},    // 19.2 by 40
      {{0, 5, -5, 0, 0, 0}, true},       // a quarter turn: 40 by 20
      {{3, 4, -4, 3, 0, 0}, true},       // turned: 40 by 20
      {{1.5, 2, -2, 1.5, 0, 0}, false},  // turned: 20 by 10
      {{1, 0, 0, 1, 0, 0}, false},       // a twip a bitmap pixel
  };
  for (const auto& tile : tiles) {
    p.fills[0].matrix = tile.matrix;
    svg.text.clear();
    WriteShapeElements(svg, p, lookup, nullptr, "");
    EXPECT_EQ(svg.text.find("foreignObject") != std::string::npos, tile.background)
        << tile.matrix.a << " " << tile.matrix.b << " " << tile.matrix.c << " " << tile.matrix.d << "\n"
        << svg.text;
    EXPECT_NE(svg.text.find("url(#f0_1"), std::string::npos) << svg.text;
  }
}

TEST(ShapePicture, ASmoothedBitmapShownSmallerIsTheImageOfAFilter) {
  const BitmapLookup lookup = [](const void*, std::uint16_t) { return PictureBitmap{"m_2.png", 8, 4}; };
  const auto drawn = [&lookup](const PictureMatrix& m, bool smooth) {
    ShapePicture p;
    BeginShapePicture(p, 0, 100, 0, 100);
    PictureFill b;
    b.kind = PictureFillKind::kBitmap;
    b.bitmapId = 2;
    b.matrix = m;
    b.repeat = false;
    b.smooth = smooth;
    AddPictureFill(p, b);
    SetPictureFill1(p, 1);
    Square(p, 0, 0);
    SvgText svg;
    WriteShapeElements(svg, p, lookup, nullptr, "");
    return svg.text;
  };
  // 8 twips a bitmap pixel across, 10 down: the picture in the filter's area.
  EXPECT_EQ(drawn(PictureMatrix{8, 0, 0, 10, 5, 6}, true),
            "<clipPath id=\"f0_1\"><path clip-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0Z\"/></clipPath>\n"
            "<g clip-path=\"url(#f0_1)\"><filter id=\"f0_1i\" filterUnits=\"userSpaceOnUse\" "
            "color-interpolation-filters=\"sRGB\" x=\"5\" y=\"6\" width=\"64\" height=\"40\"><feImage "
            "href=\"m_2.png\" x=\"5\" y=\"6\" width=\"64\" height=\"40\" preserveAspectRatio=\"none\"/></filter>"
            "<rect x=\"5\" y=\"6\" width=\"64\" height=\"40\" filter=\"url(#f0_1i)\"/></g>\n");
  // Otherwise an image placed by the matrix.
  const struct {
    PictureMatrix matrix;
    bool smooth;
    bool filter;
  } cases[] = {
      {{20, 0, 0, 19, 0, 0}, true, true},    // smaller down only
      {{20, 0, 0, 20, 0, 0}, true, false},   // a pixel a bitmap pixel
      {{40, 0, 0, 30, 0, 0}, true, false},   // larger
      {{8, 0, 0, 8, 0, 0}, false, false},    // unsmoothed: the nearest pixel
      {{0, 8, -8, 0, 0, 0}, true, false},    // turned
      {{-8, 0, 0, 8, 80, 0}, true, false},   // mirrored
  };
  for (const auto& c : cases) {
    const std::string svg = drawn(c.matrix, c.smooth);
    EXPECT_EQ(svg.find("<feImage") != std::string::npos, c.filter) << svg;
    EXPECT_EQ(svg.find("<image") != std::string::npos, !c.filter) << svg;
  }
}

TEST(ShapePicture, TheRootHasTheBoundsInTwipsAndPixels) {
  ShapePicture p;
  BeginShapePicture(p, -30, 400, 10, 5);  // inverted height: 0 high
  SvgText svg;
  WriteShapeSvg(svg, p, nullptr, nullptr);
  EXPECT_EQ(svg.text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"21.5\" "
            "height=\"0\" viewBox=\"-30 10 430 0\">\n</svg>\n");
}

// A picture whose edges stay in memory (a glyph, a morph's side) keeps the
// edges it joins and counts the rest.
TEST(ShapePicture, EdgesPastTheLimitAreCountedNotKept) {
  ShapePicture p;
  BeginShapePicture(p, 0, 100, 0, 100, PastJoinedEdges::kLeftOut);
  AddPictureLine(p, PictureLine{});
  SetPictureLine(p, 1);
  for (std::uint32_t i = 0; i < kJoinedPictureEdges + 3; ++i) PictureLineBy(p, 1, 0);
  EXPECT_EQ(p.edges.size(), kJoinedPictureEdges);
  EXPECT_EQ(p.edgesLeftOut, 3u);
  EXPECT_EQ(p.spill, nullptr);
  const std::string text = Elements(p);
  EXPECT_NE(text.find("<!-- 3 edges past the first 16384 are not drawn -->"), std::string::npos);
}

// Past the edges it joins in memory, a picture goes on in a temporary file: the
// memory holds none of its edges, and the file it makes draws every edge. Closed
// outlines drawn in order come out as the joined picture would give them, each
// style of each layer in its place; a run of edges that does not close is
// closed down to the bottom of the bounds and back.
TEST(ShapePicture, PastTheJoinedEdgesTheEdgesGoOnInAFile) {
  ShapePicture p;
  BeginShapePicture(p, 0, 20000, 0, 9000);
  AddPictureFill(p, Solid(255, 0, 0));
  PictureLine line;
  line.width = 40;
  line.colour = PictureColour{0, 0, 255, 255};
  AddPictureLine(p, line);
  SetPictureFill1(p, 1);
  SetPictureLine(p, 1);
  constexpr std::uint32_t kSquares = kJoinedPictureEdges / 4 + 10;
  std::string outlines, strokes;
  for (std::uint32_t i = 0; i < kSquares; ++i) {
    const std::int32_t x = static_cast<std::int32_t>(i % 100 * 200), y = static_cast<std::int32_t>(i / 100 * 200);
    Square(p, x, y);
    const std::string corners = std::to_string(x) + " " + std::to_string(y) + "L" + std::to_string(x + 100) + " " +
                                std::to_string(y) + "L" + std::to_string(x + 100) + " " + std::to_string(y + 100) +
                                "L" + std::to_string(x) + " " + std::to_string(y + 100) + "L" + std::to_string(x) +
                                " " + std::to_string(y);
    outlines += "M" + corners + "Z";
    strokes += "M" + corners + "Z";
  }
  // A run that does not close, then a layer of new styles after the spill began.
  MovePictureTo(p, 0, 0);
  PictureLineBy(p, 100, 0);
  PictureLineBy(p, 0, 50);
  NewPictureStyles(p);
  AddPictureFill(p, Solid(0, 255, 0));
  SetPictureFill0(p, 1);
  MovePictureTo(p, 500, 500);
  PictureLineBy(p, 10, 0);
  EXPECT_TRUE(p.edges.empty());
  EXPECT_EQ(p.edges.capacity(), 0u);
  EXPECT_EQ(p.layers.size(), 1u);
  EXPECT_EQ(p.edgesLeftOut, 0u);
  ASSERT_NE(p.spill, nullptr);
  const std::string text = Elements(p);
  EXPECT_EQ(text, "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"" + outlines +
                      "M0 0L100 0L100 50L100 9000L0 9000Z\"/>\n"
                      "<path fill=\"none\" stroke=\"#0000ff\" stroke-width=\"40\" stroke-linecap=\"round\" "
                      "stroke-linejoin=\"round\" d=\"" +
                      strokes +
                      "M0 0L100 0L100 50\"/>\n"
                      "<path fill=\"#00ff00\" fill-rule=\"evenodd\" d=\"M510 500L500 500L500 9000L510 9000Z\"/>\n");
}

// The same squares under the limit are joined, and above it drawn from the
// file: the fill's path is the same either way.
TEST(ShapePicture, SpilledAndJoinedOutlinesAgree) {
  for (const std::uint32_t squares : {2u, kJoinedPictureEdges / 4 + 1}) {
    ShapePicture p;
    BeginShapePicture(p, 0, 100, 0, 100);
    AddPictureFill(p, Solid(1, 2, 3));
    SetPictureFill1(p, 1);
    std::string outlines;
    for (std::uint32_t i = 0; i < squares; ++i) {
      Square(p, 0, 0);
      outlines += "M0 0L100 0L100 100L0 100L0 0Z";
    }
    EXPECT_EQ(p.spill != nullptr, squares > 2);
    EXPECT_EQ(Elements(p), "<path fill=\"#010203\" fill-rule=\"evenodd\" d=\"" + outlines + "\"/>\n") << squares;
  }
}

// Past the edges joined in memory, lines in the file are closed alike; a dot
// that never leaves its start stays open (its caps draw it), as does a line
// whose style says not to close it.
TEST(ShapePicture, LinesInTheFileAreClosedAsInMemory) {
  for (const std::uint32_t squares : {1u, kJoinedPictureEdges / 4 + 1}) {
    ShapePicture p;
    BeginShapePicture(p, 0, 1000, 0, 1000);
    PictureLine noClose;
    noClose.noClose = true;
    AddPictureLine(p, PictureLine{});
    AddPictureLine(p, noClose);
    SetPictureLine(p, 1);
    std::string closed;
    for (std::uint32_t i = 0; i < squares; ++i) {
      const std::string y = std::to_string(200 * i), y1 = std::to_string(200 * i + 100);
      Square(p, 0, static_cast<std::int32_t>(200 * i));
      closed += "M0 " + y + "L100 " + y + "L100 " + y1 + "L0 " + y1 + "L0 " + y + "Z";
    }
    MovePictureTo(p, 500, 500);
    PictureLineBy(p, 0, 0);
    SetPictureLine(p, 2);
    Square(p, 400, 0);
    EXPECT_EQ(p.spill != nullptr, squares > 1);
    const std::string stroke =
        "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"20\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
    EXPECT_EQ(Elements(p), stroke + closed + "M500 500L500 500\"/>\n" + stroke + "M400 0L500 0L500 100L400 100L400 0\"/>\n")
        << squares;
  }
}

}  // namespace
}  // namespace corvanta
