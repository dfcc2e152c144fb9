#include "text/extended_text_tags.h"

#include <bit>
#include <string_view>

#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "text/extended_attributes.h"

namespace corvanta {

namespace {

// The text record's first byte: the record type bit, three reserved bits and
// the four style flags.
constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColor = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;

// One text record: the style fields its flags announce, then its glyph
// entries, which start at a fresh byte.
void WriteTextRecord(RunContext& cx, const TagHeader& tag, std::uint8_t first, std::uint8_t glyphBits,
                     std::uint8_t advanceBits) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutU8Field(xml, "<TextRecord textRecordType=\"", static_cast<std::uint8_t>(first >> 7), "\"");
  if (first & kHasFont) Put(xml, " hasFont=\"true\"");
  if (first & kHasColor) Put(xml, " hasColor=\"true\"");
  if (first & kHasYOffset) Put(xml, " hasYOffset=\"true\"");
  if (first & kHasXOffset) Put(xml, " hasXOffset=\"true\"");
  if (first & kHasFont) PutUnsignedField(xml, " fontId=\"", ReadUI16(in), "\"");
  if (first & kHasColor) {
    Put(xml, " textColor=\"");
    if (tag.variant.colours == ColourForm::kRgba) {
      WriteRGBA(cx);
    } else {
      WriteRGB(cx);
    }
    PutChar(xml, '"');
  }
  if (first & kHasXOffset) PutS16Field(xml, " xOffset=\"", ReadUI16(in), "\"");
  if (first & kHasYOffset) PutS16Field(xml, " yOffset=\"", ReadUI16(in), "\"");
  if (first & kHasFont) PutUnsignedField(xml, " textHeight=\"", ReadUI16(in), "\"");
  const std::uint8_t glyphCount = ReadUI8(in);
  PutU8Field(xml, " glyphCount=\"", glyphCount, "\"");
  if (glyphCount == 0) {
    PutLine(xml, " />");
    return;
  }
  PutLine(xml, " >");
  ResetBits(in);
  if (glyphBits <= 32 && advanceBits <= 32 && glyphBits + advanceBits > 0) {
    // Where the block holds every entry before the tag's end and the file's,
    // they are read from its window first and written in one reservation.
    const std::uint32_t bitsInAll = static_cast<std::uint32_t>(glyphCount) * (glyphBits + advanceBits);
    BlockBits bits;
    if (BeginBlockBits(in, static_cast<std::int32_t>(bitsInAll / 8 + 1), bits)) {
      std::uint32_t indexes[255];
      std::int32_t advances[255];
      for (std::uint8_t i = 0; i < glyphCount; ++i) {
        indexes[i] = TakeBits(bits, glyphBits);
        advances[i] = TakeSignedBits(bits, advanceBits);
      }
      if (BlockBitsInFile(in, bits) && EndBlockBits(in, bits)) {
        char* p = BeginRecord(xml, 24 + 60 * static_cast<std::size_t>(glyphCount));
        for (std::uint8_t i = 0; i < glyphCount; ++i) {
          p = Text(Unsigned(Text(p, "<GlyphEntry glyphIndex=\""), indexes[i]), "\" glyphAdvance=\"");
          p = Text(S32(p, static_cast<std::uint32_t>(advances[i])), "\" />\r\n");
        }
        EndRecord(xml, Text(p, "</TextRecord >\r\n"));
        return;
      }
    }
  }
  // Entries narrower than a byte share it: those in the bit buffer are inside the
  // tag even when its last byte has been taken.
  for (std::uint8_t i = 0; i < glyphCount && (in.bitsLeft > 0 || InsideTag(cx, tag)); ++i) {
    PutUnsignedField(xml, "<GlyphEntry glyphIndex=\"", ReadUB(in, glyphBits), "\"");
    const std::int32_t advance = ReadSB(in, advanceBits);
    PutS32FieldLine(xml, " glyphAdvance=\"", static_cast<std::uint32_t>(advance), "\" />");
  }
  PutLine(xml, "</TextRecord >");
}

// The two flag bytes of DefineEditText, each most significant bit first.
constexpr std::uint8_t kHasText = 0x80;
constexpr std::uint8_t kHasTextColor = 0x04;
constexpr std::uint8_t kHasMaxLength = 0x02;
constexpr std::uint8_t kHasEditFont = 0x01;
constexpr FlagAttribute kEditTextFlags1[] = {
    {kHasText, "    hasText=\"true\""},
    {0x40, "    wordWrap=\"true\""},
    {0x20, "    multiline=\"true\""},
    {0x10, "    password=\"true\""},
    {0x08, "    readOnly=\"true\""},
    {kHasTextColor, "    hasTextColor=\"true\""},
    {kHasMaxLength, "    hasMaxLength=\"true\""},
    {kHasEditFont, "    hasFont=\"true\""},
};
constexpr std::uint8_t kHasFontClass = 0x80;
constexpr std::uint8_t kHasLayout = 0x20;
constexpr FlagAttribute kEditTextFlags2[] = {
    {kHasFontClass, "    hasFontClass=\"true\""},
    {0x40, "    autoSize=\"true\""},
    {kHasLayout, "    hasLayout=\"true\""},
    {0x10, "    noSelect=\"true\""},
    {0x08, "    border=\"true\""},
    {0x04, "    wasStatic=\"true\""},
    {0x02, "    html=\"true\""},
    {0x01, "    useOutlines=\"true\""},
};

constexpr std::string_view kAlignNames[] = {"left", "right", "center", "justify"};
constexpr std::string_view kRendererNames[] = {"normal", "advanced"};
constexpr std::string_view kGridFitNames[] = {"none", "pixel", "subpixel"};

}  // namespace

