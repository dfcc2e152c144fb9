#include "text/extended_font_tags.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "context/primitives.h"
#include "io/field_readers.h"
#include "core/tag_prologue.h"
#include "pictures/picture_files.h"
#include "xml/xml_fields.h"
#include "shapes/shape_records.h"
#include "sidefiles/side_file.h"
#include "text/extended_attributes.h"
#include "text/font_codes.h"

namespace corvanta {

namespace {

constexpr std::uint8_t kHasLayout = 0x80;
constexpr std::uint8_t kWideOffsets = 0x08;
constexpr std::uint8_t kWideCodes = 0x04;
constexpr std::uint8_t kShiftJis = 0x40;

// The flag byte of DefineFont2 and DefineFont3, most significant bit first.
constexpr FlagAttribute kFont2Flags[] = {
    {kHasLayout, "    hasLayout=\"true\""}, {kShiftJis, "    shiftJIS=\"true\""},
    {0x20, "    smallText=\"true\""},      {0x10, "    ansi=\"true\""},
    {kWideOffsets, "    wideOffsets=\"true\""}, {kWideCodes, "    wideCodes=\"true\""},
    {0x02, "    italic=\"true\""},         {0x01, "    bold=\"true\""},
};

// The flag byte of DefineFontInfo and DefineFontInfo2; the two high bits are reserved.
constexpr std::uint8_t kInfoWideCodes = 0x01;
constexpr std::uint8_t kInfoShiftJis = 0x10;
constexpr FlagAttribute kFontInfoFlags[] = {
    {0x20, "    smallText=\"true\""}, {kInfoShiftJis, "    shiftJIS=\"true\""}, {0x08, "    ansi=\"true\""},
    {0x04, "    italic=\"true\""},    {0x02, "    bold=\"true\""},     {kInfoWideCodes, "    wideCodes=\"true\""},
};

// The flag byte of DefineFont4; the five high bits are reserved.
constexpr FlagAttribute kFont4Flags[] = {
    {0x04, "    hasFontData=\"true\""},
    {0x02, "    italic=\"true\""},
    {0x01, "    bold=\"true\""},
};

constexpr std::string_view kCsmTableHints[] = {"thin", "medium", "thick"};

// A character code of a code table or a kerning record: 16 bits wide or 8.
std::uint16_t ReadCode(SwfInput& in, bool wide) { return wide ? ReadUI16(in) : ReadUI8(in); }

// The layout after the code table: ascent, descent, leading and the advances
// as attributes, then the bounds of each glyph and the kerning records.
void WriteFontLayout(RunContext& cx, const TagHeader& tag, std::uint16_t numGlyphs, bool wideCodes) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<FontLayout");
  const std::uint16_t ascent = ReadUI16(in);
  PutUnsignedLine(xml, "    fontAscent=\"", ascent);
  const std::uint16_t descent = ReadUI16(in);
  PutUnsignedLine(xml, "    fontDescent=\"", descent);
  const std::uint16_t leading = ReadUI16(in);
  PutS16Line(xml, "    fontLeading=\"", leading);
  PictureFont* drawn = DrawnFont(cx);
  if (drawn != nullptr) SetFontLayout(*drawn, ascent, descent, leading);
  PutEol(xml);
  Put(xml, "    fontAdvanceTable=\"");
  for (std::uint16_t i = 0; i < numGlyphs && EntryInsideTag(cx, tag); ++i) {
    if (i > 0) PutChar(xml, ' ');
    const std::uint16_t advance = ReadUI16(in);
    PutS16(xml, advance);
    if (drawn != nullptr) drawn->advances.push_back(static_cast<std::int16_t>(advance));
  }
  PutLine(xml, "\" >");
  PutLine(xml, "<FontBoundsTable >");
  for (std::uint16_t i = 0; i < numGlyphs && EntryInsideTag(cx, tag); ++i) {
    PutRectRecord(xml, "Rect", ReadRectRecord(in));
  }
  PutLine(xml, "</FontBoundsTable >");
  const std::uint16_t kerningCount = ReadUI16(in);
  PutUnsignedField(xml, "<FontKerningTable kerningCount=\"", kerningCount, "\" >");
  PutEol(xml);
  for (std::uint16_t i = 0; i < kerningCount && EntryInsideTag(cx, tag); ++i) {
    const std::uint16_t code1 = ReadCode(in, wideCodes);
    PutUnsignedField(xml, "<KerningRecord fontKerningCode1=\"", code1, "\"");
    const std::uint16_t code2 = ReadCode(in, wideCodes);
    PutUnsignedField(xml, " fontKerningCode2=\"", code2, "\"");
    const std::uint16_t adjustment = ReadUI16(in);
    PutS16FieldLine(xml, " fontKerningAdjustment=\"", adjustment, "\" />");
    if (drawn != nullptr) drawn->kerning.push_back(KerningPair{code1, code2, static_cast<std::int16_t>(adjustment)});
  }
  PutLine(xml, "</FontKerningTable >");
  PutLine(xml, "</FontLayout >");
}

}  // namespace

