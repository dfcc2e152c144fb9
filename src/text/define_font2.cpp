#include "text/define_font2.h"

#include <string>
#include <string_view>

#include "context/primitives.h"
#include "pictures/picture_files.h"
#include "xml/xml_fields.h"
#include "shapes/shape_records.h"
#include "core/tag_prologue.h"
#include "text/extended_attributes.h"

namespace corvanta {

namespace {

constexpr std::uint8_t kWideCodes = 0x04;
constexpr std::uint8_t kWideOffsets = 0x08;
constexpr std::uint8_t kHasLayout = 0x80;

// The flag lines of DefineFont2, in the order they are written.
struct FlagLine {
  std::uint8_t bit;
  std::string_view text;
};
constexpr FlagLine kFlagLines[] = {
    {0x01, "    bold=\"true\""},        {0x02, "    italic=\"true\""},
    {kWideCodes, "    wideCodes=\"true\""}, {kWideOffsets, "    wideOffsets=\"true\""},
    {0x10, "    ansi=\"true\""},        {0x20, "    Unicode=\"true\""},
    {0x40, "    ShiftJIS=\"true\""},    {kHasLayout, "    hasLayout=\"true\""},
};

// Ascent, descent, leading, one advance per glyph (each followed by a blank) and
// one bounding rectangle per glyph.
void WriteFont2Layout(RunContext& cx, const TagHeader& tag, std::uint16_t glyphCount) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutLine(xml, "<Layout");
  const std::uint16_t ascent = ReadUI16(in);
  PutS16FieldLine(xml, "    ascent=\"", ascent, "\"");
  const std::uint16_t descent = ReadUI16(in);
  PutS16FieldLine(xml, "    descent=\"", descent, "\"");
  const std::uint16_t leading = ReadUI16(in);
  PutS16FieldLine(xml, "    leading=\"", leading, "\" >");
  PictureFont* drawn = DrawnFont(cx);
  if (drawn != nullptr) SetFontLayout(*drawn, ascent, descent, leading);
  Put(xml, "    advance=\"");
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    const std::uint16_t advance = ReadUI16(in);
    PutS16(xml, advance);
    PutChar(xml, ' ');
    if (drawn != nullptr) drawn->advances.push_back(static_cast<std::int16_t>(advance));
  }
  PutLine(xml, "\" >");
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    Put(xml, "<Rect ");
    WriteRect(cx);
    PutLine(xml, " />");
  }
  PutLine(xml, "</Layout >");
  // The kerning records are not in the document; the picture (-s) takes the
  // whole ones the tag holds.
  if (drawn != nullptr && BytesLeftInTag(cx, tag) >= 2) {
    const std::uint16_t kerningCount = ReadUI16(in);
    const std::uint32_t recordSize = drawn->wideCodes ? 6 : 4;
    for (std::uint16_t i = 0; i < kerningCount && BytesLeftInTag(cx, tag) >= recordSize; ++i) {
      const std::uint16_t code1 = drawn->wideCodes ? ReadUI16(in) : ReadUI8(in);
      const std::uint16_t code2 = drawn->wideCodes ? ReadUI16(in) : ReadUI8(in);
      drawn->kerning.push_back(KerningPair{code1, code2, static_cast<std::int16_t>(ReadUI16(in))});
    }
  }
}

}  // namespace

// DefineFont2 body: each set flag on a line that the next line's EOL ends, so an
// empty line stands before the flags; the code table offset and the codes are
// read without output. The spellings "ansi" and "ShiftJIS" are this tag's own.
// The offsets, glyphs, codes and layout tables stop before an entry whose first
// byte would lie at or past the tag's end.
void WriteFont2(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint16_t fontId = ReadUI16(in);
  PutS16FieldLine(xml, "    fontId=\"", fontId, "\"");
  const std::uint8_t flags = ReadUI8(in);
  ReadUI8(in);  // reserved (language code)

  for (const FlagLine& line : kFlagLines) {
    if (!(flags & line.bit)) continue;
    PutEol(xml);
    Put(xml, line.text);
  }

  const std::uint8_t nameLength = ReadUI8(in);
  PutEol(xml);
  Put(xml, "    fontName=\"");
  std::string name;
  for (std::uint8_t i = 0; i < nameLength; ++i) {
    const std::uint8_t byte = ReadUI8(in);
    PutMovieByte(cx, byte);
    if (cx.pictures != nullptr) name += static_cast<char>(byte);
  }
  EndMovieText(cx);
  PutLine(xml, "\"");

  const bool wideOffsets = (flags & kWideOffsets) != 0;
  const std::uint16_t glyphCount = ReadUI16(in);
  Put(xml, "    Offsets=\"");
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    if (i > 0) PutChar(xml, ' ');
    if (wideOffsets) {
      PutS32(xml, ReadUI32(in));
    } else {
      PutS16(xml, ReadUI16(in));
    }
  }
  PutLine(xml, "\" >");
  SkipBytes(in, wideOffsets ? 4 : 2);  // code table offset
  // The picture (-s) takes the glyphs as they are read here, one after the other.
  BeginFontPicture(cx, "DefineFont2", fontId, kFontEm, glyphCount, name, (flags & 0x01) != 0, (flags & 0x02) != 0);
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    BeginGlyphPicture(cx);
    WriteShape(cx, ColourForm::kRgba);
    EndGlyphPicture(cx);
  }
  const bool wideCodes = (flags & kWideCodes) != 0;
  PictureFont* drawn = DrawnFont(cx);
  if (drawn != nullptr) {
    drawn->hasCodes = true;
    drawn->wideCodes = wideCodes;
  }
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {  // code table
    const std::uint16_t code = wideCodes ? ReadUI16(in) : ReadUI8(in);
    if (drawn != nullptr) drawn->codes.push_back(code);
  }
  if (flags & kHasLayout) WriteFont2Layout(cx, tag, glyphCount);
  EndFontPicture(cx);
}

// DefineFont2: the element around WriteFont2.
void WriteDefineFont2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineFont2 ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  WriteFont2(cx, tag);
  PutLine(xml, "</DefineFont2 >");
}

}  // namespace corvanta
