#pragma once
// The picture of an edit text (DefineEditText): its bounds, its border and
// background, and its initial text (plain, or the simple HTML of <p align>,
// <b>, <i>, <font color size face letterspacing kerning>, <textformat> and
// <br>) laid out in lines as a player lays them out: a gutter of 2 pixels
// inside the bounds, the margins and the first line's indent (the field's or
// its <textformat>'s), the alignment, word wrap where the field asks for it,
// each line as high as its largest ascent and descent plus the leading. The
// glyphs are the embedded font's (from the font store; a bold or italic style
// the movie's font of that face) where the field uses its outlines; else the
// text is SVG text in the named device font.

#include <cstdint>
#include <string>

#include "pictures/font_store.h"
#include "pictures/shape_picture.h"
#include "pictures/svg_text.h"

namespace corvanta {

// The gutter between an edit text's bounds and its text (2 pixels).
inline constexpr std::int32_t kEditTextGutter = 40;

struct EditTextFields {
  std::uint16_t id = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool wordWrap = false, multiline = false, password = false;
  bool border = false, html = false, useOutlines = false;
  bool hasFont = false;
  std::uint16_t fontId = 0;
  std::uint16_t fontHeight = 0;  // twips
  bool hasColour = false;
  PictureColour colour;
  bool hasLayout = false;
  std::uint8_t align = 0;  // 0 left, 1 right, 2 center, 3 justify
  std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
  std::int16_t leading = 0;
  bool hasText = false;
  std::string text;        // the initial text as stored
  bool utf8 = true;        // movies of version 6 on; before, the bytes are Latin-1
  // Movies before version 8: the blank a line is wrapped at counts in the
  // line's width where it is aligned (right, centred).
  bool blankEndsLine = false;
};

// The fields an edit text's header gives: its id, bounds and the flag word (the
// tag's two flag bytes, the first in the low byte); the rest are set as read.
inline EditTextFields EditTextFieldsOf(std::uint16_t id, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                                       std::int32_t yMax, std::uint16_t flags, std::uint8_t swfVersion) {
  EditTextFields field;
  field.id = id;
  field.xMin = xMin;
  field.xMax = xMax;
  field.yMin = yMin;
  field.yMax = yMax;
  field.wordWrap = (flags & 0x0040) != 0;
  field.multiline = (flags & 0x0020) != 0;
  field.password = (flags & 0x0010) != 0;
  field.useOutlines = (flags & 0x0100) != 0;
  field.html = (flags & 0x0200) != 0;
  field.border = (flags & 0x0800) != 0;
  field.utf8 = swfVersion >= 6;
  field.blankEndsLine = swfVersion < 8;
  return field;
}

// The whole SVG document of the field.
void WriteEditTextSvg(SvgText& svg, const EditTextFields& field, FontStore& fonts);

}  // namespace corvanta
