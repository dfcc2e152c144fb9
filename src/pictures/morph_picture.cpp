/*
 * Keeps a morph as two parallel shape pictures and makes in-between shapes from them. Begin resets
 * both sides, then the add functions push each style to start and end together, so that an index
 * means the same style on both. MorphPictureAt walks the two sides index by index and blends each
 * pair through Mix, with the start deciding whatever cannot be blended. The animation writer takes
 * two shapes already made that way and leaves the movement between them to the SVG.
 */
#include "pictures/morph_picture.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

void BeginMorphPicture(MorphPicture& morph, std::int32_t startXMin, std::int32_t startXMax, std::int32_t startYMin,
                       std::int32_t startYMax, std::int32_t endXMin, std::int32_t endXMax, std::int32_t endYMin,
                       std::int32_t endYMax) {
  // The edges of both sides are paired one for one in memory.
  BeginShapePicture(morph.start, startXMin, startXMax, startYMin, startYMax, PastJoinedEdges::kLeftOut);
  BeginShapePicture(morph.end, endXMin, endXMax, endYMin, endYMax, PastJoinedEdges::kLeftOut);
}

void AddMorphFill(MorphPicture& morph, const PictureFill& start, const PictureFill& end) {
  AddPictureFill(morph.start, start);
  AddPictureFill(morph.end, end);
}

void AddMorphLine(MorphPicture& morph, const PictureLine& start, const PictureLine& end) {
  AddPictureLine(morph.start, start);
  AddPictureLine(morph.end, end);
}

namespace {

// The ratio's share of the way from a to b.
struct Mix {
  // From 0 (all a) to 1 (all b); MorphPictureAt derives it from the 16-bit ratio.
  double t = 0;

  double operator()(double a, double b) const { return a + (b - a) * t; }
  // Rounds to the nearest whole number, halves away from zero, and clamps before the cast, since
  // converting an out-of-range double to an integer is undefined.
  std::int32_t Whole(double a, double b) const {
    return static_cast<std::int32_t>(std::clamp<double>(std::round((*this)(a, b)), INT32_MIN, INT32_MAX));
  }
  std::uint8_t Byte(std::uint8_t a, std::uint8_t b) const {
    return static_cast<std::uint8_t>(std::clamp(std::lround((*this)(a, b)), 0L, 255L));
  }
  PictureColour Colour(const PictureColour& a, const PictureColour& b) const {
    return PictureColour{Byte(a.r, b.r), Byte(a.g, b.g), Byte(a.b, b.b), Byte(a.a, b.a)};
  }
  // Blending elements does not keep a rotation rigid: between a scale of 1 and -1 the picture
  // shrinks to almost nothing midway.
  PictureMatrix Matrix(const PictureMatrix& a, const PictureMatrix& b) const {
    return PictureMatrix{(*this)(a.a, b.a), (*this)(a.b, b.b), (*this)(a.c, b.c),
                         (*this)(a.d, b.d), (*this)(a.tx, b.tx), (*this)(a.ty, b.ty)};
  }
  PictureFill Fill(const PictureFill& a, const PictureFill& b) const {
    PictureFill f = a;  // the kind, spread, interpolation and bitmap are the start's
    f.colour = Colour(a.colour, b.colour);
    f.matrix = Matrix(a.matrix, b.matrix);
    f.focal = (*this)(a.focal, b.focal);
    for (int i = 0; i < std::min<int>(a.stopCount, 15); ++i) {
      // A stop the end side lacks is paired with itself, so it stays still.
      const PictureStop& to = i < b.stopCount ? b.stops[i] : a.stops[i];
      f.stops[i] = PictureStop{Byte(a.stops[i].ratio, to.ratio), Colour(a.stops[i].colour, to.colour)};
    }
    return f;
  }
  PictureLine Line(const PictureLine& a, const PictureLine& b) const {
    PictureLine l = a;  // caps, join and miter limit are the start's
    l.width = static_cast<std::uint16_t>(std::clamp(Whole(a.width, b.width), 0, 65535));
    l.colour = Colour(a.colour, b.colour);
    // Without an end fill the start's is blended with itself and does not change.
    if (a.hasFill) l.fill = Fill(a.fill, b.hasFill ? b.fill : a.fill);
    return l;
  }
};

// The control point of an edge: a straight edge's is its middle.
double ControlX(const PictureEdge& e) { return e.curved ? e.cx : (static_cast<double>(e.x0) + e.x1) / 2; }
double ControlY(const PictureEdge& e) { return e.curved ? e.cy : (static_cast<double>(e.y0) + e.y1) / 2; }

}  // namespace

