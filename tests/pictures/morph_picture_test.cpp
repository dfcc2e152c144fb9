// The morph picture: start and end values paired edge by edge, the shape at any
// ratio, and the animated drawing whose paths keep their commands.
#include "pictures/morph_picture.h"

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

PictureLine Line(std::uint16_t width, std::uint8_t grey) {
  PictureLine line;
  line.width = width;
  line.colour = PictureColour{grey, grey, grey, 255};
  return line;
}

std::string Elements(const ShapePicture& picture) {
  SvgText svg;
  WriteShapeElements(svg, picture, nullptr, nullptr, "");
  return svg.text;
}

// A morph of one red-to-blue fill and a 20-to-100 twip line: a 100-twip square
// at (0, 0) that becomes a 200-twip square at (100, 100) whose top is a curve.
MorphPicture SquareMorph() {
  MorphPicture m;
  BeginMorphPicture(m, 0, 100, 0, 100, 100, 300, 100, 300);
  AddMorphFill(m, Solid(255, 0, 0), Solid(0, 0, 255, 0));
  AddMorphLine(m, Line(20, 0), Line(100, 200));
  SetPictureFill1(m.start, 1);
  SetPictureLine(m.start, 1);
  MovePictureTo(m.start, 0, 0);
  PictureLineBy(m.start, 100, 0);
  PictureLineBy(m.start, 0, 100);
  PictureLineBy(m.start, -100, 0);
  PictureLineBy(m.start, 0, -100);
  MovePictureTo(m.end, 100, 100);
  PictureCurveBy(m.end, 100, -50, 100, 50);
  PictureLineBy(m.end, 0, 200);
  PictureLineBy(m.end, -200, 0);
  PictureLineBy(m.end, 0, -200);
  return m;
}

TEST(MorphPicture, TheStartAndTheEndAreTheRatiosEnds) {
  const MorphPicture m = SquareMorph();
  ShapePicture at;
  MorphPictureAt(m, kMorphStart, at);
  // The straight top paired with a curve is a curve through its middle.
  EXPECT_EQ(Elements(at),
            "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0Q50 0 100 0L100 100L0 100L0 0Z\"/>\n"
            "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"20\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" d=\"M0 0Q50 0 100 0L100 100L0 100L0 0Z\"/>\n");
  EXPECT_EQ(at.xMax, 100);
  MorphPictureAt(m, kMorphEnd, at);
  EXPECT_EQ(Elements(at),
            "<path fill=\"#0000ff\" fill-opacity=\"0\" fill-rule=\"evenodd\" "
            "d=\"M100 100Q200 50 300 100L300 300L100 300L100 100Z\"/>\n"
            "<path fill=\"none\" stroke=\"#c8c8c8\" stroke-width=\"100\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" d=\"M100 100Q200 50 300 100L300 300L100 300L100 100Z\"/>\n");
  EXPECT_EQ(at.xMin, 100);
  EXPECT_EQ(at.yMax, 300);
}

TEST(MorphPicture, EveryValueGoesTheRatiosShareOfTheWay) {
  MorphPicture m = SquareMorph();
  PictureFill start, end;
  start.kind = end.kind = PictureFillKind::kFocal;
  start.stopCount = end.stopCount = 2;
  start.stops[0] = PictureStop{0, PictureColour{0, 0, 0, 255}};
  start.stops[1] = PictureStop{100, PictureColour{255, 255, 255, 255}};
  end.stops[0] = PictureStop{200, PictureColour{255, 0, 0, 55}};
  end.stops[1] = PictureStop{255, PictureColour{255, 255, 255, 255}};
  start.matrix = PictureMatrix{1, 0, 0, 1, 0, 0};
  end.matrix = PictureMatrix{3, 1, -1, 2, 400, -200};
  start.focal = -0.5;
  end.focal = 0.5;
  AddMorphFill(m, start, end);
  ShapePicture at;
  MorphPictureAt(m, 16384, at);  // a quarter of the way (16384 / 65535)
  const double t = 16384 / 65535.0;
  ASSERT_EQ(at.edges.size(), 4u);
  EXPECT_EQ(at.edges[0].x0, 25);
  EXPECT_EQ(at.edges[0].cy, 13);  // the start curve's middle, 0, to 50, rounded
  EXPECT_EQ(at.edges[2].x1, 25);
  EXPECT_EQ(at.edges[2].y1, 150);
  EXPECT_EQ(at.xMax, 150);
  EXPECT_EQ(at.lines[0].width, 40);
  EXPECT_EQ(at.lines[0].colour.r, 50);
  EXPECT_EQ(at.fills[0].colour.r, 191);
  EXPECT_EQ(at.fills[0].colour.a, 191);
  const PictureFill& g = at.fills[1];
  EXPECT_EQ(g.stops[0].ratio, 50);
  EXPECT_EQ(g.stops[0].colour.a, 205);
  EXPECT_EQ(g.stops[1].ratio, 139);
  EXPECT_DOUBLE_EQ(g.matrix.a, 1 + 2 * t);
  EXPECT_DOUBLE_EQ(g.matrix.c, -t);
  EXPECT_DOUBLE_EQ(g.matrix.tx, 400 * t);
  EXPECT_DOUBLE_EQ(g.focal, -0.5 + t);
}

