#pragma once
// The glyphs of a text drawn from the font store: each glyph's outline defined
// once per picture (as a path of the em square) and placed by a <use> scaled by
// height / em at its pen position, in the text's colour. Static texts (their
// records) and edit texts (their laid-out lines) draw through the same steps.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "pictures/font_store.h"
#include "pictures/shape_picture.h"
#include "pictures/svg_text.h"

namespace corvanta {

// The glyph outlines a picture has defined, and the glyphs it could not draw.
struct GlyphDrawing {
  std::string idPrefix;                   // keeps the picture's ids apart from others'
  std::unordered_set<std::uint32_t> defined;  // font id << 16 | glyph index
  std::uint64_t missing = 0;              // glyphs whose font or outline is not kept
};

// One glyph of `font` (null: not kept) with its origin at (x, y), `height`
// twips high. Returns false (and counts it) where its outline is not kept.
bool PutGlyph(SvgText& svg, GlyphDrawing& drawing, const PictureFont* font, std::uint16_t fontId,
              std::uint32_t glyphIndex, std::uint32_t height, double x, double y, PictureColour colour);

// A comment on the glyphs not drawn, where there are any.
void PutMissingGlyphs(SvgText& svg, const GlyphDrawing& drawing);

// A fill colour as attributes: ` fill="#rrggbb"` and its opacity where not opaque.
void PutFillColour(SvgText& svg, PictureColour colour);

// The state of a static text (DefineText, DefineText2) while its records are
// read: the style in force and the pen.
struct StaticTextState {
  std::uint16_t fontId = 0;
  bool hasFont = false;
  std::uint16_t height = 0;
  PictureColour colour;           // black until a record gives one
  std::int32_t x = 0, y = 0;      // the pen, in the text's own space (twips)
  GlyphDrawing glyphs;
};

// The text's head: the root element (a viewBox of its bounds) and the group
// of its matrix.
void WriteStaticTextHead(SvgText& svg, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax,
                         const PictureMatrix& matrix);
// One glyph entry: the glyph at the pen, then the pen moved on by the advance.
void DrawStaticGlyph(SvgText& svg, StaticTextState& text, FontStore& fonts, std::uint32_t glyphIndex,
                     std::int32_t advance);
void WriteStaticTextEnd(SvgText& svg, const StaticTextState& text);

}  // namespace corvanta
