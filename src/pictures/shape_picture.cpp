#include "pictures/shape_picture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvanta {

void BeginShapePicture(ShapePicture& picture, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                       std::int32_t yMax, PastJoinedEdges past) {
  picture.xMin = xMin;
  picture.xMax = xMax;
  picture.yMin = yMin;
  picture.yMax = yMax;
  picture.nonZero = false;
  picture.fills.clear();
  picture.lines.clear();
  picture.layers.assign(1, PictureLayer{});
  picture.edges.clear();
  picture.x = picture.y = 0;
  picture.fill0 = picture.fill1 = picture.line = 0;
  picture.edgesLeftOut = 0;
  picture.stylesLeftOut = 0;
  picture.past = past;
  picture.spill.reset();
  picture.layerNumber = 0;
  picture.edgesSeen = 0;
}

namespace {

bool RoomForStyle(ShapePicture& picture) {
  if (picture.fills.size() + picture.lines.size() < kMaxPictureStyles) return true;
  ++picture.stylesLeftOut;
  return false;
}

// The fill sides and the stroke of an edge of layer `number`, as records.
void SpillEdge(PictureSpill& spill, const PictureLayer& layer, std::uint32_t number, const PictureEdge& e) {
  SpillRecord r;
  r.layer = number;
  r.flags = e.curved ? SpillRecord::kCurved : 0;
  r.x0 = e.x0;
  r.y0 = e.y0;
  r.cx = e.cx;
  r.cy = e.cy;
  r.x1 = e.x1;
  r.y1 = e.y1;
  if (e.fill0 != e.fill1) {  // the same fill on both sides: no outline
    r.kind = 0;
    r.firstStyle = layer.firstFill;
    if (e.fill1 != 0 && e.fill1 <= layer.fillCount) {
      r.style = e.fill1;
      spill.Add(r);
    }
    if (e.fill0 != 0 && e.fill0 <= layer.fillCount) {
      r.style = e.fill0;
      r.flags |= SpillRecord::kReversed;
      spill.Add(r);
      r.flags &= static_cast<std::uint8_t>(~SpillRecord::kReversed);
    }
  }
  if (e.line != 0 && e.line <= layer.lineCount) {
    r.kind = 1;
    r.firstStyle = layer.firstLine;
    r.style = e.line;
    spill.Add(r);
  }
}

// The picture outgrows its memory: the edges kept so far go to the file, and
// the ones after them follow as they come. False when no file can be made.
bool StartSpill(ShapePicture& picture) {
  auto spill = std::make_shared<PictureSpill>();
  if (!spill->Open()) return false;
  for (std::size_t n = 0; n < picture.layers.size(); ++n) {
    const std::uint32_t end = n + 1 < picture.layers.size() ? picture.layers[n + 1].firstEdge
                                                            : static_cast<std::uint32_t>(picture.edges.size());
    for (std::uint32_t i = picture.layers[n].firstEdge; i < end; ++i) {
      SpillEdge(*spill, picture.layers[n], static_cast<std::uint32_t>(n), picture.edges[i]);
    }
  }
  std::vector<PictureEdge>().swap(picture.edges);
  const PictureLayer current = picture.layers.back();
  picture.layers.assign(1, current);
  picture.spill = std::move(spill);
  return true;
}

void AddEdge(ShapePicture& picture, PictureEdge edge) {
  ++picture.edgesSeen;
  edge.fill0 = picture.fill0;
  edge.fill1 = picture.fill1;
  edge.line = picture.line;
  if (picture.spill == nullptr && picture.edgesLeftOut == 0 && picture.edges.size() >= kJoinedPictureEdges &&
      (picture.past != PastJoinedEdges::kToFile || !StartSpill(picture))) {
    ++picture.edgesLeftOut;
    return;
  }
  if (picture.spill != nullptr) {
    SpillEdge(*picture.spill, picture.layers.back(), picture.layerNumber, edge);
  } else if (picture.edgesLeftOut != 0) {
    ++picture.edgesLeftOut;
  } else {
    picture.edges.push_back(edge);
  }
}

// Pen moves wrap as the 32-bit sums of the stored deltas do in a player.
std::int32_t Moved(std::int32_t from, std::int32_t by) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(by));
}

}  // namespace

void AddPictureFill(ShapePicture& picture, const PictureFill& fill) {
  if (!RoomForStyle(picture)) return;
  picture.fills.push_back(fill);
  ++picture.layers.back().fillCount;
}

void AddPictureLine(ShapePicture& picture, const PictureLine& line) {
  if (!RoomForStyle(picture)) return;
  picture.lines.push_back(line);
  ++picture.layers.back().lineCount;
}

void NewPictureStyles(ShapePicture& picture) {
  PictureLayer layer;
  layer.firstFill = static_cast<std::uint32_t>(picture.fills.size());
  layer.firstLine = static_cast<std::uint32_t>(picture.lines.size());
  // Where the spilled picture's edges are counted, their count tells an empty layer.
  const bool spilled = picture.spill != nullptr;
  layer.firstEdge = static_cast<std::uint32_t>(spilled ? picture.edgesSeen : picture.edges.size());
  if (picture.layers.back().firstEdge == layer.firstEdge && picture.layers.back().fillCount == 0 &&
      picture.layers.back().lineCount == 0) {
    picture.layers.back() = layer;  // an empty layer is replaced, not kept
  } else if (spilled) {
    picture.layers.back() = layer;  // the spilled edges carry their layer's number and styles
    ++picture.layerNumber;
  } else {
    picture.layers.push_back(layer);
    ++picture.layerNumber;
  }
  picture.fill0 = picture.fill1 = picture.line = 0;
}

void MovePictureTo(ShapePicture& picture, std::int32_t x, std::int32_t y) {
  picture.x = x;
  picture.y = y;
}

void PictureLineBy(ShapePicture& picture, std::int32_t dx, std::int32_t dy) {
  PictureEdge edge;
  edge.x0 = picture.x;
  edge.y0 = picture.y;
  edge.x1 = Moved(picture.x, dx);
  edge.y1 = Moved(picture.y, dy);
  picture.x = edge.x1;
  picture.y = edge.y1;
  AddEdge(picture, edge);
}

void PictureCurveBy(ShapePicture& picture, std::int32_t controlDx, std::int32_t controlDy, std::int32_t anchorDx,
                    std::int32_t anchorDy) {
  PictureEdge edge;
  edge.curved = true;
  edge.x0 = picture.x;
  edge.y0 = picture.y;
  edge.cx = Moved(picture.x, controlDx);
  edge.cy = Moved(picture.y, controlDy);
  edge.x1 = Moved(edge.cx, anchorDx);
  edge.y1 = Moved(edge.cy, anchorDy);
  picture.x = edge.x1;
  picture.y = edge.y1;
  AddEdge(picture, edge);
}

namespace {

// An edge of a fill's outline: the edge as drawn, or reversed where the fill is
// on its left side (fillStyle0), so that every outline has its fill on the right.
struct DirectedEdge {
  std::uint32_t edge = 0;
  bool reversed = false;
  std::uint16_t fill = 0;
};

// Where an outline may go on: a point of the picture and, for a drawing that
// moves into a second picture, the same point there (0 without one). Two edges
// join only where they meet in both pictures, so that both are drawn with the
// same commands.
struct Point {
  std::int32_t x = 0, y = 0;
  std::int32_t x2 = 0, y2 = 0;
  bool operator==(const Point&) const = default;
};

Point StartOf(const PictureEdge& e, bool reversed) { return reversed ? Point{e.x1, e.y1} : Point{e.x0, e.y0}; }
Point EndOf(const PictureEdge& e, bool reversed) { return reversed ? Point{e.x0, e.y0} : Point{e.x1, e.y1}; }

// The point of edge `i` in `picture` and, where there is one, in `other`.
Point KeyOf(const ShapePicture& picture, const ShapePicture* other, std::uint32_t i, bool reversed, bool end) {
  Point p = end ? EndOf(picture.edges[i], reversed) : StartOf(picture.edges[i], reversed);
  if (other != nullptr && i < other->edges.size()) {
    const Point q = end ? EndOf(other->edges[i], reversed) : StartOf(other->edges[i], reversed);
    p.x2 = q.x;
    p.y2 = q.y;
  }
  return p;
}

// "L x y" or "Q cx cy x y" for the edge in the direction given.
void PutSegment(SvgPathData& d, const PictureEdge& e, bool reversed) {
  const Point end = EndOf(e, reversed);
  if (e.curved) {
    d.Point('Q', e.cx, e.cy);
    d.Point(' ', end.x, end.y);
  } else {
    d.Point('L', end.x, end.y);
  }
}

}  // namespace