TEST(MorphPicture, EdgesPastTheShorterListAreLeftOutAndCounted) {
  MorphPicture m = SquareMorph();
  PictureLineBy(m.start, 10, 10);  // a fifth start edge that no end edge pairs
  ShapePicture at;
  MorphPictureAt(m, 30000, at);
  EXPECT_EQ(at.edges.size(), 4u);
  EXPECT_EQ(at.edgesLeftOut, 1u);
  EXPECT_NE(Elements(at).find("<!-- 1 edges past the first"), std::string::npos);
}

// Both sides keep their edges in memory, so that they pair: the edges past the
// ones a picture joins are left out on each side, not sent to a file.
TEST(MorphPicture, ALargeMorphKeepsItsJoinedEdgesAndCountsTheRest) {
  MorphPicture m = SquareMorph();
  for (std::uint32_t i = 4; i < kJoinedPictureEdges + 2; ++i) {
    PictureLineBy(m.start, 1, 0);
    PictureLineBy(m.end, 2, 0);
  }
  EXPECT_EQ(m.start.spill, nullptr);
  EXPECT_EQ(m.end.spill, nullptr);
  ShapePicture at;
  MorphPictureAt(m, 30000, at);
  EXPECT_EQ(at.edges.size(), kJoinedPictureEdges);
  EXPECT_EQ(at.edgesLeftOut, 2u);
}

// The path commands of an SVG path's data: its letters.
std::string Commands(const std::string& data) {
  std::string letters;
  for (const char c : data) {
    if (c >= 'A' && c <= 'Z') letters += c;
  }
  return letters;
}

TEST(MorphPicture, TheAnimationsPathsKeepTheirCommandsFromStartToEnd) {
  // Two triangles of one fill that touch at a point at the start and not at the
  // end, drawn as one run through that point: the outline may not go on
  // through it, or the end would be drawn with the second triangle's edges
  // joined to the first one's.
  MorphPicture m;
  BeginMorphPicture(m, 0, 200, 0, 100, 0, 300, 0, 100);
  AddMorphFill(m, Solid(0, 128, 0), Solid(0, 0, 128, 128));
  SetPictureFill1(m.start, 1);
  for (const int shift : {0, 100}) {
    ShapePicture& side = shift == 0 ? m.start : m.end;
    MovePictureTo(side, 0, 100);
    PictureLineBy(side, 0, -100);
    PictureLineBy(side, 100, 50);
    MovePictureTo(side, 100 + shift, 50);  // the second triangle, then the first one's last edge
    PictureLineBy(side, 100, -50);
    PictureLineBy(side, 0, 100);
    PictureLineBy(side, -100, -50);
    MovePictureTo(side, 100, 50);
    PictureLineBy(side, -100, 50);
  }
  ShapePicture from, to;
  MorphPictureAt(m, kMorphStart, from);
  MorphPictureAt(m, kMorphEnd, to);
  SvgText svg;
  WriteMorphAnimationSvg(svg, from, to, 2, nullptr, nullptr);
  const std::string& text = svg.text;
  EXPECT_NE(text.find("viewBox=\"0 0 300 100\""), std::string::npos) << text;
  const std::string values = "<animate attributeName=\"d\" values=\"";
  const std::size_t at = text.find(values);
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t first = at + values.size();
  const std::size_t second = text.find(';', first) + 1;
  const std::string start = text.substr(first, second - 1 - first);
  const std::string end = text.substr(second, text.find(';', second) - second);
  EXPECT_EQ(start, "M0 100L0 0L100 50L0 100ZM100 50L200 0L200 100L100 50Z");
  EXPECT_EQ(end, "M0 100L0 0L100 50L0 100ZM200 50L300 0L300 100L200 50Z");
  EXPECT_EQ(Commands(start), Commands(end));
  EXPECT_NE(text.find("<animate attributeName=\"fill\" values=\"#008000;#000080;#008000\" dur=\"4s\" "
                      "repeatCount=\"indefinite\"/><animate attributeName=\"fill-opacity\" values=\"1;0.502;1\""),
            std::string::npos)
      << text;
}

TEST(MorphPicture, GradientStopsAndMatricesMoveWithTheirParts) {
  MorphPicture m = SquareMorph();
  PictureFill start, end;
  start.kind = end.kind = PictureFillKind::kLinear;
  start.stopCount = end.stopCount = 1;
  start.stops[0] = PictureStop{0, PictureColour{0, 0, 0, 255}};
  end.stops[0] = PictureStop{255, PictureColour{255, 0, 0, 255}};
  start.matrix = PictureMatrix{0.5, 0, 0, 0.5, 10, 20};
  end.matrix = PictureMatrix{0, 1, -1, 0, 30, 40};  // a quarter turn
  m.start.fills[0] = start;
  m.end.fills[0] = end;
  ShapePicture from, to;
  MorphPictureAt(m, kMorphStart, from);
  MorphPictureAt(m, kMorphEnd, to);
  SvgText svg;
  WriteMorphAnimationSvg(svg, from, to, 2, nullptr, nullptr);
  const std::string& text = svg.text;
  for (const char* part : {"type=\"translate\" values=\"10 20;30 40;10 20\"",
                           "type=\"rotate\" additive=\"sum\" values=\"0;90;0\"",
                           "type=\"skewX\" additive=\"sum\" values=\"0;0;0\"",
                           "type=\"scale\" additive=\"sum\" values=\"0.5 0.5;1 1;0.5 0.5\"",
                           "<stop offset=\"0\" stop-color=\"#000000\"><animate attributeName=\"offset\" values=\"0;1;0\"",
                           "<animate attributeName=\"stop-color\" values=\"#000000;#ff0000;#000000\""}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

}  // namespace
}  // namespace corvanta
