#pragma once
// The code tables of the run's fonts, kept for the extended document's static
// text: a glyph entry of DefineText and DefineText2 shows the character its glyph
// index stands for in its font's code table (DefineFont2 and DefineFont3 hold
// theirs, DefineFontInfo and DefineFontInfo2 give DefineFont's).
//
// The store is bounded whatever the movie: the codes of at most kMaxCodeFonts
// fonts and kMaxFontCodes codes in all (128 KiB), kept in the order the tables
// come. A glyph whose code is not kept (past the bound, or a font with no table
// yet) shows no character.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace corvanta {

inline constexpr std::size_t kMaxCodeFonts = 1024;
inline constexpr std::size_t kMaxFontCodes = 65536;

// How a table's codes stand for characters.
enum class CodeEncoding : std::uint8_t {
  kUcs2,      // a code is the character's code point (wide codes; every table from version 6 on)
  kAnsi,      // 8-bit codes read as Windows-1252 (before version 6)
  kShiftJis,  // Shift-JIS codes (before version 6): only the one-byte ones are shown
};

// The encoding of a code table by its font's flags and the movie's version.
CodeEncoding FontCodeEncoding(bool wideCodes, bool shiftJis, std::uint8_t swfVersion);

struct FontCodeTable {
  std::uint32_t start = 0;  // its first code in FontCodes::codes
  std::uint32_t count = 0;  // codes kept
  CodeEncoding encoding = CodeEncoding::kUcs2;
};

struct FontCodes {
  std::unordered_map<std::uint16_t, FontCodeTable> fonts;  // by font id
  std::vector<std::uint16_t> codes;
  FontCodeTable* filling = nullptr;  // the table AddFontCode adds to; null: none
};

// Starts the table of font `fontId`; the codes added after it are its own. A font
// that has a table already keeps it (a character id is defined once), and past
// kMaxCodeFonts no table is begun: the codes added are then dropped.
void BeginFontCodes(FontCodes& store, std::uint16_t fontId, CodeEncoding encoding);

// The next code of the table begun last; dropped once kMaxFontCodes are kept.
inline void AddFontCode(FontCodes& store, std::uint16_t code) {
  if (store.filling == nullptr || store.codes.size() >= kMaxFontCodes) return;
  store.codes.push_back(code);
  ++store.filling->count;
}

// Ends the table begun last.
inline void EndFontCodes(FontCodes& store) { store.filling = nullptr; }

// The table of `fontId`, or null.
const FontCodeTable* FindFontCodes(const FontCodes& store, std::uint16_t fontId);

// No character: the glyph's code is not kept, or stands for no character.
inline constexpr std::uint32_t kNoCharacter = 0xFFFFFFFF;

// The character of a code that is not UCS-2 (GlyphCharacter).
std::uint32_t EncodedCharacter(CodeEncoding encoding, std::uint32_t code);

// The character (a code point) glyph `glyph` of `table` stands for, or kNoCharacter.
inline std::uint32_t GlyphCharacter(const FontCodes& store, const FontCodeTable& table, std::uint32_t glyph) {
  if (glyph >= table.count) return kNoCharacter;
  const std::uint32_t code = store.codes[table.start + glyph];
  if (table.encoding != CodeEncoding::kUcs2) return EncodedCharacter(table.encoding, code);
  // A surrogate stands for no character on its own; U+FFFE and U+FFFF are none.
  return (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE ? kNoCharacter : code;
}

}  // namespace corvanta