void WriteSvgMatrix(SvgText& svg, const PictureMatrix& m) {
  SvgPut(svg, "matrix(");
  SvgNumber(svg, m.a);
  SvgPut(svg, " ");
  SvgNumber(svg, m.b);
  SvgPut(svg, " ");
  SvgNumber(svg, m.c);
  SvgPut(svg, " ");
  SvgNumber(svg, m.d);
  SvgPut(svg, " ");
  SvgNumber(svg, m.tx);
  SvgPut(svg, " ");
  SvgNumber(svg, m.ty);
  SvgPut(svg, ")");
}

namespace {

void PutMatrix(SvgText& svg, const PictureMatrix& m) { WriteSvgMatrix(svg, m); }

// How a drawing moves into a second picture (null: it stands still): the
// picture it goes to and the time it takes there; every animation goes there
// and back in twice that time.
struct Motion {
  const ShapePicture* to = nullptr;
  double seconds = 2;
};

void PutTiming(SvgText& svg, const Motion& motion) {
  SvgPut(svg, "\" dur=\"");
  SvgNumber(svg, 2 * motion.seconds);
  SvgPut(svg, "s\" repeatCount=\"indefinite\"/>");
}

// <animate> of an attribute from one value to the other and back; nothing
// where the two are the same.
void PutAnimate(SvgText& svg, std::string_view attribute, std::string_view from, std::string_view to,
                const Motion& motion) {
  if (from == to) return;
  SvgPut(svg, "<animate attributeName=\"");
  SvgPut(svg, attribute);
  SvgPut(svg, "\" values=\"");
  SvgPut(svg, from);
  SvgPut(svg, ";");
  SvgPut(svg, to);
  SvgPut(svg, ";");
  SvgPut(svg, from);
  PutTiming(svg, motion);
}

// A matrix as the parts SMIL can animate: a translation, then a rotation, a
// skew along x and a scale (degrees for the angles).
struct MatrixParts {
  double tx = 0, ty = 0, rotate = 0, skewX = 0, sx = 1, sy = 1;
};

MatrixParts PartsOf(const PictureMatrix& m) {
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  MatrixParts p;
  p.tx = m.tx;
  p.ty = m.ty;
  p.sx = std::hypot(m.a, m.b);
  const double angle = p.sx > 0 ? std::atan2(m.b, m.a) : 0;
  const double cosine = std::cos(angle), sine = std::sin(angle);
  p.rotate = angle * kDegrees;
  p.sy = -m.c * sine + m.d * cosine;
  const double shear = m.c * cosine + m.d * sine;
  p.skewX = p.sy != 0 ? std::atan(shear / p.sy) * kDegrees : 0;
  return p;
}

void PutTransformAnimation(SvgText& svg, std::string_view attribute, std::string_view type, bool sum, double a0,
                           double b0, double a1, double b1, bool two, const Motion& motion) {
  SvgPut(svg, "<animateTransform attributeName=\"");
  SvgPut(svg, attribute);
  SvgPut(svg, "\" type=\"");
  SvgPut(svg, type);
  SvgPut(svg, sum ? "\" additive=\"sum\" values=\"" : "\" values=\"");
  const auto value = [&](double a, double b) {
    SvgNumber(svg, a);
    if (two) {
      SvgPut(svg, " ");
      SvgNumber(svg, b);
    }
  };
  value(a0, b0);
  SvgPut(svg, ";");
  value(a1, b1);
  SvgPut(svg, ";");
  value(a0, b0);
  PutTiming(svg, motion);
}

// The animation of a paint's or an image's matrix from one value to the other:
// the parts of each, moved one by one (the ends exact, the way between them
// close to the element-by-element mix a player draws).
void PutMatrixMotion(SvgText& svg, std::string_view attribute, const PictureMatrix& from, const PictureMatrix& to,
                     const Motion& motion) {
  if (from.a == to.a && from.b == to.b && from.c == to.c && from.d == to.d && from.tx == to.tx && from.ty == to.ty) {
    return;
  }
  const MatrixParts p = PartsOf(from);
  MatrixParts q = PartsOf(to);
  while (q.rotate - p.rotate > 180) q.rotate -= 360;  // the shorter way round
  while (p.rotate - q.rotate > 180) q.rotate += 360;
  PutTransformAnimation(svg, attribute, "translate", false, p.tx, p.ty, q.tx, q.ty, true, motion);
  PutTransformAnimation(svg, attribute, "rotate", true, p.rotate, 0, q.rotate, 0, false, motion);
  PutTransformAnimation(svg, attribute, "skewX", true, p.skewX, 0, q.skewX, 0, false, motion);
  PutTransformAnimation(svg, attribute, "scale", true, p.sx, p.sy, q.sx, q.sy, true, motion);
}

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double FromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

std::uint8_t ColourByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// One stop as drawn: its offset and colour.
struct StopValue {
  double offset = 0;
  double r = 0, g = 0, b = 0, a = 255;  // 0 to 255, rounded where written
};

// The stops of a gradient; in linear RGB, each interval is drawn as eight
// intervals of sRGB, since browsers interpolate gradients in sRGB only.
std::vector<StopValue> StopsOf(const PictureFill& fill) {
  std::vector<StopValue> stops;
  const int count = std::min<int>(fill.stopCount, 15);
  for (int i = 0; i < count; ++i) {
    const PictureStop& s = fill.stops[i];
    if (fill.linearRgb && i > 0) {
      const PictureStop& p = fill.stops[i - 1];
      constexpr int kSteps = 8;
      for (int k = 1; k < kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps;
        const auto mix = [t](std::uint8_t from, std::uint8_t to) {
          return 255 * FromLinear(ToLinear(from / 255.0) * (1 - t) + ToLinear(to / 255.0) * t);
        };
        const double offset = (p.ratio + (s.ratio - p.ratio) * t) / 255.0;
        stops.push_back(StopValue{offset, mix(p.colour.r, s.colour.r), mix(p.colour.g, s.colour.g),
                                  mix(p.colour.b, s.colour.b), p.colour.a + (s.colour.a - p.colour.a) * t});
      }
    }
    const auto value = [](std::uint8_t v) { return static_cast<double>(v); };
    stops.push_back(StopValue{s.ratio / 255.0, value(s.colour.r), value(s.colour.g), value(s.colour.b), value(s.colour.a)});
  }
  return stops;
}

std::string NumberText(double value) {
  SvgText text;
  SvgNumber(text, value);
  return std::move(text.text);
}

std::string ColourText(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SvgText text;
  SvgHexColour(text, r, g, b);
  return std::move(text.text);
}

// An alpha (0 to 255) as an opacity of three decimals.
double Opacity(double alpha) { return std::round(alpha / 255 * 1000) / 1000; }

std::string StopColourText(double r, double g, double b) {
  return ColourText(ColourByte(r), ColourByte(g), ColourByte(b));
}

void PutStops(SvgText& svg, const PictureFill& fill, const PictureFill* toFill, const Motion* motion) {
  const std::vector<StopValue> stops = StopsOf(fill);
  std::vector<StopValue> toStops;
  if (toFill != nullptr) toStops = StopsOf(*toFill);
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const StopValue& s = stops[i];
    SvgPut(svg, "<stop offset=\"");
    SvgNumber(svg, s.offset);
    SvgPut(svg, "\" stop-color=\"");
    SvgHexColour(svg, ColourByte(s.r), ColourByte(s.g), ColourByte(s.b));
    SvgPut(svg, "\"");
    if (ColourByte(s.a) != 255) {
      SvgPut(svg, " stop-opacity=\"");
      SvgNumber(svg, Opacity(s.a));
      SvgPut(svg, "\"");
    }
    if (motion == nullptr || i >= toStops.size()) {
      SvgPut(svg, "/>");
      continue;
    }
    const StopValue& t = toStops[i];
    SvgPut(svg, ">");
    PutAnimate(svg, "offset", NumberText(s.offset), NumberText(t.offset), *motion);
    PutAnimate(svg, "stop-color", StopColourText(s.r, s.g, s.b), StopColourText(t.r, t.g, t.b), *motion);
    PutAnimate(svg, "stop-opacity", NumberText(Opacity(s.a)), NumberText(Opacity(t.a)), *motion);
    SvgPut(svg, "</stop>");
  }
}

