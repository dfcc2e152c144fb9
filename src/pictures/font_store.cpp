/*
 * Holds fonts in a byte-limited map and draws a font as an SVG sheet of its glyphs. KeepFont
 * measures, trims and sorts a font before storing it, and drops the least recently used fonts to
 * make room. UseFont and KeepFont stamp a font from one shared clock, and those stamps decide
 * which font goes first. A sheet is written in a fixed order: the head, which leaves a defs
 * element open, then the glyph symbols, then the cells that refer to them and close the document.
 * WriteFontSheet runs that order for a font whose outlines are all at hand.
 */
#include "pictures/font_store.h"

#include <algorithm>


namespace corvanta {

// Counts the string object of each outline but not its text, which KeepFont adds outline by
// outline as it decides how many fit.
std::size_t FontBytesBesideOutlines(const PictureFont& font) {
  return sizeof(PictureFont) + font.name.size() + font.codes.size() * sizeof(std::uint16_t) +
         font.advances.size() * sizeof(std::int16_t) + font.kerning.size() * sizeof(KerningPair) +
         font.outlines.size() * sizeof(std::string);
}

namespace {

// The adjustment takes no part, so two records of one pair compare as equal and a search can use a
// key with any adjustment.
bool CodesBefore(const KerningPair& a, const KerningPair& b) {
  return a.code1 != b.code1 ? a.code1 < b.code1 : a.code2 < b.code2;
}

}  // namespace

// A binary search, so the kerning must already be in CodesBefore order, as KeepFont leaves it. A
// pair without a record gives 0.
std::int32_t KerningOf(const PictureFont& font, std::uint32_t code1, std::uint32_t code2) {
  // The casts below would cut a larger code to its low 16 bits: 0x10041 would be looked up as
  // 0x41.
  if (code1 > 0xFFFF || code2 > 0xFFFF) return 0;
  const KerningPair key{static_cast<std::uint16_t>(code1), static_cast<std::uint16_t>(code2), 0};
  const auto found = std::lower_bound(font.kerning.begin(), font.kerning.end(), key, CodesBefore);
  // The search stops at the first pair not before the key, which may be another pair: with (65,
  // 86) stored, asking for (65, 85) lands on it and must give 0.
  return found != font.kerning.end() && found->code1 == key.code1 && found->code2 == key.code2 ? found->adjustment : 0;
}

// Leaves the font's age alone, unlike UseFont. The pointer holds until the font is dropped, which
// a later KeepFont may do.
PictureFont* FindFont(FontStore& store, std::uint16_t fontId) {
  const auto found = store.fonts.find(fontId);
  return found == store.fonts.end() ? nullptr : &found->second;
}

const PictureFont* UseFont(FontStore& store, std::uint16_t fontId) {
  PictureFont* font = FindFont(store, fontId);
  if (font != nullptr) font->lastUse = ++store.clock;
  return font;
}

namespace {

// Keeps store.bytes equal to the sum of the stored fonts' bytes. The subtraction comes first
// because the erase ends the iterator's life.
void Drop(FontStore& store, std::unordered_map<std::uint16_t, PictureFont>::iterator at) {
  store.bytes -= at->second.bytes;
  store.fonts.erase(at);
}

}  // namespace

void KeepFont(FontStore& store, PictureFont font) {
  // An earlier font of this id goes first, so that its bytes don't count against the new one and
  // aren't left in the total.
  if (const auto same = store.fonts.find(font.id); same != store.fonts.end()) Drop(store, same);
  // A font alone larger than the store keeps its first outlines.
  std::size_t bytes = FontBytesBesideOutlines(font);
  // Stops at the first outline that doesn't fit, even if a later one would, so that an outline's
  // position stays its glyph index.
  std::size_t kept = 0;
  for (; kept < font.outlines.size(); ++kept) {
    if (bytes + font.outlines[kept].size() > kMaxFontStoreBytes) break;
    bytes += font.outlines[kept].size();
  }
  font.outlines.resize(kept);
  // In the order of their codes for the look-up; of two records of one pair the first counts.
  std::stable_sort(font.kerning.begin(), font.kerning.end(), CodesBefore);
  // The count goes by the length of each outline, so spare capacity would be memory the limit
  // doesn't see.
  for (std::string& outline : font.outlines) outline.shrink_to_fit();
  font.bytes = bytes;
  // Ends when the new font fits beside the rest or when the store is empty; each round drops the
  // font with the smallest stamp.
  while (store.bytes + bytes > kMaxFontStoreBytes && !store.fonts.empty()) {
    const auto oldest = std::min_element(store.fonts.begin(), store.fonts.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    Drop(store, oldest);
    ++store.fontsDropped;
  }
  if (bytes > kMaxFontStoreBytes) return;  // not even its fixed part fits
  font.lastUse = ++store.clock;
  store.bytes += bytes;
  // Copied out so that the key doesn't refer into the object being moved from.
  const std::uint16_t id = font.id;
  store.fonts.insert_or_assign(id, std::move(font));
}

// Gives an empty string where the glyph has no code or the code can't be shown as a character; the
// sheet then prints the code alone.
std::string GlyphCharacter(const PictureFont& font, std::uint32_t glyphIndex) {
  if (!font.hasCodes || glyphIndex >= font.codes.size()) return {};
  // Without wide codes only the low byte counts: 0x0141 is taken as 0x41.
  const std::uint32_t code = font.wideCodes ? font.codes[glyphIndex] : font.codes[glyphIndex] & 0xFFu;
  // Leaves out control codes, surrogates, which have no UTF-8 form, and U+FFFE and U+FFFF, which
  // XML doesn't allow.
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) return {};
  std::string utf8;
  AppendUtf8(utf8, code);
  return utf8;
}

namespace {

// The sheet's grid: sixteen cells a row (fewer for a smaller font), each cell
// 1.5 em wide and 1.8 em high, under a title band of 0.4 em; 64 pixels an em.
constexpr std::uint32_t kColumns = 16;
constexpr double kCellWidth = 1.5, kCellHeight = 1.8, kTitleHeight = 0.6, kPixelsPerEm = 64;
// The glyph's origin within its cell, in ems from the cell's top left corner.
constexpr double kGlyphX = 0.25, kBaseline = 1.05;

std::uint32_t ColumnsOf(std::uint32_t glyphs) { return std::clamp<std::uint32_t>(glyphs, 1, kColumns); }
// Rounds up, with at least one row: 16 glyphs take 1 row, 17 take 2, and none still take 1.
std::uint32_t RowsOf(std::uint32_t glyphs) { return std::max<std::uint32_t>(1, (glyphs + kColumns - 1) / kColumns); }

void PutAttribute(SvgText& svg, std::string_view name, double value) {
  SvgPut(svg, " ");
  SvgPut(svg, name);
  SvgPut(svg, "=\"");
  SvgNumber(svg, value);
  SvgPut(svg, "\"");
}

}  // namespace

// Drawing units are the font's own, with the viewBox scaling them to 64 pixels an em. For 17
// glyphs at an em of 1024 the viewBox is 24576 by 4300.8 and the picture 1536 by 268.8 pixels. The
// size rests on the declared count, so it can be written before any outline is known.
void WriteFontSheetHead(SvgText& svg, const PictureFont& font, std::uint32_t declaredGlyphs) {
  const double em = font.em;
  const std::uint32_t columns = ColumnsOf(declaredGlyphs);
  const double width = columns * kCellWidth * em;
  const double height = (kTitleHeight + RowsOf(declaredGlyphs) * kCellHeight) * em;
  SvgPut(svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"");
  PutAttribute(svg, "width", width / em * kPixelsPerEm);
  PutAttribute(svg, "height", height / em * kPixelsPerEm);
  SvgPut(svg, " viewBox=\"0 0 ");
  SvgNumber(svg, width);
  SvgPut(svg, " ");
  SvgNumber(svg, height);
  SvgPut(svg, "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<text font-family=\"sans-serif\"");
  PutAttribute(svg, "x", 0.1 * em);
  PutAttribute(svg, "y", 0.28 * em);
  PutAttribute(svg, "font-size", 0.2 * em);
  SvgPut(svg, ">font ");
  SvgInt(svg, font.id);
  if (!font.name.empty()) {
    SvgPut(svg, " \"");
    SvgEscaped(svg, font.name);
    SvgPut(svg, "\"");
  }
  SvgPut(svg, " (");
  SvgPut(svg, font.tagName);
  SvgPut(svg, "): ");
  SvgInt(svg, declaredGlyphs);
  SvgPut(svg, declaredGlyphs == 1 ? " glyph, em " : " glyphs, em ");
  SvgInt(svg, font.em);
  if (font.bold) SvgPut(svg, ", bold");
  if (font.italic) SvgPut(svg, ", italic");
  SvgPut(svg, "</text>\n<defs>\n");
}

// The outline goes in unescaped and must be SVG path data in font units. Without the visible
// overflow a symbol is clipped to a viewport starting at its origin, losing what lies above the
// baseline.
void WriteGlyphSymbol(SvgText& svg, std::uint32_t glyphIndex, std::string_view outline) {
  SvgPut(svg, "<symbol id=\"glyph");
  SvgInt(svg, glyphIndex);
  SvgPut(svg, "\" overflow=\"visible\"><path fill-rule=\"evenodd\" d=\"");
  SvgPut(svg, outline);
  SvgPut(svg, "\"/></symbol>\n");
}

// Needs the declared count given to the head, or the cells won't match the picture's size, and a
// symbol already written for each index below glyphsWritten.
void WriteFontSheetCells(SvgText& svg, const PictureFont& font, std::uint32_t glyphsWritten,
                         std::uint32_t declaredGlyphs) {
  SvgPut(svg, "</defs>\n");
  const double em = font.em;
  // The font's layout and codes are read after its glyphs: their line comes here.
  SvgPut(svg, "<text font-family=\"sans-serif\" fill=\"#606060\"");
  PutAttribute(svg, "x", 0.1 * em);
  PutAttribute(svg, "y", 0.52 * em);
  PutAttribute(svg, "font-size", 0.16 * em);
  SvgPut(svg, ">");
  if (font.hasLayout) {
    SvgPut(svg, "ascent ");
    SvgInt(svg, font.ascent);
    SvgPut(svg, ", descent ");
    SvgInt(svg, font.descent);
    SvgPut(svg, ", leading ");
    SvgInt(svg, font.leading);
    SvgPut(svg, "; ");
  }
  SvgPut(svg, font.hasCodes ? "codes from the code table" : "no codes known: glyphs by index");
  SvgPut(svg, "</text>\n");
  const std::uint32_t columns = ColumnsOf(declaredGlyphs);
  for (std::uint32_t i = 0; i < glyphsWritten; ++i) {
    const double x = (i % columns) * kCellWidth * em;
    // The integer division gives the row: glyph 17 of a full-width sheet is in column 1 of row 1,
    // at x 1.5 em and y 2.4 em.
    const double y = (kTitleHeight + static_cast<double>(i / columns) * kCellHeight) * em;
    SvgPut(svg, "<g transform=\"translate(");
    SvgNumber(svg, x);
    SvgPut(svg, " ");
    SvgNumber(svg, y);
    SvgPut(svg, ")\"><rect fill=\"none\" stroke=\"#c0c0c0\"");
    PutAttribute(svg, "width", kCellWidth * em);
    PutAttribute(svg, "height", kCellHeight * em);
    PutAttribute(svg, "stroke-width", em / 100);
    SvgPut(svg, "/><path fill=\"none\" stroke=\"#e0e0e0\"");
    PutAttribute(svg, "stroke-width", em / 100);
    SvgPut(svg, " d=\"M0 ");
    SvgNumber(svg, kBaseline * em);
    SvgPut(svg, "H");
    SvgNumber(svg, kCellWidth * em);
    SvgPut(svg, "\"/>");
    // Two upright ticks across the baseline, at the origin and one advance further. Advances are
    // in font units and need no scaling: at an em of 1024, an advance of 512 puts them at 256 and
    // 768.
    if (font.hasLayout && i < font.advances.size()) {
      // The advance: where the next glyph's origin is.
      SvgPut(svg, "<path fill=\"none\" stroke=\"#4080ff\"");
      PutAttribute(svg, "stroke-width", em / 100);
      SvgPut(svg, " d=\"M");
      SvgNumber(svg, kGlyphX * em);
      SvgPut(svg, " ");
      SvgNumber(svg, (kBaseline + 0.1) * em);
      SvgPut(svg, "v");
      SvgNumber(svg, -0.2 * em);
      SvgPut(svg, "M");
      SvgNumber(svg, kGlyphX * em + font.advances[i]);
      SvgPut(svg, " ");
      SvgNumber(svg, (kBaseline + 0.1) * em);
      SvgPut(svg, "v");
      SvgNumber(svg, -0.2 * em);
      SvgPut(svg, "\"/>");
    }
    SvgPut(svg, "<use href=\"#glyph");
    SvgInt(svg, i);
    SvgPut(svg, "\"");
    PutAttribute(svg, "x", kGlyphX * em);
    PutAttribute(svg, "y", kBaseline * em);
    SvgPut(svg, "/><text font-family=\"sans-serif\"");
    PutAttribute(svg, "x", 0.08 * em);
    PutAttribute(svg, "y", 1.42 * em);
    PutAttribute(svg, "font-size", 0.18 * em);
    SvgPut(svg, ">");
    // The code table may be shorter than the glyph list; glyphs past its end are labelled by
    // index.
    if (font.hasCodes && i < font.codes.size()) {
      const std::string character = GlyphCharacter(font, i);
      if (!character.empty() && character != " ") {  // a blank shows its code alone
        SvgEscaped(svg, character);
        SvgPut(svg, " ");
      }
      SvgCodePoint(svg, font.codes[i]);
    } else {
      SvgPut(svg, "glyph ");
      SvgInt(svg, i);
    }
    SvgPut(svg, "</text><text font-family=\"sans-serif\" fill=\"#606060\"");
    PutAttribute(svg, "x", 0.08 * em);
    PutAttribute(svg, "y", 1.68 * em);
    PutAttribute(svg, "font-size", 0.14 * em);
    SvgPut(svg, ">#");
    SvgInt(svg, i);
    if (font.hasLayout && i < font.advances.size()) {
      SvgPut(svg, " advance ");
      SvgInt(svg, font.advances[i]);
    }
    SvgPut(svg, "</text></g>\n");
  }
  SvgPut(svg, "</svg>\n");
}

// Where KeepFont cut the outlines, the grid still has the size for the declared glyphs and the
// places of the missing ones stay blank.
void WriteFontSheet(SvgText& svg, const PictureFont& font) {
  WriteFontSheetHead(svg, font, font.glyphCount);
  const std::uint32_t glyphs = static_cast<std::uint32_t>(font.outlines.size());
  for (std::uint32_t i = 0; i < glyphs; ++i) WriteGlyphSymbol(svg, i, font.outlines[i]);
  WriteFontSheetCells(svg, font, glyphs, font.glyphCount);
}

}  // namespace corvanta
