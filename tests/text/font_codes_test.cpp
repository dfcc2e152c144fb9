// The code tables kept for the extended document's static text.
#include "text/font_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace corvanta::test {
namespace {

struct CharacterCase {
  const char* name;
  bool wideCodes;
  bool shiftJis;
  std::uint8_t swfVersion;
  std::uint16_t code;
  std::uint32_t character;  // kNoCharacter: none
};

TEST(FontCodes, CodesStandForCharactersByTheirTablesEncoding) {
  const CharacterCase cases[] = {
      {"wide codes are UCS-2", true, false, 8, 0x6F22, 0x6F22},
      {"a lone surrogate is no character", true, false, 8, 0xD800, kNoCharacter},
      {"U+FFFF is no character", true, false, 8, 0xFFFF, kNoCharacter},
      {"U+FFFD is one", true, false, 8, 0xFFFD, 0xFFFD},
      {"8-bit codes below 0x80 are ASCII", false, false, 5, 'A', 'A'},
      {"8-bit codes from 0x80 on are Windows-1252", false, false, 5, 0x80, 0x20AC},
      {"Windows-1252 beyond 0x9F is Latin-1", false, false, 5, 0xE9, 0xE9},
      {"Shift-JIS before version 6: ASCII", false, true, 5, 'K', 'K'},
      {"Shift-JIS: a half-width katakana", false, true, 5, 0xB1, 0xFF71},
      {"Shift-JIS: a two-byte code shows none", true, true, 5, 0x8140, kNoCharacter},
      {"Shift-JIS: a lead byte alone shows none", false, true, 5, 0x81, kNoCharacter},
      {"from version 6 on every wide table is UCS-2, flag or not", true, true, 6, 0x8140, 0x8140},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.name);
    FontCodes store;
    BeginFontCodes(store, 1, FontCodeEncoding(c.wideCodes, c.shiftJis, c.swfVersion));
    AddFontCode(store, c.code);
    EndFontCodes(store);
    const FontCodeTable* table = FindFontCodes(store, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GlyphCharacter(store, *table, 0), c.character);
    EXPECT_EQ(GlyphCharacter(store, *table, 1), kNoCharacter);  // past the table
  }
}

TEST(FontCodes, TheStoreKeepsAFontsFirstTableWithinItsBound) {
  FontCodes store;
  BeginFontCodes(store, 7, CodeEncoding::kUcs2);
  AddFontCode(store, 'a');
  EndFontCodes(store);
  BeginFontCodes(store, 7, CodeEncoding::kUcs2);  // the font defined again: its first table stays
  AddFontCode(store, 'b');
  AddFontCode(store, 'c');
  EndFontCodes(store);
  AddFontCode(store, 'd');  // no table begun: dropped
  ASSERT_NE(FindFontCodes(store, 7), nullptr);
  EXPECT_EQ(FindFontCodes(store, 7)->count, 1u);
  EXPECT_EQ(GlyphCharacter(store, *FindFontCodes(store, 7), 0), std::uint32_t{'a'});
  EXPECT_EQ(store.codes.size(), 1u);
  EXPECT_EQ(FindFontCodes(store, 8), nullptr);

  // One large font fills the store: the codes past kMaxFontCodes are dropped,
  // and a later font gets an empty table.
  BeginFontCodes(store, 8, CodeEncoding::kUcs2);
  for (std::uint32_t i = 0; i < kMaxFontCodes + 10; ++i) AddFontCode(store, 'x');
  EndFontCodes(store);
  EXPECT_EQ(store.codes.size(), kMaxFontCodes);
  EXPECT_EQ(FindFontCodes(store, 8)->count, kMaxFontCodes - 1);
  EXPECT_EQ(GlyphCharacter(store, *FindFontCodes(store, 8), static_cast<std::uint32_t>(kMaxFontCodes - 2)),
            std::uint32_t{'x'});
  EXPECT_EQ(GlyphCharacter(store, *FindFontCodes(store, 8), static_cast<std::uint32_t>(kMaxFontCodes - 1)),
            kNoCharacter);
  BeginFontCodes(store, 9, CodeEncoding::kUcs2);
  AddFontCode(store, 'y');
  EndFontCodes(store);
  EXPECT_EQ(GlyphCharacter(store, *FindFontCodes(store, 9), 0), kNoCharacter);

  // Past kMaxCodeFonts fonts no table is begun.
  FontCodes many;
  for (std::uint32_t id = 0; id < kMaxCodeFonts + 1; ++id) {
    BeginFontCodes(many, static_cast<std::uint16_t>(id), CodeEncoding::kUcs2);
    AddFontCode(many, 'z');
    EndFontCodes(many);
  }
  EXPECT_EQ(many.fonts.size(), kMaxCodeFonts);
  EXPECT_NE(FindFontCodes(many, static_cast<std::uint16_t>(kMaxCodeFonts - 1)), nullptr);
  EXPECT_EQ(FindFontCodes(many, static_cast<std::uint16_t>(kMaxCodeFonts)), nullptr);
  EXPECT_EQ(many.codes.size(), kMaxCodeFonts);
}

}  // namespace
}  // namespace corvanta::test
