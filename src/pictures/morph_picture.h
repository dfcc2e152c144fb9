#pragma once
// The picture of a morph shape: its start and end values (bounds, styles and
// edges) kept side by side, and the shape they make at any ratio between them.
// A morph's start edges carry its style changes; its end edges repeat the start
// edges one for one with only the moves of their own, so the n-th edge of the
// end list is where the n-th start edge goes. A straight edge paired with a
// curve is drawn as a curve whose control point is its middle.
//
// The memory is that of two shape pictures: at most kJoinedPictureEdges edges
// and kMaxPictureStyles styles on each side; the edges past it are left out,
// counted in a comment of the pictures.

#include <cstdint>

#include "pictures/shape_picture.h"

namespace corvanta {

inline constexpr std::uint16_t kMorphStart = 0;
inline constexpr std::uint16_t kMorphEnd = 65535;

struct MorphPicture {
  // The start values: bounds, styles, and the edges with the styles in force.
  ShapePicture start;
  // The end values: bounds, the end value of each style (at the same index as
  // its start value), and the edges, whose styles are not used.
  ShapePicture end;
};

// Starts a morph with its start and end bounds; the storage of the previous
// morph is kept for reuse.
void BeginMorphPicture(MorphPicture& morph, std::int32_t startXMin, std::int32_t startXMax, std::int32_t startYMin,
                       std::int32_t startYMax, std::int32_t endXMin, std::int32_t endXMax, std::int32_t endYMin,
                       std::int32_t endYMax);

// A morph style: its start and end values, added to both sides at once.
void AddMorphFill(MorphPicture& morph, const PictureFill& start, const PictureFill& end);
void AddMorphLine(MorphPicture& morph, const PictureLine& start, const PictureLine& end);

// The shape at `ratio` (0 the start, 65535 the end), as a player draws it: every
// coordinate, colour, width, gradient ratio and focal point taken the ratio's
// share of the way from its start to its end value (whole twips, colour bytes
// and gradient ratios rounded down as the player's integer sums do), the
// matrices of gradients and bitmaps element by element. The edges are paired in
// their order; edges past the shorter list are left out.
void MorphPictureAt(const MorphPicture& morph, std::uint16_t ratio, ShapePicture& out);

// The SVG document of a morph that goes from its start to its end in
// `seconds` and back, repeated (SMIL animations of the outlines, colours,
// widths, gradient stops and paint matrices): every path of `from` has the same
// commands in `to`, so that a browser can move one into the other. `from` and
// `to` are MorphPictureAt of the same morph. The viewBox holds both bounds;
// `idPrefix` starts the paint ids.
void WriteMorphAnimationSvg(SvgText& svg, const ShapePicture& from, const ShapePicture& to, double seconds,
                            BitmapLookup bitmaps, const void* bitmapContext, const std::string& idPrefix = {});

}  // namespace corvanta