// Decodes one glyph outline of a font's glyph shape table within [start, end):
// the bytes before its start are passed over, and the decoder reads zeros from
// its end on (a glyph of one byte, 00, is an empty outline whose end record the
// zeros give), so that a glyph never takes the next one's bytes. A start the
// reader has already passed (offsets out of order) is read from where it is.
void WriteGlyphAt(RunContext& cx, const TagHeader& tag, std::int32_t start, std::int32_t end) {
  SwfInput& in = cx.in;
  const auto ahead = [&in](std::int32_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at) - static_cast<std::uint32_t>(in.filePos));
  };
  if (ahead(start) > 0) SkipBytes(in, std::min(static_cast<std::uint32_t>(ahead(start)), BytesLeftInTag(cx, tag)));
  const bool outerBound = in.bounded;
  const std::int32_t outerEnd = in.boundPos;
  const auto before = [&end](std::int32_t limit) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(limit) - static_cast<std::uint32_t>(end)) < 0;
  };
  if (outerBound && before(outerEnd)) end = outerEnd;
  // An offset that points past the body never lets a glyph read the tags after it,
  // and an end the reader has already passed (offsets out of order) gives the glyph
  // no bytes: a bound behind the reader would set it back.
  if (tag.tagLength >= 0 && before(tag.tagEnd)) end = tag.tagEnd;
  if (!before(in.filePos)) end = in.filePos;
  SetBound(in, end);
  WriteShape(cx, ColourForm::kRgba);
  ClearBound(in);  // a glyph read past its own end (an empty one) is no fault of the tag
  if (outerBound) SetBound(in, outerEnd);
}