constexpr std::string_view kSpreadMethods[] = {"pad", "reflect", "repeat"};

// "<image .../>" of a bitmap's picture file over the box (x, y) to (x + width,
// y + height) of its pixels.
void PutImage(SvgText& svg, const PictureBitmap& bitmap, bool smooth, std::int64_t x, std::int64_t y,
              std::int64_t width, std::int64_t height) {
  SvgPut(svg, "<image href=\"");
  SvgEscaped(svg, bitmap.fileName);
  if (x != 0 || y != 0) {
    SvgPut(svg, "\" x=\"");
    SvgInt(svg, x);
    SvgPut(svg, "\" y=\"");
    SvgInt(svg, y);
  }
  SvgPut(svg, "\" width=\"");
  SvgInt(svg, width);
  SvgPut(svg, "\" height=\"");
  SvgInt(svg, height);
  SvgPut(svg, "\" preserveAspectRatio=\"none\"");
  if (!smooth) SvgPut(svg, " image-rendering=\"pixelated\"");
}

// How many bitmap pixels a clipped opaque bitmap is widened by at each edge
// (ClampedBitmap): some 1.5 pixels of the page at the placement's smallest
// scale, at most 16; 0 where a matrix maps onto a line.
int ClampedRing(const PictureMatrix& m, const PictureMatrix* to) {
  double smallest = HUGE_VAL;
  for (const PictureMatrix* p : {&m, to}) {
    if (p == nullptr) continue;
    const double det = std::fabs(p->a * p->d - p->b * p->c);
    const double longest = std::max(std::hypot(p->a, p->b), std::hypot(p->c, p->d));
    if (!(det > 1e-9) || !(longest > 0)) return 0;
    smallest = std::min(smallest, det / longest);
  }
  return static_cast<int>(std::clamp(std::ceil(30 / smallest), 1.0, 16.0));
}

// "<image href=... width=... height=.../>" of a bitmap's picture file, placed by
// `placed` (moving to `toPlaced` with a motion). Clipped to the fill's outlines
// (`clip`), an opaque unsmoothed picture is drawn as the player draws one: each
// pixel of the page whose centre lies on the bitmap takes the bitmap's nearest
// pixel, whole, and one whose centre lies off it takes nothing; only the
// outlines' edges are smoothed. The bitmap is widened by copies of its edge
// pixels (each copy one pixel larger, under the picture) and cut to its box by a
// mask of no smoothing, so that neither the picture's own edge nor a pixel just
// off it shows.
void PutBitmapImage(SvgText& svg, const PictureBitmap& bitmap, bool smooth, const PictureMatrix* placed = nullptr,
                    const std::string& clip = {}, const PictureMatrix* toPlaced = nullptr,
                    const Motion* motion = nullptr) {
  const bool moving = placed != nullptr && toPlaced != nullptr && motion != nullptr;
  const int ring = !clip.empty() && placed != nullptr && bitmap.opaque && !smooth
                       ? ClampedRing(*placed, moving ? toPlaced : nullptr)
                       : 0;
  const std::int64_t w = bitmap.width, h = bitmap.height;
  // The clipping is in the shape's space, outside the image's own placement.
  if (!clip.empty()) {
    SvgPut(svg, "<g clip-path=\"url(#");
    SvgPut(svg, clip);
    SvgPut(svg, ")\">");
  }
  if (ring > 0) {
    SvgPut(svg, "<mask id=\"");
    SvgPut(svg, clip);
    SvgPut(svg, "b\" maskUnits=\"userSpaceOnUse\"");
    SvgBox(svg, -ring - 1, -ring - 1, w + 2 * ring + 2, h + 2 * ring + 2);
    SvgPut(svg, "><rect width=\"");
    SvgInt(svg, w);
    SvgPut(svg, "\" height=\"");
    SvgInt(svg, h);
    SvgPut(svg, "\" fill=\"#fff\" shape-rendering=\"crispEdges\"/></mask><g transform=\"");
    PutMatrix(svg, *placed);
    SvgPut(svg, "\" mask=\"url(#");
    SvgPut(svg, clip);
    SvgPut(svg, "b)\">");
    if (moving) PutMatrixMotion(svg, "transform", *placed, *toPlaced, *motion);
    for (int k = ring; k > 0; --k) {
      PutImage(svg, bitmap, smooth, -k, -k, w + 2 * k, h + 2 * k);
      SvgPut(svg, "/>");
    }
    PutImage(svg, bitmap, smooth, 0, 0, w, h);
    SvgPut(svg, "/></g></g>\n");
    return;
  }
  // A smoothed bitmap placed smaller than its pixels is sampled by the player
  // between its four nearest pixels; a browser draws an image that much
  // smaller from a copy of it halved (blurred), but the image of a filter
  // (feImage) in the space it is drawn in from the whole picture. Only an
  // upright placement can be drawn so (the filter of a turned one is drawn in
  // the bitmap's space, then turned).
  const bool shrunk = smooth && placed != nullptr && toPlaced == nullptr && !clip.empty() && placed->b == 0 &&
                      placed->c == 0 && placed->a > 0 && placed->d > 0 && (placed->a < 20 || placed->d < 20);
  if (shrunk) {
    const double x = placed->tx, y = placed->ty;
    const double fw = placed->a * bitmap.width, fh = placed->d * bitmap.height;
    const auto putArea = [&] {
      SvgBox(svg, x, y, fw, fh);
    };
    SvgPut(svg, "<filter id=\"");
    SvgPut(svg, clip);
    SvgPut(svg, "i\" filterUnits=\"userSpaceOnUse\" color-interpolation-filters=\"sRGB\"");
    putArea();
    SvgPut(svg, "><feImage href=\"");
    SvgEscaped(svg, bitmap.fileName);
    SvgPut(svg, "\"");
    putArea();
    SvgPut(svg, " preserveAspectRatio=\"none\"/></filter><rect");
    putArea();
    SvgPut(svg, " filter=\"url(#");
    SvgPut(svg, clip);
    SvgPut(svg, "i)\"/></g>\n");
    return;
  }
  PutImage(svg, bitmap, smooth, 0, 0, w, h);
  if (placed != nullptr) {
    SvgPut(svg, " transform=\"");
    PutMatrix(svg, *placed);
    SvgPut(svg, "\"");
  }
  if (moving) {
    SvgPut(svg, ">");
    PutMatrixMotion(svg, "transform", *placed, *toPlaced, *motion);
    SvgPut(svg, "</image>");
  } else {
    SvgPut(svg, "/>");
  }
  SvgPut(svg, clip.empty() ? "\n" : "</g>\n");
}

