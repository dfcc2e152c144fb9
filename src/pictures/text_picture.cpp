/*
 * Draws glyphs as SVG by defining an outline once and placing it with <use> elements. For a static
 * text, WriteStaticTextHead opens the root and group, DrawStaticGlyph is called for the glyphs in
 * reading order, and WriteStaticTextEnd closes both. The GlyphDrawing carried between calls
 * records which outlines are defined and how many glyphs were missing, so it must last for the
 * whole picture.
 */
#include "pictures/text_picture.h"

#include <cmath>

namespace corvanta {

void PutFillColour(SvgText& svg, PictureColour colour) {
  SvgPut(svg, " fill=\"");
  SvgHexColour(svg, colour.r, colour.g, colour.b);
  SvgPut(svg, "\"");
  if (colour.a != 255) {
    SvgPut(svg, " fill-opacity=\"");
    // Rounded to three decimals: an alpha of 128 gives 0.502.
    SvgNumber(svg, std::round(colour.a / 255.0 * 1000) / 1000);
    SvgPut(svg, "\"");
  }
}

bool PutGlyph(SvgText& svg, GlyphDrawing& drawing, const PictureFont* font, std::uint16_t fontId,
              std::uint32_t glyphIndex, std::uint32_t height, double x, double y, PictureColour colour) {
  if (font == nullptr || glyphIndex >= font->outlines.size()) {
    ++drawing.missing;
    return false;
  }
  const std::string& outline = font->outlines[glyphIndex];
  if (outline.empty()) return true;  // a blank
  // Font 3, glyph 65 gives 3 << 16 | 65 = 196673, so equal glyph indices of different fonts stay
  // apart.
  const std::uint32_t key = static_cast<std::uint32_t>(fontId) << 16 | (glyphIndex & 0xFFFFu);
  if (drawing.defined.insert(key).second) {
    // Defined where first used: the picture is written as the text is read.
    SvgPut(svg, "<defs><path id=\"");
    SvgPut(svg, drawing.idPrefix);
    SvgPut(svg, "f");
    SvgInt(svg, fontId);
    SvgPut(svg, "g");
    SvgInt(svg, glyphIndex);
    // The path carries no fill colour of its own, so each <use> can give it another one.
    SvgPut(svg, "\" fill-rule=\"evenodd\" d=\"");
    SvgPut(svg, outline);
    SvgPut(svg, "\"/></defs>\n");
  }
  // A height of 240 on an em of 1024 scales by 0.234375.
  const double scale = static_cast<double>(height) / font->em;
  SvgPut(svg, "<use href=\"#");
  SvgPut(svg, drawing.idPrefix);
  SvgPut(svg, "f");
  SvgInt(svg, fontId);
  SvgPut(svg, "g");
  SvgInt(svg, glyphIndex);
  SvgPut(svg, "\"");
  PutFillColour(svg, colour);
  SvgPut(svg, " transform=\"");
  WriteSvgMatrix(svg, PictureMatrix{scale, 0, 0, scale, x, y});
  SvgPut(svg, "\"/>\n");
  return true;
}

void PutMissingGlyphs(SvgText& svg, const GlyphDrawing& drawing) {
  if (drawing.missing == 0) return;
  SvgPut(svg, "<!-- ");
  SvgInt(svg, static_cast<std::int64_t>(drawing.missing));
  SvgPut(svg, drawing.missing == 1 ? " glyph is" : " glyphs are");
  SvgPut(svg, " not drawn: the font or its outline is not kept -->\n");
}

void WriteStaticTextHead(SvgText& svg, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax,
                         const PictureMatrix& matrix) {
  WriteSvgHead(svg, xMin, xMax, yMin, yMax);
  SvgPut(svg, "<g transform=\"");
  WriteSvgMatrix(svg, matrix);
  SvgPut(svg, "\">\n");
}

void DrawStaticGlyph(SvgText& svg, StaticTextState& text, FontStore& fonts, std::uint32_t glyphIndex,
                     std::int32_t advance) {
  const PictureFont* font = text.hasFont ? UseFont(fonts, text.fontId) : nullptr;
  // The result is not needed: a glyph that cannot be drawn is counted in `glyphs`, and the pen
  // still moves on.
  PutGlyph(svg, text.glyphs, font, text.fontId, glyphIndex, text.height, text.x, text.y, text.colour);
  // The pen moves as the player's does: 32-bit sums of the advances.
  text.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(text.x) + static_cast<std::uint32_t>(advance));
}

void WriteStaticTextEnd(SvgText& svg, const StaticTextState& text) {
  SvgPut(svg, "</g>\n");
  PutMissingGlyphs(svg, text.glyphs);
  // Put in one piece, because FlushSvg searches each piece for this end tag.
  SvgPut(svg, "</svg>\n");
}

}  // namespace corvanta
