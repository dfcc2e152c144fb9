#include "text/font_codes.h"

#include "core/movie_text.h"

namespace corvanta {

CodeEncoding FontCodeEncoding(bool wideCodes, bool shiftJis, std::uint8_t swfVersion) {
  if (shiftJis && swfVersion < 6) return CodeEncoding::kShiftJis;
  return wideCodes ? CodeEncoding::kUcs2 : CodeEncoding::kAnsi;
}

void BeginFontCodes(FontCodes& store, std::uint16_t fontId, CodeEncoding encoding) {
  store.filling = nullptr;
  if (store.fonts.size() >= kMaxCodeFonts || store.fonts.count(fontId) != 0) return;
  FontCodeTable& table = store.fonts[fontId];
  table.start = static_cast<std::uint32_t>(store.codes.size());
  table.encoding = encoding;
  store.filling = &table;
}

const FontCodeTable* FindFontCodes(const FontCodes& store, std::uint16_t fontId) {
  const auto found = store.fonts.find(fontId);
  return found == store.fonts.end() ? nullptr : &found->second;
}

std::uint32_t GlyphCharacter(const FontCodes& store, const FontCodeTable& table, std::uint32_t glyph) {
  if (glyph >= table.count) return kNoCharacter;
  const std::uint32_t code = store.codes[table.start + glyph];
  switch (table.encoding) {
    case CodeEncoding::kUcs2:
      // A surrogate stands for no character on its own; U+FFFE and U+FFFF are none.
      if ((code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) return kNoCharacter;
      return code;
    case CodeEncoding::kAnsi:
      return code <= 0xFF ? Windows1252CodePoint(static_cast<std::uint8_t>(code)) : kNoCharacter;
    case CodeEncoding::kShiftJis:
      // The one-byte codes: ASCII, and the half-width katakana from 0xA1 on.
      if (code < 0x80) return code;
      if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
      return kNoCharacter;
  }
  return kNoCharacter;
}

}  // namespace corvanta