// The paint server of a gradient or bitmap fill, as a defs element with the id
// given; false when the fill is drawn as nothing (a bitmap the movie lacks).
// With a motion, its stops and matrix move to those of `toFill`.
bool PutPaintServer(SvgText& svg, const PictureFill& fill, const std::string& id, BitmapLookup bitmaps,
                    const void* bitmapContext, const PictureFill* toFill, const Motion* motion) {
  const bool moving = toFill != nullptr && motion != nullptr;
  if (fill.kind == PictureFillKind::kBitmap) {
    const PictureBitmap bitmap = bitmaps != nullptr ? bitmaps(bitmapContext, fill.bitmapId) : PictureBitmap{};
    if (bitmap.fileName.empty() || bitmap.width == 0 || bitmap.height == 0) return false;
    // The pattern is in bitmap pixels, which the fill's matrix places (20 twips
    // a pixel at scale 20). (A clipped bitmap fill is drawn by PutClippedBitmap.)
    SvgPut(svg, "<defs><pattern id=\"");
    SvgPut(svg, id);
    SvgPut(svg, "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"");
    SvgInt(svg, bitmap.width);
    SvgPut(svg, "\" height=\"");
    SvgInt(svg, bitmap.height);
    SvgPut(svg, "\" patternTransform=\"");
    PutMatrix(svg, fill.matrix);
    SvgPut(svg, "\">");
    if (moving) PutMatrixMotion(svg, "patternTransform", fill.matrix, toFill->matrix, *motion);
    PutBitmapImage(svg, bitmap, fill.smooth);
    SvgPut(svg, "</pattern></defs>\n");
    return true;
  }
  const bool linear = fill.kind == PictureFillKind::kLinear;
  SvgPut(svg, linear ? "<defs><linearGradient id=\"" : "<defs><radialGradient id=\"");
  SvgPut(svg, id);
  SvgPut(svg, "\" gradientUnits=\"userSpaceOnUse\"");
  const auto focalX = [](const PictureFill& f) { return std::clamp(f.focal, -1.0, 1.0) * 16384; };
  if (linear) {
    SvgPut(svg, " x1=\"-16384\" y1=\"0\" x2=\"16384\" y2=\"0\"");
  } else {
    SvgPut(svg, " cx=\"0\" cy=\"0\" r=\"16384\"");
    if (fill.kind == PictureFillKind::kFocal) {
      SvgPut(svg, " fx=\"");
      SvgNumber(svg, focalX(fill));
      SvgPut(svg, "\" fy=\"0\"");
    }
  }
  if (fill.spread == 1 || fill.spread == 2) {
    SvgPut(svg, " spreadMethod=\"");
    SvgPut(svg, kSpreadMethods[fill.spread]);
    SvgPut(svg, "\"");
  }
  SvgPut(svg, " gradientTransform=\"");
  PutMatrix(svg, fill.matrix);
  SvgPut(svg, "\">");
  if (moving) {
    PutMatrixMotion(svg, "gradientTransform", fill.matrix, toFill->matrix, *motion);
    if (fill.kind == PictureFillKind::kFocal) {
      PutAnimate(svg, "fx", NumberText(focalX(fill)), NumberText(focalX(*toFill)), *motion);
    }
  }
  PutStops(svg, fill, moving ? toFill : nullptr, motion);
  SvgPut(svg, linear ? "</linearGradient></defs>\n" : "</radialGradient></defs>\n");
  return true;
}

// name + "=\"" paint + "\"" and its opacity, defining a paint server first where
// the fill needs one. False when the fill draws nothing. With a motion,
// `animations` gets the path's animations of a solid colour to `toFill`'s.
bool PutPaint(SvgText& svg, std::string_view name, const PictureFill& fill, const std::string& id,
              BitmapLookup bitmaps, const void* bitmapContext, std::string& attributes,
              const PictureFill* toFill = nullptr, const Motion* motion = nullptr, std::string* animations = nullptr) {
  SvgText local;
  if (fill.kind == PictureFillKind::kNone) return false;
  if (fill.kind == PictureFillKind::kSolid) {
    SvgPut(local, " ");
    SvgPut(local, name);
    SvgPut(local, "=\"");
    SvgHexColour(local, fill.colour.r, fill.colour.g, fill.colour.b);
    SvgPut(local, "\"");
    if (fill.colour.a != 255) {
      SvgPut(local, " ");
      SvgPut(local, name);
      SvgPut(local, "-opacity=\"");
      SvgNumber(local, Opacity(fill.colour.a));
      SvgPut(local, "\"");
    }
    if (toFill != nullptr && motion != nullptr && animations != nullptr && toFill->kind == PictureFillKind::kSolid) {
      SvgText moves;
      const PictureColour& a = fill.colour;
      const PictureColour& b = toFill->colour;
      PutAnimate(moves, name, ColourText(a.r, a.g, a.b), ColourText(b.r, b.g, b.b), *motion);
      PutAnimate(moves, std::string(name) + "-opacity", NumberText(Opacity(a.a)), NumberText(Opacity(b.a)), *motion);
      *animations += moves.text;
    }
  } else {
    if (!PutPaintServer(svg, fill, id, bitmaps, bitmapContext, toFill, motion)) return false;
    SvgPut(local, " ");
    SvgPut(local, name);
    SvgPut(local, "=\"url(#");
    SvgPut(local, id);
    SvgPut(local, ")\"");
  }
  attributes = std::move(local.text);
  return true;
}

// A box of points, in twips or in bitmap pixels.
struct Box {
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;

  void Add(double x, double y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  bool Empty() const { return xMin > xMax || yMin > yMax; }
};

// The box of a fill's edges (their control points too) in both pictures.
Box EdgeBox(const ShapePicture& picture, const ShapePicture* other, const std::vector<DirectedEdge>& group) {
  Box box;
  for (const ShapePicture* p : {&picture, other}) {
    if (p == nullptr) continue;
    for (const DirectedEdge& side : group) {
      if (side.edge >= p->edges.size()) continue;
      const PictureEdge& e = p->edges[side.edge];
      box.Add(e.x0, e.y0);
      box.Add(e.x1, e.y1);
      if (e.curved) box.Add(e.cx, e.cy);
    }
  }
  return box;
}

// The box `box` covers in the space the matrix maps from (false where the
// matrix maps onto a line or a point).
bool AddUnmapped(Box& out, const Box& box, const PictureMatrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (!(std::fabs(det) > 1e-12)) return false;
  for (const double x : {box.xMin, box.xMax}) {
    for (const double y : {box.yMin, box.yMax}) {
      out.Add((m.d * (x - m.tx) - m.c * (y - m.ty)) / det, (m.a * (y - m.ty) - m.b * (x - m.tx)) / det);
    }
  }
  return true;
}

// CSS text of a file name as a quoted url().
std::string CssUrl(std::string_view fileName) {
  std::string url = "url('";
  for (const char c : fileName) {
    if (c == '\'' || c == '\\') url += '\\';
    if (c == '\n' || c == '\r' || c == '\f') {
      url += "\\a ";
      continue;
    }
    url += c;
  }
  return url + "')";
}

// The most bitmap pixels a tiled box spans either way: past it (a bitmap
// shrunk to nearly nothing) the fill is drawn as a pattern alone.
constexpr double kMaxTiledSpan = 1e6;

// The least size, in pixels of the picture at its own size (20 twips a pixel),
// of a tile drawn as a CSS background either way: the browser draws no
// background whose tile comes to under half a pixel (the picture decoded at
// that scale is empty), so a smaller tile (a bitmap of a few pixels at a twip
// a pixel) is drawn as a pattern alone, with room for the picture shown smaller.
constexpr double kMinTiledPixels = 1;

// Whether a tile of the bitmap placed by `m` is at least kMinTiledPixels
// either way.
bool TileShown(const PictureBitmap& bitmap, const PictureMatrix& m) {
  return std::hypot(m.a, m.b) * bitmap.width >= 20 * kMinTiledPixels &&
         std::hypot(m.c, m.d) * bitmap.height >= 20 * kMinTiledPixels;
}

// The whole tiles of a repeating bitmap fill (in its pixels) that cover the
// box of its outlines, at both ends of a motion and halfway; false where the
// fill is drawn as a pattern alone (a matrix that maps onto a line, tiles past
// kMaxTiledSpan, or a tile under kMinTiledPixels at either end).
bool TiledRegion(const PictureFill& fill, const PictureBitmap& bitmap, const Box& box, const PictureFill* toFill,
                 Box& region) {
  if (!TileShown(bitmap, fill.matrix) || (toFill != nullptr && !TileShown(bitmap, toFill->matrix))) return false;
  Box pixels;
  if (!AddUnmapped(pixels, box, fill.matrix)) return false;
  if (toFill != nullptr) {
    const PictureMatrix& m = fill.matrix;
    const PictureMatrix& n = toFill->matrix;
    const PictureMatrix half{(m.a + n.a) / 2, (m.b + n.b) / 2,   (m.c + n.c) / 2,
                             (m.d + n.d) / 2, (m.tx + n.tx) / 2, (m.ty + n.ty) / 2};
    if (!AddUnmapped(pixels, box, n) || !AddUnmapped(pixels, box, half)) return false;
  }
  const double w = bitmap.width, h = bitmap.height;
  region = Box{std::floor(pixels.xMin / w) * w, std::floor(pixels.yMin / h) * h, std::ceil(pixels.xMax / w) * w,
               std::ceil(pixels.yMax / h) * h};
  return region.xMax - region.xMin <= kMaxTiledSpan && region.yMax - region.yMin <= kMaxTiledSpan;
}

// A repeating bitmap fill as the browser draws a repeated CSS background: an
// HTML box of the tiles of `region` (TiledRegion), placed by the fill's matrix
// and clipped to the outlines (`clip`). The background is sampled once in the
// screen's pixels, whole pixels where the fill is unsmoothed, as a player
// samples a bitmap fill; an SVG pattern is drawn into a tile first and sampled
// again where it is placed, which blurs the pixels (wholly so at a half-pixel
// origin). Viewers without HTML draw the pattern `patternId` over the
// outlines' box instead.
void PutTiledBitmap(SvgText& svg, const PictureFill& fill, const PictureBitmap& bitmap, const Box& box,
                    const Box& region, const std::string& clip, const std::string& patternId,
                    const PictureFill* toFill, const Motion* motion) {
  const double x0 = region.xMin, y0 = region.yMin, x1 = region.xMax, y1 = region.yMax;
  SvgPut(svg, "<g clip-path=\"url(#");
  SvgPut(svg, clip);
  SvgPut(svg, ")\"><switch><foreignObject requiredExtensions=\"http://www.w3.org/1999/xhtml\"");
  SvgBox(svg, x0, y0, x1 - x0, y1 - y0);
  SvgPut(svg, " transform=\"");
  PutMatrix(svg, fill.matrix);
  SvgPut(svg, "\">");
  if (toFill != nullptr && motion != nullptr) PutMatrixMotion(svg, "transform", fill.matrix, toFill->matrix, *motion);
  SvgPut(svg, "<div xmlns=\"http://www.w3.org/1999/xhtml\" style=\"width:100%;height:100%;background-image:");
  SvgEscaped(svg, CssUrl(bitmap.fileName));
  SvgPut(svg, ";background-size:");
  SvgInt(svg, bitmap.width);
  SvgPut(svg, "px ");
  SvgInt(svg, bitmap.height);
  SvgPut(svg, fill.smooth ? "px\"/></foreignObject>" : "px;image-rendering:pixelated\"/></foreignObject>");
  SvgPut(svg, "<rect");
  SvgBox(svg, box.xMin, box.yMin, box.xMax - box.xMin, box.yMax - box.yMin);
  SvgPut(svg, " fill=\"url(#");
  SvgPut(svg, patternId);
  SvgPut(svg, ")\"/></switch></g>\n");
}

// The edges of a fill by one of their ends, and the next unused one from each
// sorted place on (a union-find over the places, so that taking an edge is
// cheap however many edges meet at a point). Built at the first look-up: an
// outline whose edges were drawn one after another needs none.
struct EndIndex {
  // A point (both of its pictures' places) as two numbers that sort by x, y, x2, y2.
  struct Key {
    std::uint64_t first = 0, second = 0;
    auto operator<=>(const Key&) const = default;
  };
  static std::uint64_t Pair(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x) ^ 0x80000000u) << 32 |
           (static_cast<std::uint32_t>(y) ^ 0x80000000u);
  }
  static Key KeyOf(const Point& p) { return Key{Pair(p.x, p.y), Pair(p.x2, p.y2)}; }

  std::vector<Key> keys;               // the ends, sorted
  std::vector<std::uint32_t> order;    // edges sorted by the end (in drawing order where ends are equal)
  std::vector<std::uint32_t> placeOf;  // each edge's place in `order`
  std::vector<std::uint32_t> nextFree;
  bool built = false;

  template <class PointOf>
  void Build(std::size_t n, PointOf point, const std::vector<bool>& used) {
    built = true;
    std::vector<std::pair<Key, std::uint32_t>> sorted(n);
    for (std::uint32_t k = 0; k < n; ++k) sorted[k] = {KeyOf(point(k)), k};
    std::sort(sorted.begin(), sorted.end());
    keys.resize(n);
    order.resize(n);
    placeOf.resize(n);
    for (std::uint32_t place = 0; place < n; ++place) {
      keys[place] = sorted[place].first;
      order[place] = sorted[place].second;
      placeOf[sorted[place].second] = place;
    }
    nextFree.resize(n + 1);
    std::iota(nextFree.begin(), nextFree.end(), 0u);
    for (std::uint32_t k = 0; k < n; ++k) {
      if (used[k]) Take(k);
    }
  }
  void Take(std::uint32_t k) {
    if (built) nextFree[placeOf[k]] = placeOf[k] + 1;
  }
  std::uint32_t FindFree(std::uint32_t place) {
    std::uint32_t root = place;
    while (nextFree[root] != root) root = nextFree[root];
    while (nextFree[place] != root) {
      const std::uint32_t next = nextFree[place];
      nextFree[place] = root;
      place = next;
    }
    return root;
  }
  // An unused edge whose end is p, or -1.
  template <class PointOf>
  std::int64_t Find(const Point& p, PointOf point, const std::vector<bool>& used) {
    if (!built) Build(used.size(), point, used);
    const Key key = KeyOf(p);
    const auto lo = static_cast<std::uint32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
    const std::uint32_t place = FindFree(lo);
    if (place >= order.size()) return -1;
    return keys[place] == key ? std::int64_t{order[place]} : -1;
  }
};

