#pragma once
// Record builders for the font and text tags, named as the format names the
// records: the glyph tables of DefineFont2 and DefineFont3, KERNINGRECORD,
// ZONERECORD, TEXTRECORD and the DefineEditText layout. Header-only, so the
// sample movie generator uses them as well as the tests.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "support/swf_bytes.h"

namespace corvanta::test {

// A name with its length byte in front and no terminator (DefineFont2, DefineFontInfo).
inline SwfBytes LengthPrefixedName(std::string_view name) {
  return SwfBytes().U8(static_cast<std::uint8_t>(name.size())).Chars(name);
}

// A 32-bit float as the movie stores it (little-endian IEEE 754).
inline SwfBytes Float32(float value) { return SwfBytes().U32(std::bit_cast<std::uint32_t>(value)); }

// The glyph tables of DefineFont2 and DefineFont3 from NumGlyphs on: the glyph
// count, the offset table (16 or 32 bits per entry, counted from the table's
// start), the code table offset, the shapes and the code table (16 or 8 bits
// per code).
inline SwfBytes FontGlyphTables(bool wideOffsets, bool wideCodes, const std::vector<SwfBytes>& shapes,
                                const std::vector<std::uint16_t>& codes) {
  SwfBytes b;
  b.U16(static_cast<std::uint16_t>(shapes.size()));
  const std::uint32_t entry = wideOffsets ? 4 : 2;
  std::uint32_t offset = entry * static_cast<std::uint32_t>(shapes.size() + 1);
  const auto put = [&b, wideOffsets](std::uint32_t v) {
    if (wideOffsets) {
      b.U32(v);
    } else {
      b.U16(static_cast<std::uint16_t>(v));
    }
  };
  for (const SwfBytes& shape : shapes) {
    put(offset);
    offset += static_cast<std::uint32_t>(shape.size());
  }
  put(offset);  // the code table offset
  for (const SwfBytes& shape : shapes) b.Append(shape);
  for (const std::uint16_t code : codes) {
    if (wideCodes) {
      b.U16(code);
    } else {
      b.U8(static_cast<std::uint8_t>(code));
    }
  }
  return b;
}

// KERNINGRECORD: two codes (16 or 8 bits) and the signed adjustment.
inline SwfBytes KerningRecord(bool wideCodes, std::uint16_t code1, std::uint16_t code2, std::int16_t adjustment) {
  SwfBytes b;
  if (wideCodes) {
    b.U16(code1).U16(code2);
  } else {
    b.U8(static_cast<std::uint8_t>(code1)).U8(static_cast<std::uint8_t>(code2));
  }
  return b.U16(static_cast<std::uint16_t>(adjustment));
}

// ZONERECORD: NumZoneData, then each ZONEDATA as the bit patterns of two 16-bit
// floats (alignment coordinate, range), then the Y and X mask bits.
inline SwfBytes ZoneRecord(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> zoneData, bool maskY,
                           bool maskX) {
  SwfBytes b;
  b.U8(static_cast<std::uint8_t>(zoneData.size()));
  for (const auto& [coordinate, range] : zoneData) b.U16(coordinate).U16(range);
  return b.U8(static_cast<std::uint8_t>((maskY ? 2 : 0) | (maskX ? 1 : 0)));
}

// The style fields of a TEXTRECORD; each present field sets its flag.
struct TextStyle {
  std::optional<std::uint16_t> fontId;  // with textHeight
  std::vector<std::uint8_t> textColor;  // 3 bytes (DefineText) or 4 (DefineText2); empty: none
  std::optional<std::int16_t> xOffset;
  std::optional<std::int16_t> yOffset;
  std::uint16_t textHeight = 0;
  std::uint8_t recordType = 1;
};

struct GlyphEntry {
  std::uint32_t glyphIndex;
  std::int32_t glyphAdvance;
};

// TEXTRECORD: the type bit, three reserved bits and the four style flags, the
// style fields, the glyph count and the glyph entries at the given widths.
inline SwfBytes TextRecord(const TextStyle& style, int glyphBits, int advanceBits,
                           std::initializer_list<GlyphEntry> glyphs) {
  SwfBytes b;
  const bool hasFont = style.fontId.has_value();
  const bool hasColor = !style.textColor.empty();
  b.Bits(style.recordType, 1).Bits(0, 3);
  b.Bits(hasFont, 1).Bits(hasColor, 1).Bits(style.yOffset.has_value(), 1).Bits(style.xOffset.has_value(), 1);
  if (hasFont) b.U16(*style.fontId);
  for (const std::uint8_t c : style.textColor) b.U8(c);
  if (style.xOffset) b.U16(static_cast<std::uint16_t>(*style.xOffset));
  if (style.yOffset) b.U16(static_cast<std::uint16_t>(*style.yOffset));
  if (hasFont) b.U16(style.textHeight);
  b.U8(static_cast<std::uint8_t>(glyphs.size()));
  const auto mask = [](std::int32_t v, int width) {
    return width >= 32 ? static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v) & ((1u << width) - 1);
  };
  for (const GlyphEntry& g : glyphs) b.Bits(g.glyphIndex, glyphBits).Bits(mask(g.glyphAdvance, advanceBits), advanceBits);
  return b.Align();
}

// The layout fields of DefineEditText: align, left and right margin, indent, leading.
inline SwfBytes EditTextLayout(std::uint8_t align, std::uint16_t leftMargin, std::uint16_t rightMargin,
                               std::uint16_t indent, std::int16_t leading) {
  return SwfBytes().U8(align).U16(leftMargin).U16(rightMargin).U16(indent).U16(static_cast<std::uint16_t>(leading));
}

}  // namespace corvanta::test