// `out` must be neither side of `morph`: it is reset and refilled while both are still being read.
void MorphPictureAt(const MorphPicture& morph, std::uint16_t ratio, ShapePicture& out) {
  const ShapePicture& a = morph.start;
  const ShapePicture& b = morph.end;
  // At ratio 16384 t is about 0.25, so an x going from 100 to 300 lands on 150.
  const Mix mix{ratio / 65535.0};
  BeginShapePicture(out, mix.Whole(a.xMin, b.xMin), mix.Whole(a.xMax, b.xMax), mix.Whole(a.yMin, b.yMin),
                    mix.Whole(a.yMax, b.yMax), PastJoinedEdges::kLeftOut);
  out.nonZero = a.nonZero;
  out.fills.reserve(a.fills.size());
  // Fills keep their start index, because the edges below copy fill numbers from the start.
  for (std::size_t i = 0; i < a.fills.size(); ++i) out.fills.push_back(mix.Fill(a.fills[i], i < b.fills.size() ? b.fills[i] : a.fills[i]));
  out.lines.reserve(a.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) out.lines.push_back(mix.Line(a.lines[i], i < b.lines.size() ? b.lines[i] : a.lines[i]));
  const std::size_t paired = std::min(a.edges.size(), b.edges.size());
  out.edges.resize(paired);
  for (std::size_t i = 0; i < paired; ++i) {
    const PictureEdge& s = a.edges[i];
    const PictureEdge& e = b.edges[i];
    PictureEdge& m = out.edges[i];
    m.x0 = mix.Whole(s.x0, e.x0);
    m.y0 = mix.Whole(s.y0, e.y0);
    m.x1 = mix.Whole(s.x1, e.x1);
    m.y1 = mix.Whole(s.y1, e.y1);
    m.curved = s.curved || e.curved;
    if (m.curved) {
      // A quadratic curve with its control point at the middle of its ends is a straight line, so
      // a straight side can bend gradually.
      m.cx = mix.Whole(ControlX(s), ControlX(e));
      m.cy = mix.Whole(ControlY(s), ControlY(e));
    }
    m.fill0 = s.fill0;
    m.fill1 = s.fill1;
    m.line = s.line;
  }
  out.layers = a.layers;
  // A layer starting past the last paired edge would index outside the list; with 8 pairs, a first
  // edge of 9 becomes 8, the end.
  for (PictureLayer& layer : out.layers) layer.firstEdge = std::min<std::uint32_t>(layer.firstEdge, static_cast<std::uint32_t>(paired));
  // Cannot wrap below zero, as `paired` is at most the start's count: 10 start edges and 8 end
  // edges add 2.
  out.edgesLeftOut = a.edgesLeftOut + (a.edges.size() - paired);
  out.stylesLeftOut = a.stylesLeftOut;
}

void WriteMorphAnimationSvg(SvgText& svg, const ShapePicture& from, const ShapePicture& to, double seconds,
                            BitmapLookup bitmaps, const void* bitmapContext, const std::string& idPrefix) {
  // The union of both bounds keeps the moving outline from being cut off at either extreme.
  WriteSvgHead(svg, std::min(from.xMin, to.xMin), std::max(from.xMax, to.xMax), std::min(from.yMin, to.yMin),
               std::max(from.yMax, to.yMax));
  WriteMovingShapeElements(svg, from, to, seconds, bitmaps, bitmapContext, idPrefix);
  SvgPut(svg, "</svg>\n");
}

}  // namespace corvanta