// Each glyph outline is decoded from its own offset in the offset table, up to
// the next one's (the last up to the code table); the code table is read where
// its offset says. A font of no glyphs may leave out the code table offset: it is
// read only when the body has room for it and for the layout's fixed fields (and,
// in any font, only when the offset table did not already reach the body's end).
// The offset table is kept for the glyphs: at most 65535 entries.
void WriteDefineFont2Extended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, tag.variant.version >= 3 ? "<DefineFont3" : "<DefineFont2");
  PutTagPrologue(xml, tag);
  const std::uint16_t fontId = ReadUI16(in);
  PutUnsignedLine(xml, "    fontId=\"", fontId);
  const std::uint8_t flags = ReadUI8(in);
  PutFlagLines(xml, flags, kFont2Flags);
  PutNamedLine(xml, "    languageCode=\"", kLanguageNames, ReadUI8(in));
  std::string name;
  PutCharsLine(cx, "    fontName=\"", ReadUI8(in), cx.pictures != nullptr ? &name : nullptr);
  const std::uint16_t numGlyphs = ReadUI16(in);
  PutUnsignedLine(xml, "    numGlyphs=\"", numGlyphs);
  const bool third = tag.variant.version >= 3;
  BeginFontPicture(cx, third ? "DefineFont3" : "DefineFont2", fontId, third ? kFont3Em : kFontEm, numGlyphs, name,
                   (flags & 0x01) != 0, (flags & 0x02) != 0);

  const bool wideOffsets = (flags & kWideOffsets) != 0;
  const bool hasLayout = (flags & kHasLayout) != 0;
  const std::int32_t tableStart = in.filePos;
  PutEol(xml);
  Put(xml, "    offsetTable=\"");
  std::vector<std::uint32_t> offsets;
  offsets.reserve(std::min<std::uint32_t>(numGlyphs, BytesLeftInTag(cx, tag) / (wideOffsets ? 4u : 2u) + 1));
  for (std::uint16_t i = 0; i < numGlyphs && EntryInsideTag(cx, tag); ++i) {
    if (i > 0) PutChar(xml, ' ');
    offsets.push_back(wideOffsets ? ReadUI32(in) : ReadUI16(in));
    PutUnsigned(xml, offsets.back());
  }
  PutChar(xml, '"');
  const std::uint32_t offsetBytes = wideOffsets ? 4u : 2u;
  std::uint32_t codeTableOffset = 0;
  bool hasCodeTableOffset = false;
  const std::uint32_t room = numGlyphs > 0 ? offsetBytes : offsetBytes + (hasLayout ? 8u : 0u);
  if (BytesLeftInTag(cx, tag) >= room) {
    codeTableOffset = wideOffsets ? ReadUI32(in) : ReadUI16(in);
    hasCodeTableOffset = true;
    PutUnsignedLine(xml, "    codeTableOffset=\"", codeTableOffset);
  }
  PutLine(xml, " >");

  const auto at = [tableStart](std::uint32_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(tableStart) + offset);
  };
  PutLine(xml, "<GlyphShapeTable >");
  for (std::size_t i = 0; i < offsets.size() && EntryInsideTag(cx, tag); ++i) {
    const std::int32_t start = at(offsets[i]);
    if (tag.tagLength >= 0 && BytesToTagEnd(tag, start) == 0) {  // a glyph beyond the body
      cx.listCutShort = true;
      break;
    }
    const std::int32_t end = i + 1 < offsets.size() ? at(offsets[i + 1])
                             : hasCodeTableOffset    ? at(codeTableOffset)
                                                     : tag.tagEnd;
    BeginGlyphPicture(cx);
    WriteGlyphAt(cx, tag, start, end);
    EndGlyphPicture(cx);
  }
  PutLine(xml, "</GlyphShapeTable >");
  const std::uint32_t read = static_cast<std::uint32_t>(in.filePos - tableStart);
  if (codeTableOffset > read) {
    SkipBytes(in, std::min(codeTableOffset - read, BytesLeftInTag(cx, tag)));
  }

  const bool wideCodes = (flags & kWideCodes) != 0;
  PictureFont* drawn = DrawnFont(cx);
  if (drawn != nullptr) {
    drawn->hasCodes = true;
    drawn->wideCodes = wideCodes;
  }
  FontCodes* kept = cx.fontCodes;
  if (kept != nullptr) BeginFontCodes(*kept, fontId, FontCodeEncoding(wideCodes, (flags & kShiftJis) != 0, cx.swfVersion));
  Put(xml, "<CodeTable codes=\"");
  for (std::uint16_t i = 0; i < numGlyphs && EntryInsideTag(cx, tag); ++i) {
    if (i > 0) PutChar(xml, ' ');
    const std::uint16_t code = ReadCode(in, wideCodes);
    PutUnsigned(xml, code);
    if (drawn != nullptr) drawn->codes.push_back(code);
    if (kept != nullptr) AddFontCode(*kept, code);
  }
  if (kept != nullptr) EndFontCodes(*kept);
  PutLine(xml, "\" />");
  if (hasLayout) WriteFontLayout(cx, tag, numGlyphs, wideCodes);
  EndFontPicture(cx);
  PutLine(xml, tag.variant.version >= 3 ? "</DefineFont3 >" : "</DefineFont2 >");
}

