#pragma once
// The text records' values handed to the picture being drawn (-s): the text
// tags of both modes call this beside their writers.

#include "pictures/picture_files.h"
#include "shapes/shape_pictures.h"
#include "text/text_values.h"

namespace corvanta {

// One text record: its style fields set the style in force (an offset sets the
// pen's place), then its glyph entries are drawn from the pen on.
inline void DrawTextRecord(RunContext& cx, const TextRecord& r) {
  StaticTextState* text = DrawnText(cx);
  if (text == nullptr) return;
  if (r.hasFont) {
    text->hasFont = true;
    text->fontId = r.fontId;
    text->height = r.textHeight;
  }
  if (r.hasColour) text->colour = PictureColourOf(r.colour);
  if (r.hasXOffset) text->x = r.xOffset;
  if (r.hasYOffset) text->y = r.yOffset;
  for (int i = 0; i < r.entryCount; ++i) DrawTextGlyph(cx, r.entries[i].glyphIndex, r.entries[i].glyphAdvance);
}

}  // namespace corvanta
