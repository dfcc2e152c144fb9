#include "text/font_tags.h"

#include <string>
#include <string_view>
#include <vector>

#include "context/primitives.h"
#include "pictures/picture_files.h"
#include "xml/xml_fields.h"
#include "shapes/shape_records.h"
#include "core/tag_prologue.h"
#include "text/extended_attributes.h"

namespace corvanta {

namespace {

// The flag lines of DefineFontInfo, in the order they are written.
struct FlagLine {
  std::uint8_t bit;
  std::string_view text;
};
constexpr FlagLine kFlagLines[] = {
    {0x20, "    Unicode=\"true\""}, {0x10, "    shiftJIS=\"true\""}, {0x08, "    ANSI=\"true\""},
    {0x04, "    italic=\"true\""},  {0x02, "    bold=\"true\""},     {0x01, "    wideCodes=\"true\""},
};

}  // namespace

// DefineFont body: the glyph count is the first offset divided by 2, since the
// first glyph starts right after the table; the first offset is written even when
// the count is 0. The offsets and the glyphs stop before one whose first byte
// would lie at or past the tag's end.
void WriteFontGlyphs(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint16_t fontId = ReadUI16(in);
  PutS16FieldLine(xml, "    fontId=\"", fontId, "\"");
  const std::uint16_t firstOffset = ReadUI16(in);
  const std::uint16_t glyphCount = static_cast<std::uint16_t>(firstOffset >> 1);
  PutUnsignedFieldLine(xml, "    numGlyphs=\"", glyphCount, "\"");
  Put(xml, "    Offsets=\"");
  PutS16(xml, firstOffset);
  for (std::uint16_t i = 1; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    const std::uint16_t offset = ReadUI16(in);
    PutChar(xml, ' ');
    PutS16(xml, offset);
  }
  PutLine(xml, "\" >");
  // The picture (-s) is begun only after the offsets: a glyph's shape follows them.
  BeginFontPicture(cx, "DefineFont", fontId, kFontEm, glyphCount, {}, false, false);
  for (std::uint16_t i = 0; i < glyphCount && EntryInsideTag(cx, tag); ++i) {
    BeginGlyphPicture(cx);
    WriteShape(cx, ColourForm::kRgb);
    EndGlyphPicture(cx);
  }
  EndFontPicture(cx);
}

// DefineFont: the element around WriteFontGlyphs.
void WriteDefineFont(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineFont  ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  WriteFontGlyphs(cx, tag);
  PutLine(xml, "</DefineFont >");
}

// DefineFontInfo body: the code table has no count of its own; it fills the rest
// of the body, in 16 bits. A body too short for its name gives no codes at all.
void WriteFontInfo(RunContext& cx, std::int32_t tagLength) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint16_t fontId = ReadUI16(in);
  PutS16FieldLine(xml, "    fontId=\"", fontId, "\"");
  const std::uint8_t nameLength = ReadUI8(in);
  Put(xml, "    fontName=\"");
  const bool drawn = cx.pictures != nullptr;
  std::string name;
  for (std::uint8_t i = 0; i < nameLength; ++i) {
    const std::uint8_t byte = ReadUI8(in);
    PutMovieByte(cx, byte);
    if (drawn) name += static_cast<char>(byte);
  }
  EndMovieText(cx);
  PutLine(xml, "\"");

  const std::uint8_t flags = ReadUI8(in);
  for (const FlagLine& line : kFlagLines) {
    if (!(flags & line.bit)) continue;
    Put(xml, line.text);
    PutEol(xml);
  }

  const bool wideCodes = (flags & 0x01) != 0;
  std::uint16_t codeCount = 0;
  if (tagLength >= 4 + nameLength) {
    codeCount = static_cast<std::uint16_t>(tagLength - 4 - nameLength);
    if (wideCodes) codeCount = static_cast<std::uint16_t>(codeCount / 2);
  }
  PutUnsignedFieldLine(xml, "    numGlyphs=\"", codeCount, "\"");
  Put(xml, "    glyphCodes=\"");
  std::vector<std::uint16_t> codes;
  for (std::uint16_t i = 0; i < codeCount && !StopsAtBound(in); ++i) {  // the codes stop where the file ends
    if (i > 0) PutChar(xml, ' ');
    const std::uint16_t code = wideCodes ? ReadUI16(in) : ReadUI8(in);
    if (wideCodes) {
      PutS16(xml, code);
    } else {
      PutU8(xml, static_cast<std::uint8_t>(code));
    }
    if (drawn) codes.push_back(code);
  }
  PutLine(xml, "\" />");
  if (drawn) KeepFontInfo(cx, fontId, name, (flags & 0x02) != 0, (flags & 0x04) != 0, wideCodes, std::move(codes));
}

// DefineFontInfo: no pos or size; the fontId attribute continues the first line.
void WriteDefineFontInfo(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<DefineFontInfo");
  WriteFontInfo(cx, tag.tagLength);
}

}  // namespace corvanta