// The record list ends at a first byte of 0; past the tag's end every byte
// reads as 0, so a list without its end byte ends there.
void WriteDefineTextExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, tag.variant.colours == ColourForm::kRgba ? "<DefineText2" : "<DefineText");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(in);
  PutUnsignedLine(xml, "    characterId=\"", cx.lastId);
  PutLine(xml, " >");
  PutRectRecord(xml, "TextBounds", ReadRectRecord(in));
  WriteMatrixRecord(cx, "Matrix");
  const std::uint8_t glyphBits = ReadUI8(in);
  PutU8Field(xml, "<TextRecords glyphBits=\"", glyphBits, "\"");
  const std::uint8_t advanceBits = ReadUI8(in);
  PutU8FieldLine(xml, " advanceBits=\"", advanceBits, "\" >");
  for (;;) {
    const std::uint8_t first = ReadUI8(in);
    if (first == 0) break;
    WriteTextRecord(cx, tag, first, glyphBits, advanceBits);
  }
  PutLine(xml, "</TextRecords >");
  PutLine(xml, tag.variant.colours == ColourForm::kRgba ? "</DefineText2 >" : "</DefineText >");
}

// The optional fields stand in file order, then the bounds, read second, as the
// element's one child. A font class (a font named by its
// class) takes the font id's place and is followed by a height as well.
void WriteDefineEditText(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineEditText");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(in);
  PutUnsignedLine(xml, "    characterId=\"", cx.lastId);
  const RectRecord bounds = ReadRectRecord(in);
  const std::uint8_t flags1 = ReadUI8(in);
  const std::uint8_t flags2 = ReadUI8(in);
  PutFlagLines(xml, flags1, kEditTextFlags1);
  PutFlagLines(xml, flags2, kEditTextFlags2);
  if (flags1 & kHasEditFont) PutUnsignedLine(xml, "    fontId=\"", ReadUI16(in));
  if (flags2 & kHasFontClass) PutStringLine(cx, "    fontClass=\"");
  if ((flags1 & kHasEditFont) || (flags2 & kHasFontClass)) {
    PutUnsignedLine(xml, "    fontHeight=\"", ReadUI16(in));
  }
  if (flags1 & kHasTextColor) {
    PutEol(xml);
    Put(xml, "    textColor=\"");
    WriteRGBA(cx);
    PutChar(xml, '"');
  }
  if (flags1 & kHasMaxLength) PutUnsignedLine(xml, "    maxLength=\"", ReadUI16(in));
  if (flags2 & kHasLayout) {
    PutNamedLine(xml, "    align=\"", kAlignNames, ReadUI8(in));
    PutUnsignedLine(xml, "    leftMargin=\"", ReadUI16(in));
    PutUnsignedLine(xml, "    rightMargin=\"", ReadUI16(in));
    PutUnsignedLine(xml, "    indent=\"", ReadUI16(in));
    PutS16Line(xml, "    leading=\"", ReadUI16(in));
  }
  PutStringLine(cx, "    variableName=\"");
  if (flags1 & kHasText) PutStringLine(cx, "    initialText=\"");
  PutLine(xml, " >");
  PutRectRecord(xml, "Bounds", bounds);
  PutLine(xml, "</DefineEditText >");
}

// The renderer in the two high bits and the grid fitting in the next three;
// thickness and sharpness are 32-bit floats; a reserved byte ends the body.
void WriteCsmTextSettings(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<CSMTextSettings");
  PutTagPrologue(xml, tag);
  PutUnsignedLine(xml, "    textId=\"", ReadUI16(in));
  const std::uint8_t settings = ReadUI8(in);
  PutNamedLine(xml, "    useFlashType=\"", kRendererNames, static_cast<std::uint32_t>(settings >> 6));
  PutNamedLine(xml, "    gridFit=\"", kGridFitNames, static_cast<std::uint32_t>((settings >> 3) & 0x07));
  PutEol(xml);
  PutFloatField(xml, "    thickness=\"", std::bit_cast<float>(ReadUI32(in)), "\"");
  PutEol(xml);
  PutFloatField(xml, "    sharpness=\"", std::bit_cast<float>(ReadUI32(in)), "\" />");
  PutEol(xml);
  ReadUI8(in);  // reserved
}

}  // namespace corvanta