// The code table has no count of its own: it fills the rest of the body.
void WriteDefineFontInfoExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const bool second = tag.variant.version >= 2;
  Put(xml, second ? "<DefineFontInfo2" : "<DefineFontInfo");
  PutTagPrologue(xml, tag);
  const std::uint16_t fontId = ReadUI16(in);
  PutUnsignedLine(xml, "    fontId=\"", fontId);
  const bool drawn = cx.pictures != nullptr;
  std::string name;
  PutCharsLine(cx, "    fontName=\"", ReadUI8(in), drawn ? &name : nullptr);
  const std::uint8_t flags = ReadUI8(in);
  PutFlagLines(xml, flags, kFontInfoFlags);
  if (second) PutNamedLine(xml, "    languageCode=\"", kLanguageNames, ReadUI8(in));
  const bool wideCodes = (flags & kInfoWideCodes) != 0;
  PutEol(xml);
  Put(xml, "    codeTable=\"");
  std::vector<std::uint16_t> codes;
  FontCodes* kept = cx.fontCodes;
  if (kept != nullptr) {
    BeginFontCodes(*kept, fontId, FontCodeEncoding(wideCodes, (flags & kInfoShiftJis) != 0, cx.swfVersion));
  }
  for (bool first = true; BytesLeftInTag(cx, tag) >= (wideCodes ? 2u : 1u); first = false) {
    if (!first) PutChar(xml, ' ');
    const std::uint16_t code = ReadCode(in, wideCodes);
    PutUnsigned(xml, code);
    // A font has at most 65535 glyphs: codes past that name none.
    if (drawn && codes.size() < 0xFFFF) codes.push_back(code);
    if (kept != nullptr) AddFontCode(*kept, code);
  }
  if (kept != nullptr) EndFontCodes(*kept);
  PutLine(xml, "\" />");
  if (drawn) KeepFontInfo(cx, fontId, name, (flags & 0x02) != 0, (flags & 0x04) != 0, wideCodes, std::move(codes));
}

// The font data is whatever follows the name; a tag without any writes no file.
void WriteDefineFont4(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineFont4");
  PutTagPrologue(xml, tag);
  PutUnsignedLine(xml, "    fontId=\"", ReadUI16(in));
  PutFlagLines(xml, ReadUI8(in), kFont4Flags);
  PutStringLine(cx, "    fontName=\"");
  const std::uint32_t dataBytes = BytesLeftInTag(cx, tag);
  if (dataBytes == 0) {
    PutLine(xml, " />");
    return;
  }
  const std::string sideFileName = FontFileName(cx.baseName, cx.fontCount);
  PutEol(xml);
  Put(xml, "    fontDataFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.fontCount;
  SaveSideFile(cx, sideFileName, static_cast<std::int32_t>(dataBytes));
}

// Each zone record: its count of zone data, the data (two 16-bit floats each),
// then the two mask bits. The record is read whole before it is written, so that
// the masks stand as attributes before the data; a count is at most 255.
void WriteDefineFontAlignZones(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineFontAlignZones");
  PutTagPrologue(xml, tag);
  PutUnsignedLine(xml, "    fontId=\"", ReadUI16(in));
  const std::uint8_t hint = ReadUI8(in);
  PutNamedLine(xml, "    csmTableHint=\"", kCsmTableHints, static_cast<std::uint32_t>(hint >> 6));
  PutLine(xml, " >");
  std::array<std::uint16_t, 2 * 255> zoneData{};
  while (InsideTag(cx, tag)) {
    const std::uint8_t numZoneData = ReadUI8(in);
    // The zones stop where the tag or the file ends, as every counted list does.
    std::size_t zones = 0;
    for (; zones < numZoneData && !StopsAtBound(in); ++zones) {
      zoneData[2 * zones] = ReadUI16(in);
      zoneData[2 * zones + 1] = ReadUI16(in);
    }
    const std::uint8_t masks = ReadUI8(in);
    PutUnsignedField(xml, "<ZoneRecord numZoneData=\"", numZoneData, "\"");
    if (masks & 0x02) Put(xml, " zoneMaskY=\"true\"");
    if (masks & 0x01) Put(xml, " zoneMaskX=\"true\"");
    if (numZoneData == 0) {
      PutLine(xml, " />");
      continue;
    }
    PutLine(xml, " >");
    for (std::size_t i = 0; i < zones; ++i) {
      PutHalfFloatField(xml, "<ZoneData alignmentCoordinate=\"", zoneData[2 * i], "\"");
      PutHalfFloatField(xml, " range=\"", zoneData[2 * i + 1], "\" />");
      PutEol(xml);
    }
    PutLine(xml, "</ZoneRecord >");
  }
  PutLine(xml, "</DefineFontAlignZones >");
}

void WriteDefineFontName(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineFontName");
  PutTagPrologue(xml, tag);
  PutUnsignedLine(xml, "    fontId=\"", ReadUI16(cx.in));
  PutStringLine(cx, "    fontName=\"");
  PutStringLine(cx, "    fontCopyright=\"");
  PutLine(xml, " />");
}

}  // namespace corvanta
