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

std::uint32_t EncodedCharacter(CodeEncoding encoding, std::uint32_t code) {
  if (encoding == CodeEncoding::kAnsi) {
    return code <= 0xFF ? Windows1252CodePoint(static_cast<std::uint8_t>(code)) : kNoCharacter;
  }
  // Shift-JIS: the one-byte codes, ASCII and the half-width katakana from 0xA1 on.
  if (code < 0x80) return code;
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  return kNoCharacter;
}

}  // namespace corvanta
