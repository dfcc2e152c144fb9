// The font store of the pictures: bounded over all fonts, least recently used
// fonts dropped first, a font larger than the store cut to its first outlines;
// the glyph codes as label characters.
#include "pictures/font_store.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

PictureFont FontOf(std::uint16_t id, std::size_t glyphs, std::size_t outlineBytes) {
  PictureFont font;
  font.id = id;
  font.glyphCount = static_cast<std::uint32_t>(glyphs);
  font.outlines.assign(glyphs, std::string(outlineBytes, 'L'));
  return font;
}

TEST(FontStore, KeepsFontsWithinItsLimitDroppingTheLeastRecentlyUsed) {
  FontStore store;
  const std::size_t third = kMaxFontStoreBytes / 3;
  KeepFont(store, FontOf(1, 1, third));
  KeepFont(store, FontOf(2, 1, third));
  ASSERT_NE(UseFont(store, 1), nullptr);  // font 1 is now the more recent of the two
  KeepFont(store, FontOf(3, 1, third));   // does not fit beside both: font 2 goes
  EXPECT_NE(FindFont(store, 1), nullptr);
  EXPECT_EQ(FindFont(store, 2), nullptr);
  EXPECT_NE(FindFont(store, 3), nullptr);
  EXPECT_EQ(store.fontsDropped, 1u);
  EXPECT_LE(store.bytes, kMaxFontStoreBytes);

  // A font of the same id replaces the one kept, and its bytes are counted once.
  KeepFont(store, FontOf(3, 2, 10));
  ASSERT_NE(FindFont(store, 3), nullptr);
  EXPECT_EQ(FindFont(store, 3)->outlines.size(), 2u);
  std::size_t sum = 0;
  for (const auto& [id, font] : store.fonts) sum += font.bytes;
  EXPECT_EQ(store.bytes, sum);
}

TEST(FontStore, AFontLargerThanTheStoreKeepsItsFirstOutlines) {
  FontStore store;
  KeepFont(store, FontOf(1, 1, 100));
  KeepFont(store, FontOf(7, 10, kMaxFontStoreBytes / 4));
  const PictureFont* font = FindFont(store, 7);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->glyphCount, 10u);
  EXPECT_EQ(font->outlines.size(), 3u);  // a fourth would pass the limit with the fixed part
  EXPECT_NE(FindFont(store, 1), nullptr);  // room for both
  EXPECT_LE(store.bytes, kMaxFontStoreBytes);
}

TEST(FontStore, GlyphCodesAsLabelCharacters) {
  PictureFont font = FontOf(1, 6, 0);
  EXPECT_EQ(GlyphCharacter(font, 0), "");  // no codes known
  font.hasCodes = true;
  font.wideCodes = true;
  font.codes = {0x41, 0xE9, 0x20AC, 0x0A, 0xD800, 0x3042};
  EXPECT_EQ(GlyphCharacter(font, 0), "A");
  EXPECT_EQ(GlyphCharacter(font, 1), "\xc3\xa9");
  EXPECT_EQ(GlyphCharacter(font, 2), "\xe2\x82\xac");
  EXPECT_EQ(GlyphCharacter(font, 3), "");  // a control code
  EXPECT_EQ(GlyphCharacter(font, 4), "");  // half of a pair
  EXPECT_EQ(GlyphCharacter(font, 5), "\xe3\x81\x82");
  EXPECT_EQ(GlyphCharacter(font, 6), "");  // past the table
  font.wideCodes = false;                  // bytes: read as Latin-1
  font.codes = {0x1E9};
  EXPECT_EQ(GlyphCharacter(font, 0), "\xc3\xa9");
}

TEST(FontStore, SheetShowsEachGlyphWithItsCodeAndAdvance) {
  PictureFont font = FontOf(4, 2, 0);
  font.tagName = "DefineFont2";
  font.name = "Sans & Co";
  font.outlines = {"M0 0L10 0L10 10Z", ""};
  font.hasCodes = true;
  font.wideCodes = true;
  font.codes = {0x41, 0x20};
  font.hasLayout = true;
  font.advances = {500, 250};
  SvgText svg;
  WriteFontSheet(svg, font);
  const std::string& text = svg.text;
  EXPECT_NE(text.find("font 4 \"Sans &amp; Co\" (DefineFont2): 2 glyphs, em 1024"), std::string::npos) << text;
  EXPECT_NE(text.find("<symbol id=\"glyph0\" overflow=\"visible\"><path fill-rule=\"evenodd\" d=\"M0 0L10 0L10 10Z\"/>"),
            std::string::npos);
  EXPECT_NE(text.find(">A U+0041</text>"), std::string::npos);
  EXPECT_NE(text.find(">U+0020</text>"), std::string::npos);  // a blank shows its code only
  EXPECT_NE(text.find(">#1 advance 250</text>"), std::string::npos);
  EXPECT_NE(text.find("<use href=\"#glyph1\""), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace corvanta
