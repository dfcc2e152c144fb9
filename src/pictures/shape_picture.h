#pragma once
// The picture of a shape, built from its styles and edges as the shape's reader
// hands them over, and written as an SVG drawing when the shape ends. The edges
// are kept (up to kJoinedPictureEdges) because a fill is drawn as the closed
// outlines of every edge that has it on one side, and those outlines are only
// known once the whole shape is read. A larger shape goes on in a temporary
// file (pictures/picture_spill.h) in the same bounded memory (unless it is a
// glyph or a morph's side, whose edges are wanted in memory): its fills are
// then drawn from their edges in the order drawn, each run of edges that does
// not close closed down to the bottom of the bounds and back, which covers
// the same area under either fill rule (the strips of two edges that meet
// cancel) without the outlines being joined.
//
// Coordinates are twips, as stored; the drawing's viewBox is the shape's bounds
// in twips and its width and height are those bounds in pixels (20 twips each).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pictures/picture_spill.h"
#include "pictures/svg_text.h"

namespace corvanta {

// The most edges one picture keeps in memory and joins into outlines: 16,384
// edges of 28 bytes, with some 160 bytes an edge more while their outlines are
// joined (under 3 MiB). Past it the picture's edges go to a temporary file
// (about 1.8 MiB of buffers); where that cannot be made, or the picture is
// one whose edges stay in memory, the edges past it are left out of the
// picture, which says how many in a comment.
inline constexpr std::uint32_t kJoinedPictureEdges = std::uint32_t{1} << 14;
// The most fill and line styles one picture keeps, over all its style arrays
// (some 1.5 MiB at most); an index to a style past it draws nothing.
inline constexpr std::uint32_t kMaxPictureStyles = std::uint32_t{1} << 13;

struct PictureColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A MATRIX as numbers: x' = a x + c y + tx, y' = b x + d y + ty (twips).
struct PictureMatrix {
  double a = 1, b = 0, c = 0, d = 1;
  double tx = 0, ty = 0;
};

struct PictureStop {
  std::uint8_t ratio = 0;
  PictureColour colour;
};

enum class PictureFillKind : std::uint8_t { kNone, kSolid, kLinear, kRadial, kFocal, kBitmap };

// A fill style: a colour, a gradient over the 32768-twip gradient square placed
// by its matrix, or a bitmap placed by its matrix (one bitmap pixel per 20 units).
struct PictureFill {
  PictureFillKind kind = PictureFillKind::kNone;
  PictureColour colour;               // kSolid
  PictureMatrix matrix;               // gradients and bitmaps
  std::uint8_t spread = 0;            // 0 pad, 1 reflect, 2 repeat
  bool linearRgb = false;             // stops interpolated in linear RGB
  double focal = 0;                   // kFocal: -1 to 1 along the x axis
  std::uint8_t stopCount = 0;         // up to 15
  PictureStop stops[15];
  std::uint16_t bitmapId = 0;         // kBitmap
  bool repeat = true;                 // kBitmap: tiled, else clipped
  bool smooth = true;                 // kBitmap: smoothed, else nearest pixel
};

enum class PictureCap : std::uint8_t { kRound, kNone, kSquare };
enum class PictureJoin : std::uint8_t { kRound, kBevel, kMiter };

// A line style: LINESTYLE, or LINESTYLE2 with its caps, join and fill.
struct PictureLine {
  std::uint16_t width = 0;            // twips; 0 a hairline (one pixel)
  PictureColour colour;
  // The start cap, drawn at both ends of a line as the player draws it (it
  // leaves LINESTYLE2's end cap unused).
  PictureCap cap = PictureCap::kRound;
  PictureJoin join = PictureJoin::kRound;
  bool noClose = false;               // a line that ends where it began is not closed
  double miterLimit = 3;              // kMiter: the miter limit factor
  bool hasFill = false;               // the stroke is painted with `fill`
  PictureFill fill;
  // LINESTYLE2's scale flags: the width is not scaled with the shape's
  // horizontal or vertical scale (drawn so in frames, where the shape is placed).
  bool noHScale = false, noVScale = false;
  // The width drawn, in pixels of the page and not scaled with the shape
  // (non-scaling stroke), where a frame sets it for the placement's scale; below
  // 0: the width in the shape's twips, at least one pixel, scaled with the shape.
  double placedWidth = -1;
};

// One edge as drawn, in absolute twips, with the styles in force when it was read.
struct PictureEdge {
  std::int32_t x0 = 0, y0 = 0;        // start
  std::int32_t cx = 0, cy = 0;        // control point (curves)
  std::int32_t x1 = 0, y1 = 0;        // end
  std::uint16_t fill0 = 0, fill1 = 0, line = 0;  // indices into the layer's styles (0 none)
  bool curved = false;
};

// The styles of one style array (the shape's own, or new styles of a style
// change) and the edges drawn with them.
struct PictureLayer {
  std::uint32_t firstFill = 0, fillCount = 0;
  std::uint32_t firstLine = 0, lineCount = 0;
  std::uint32_t firstEdge = 0;
};

// What becomes of the edges past kJoinedPictureEdges.
enum class PastJoinedEdges : std::uint8_t {
  kToFile,   // they go on in a temporary file, and the picture is drawn from it
  kLeftOut,  // they are counted, not drawn (a glyph's outline, a morph's side)
};

struct ShapePicture {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // the shape's bounds
  bool nonZero = false;               // the winding rule (DefineShape4's flag), else even-odd
  std::vector<PictureFill> fills;
  std::vector<PictureLine> lines;
  std::vector<PictureLayer> layers;
  std::vector<PictureEdge> edges;
  std::int32_t x = 0, y = 0;          // the pen
  std::uint16_t fill0 = 0, fill1 = 0, line = 0;  // the styles in force
  PastJoinedEdges past = PastJoinedEdges::kToFile;
  std::uint64_t edgesLeftOut = 0;     // edges past kJoinedPictureEdges not drawn
  std::uint32_t stylesLeftOut = 0;    // styles past kMaxPictureStyles
  // Past kJoinedPictureEdges: every edge's fill sides and stroke, and only the
  // layer being read is kept in `layers` (`layerNumber` numbers it).
  std::shared_ptr<PictureSpill> spill;
  std::uint32_t layerNumber = 0;      // the layer being read
  std::uint64_t edgesSeen = 0;        // every edge drawn, kept or not
};

// Starts a picture with the shape's bounds and one empty layer; the storage of
// the previous picture is kept for reuse. `past` says what becomes of its
// edges past kJoinedPictureEdges.
void BeginShapePicture(ShapePicture& picture, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                       std::int32_t yMax, PastJoinedEdges past = PastJoinedEdges::kToFile);

// A style of the layer being read (the first layer, or the one NewPictureStyles began).
void AddPictureFill(ShapePicture& picture, const PictureFill& fill);
void AddPictureLine(ShapePicture& picture, const PictureLine& line);

// A style change with new styles: the styles added after it form a new layer,
// drawn above the earlier ones, and the styles in force are reset to none.
void NewPictureStyles(ShapePicture& picture);

// The parts of a style change, in the record's order.
void MovePictureTo(ShapePicture& picture, std::int32_t x, std::int32_t y);
inline void SetPictureFill0(ShapePicture& picture, std::uint16_t index) { picture.fill0 = index; }
inline void SetPictureFill1(ShapePicture& picture, std::uint16_t index) { picture.fill1 = index; }
inline void SetPictureLine(ShapePicture& picture, std::uint16_t index) { picture.line = index; }

// Edges, by their deltas from the pen.
void PictureLineBy(ShapePicture& picture, std::int32_t dx, std::int32_t dy);
void PictureCurveBy(ShapePicture& picture, std::int32_t controlDx, std::int32_t controlDy, std::int32_t anchorDx,
                    std::int32_t anchorDy);

// Where a bitmap fill's picture is: its file name (relative to the SVG) and size
// in pixels; an empty name when the movie gave no picture for that id.
struct PictureBitmap {
  std::string fileName;
  std::uint32_t width = 0, height = 0;
  bool opaque = false;                // a picture of no alpha (a JPEG file)
};
using BitmapLookup = PictureBitmap (*)(const void* context, std::uint16_t bitmapId);

// The matrix as an SVG transform value: "matrix(a b c d tx ty)".
void WriteSvgMatrix(SvgText& svg, const PictureMatrix& matrix);

// The SVG root element's start: a viewBox of the bounds in twips, the width and
// height in pixels (an empty or inverted box is 0 wide).
void WriteSvgHead(SvgText& svg, std::int64_t xMin, std::int64_t xMax, std::int64_t yMin, std::int64_t yMax);

// The filter `id` of a colour transform over the box from (x, y), `width` by
// `height` (user space): each channel multiplied by mult and added to by add
// (0 to 255), in sRGB as the player does it.
void WriteSvgColourFilter(SvgText& svg, std::string_view id, std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height, const double (&mult)[4], const double (&add)[4]);

// The whole SVG document of the picture. Bitmap fills are looked up with
// `bitmaps` (null: drawn as nothing); every id starts with `idPrefix`.
void WriteShapeSvg(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                   const std::string& idPrefix = {});

// The path data of every area the picture fills, whatever its style (a glyph of
// a font: its one fill style), as the closed outlines of the edges that have a
// fill on one side; nothing for a picture with no filled edge.
void WriteFilledOutlines(SvgText& svg, const ShapePicture& picture);

// The elements of the picture only (defs and paths), for a drawing that holds
// several pictures; `idPrefix` keeps their paint ids apart.
void WriteShapeElements(SvgText& svg, const ShapePicture& picture, BitmapLookup bitmaps, const void* bitmapContext,
                        const std::string& idPrefix);

// The elements of a picture that moves into `to` in `seconds` and back,
// repeated (SMIL): `to` is a picture of the same styles and edges at other
// places and in other colours (a morph's), and each path has the same commands
// in both, so that a browser moves one into the other.
void WriteMovingShapeElements(SvgText& svg, const ShapePicture& from, const ShapePicture& to, double seconds,
                              BitmapLookup bitmaps, const void* bitmapContext, const std::string& idPrefix);

}  // namespace corvanta