// One edge of an outline, in the direction drawn; `first` begins an outline.
struct OutlineStep {
  std::uint32_t edge = 0;
  bool reversed = false;
  bool first = false;
};

// The closed outlines of one fill: its directed edges are joined end to start;
// an edge that no outline continues closes its outline where it ends. With
// `other`, edges join only where they meet in both pictures.
void PlanOutlines(const ShapePicture& picture, const ShapePicture* other, const std::vector<DirectedEdge>& group,
                  std::vector<OutlineStep>& plan) {
  plan.clear();
  const std::size_t n = group.size();
  const auto startOf = [&](std::uint32_t k) { return KeyOf(picture, other, group[k].edge, group[k].reversed, false); };
  const auto endOf = [&](std::uint32_t k) { return KeyOf(picture, other, group[k].edge, group[k].reversed, true); };
  EndIndex byStart, byEnd;
  std::vector<bool> used(n, false);
  const auto take = [&](std::uint32_t k) {
    used[k] = true;
    byStart.Take(k);
    byEnd.Take(k);
  };
  // The unused edge that goes on from p: the one drawn right after `last` where
  // it does (outlines keep the drawing order), else any that starts there, else
  // one that ends there, taken backwards: movies whose edges give a fill on the
  // wrong side still close their outlines, which the even-odd rule fills alike.
  const auto following = [&](const Point& p, std::uint32_t last, bool& backwards) -> std::int64_t {
    backwards = false;
    if (last + 1 < n && !used[last + 1] && startOf(last + 1) == p) return last + 1;
    const std::int64_t forwards = byStart.Find(p, startOf, used);
    if (forwards >= 0) return forwards;
    backwards = true;
    return byEnd.Find(p, endOf, used);
  };
  for (std::uint32_t first = 0; first < n; ++first) {
    if (used[first]) continue;
    const Point start = startOf(first);
    std::uint32_t k = first;
    bool backwards = false;
    bool opening = true;
    for (;;) {
      take(k);
      const bool reversed = group[k].reversed != backwards;
      plan.push_back(OutlineStep{group[k].edge, reversed, opening});
      opening = false;
      const Point end = KeyOf(picture, other, group[k].edge, reversed, true);
      if (end == start) break;
      const std::int64_t next = following(end, k, backwards);
      if (next < 0) break;
      k = static_cast<std::uint32_t>(next);
    }
  }
}

