#pragma once
// The fonts of the run's pictures (-s): each font's glyph outlines, codes and
// layout, kept by font id for the texts that use it, and the font's picture,
// a labelled sheet of its glyphs.
//
// The store is bounded by kMaxFontStoreBytes over all fonts, whatever the movie:
// a font that does not fit makes room by dropping the fonts used least recently,
// and a font larger than the whole store on its own keeps its first glyphs up
// to the limit. A text's glyph whose font or outline is not kept draws nothing,
// and the text's picture says how many in a comment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pictures/svg_text.h"

namespace corvanta {

inline constexpr std::size_t kMaxFontStoreBytes = std::size_t{2} << 20;

// The em square of the font tags: 1024 units, 20 times that for DefineFont3.
inline constexpr std::uint32_t kFontEm = 1024;
inline constexpr std::uint32_t kFont3Em = 20 * 1024;

// A kerning record: the advance between two codes is changed by the adjustment
// (font units).
struct KerningPair {
  std::uint16_t code1 = 0, code2 = 0;
  std::int16_t adjustment = 0;
};

struct PictureFont {
  std::uint16_t id = 0;
  std::string_view tagName;           // "DefineFont", "DefineFont2", "DefineFont3"
  std::uint32_t em = kFontEm;
  std::string name;                   // as stored (bytes of the movie)
  bool bold = false, italic = false;
  std::uint32_t glyphCount = 0;       // glyphs the font has
  std::vector<std::string> outlines;  // each kept glyph's path data (font units, y down)
  bool hasCodes = false;              // the codes are known (DefineFont: from its font info)
  bool wideCodes = false;             // codes are UCS-2, else bytes of the font's encoding
  std::vector<std::uint16_t> codes;   // by glyph index
  bool hasLayout = false;
  std::int32_t ascent = 0, descent = 0, leading = 0;
  std::vector<std::int16_t> advances;  // by glyph index (font units)
  std::vector<KerningPair> kerning;   // in the order of their codes once kept
  std::size_t bytes = 0;              // what the font takes in the store
  std::uint64_t lastUse = 0;
};

struct FontStore {
  std::unordered_map<std::uint16_t, PictureFont> fonts;
  std::size_t bytes = 0;
  std::uint64_t clock = 0;
  std::uint32_t fontsDropped = 0;     // fonts dropped to make room
};

// The layout's fixed fields: ascent and descent unsigned, leading signed.
inline void SetFontLayout(PictureFont& font, std::uint16_t ascent, std::uint16_t descent, std::uint16_t leading) {
  font.hasLayout = true;
  font.ascent = ascent;
  font.descent = descent;
  font.leading = static_cast<std::int16_t>(leading);
}

// The adjustment of the advance from code1 to code2 (font units), 0 where the
// font has no such record.
std::int32_t KerningOf(const PictureFont& font, std::uint32_t code1, std::uint32_t code2);

// What a font takes in the store besides its glyph outlines.
std::size_t FontBytesBesideOutlines(const PictureFont& font);

// The font of that id, marked as used now; null when none is kept.
const PictureFont* UseFont(FontStore& store, std::uint16_t fontId);
PictureFont* FindFont(FontStore& store, std::uint16_t fontId);

// Puts the font in the store in the place of any of its id, dropping the fonts
// used least recently while it does not fit, and its own last outlines where it
// does not fit alone.
void KeepFont(FontStore& store, PictureFont font);

// The code of a glyph as a character for a label: UTF-8, or empty where the
// code is not a character (control codes, surrogates) or not known.
std::string GlyphCharacter(const PictureFont& font, std::uint32_t glyphIndex);

// The whole sheet of the font, for a font whose outlines are all at hand.
void WriteFontSheet(SvgText& svg, const PictureFont& font);

// The sheet in three steps, for a font whose glyphs are written as they are
// read: the head (from the glyph count the font declares), each glyph's symbol,
// then the labelled cells of the glyphs written.
void WriteFontSheetHead(SvgText& svg, const PictureFont& font, std::uint32_t declaredGlyphs);
void WriteGlyphSymbol(SvgText& svg, std::uint32_t glyphIndex, std::string_view outline);
void WriteFontSheetCells(SvgText& svg, const PictureFont& font, std::uint32_t glyphsWritten,
                         std::uint32_t declaredGlyphs);

}  // namespace corvanta