// The outlines of a plan, with the picture's points: "M" where one begins, "Z"
// where it ends.
void PutOutlines(SvgText& svg, const ShapePicture& picture, const std::vector<OutlineStep>& plan) {
  SvgPathData d(svg);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const OutlineStep& step = plan[i];
    const PictureEdge& e = picture.edges[step.edge];
    if (step.first) {
      if (i > 0) d.Command('Z');
      const Point start = StartOf(e, step.reversed);
      d.Point('M', start.x, start.y);
    }
    PutSegment(d, e, step.reversed);
  }
  if (!plan.empty()) d.Command('Z');
}

// The strokes of one line style: its edges in the order drawn, a new subpath
// where an edge does not start at the end of the one before (in `picture`, or
// in `other` where there is one, so that both are drawn with the same commands).
// With `close`, a subpath that ends where it began is closed, so that its last
// edge is joined to its first instead of both ending in a cap (one that goes on
// through its start is joined there as drawn); a subpath of straight edges that
// never leaves its start stays open, its caps drawing the dot.
void PutStrokes(SvgText& svg, const ShapePicture& picture, const ShapePicture* other,
                const std::vector<std::uint32_t>& edges, bool close) {
  SvgPathData d(svg);
  bool open = false;
  bool away = false;  // the subpath leaves its start: an end elsewhere, or a curve
  Point pen, first;
  const auto end = [&] {
    if (open && close && away && pen == first) d.Command('Z');
  };
  for (const std::uint32_t index : edges) {
    const PictureEdge& e = picture.edges[index];
    const Point start = KeyOf(picture, other, index, false, false);
    if (!open || !(start == pen)) {
      end();
      d.Point('M', e.x0, e.y0);
      open = true;
      away = false;
      first = start;
    }
    PutSegment(d, e, false);
    pen = KeyOf(picture, other, index, false, true);
    const bool curved = e.curved || (other != nullptr && index < other->edges.size() && other->edges[index].curved);
    away = away || curved || !(pen == first);
  }
  end();
}

// Whether a line's subpaths that come back to their start are drawn closed:
// unless its style says not to close them. (Round caps and a round join cover
// the same area, but a browser draws the caps of a line a pixel wide ending in
// a short edge at its start darker than it draws the join there.)
bool ClosesStrokes(const PictureLine& line) { return !line.noClose; }

// The "d" attribute and, with a motion, its animation from `picture`'s points
// to those of the picture moved to, followed by the path's other animations:
// `put(svg, picture, other)` writes the path data of a picture.
template <class PutData>
void PutPathData(SvgText& svg, const ShapePicture& picture, const Motion* motion, PutData put,
                 std::string_view animations = {}) {
  if (motion == nullptr) {
    SvgPut(svg, " d=\"");
    put(svg, picture, nullptr);
    SvgPut(svg, "\"/>");
    return;
  }
  SvgText from, to;
  put(from, picture, motion->to);
  put(to, *motion->to, &picture);
  SvgPut(svg, " d=\"");
  SvgPut(svg, from.text);
  SvgPut(svg, "\">");
  PutAnimate(svg, "d", from.text, to.text, *motion);
  SvgPut(svg, animations);
  SvgPut(svg, "</path>");
}

constexpr std::string_view kCaps[] = {"round", "butt", "square"};
constexpr std::string_view kJoins[] = {"round", "bevel", "miter"};

// The paint of a line style: its fill, or its colour as a solid fill.
PictureFill LinePaint(const PictureLine& line) {
  PictureFill paint = line.hasFill ? line.fill : PictureFill{};
  if (!line.hasFill) {
    paint.kind = PictureFillKind::kSolid;
    paint.colour = line.colour;
  }
  return paint;
}

// The drawn stroke width: a hairline, and any line thinner than a pixel, is one
// pixel wide; the width in pixels a frame set for its placement, where it set one.
double StrokeWidth(const PictureLine& line) {
  return line.placedWidth >= 0 ? line.placedWidth : std::max<double>(line.width, 20);
}

std::string PaintId(const std::string& idPrefix, char kind, std::size_t layer, std::uint32_t style) {
  return idPrefix + kind + std::to_string(layer) + "_" + std::to_string(style);
}

// How a fill's outlines are drawn: not at all, as a path, or as the clip path of
// a bitmap shown once.
enum class FillElement : std::uint8_t { kNone, kPath, kClip };

// The element of a fill drawn from a temporary file up to its path data, its
// paint server first; with a motion, `animations` gets the path's animations of
// its paint. (A picture joined in memory tiles a repeating bitmap over its
// outlines' box, PutLayer; here its edges are not at hand, and the bitmap is the
// fill's pattern.)
FillElement OpenFill(SvgText& svg, const ShapePicture& picture, const PictureFill& fill, const std::string& id,
                     BitmapLookup bitmaps, const void* bitmapContext, const PictureFill* toFill,
                     const Motion* motion, PictureBitmap& clipped, std::string& animations) {
  clipped = fill.kind == PictureFillKind::kBitmap && !fill.repeat && bitmaps != nullptr
                ? bitmaps(bitmapContext, fill.bitmapId)
                : PictureBitmap{};
  if (!clipped.fileName.empty() && clipped.width != 0 && clipped.height != 0) {
    // A clipped bitmap shows once: the picture placed by the fill's matrix,
    // clipped to the fill's outlines.
    SvgPut(svg, "<clipPath id=\"");
    SvgPut(svg, id);
    SvgPut(svg, picture.nonZero ? "\"><path" : "\"><path clip-rule=\"evenodd\"");
    return FillElement::kClip;
  }
  std::string paint;
  if (!PutPaint(svg, "fill", fill, id, bitmaps, bitmapContext, paint, toFill, motion, &animations)) {
    return FillElement::kNone;
  }
  SvgPut(svg, "<path");
  SvgPut(svg, paint);
  SvgPut(svg, picture.nonZero ? "" : " fill-rule=\"evenodd\"");
  return FillElement::kPath;
}

// What follows a fill's path: a clipped bitmap's picture.
void CloseFill(SvgText& svg, FillElement element, const PictureFill& fill, const std::string& id,
               const PictureFill* toFill, const Motion* motion, const PictureBitmap& clipped) {
  if (element == FillElement::kClip) {
    SvgPut(svg, "</clipPath>\n");
    PutBitmapImage(svg, clipped, fill.smooth, &fill.matrix, id, toFill != nullptr ? &toFill->matrix : nullptr,
                   motion);
  } else if (element == FillElement::kPath) {
    SvgPut(svg, "\n");
  }
}

// The element of a line style's strokes up to its path data, its paint server
// first; false when the line draws nothing. With a motion, `animations` gets
// the path's animations of its paint and width.
bool OpenStroke(SvgText& svg, const PictureLine& line, const std::string& id, BitmapLookup bitmaps,
                const void* bitmapContext, const PictureLine* toLine, const Motion* motion, std::string& animations) {
  const PictureFill paintFill = LinePaint(line);
  const PictureFill toPaint = toLine != nullptr ? LinePaint(*toLine) : paintFill;
  std::string paint;
  if (!PutPaint(svg, "stroke", paintFill, id, bitmaps, bitmapContext, paint, &toPaint, motion, &animations)) {
    return false;
  }
  SvgPut(svg, "<path fill=\"none\"");
  SvgPut(svg, paint);
  SvgPut(svg, " stroke-width=\"");
  SvgNumber(svg, StrokeWidth(line));
  if (line.placedWidth >= 0) SvgPut(svg, "\" vector-effect=\"non-scaling-stroke");
  SvgPut(svg, "\" stroke-linecap=\"");
  SvgPut(svg, kCaps[static_cast<int>(line.cap) % 3]);
  SvgPut(svg, "\" stroke-linejoin=\"");
  SvgPut(svg, kJoins[static_cast<int>(line.join) % 3]);
  SvgPut(svg, "\"");
  if (line.join == PictureJoin::kMiter) {
    SvgPut(svg, " stroke-miterlimit=\"");
    SvgNumber(svg, std::max(1.0, line.miterLimit));
    SvgPut(svg, "\"");
  }
  if (motion != nullptr && toLine != nullptr) {
    SvgText moves;
    PutAnimate(moves, "stroke-width", NumberText(StrokeWidth(line)), NumberText(StrokeWidth(*toLine)), *motion);
    animations += moves.text;
  }
  return true;
}

void PutLayer(SvgText& svg, const ShapePicture& picture, std::size_t layerIndex, BitmapLookup bitmaps,
              const void* bitmapContext, const std::string& idPrefix, const Motion* motion) {
  const PictureLayer& layer = picture.layers[layerIndex];
  const std::uint32_t endEdge = layerIndex + 1 < picture.layers.size()
                                    ? picture.layers[layerIndex + 1].firstEdge
                                    : static_cast<std::uint32_t>(picture.edges.size());
  const ShapePicture* other = motion != nullptr ? motion->to : nullptr;
  // The style of the picture moved to at the same place, or null.
  const auto toFill = [other](std::size_t i) -> const PictureFill* {
    return other != nullptr && i < other->fills.size() ? &other->fills[i] : nullptr;
  };
  // Fills, in the order of their styles.
  std::vector<DirectedEdge> sides;
  for (std::uint32_t i = layer.firstEdge; i < endEdge; ++i) {
    const PictureEdge& e = picture.edges[i];
    if (e.fill0 == e.fill1) continue;  // the same fill on both sides: no outline
    if (e.fill1 != 0 && e.fill1 <= layer.fillCount) sides.push_back(DirectedEdge{i, false, e.fill1});
    if (e.fill0 != 0 && e.fill0 <= layer.fillCount) sides.push_back(DirectedEdge{i, true, e.fill0});
  }
  std::stable_sort(sides.begin(), sides.end(),
                   [](const DirectedEdge& a, const DirectedEdge& b) { return a.fill < b.fill; });
  std::vector<DirectedEdge> group;
  std::vector<OutlineStep> plan;
  const auto putOutlines = [&plan](SvgText& out, const ShapePicture& p, const ShapePicture*) {
    PutOutlines(out, p, plan);
  };
  std::string paint;
  for (std::size_t first = 0; first < sides.size();) {
    std::size_t last = first;
    while (last < sides.size() && sides[last].fill == sides[first].fill) ++last;
    const std::size_t fillIndex = layer.firstFill + sides[first].fill - 1u;
    const PictureFill& fill = picture.fills[fillIndex];
    const std::string id = PaintId(idPrefix, 'f', layerIndex, sides[first].fill);
    const PictureBitmap bitmap = fill.kind == PictureFillKind::kBitmap && bitmaps != nullptr
                                     ? bitmaps(bitmapContext, fill.bitmapId)
                                     : PictureBitmap{};
    const bool drawable = !bitmap.fileName.empty() && bitmap.width != 0 && bitmap.height != 0;
    const auto planGroup = [&] {
      group.assign(sides.begin() + static_cast<std::ptrdiff_t>(first), sides.begin() + static_cast<std::ptrdiff_t>(last));
      PlanOutlines(picture, other, group, plan);
    };
    const auto putClip = [&] {
      SvgPut(svg, "<clipPath id=\"");
      SvgPut(svg, id);
      SvgPut(svg, picture.nonZero ? "\"><path" : "\"><path clip-rule=\"evenodd\"");
      PutPathData(svg, picture, motion, putOutlines);
      SvgPut(svg, "</clipPath>\n");
    };
    const PictureFill* to = toFill(fillIndex);
    std::string animations;
    if (drawable) planGroup();
    // A repeating bitmap is tiled where its tiles can be counted (TiledRegion).
    const Box box = drawable ? EdgeBox(picture, other, group) : Box{};
    Box region;
    const bool tiled = drawable && fill.repeat && !box.Empty() && TiledRegion(fill, bitmap, box, to, region);
    if (drawable && !fill.repeat) {
      // A clipped bitmap shows once: the picture placed by the fill's matrix,
      // clipped to the fill's outlines.
      putClip();
      PutBitmapImage(svg, bitmap, fill.smooth, &fill.matrix, id, to != nullptr ? &to->matrix : nullptr, motion);
    } else if (tiled) {
      putClip();
      const std::string patternId = id + "p";
      PutPaintServer(svg, fill, patternId, bitmaps, bitmapContext, to, motion);
      PutTiledBitmap(svg, fill, bitmap, box, region, id, patternId, to, motion);
    } else if (PutPaint(svg, "fill", fill, id, bitmaps, bitmapContext, paint, to, motion, &animations)) {
      if (!drawable) planGroup();
      SvgPut(svg, "<path");
      SvgPut(svg, paint);
      SvgPut(svg, picture.nonZero ? "" : " fill-rule=\"evenodd\"");
      PutPathData(svg, picture, motion, putOutlines, animations);
      SvgPut(svg, "\n");
    }
    first = last;
  }
  // Strokes, in the order of their styles.
  std::vector<std::uint32_t> stroked;
  for (std::uint32_t i = layer.firstEdge; i < endEdge; ++i) {
    const std::uint16_t line = picture.edges[i].line;
    if (line != 0 && line <= layer.lineCount) stroked.push_back(i);
  }
  std::stable_sort(stroked.begin(), stroked.end(), [&picture](std::uint32_t a, std::uint32_t b) {
    return picture.edges[a].line < picture.edges[b].line;
  });
  std::vector<std::uint32_t> run;
  bool close = false;
  const auto putStrokes = [&run, &close](SvgText& out, const ShapePicture& p, const ShapePicture* o) {
    PutStrokes(out, p, o, run, close);
  };
  for (std::size_t first = 0; first < stroked.size();) {
    const std::uint16_t index = picture.edges[stroked[first]].line;
    std::size_t last = first;
    while (last < stroked.size() && picture.edges[stroked[last]].line == index) ++last;
    const std::size_t lineIndex = layer.firstLine + index - 1u;
    const PictureLine& line = picture.lines[lineIndex];
    const PictureLine* toLine = other != nullptr && lineIndex < other->lines.size() ? &other->lines[lineIndex] : nullptr;
    std::string animations;
    if (OpenStroke(svg, line, PaintId(idPrefix, 'l', layerIndex, index), bitmaps, bitmapContext, toLine, motion,
                   animations)) {
      run.assign(stroked.begin() + static_cast<std::ptrdiff_t>(first), stroked.begin() + static_cast<std::ptrdiff_t>(last));
      close = ClosesStrokes(line);
      PutPathData(svg, picture, motion, putStrokes, animations);
      SvgPut(svg, "\n");
    }
    first = last;
  }
}

// The path data of a spilled picture's fill or strokes, a record at a time.
// Fill sides go on from one to the next where they meet; a run of them that
// does not come back to its start is closed down to `base` and back (the
// strips under two runs that meet cancel, so the area is that of the joined
// outline). Strokes start a new subpath where an edge does not start at the
// end of the one before, and with `close` one that ends where it began is
// closed there (PutStrokes).
class SpilledPath {
 public:
  SpilledPath(SvgText& svg, bool fill, std::int32_t base, bool close = false)
      : d_(svg), fill_(fill), close_(close), base_(base) {}
  ~SpilledPath() { End(); }
  SpilledPath(const SpilledPath&) = delete;
  SpilledPath& operator=(const SpilledPath&) = delete;

  void Add(const SpillRecord& r) {
    const bool reversed = (r.flags & SpillRecord::kReversed) != 0;
    const Point from = reversed ? Point{r.x1, r.y1} : Point{r.x0, r.y0};
    const Point to = reversed ? Point{r.x0, r.y0} : Point{r.x1, r.y1};
    if (!open_ || !(from == pen_)) {
      End();
      d_.Point('M', from.x, from.y);
      start_ = from;
      open_ = true;
      away_ = false;
    }
    if ((r.flags & SpillRecord::kCurved) != 0) {
      d_.Point('Q', r.cx, r.cy);
      d_.Point(' ', to.x, to.y);
    } else {
      d_.Point('L', to.x, to.y);
    }
    pen_ = to;
    away_ = away_ || (r.flags & SpillRecord::kCurved) != 0 || !(pen_ == start_);
    if (fill_ && pen_ == start_) {
      d_.Command('Z');
      open_ = false;
    }
  }

  void End() {
    if (!open_) return;
    open_ = false;
    if (!fill_) {
      if (close_ && away_ && pen_ == start_) d_.Command('Z');
      return;
    }
    d_.Point('L', pen_.x, base_);
    d_.Point('L', start_.x, base_);
    d_.Command('Z');
  }

 private:
  SvgPathData d_;
  bool fill_;
  bool close_;
  std::int32_t base_;
  bool open_ = false;
  bool away_ = false;
  Point start_, pen_;
};

// A picture whose edges were spilled: its records in order, an element for
// each layer's fill or line style.
void PutSpilled(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                const std::string& idPrefix) {
  bool inGroup = false;
  SpillRecord group;
  const PictureFill* fill = nullptr;
  FillElement element = FillElement::kNone;
  bool stroke = false;
  PictureBitmap clipped;
  std::string id, animations;
  std::unique_ptr<SpilledPath> path;
  const auto close = [&] {
    if (!inGroup) return;
    inGroup = false;
    const bool drawn = path != nullptr;
    path.reset();
    if (drawn) SvgPut(svg, "\"/>");
    if (group.kind == 0) {
      if (fill != nullptr) CloseFill(svg, element, *fill, id, nullptr, nullptr, clipped);
    } else if (stroke) {
      SvgPut(svg, "\n");
    }
  };
  picture.spill->ForEach([&](const SpillRecord& r) {
    if (!inGroup || r.layer != group.layer || r.kind != group.kind || r.style != group.style) {
      close();
      inGroup = true;
      group = r;
      const std::size_t style = std::size_t{r.firstStyle} + r.style - 1u;
      id = PaintId(idPrefix, r.kind == 0 ? 'f' : 'l', r.layer, r.style);
      if (r.kind == 0) {
        fill = style < picture.fills.size() ? &picture.fills[style] : nullptr;
        element = fill != nullptr ? OpenFill(svg, picture, *fill, id, bitmaps, bitmapContext, nullptr, nullptr,
                                             clipped, animations)
                                  : FillElement::kNone;
        if (element != FillElement::kNone) path = std::make_unique<SpilledPath>(svg, true, picture.yMax);
      } else {
        stroke = style < picture.lines.size() &&
                 OpenStroke(svg, picture.lines[style], id, bitmaps, bitmapContext, nullptr, nullptr, animations);
        if (stroke) path = std::make_unique<SpilledPath>(svg, false, picture.yMax, ClosesStrokes(picture.lines[style]));
      }
      if (path != nullptr) SvgPut(svg, " d=\"");
    }
    if (path != nullptr) path->Add(r);
  });
  close();
}

void PutElements(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                 const std::string& idPrefix, const Motion* motion) {
  if (picture.spill != nullptr) {
    PutSpilled(svg, picture, bitmaps, bitmapContext, idPrefix);
  } else {
    for (std::size_t layer = 0; layer < picture.layers.size(); ++layer) {
      PutLayer(svg, picture, layer, bitmaps, bitmapContext, idPrefix, motion);
    }
  }
  if (picture.edgesLeftOut != 0) {
    SvgPut(svg, "<!-- ");
    SvgInt(svg, static_cast<std::int64_t>(picture.edgesLeftOut));
    SvgPut(svg, " edges past the first ");
    SvgInt(svg, kJoinedPictureEdges);
    SvgPut(svg, picture.past == PastJoinedEdges::kToFile ? " are not drawn: no temporary file takes them -->\n"
                                                         : " are not drawn -->\n");
  } else if (picture.spill != nullptr && !picture.spill->ok()) {
    SvgPut(svg, "<!-- the temporary file of the edges failed; some are not drawn -->\n");
  }
  if (picture.stylesLeftOut != 0) {
    SvgPut(svg, "<!-- ");
    SvgInt(svg, picture.stylesLeftOut);
    SvgPut(svg, " styles past the first ");
    SvgInt(svg, kMaxPictureStyles);
    SvgPut(svg, " are not drawn -->\n");
  }
}

}  // namespace

void WriteFilledOutlines(SvgText& svg, const ShapePicture& picture) {
  std::vector<DirectedEdge> sides;
  for (std::uint32_t i = 0; i < picture.edges.size(); ++i) {
    const PictureEdge& e = picture.edges[i];
    if (e.fill0 == e.fill1) continue;
    if (e.fill1 != 0) sides.push_back(DirectedEdge{i, false, 1});
    if (e.fill0 != 0) sides.push_back(DirectedEdge{i, true, 1});
  }
  std::vector<OutlineStep> plan;
  PlanOutlines(picture, nullptr, sides, plan);
  PutOutlines(svg, picture, plan);
}

void WriteShapeElements(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                        const std::string& idPrefix) {
  PutElements(svg, picture, bitmaps, bitmapContext, idPrefix, nullptr);
}

void WriteMovingShapeElements(SvgText& svg, const ShapePicture& from, const ShapePicture& to, double seconds,
                              BitmapLookup bitmaps, const void* bitmapContext, const std::string& idPrefix) {
  const Motion motion{&to, seconds};
  PutElements(svg, from, bitmaps, bitmapContext, idPrefix, &motion);
}

void WriteSvgColourFilter(SvgText& svg, std::string_view id, std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height, const double (&mult)[4], const double (&add)[4]) {
  SvgPut(svg, "<filter id=\"");
  SvgPut(svg, id);
  SvgPut(svg, "\" filterUnits=\"userSpaceOnUse\"");
  SvgBox(svg, x, y, width, height);
  SvgPut(svg, " color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" values=\"");
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      SvgNumber(svg, row == column ? mult[row] : 0);
      SvgPut(svg, " ");
    }
    SvgNumber(svg, add[row] / 255);
    SvgPut(svg, row < 3 ? " " : "");
  }
  SvgPut(svg, "\"/></filter>\n");
}

void WriteSvgHead(SvgText& svg, std::int64_t xMin, std::int64_t xMax, std::int64_t yMin, std::int64_t yMax) {
  const std::int64_t width = std::max<std::int64_t>(0, xMax - xMin);
  const std::int64_t height = std::max<std::int64_t>(0, yMax - yMin);
  SvgPut(svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  SvgNumber(svg, static_cast<double>(width) / 20);
  SvgPut(svg, "\" height=\"");
  SvgNumber(svg, static_cast<double>(height) / 20);
  SvgPut(svg, "\" viewBox=\"");
  SvgInt(svg, xMin);
  SvgPut(svg, " ");
  SvgInt(svg, yMin);
  SvgPut(svg, " ");
  SvgInt(svg, width);
  SvgPut(svg, " ");
  SvgInt(svg, height);
  SvgPut(svg, "\">\n");
  // A drawing kept for the store starts after the root's start tag.
  SvgCopy& copy = svg.copy;
  if (copy.on && !copy.rootWritten) {
    copy.rootWritten = true;
    copy.drawingStart = SvgOffset(svg);
    copy.xMin = xMin;
    copy.xMax = xMax;
    copy.yMin = yMin;
    copy.yMax = yMax;
  }
}

void WriteShapeSvg(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                   const std::string& idPrefix) {
  WriteSvgHead(svg, picture.xMin, picture.xMax, picture.yMin, picture.yMax);
  WriteShapeElements(svg, picture, bitmaps, bitmapContext, idPrefix);
  SvgPut(svg, "</svg>\n");
}

}  // namespace corvanta
