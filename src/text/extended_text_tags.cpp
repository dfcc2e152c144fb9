#include "text/extended_text_tags.h"

#include <bit>
#include <string_view>

#include "context/primitives.h"
#include "core/movie_text.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/extended_records.h"
#include "text/extended_attributes.h"
#include "pictures/picture_files.h"
#include "text/font_codes.h"
#include "text/text_pictures.h"
#include "text/text_values.h"

namespace corvanta {

namespace {

// The longest GlyphEntry element: a 32-bit index, a signed 32-bit advance and a
// character.
constexpr std::size_t kGlyphEntryRoom =
    RecordRoom({"<GlyphEntry glyphIndex=\"", "\" glyphAdvance=\"", "\" character=\"", "\"", " />\r\n"},
               kUnsignedRoom + kS32Room + kEscapedCharacterRoom);
// The closing line of a TextRecord element.
constexpr std::size_t kTextRecordEndRoom = RecordRoom({"</TextRecord >\r\n"});

// The code table of the font in force, where it is kept.
struct TextCodes {
  const FontCodes* store = nullptr;
  const FontCodeTable* table = nullptr;
};

// One text record: the style fields its flags announce, then its glyph entries,
// each with the character its glyph stands for in `codes`, where it shows one.
void PutTextRecord(XmlOut& xml, const TextRecord& r, const TextCodes& codes) {
  PutU8Field(xml, "<TextRecord textRecordType=\"", static_cast<std::uint8_t>(r.first >> 7), "\"");
  if (r.hasFont) Put(xml, " hasFont=\"true\"");
  if (r.hasColour) Put(xml, " hasColor=\"true\"");
  if (r.hasYOffset) Put(xml, " hasYOffset=\"true\"");
  if (r.hasXOffset) Put(xml, " hasXOffset=\"true\"");
  if (r.hasFont) PutUnsignedField(xml, " fontId=\"", r.fontId, "\"");
  if (r.hasColour) PutColourRecord(xml, " textColor=\"", r.colour, "\"");
  if (r.hasXOffset) PutS16Field(xml, " xOffset=\"", static_cast<std::uint16_t>(r.xOffset), "\"");
  if (r.hasYOffset) PutS16Field(xml, " yOffset=\"", static_cast<std::uint16_t>(r.yOffset), "\"");
  if (r.hasFont) PutUnsignedField(xml, " textHeight=\"", r.textHeight, "\"");
  PutU8Field(xml, " glyphCount=\"", r.glyphCount, "\"");
  if (r.glyphCount == 0) {
    PutLine(xml, " />");
    return;
  }
  PutLine(xml, " >");
  Cursor p = BeginRecord(xml, kTextRecordEndRoom + kGlyphEntryRoom * r.entryCount);
  for (int i = 0; i < r.entryCount; ++i) {
    p = TextAt(UnsignedAt(TextAt(p, "<GlyphEntry glyphIndex=\""), r.entries[i].glyphIndex), "\" glyphAdvance=\"");
    p = TextAt(S32At(p, static_cast<std::uint32_t>(r.entries[i].glyphAdvance)), "\"");
    if (codes.table != nullptr) {
      const std::uint32_t character = GlyphCharacter(*codes.store, *codes.table, r.entries[i].glyphIndex);
      if (character != kNoCharacter) p = TextAt(EscapedCharacterAt(TextAt(p, " character=\""), character), "\"");
    }
    p = TextAt(p, " />\r\n");
  }
  EndRecord(xml, TextAt(p, "</TextRecord >\r\n"));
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
  const RectRecord bounds = ReadRectRecord(in);
  PutRectRecord(xml, "TextBounds", bounds);
  const MatrixRecord matrix = ReadMatrixRecord(in);
  PutMatrixRecord(xml, "Matrix", matrix);
  if (cx.pictures != nullptr) {
    BeginTextPicture(cx, cx.lastId, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax, PictureMatrixOf(matrix));
  }
  const TextForm form = ReadTextForm(in, tag.variant.colours, TextReading::kFormat, EntryStop::kTagOrFileEnd);
  PutU8Field(xml, "<TextRecords glyphBits=\"", form.glyphBits, "\"");
  PutU8FieldLine(xml, " advanceBits=\"", form.advanceBits, "\" >");
  TextRecord record;
  TextCodes codes{cx.fontCodes, nullptr};
  while (ReadTextRecord(in, form, record)) {
    DrawTextRecord(cx, record);
    if (record.hasFont && codes.store != nullptr) codes.table = FindFontCodes(*codes.store, record.fontId);
    PutTextRecord(xml, record, codes);
  }
  EndTextPicture(cx);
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
  // The picture (-s) takes the same fields.
  EditTextFields field =
      EditTextFieldsOf(cx.lastId, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax,
                       static_cast<std::uint16_t>(flags1 | (flags2 << 8)), cx.swfVersion);
  if (flags1 & kHasEditFont) {
    field.hasFont = true;
    field.fontId = ReadUI16(in);
    PutUnsignedLine(xml, "    fontId=\"", field.fontId);
  }
  if (flags2 & kHasFontClass) PutStringLine(cx, "    fontClass=\"");
  if ((flags1 & kHasEditFont) || (flags2 & kHasFontClass)) {
    field.fontHeight = ReadUI16(in);
    PutUnsignedLine(xml, "    fontHeight=\"", field.fontHeight);
  }
  if (flags1 & kHasTextColor) {
    PutEol(xml);
    Put(xml, "    textColor=\"");
    const RgbaBytes colour = WriteRGBA(cx);
    field.hasColour = true;
    field.colour = PictureColour{colour.r, colour.g, colour.b, colour.a};
    PutChar(xml, '"');
  }
  if (flags1 & kHasMaxLength) PutUnsignedLine(xml, "    maxLength=\"", ReadUI16(in));
  if (flags2 & kHasLayout) {
    field.hasLayout = true;
    field.align = ReadUI8(in);
    PutNamedLine(xml, "    align=\"", kAlignNames, field.align);
    field.leftMargin = ReadUI16(in);
    PutUnsignedLine(xml, "    leftMargin=\"", field.leftMargin);
    field.rightMargin = ReadUI16(in);
    PutUnsignedLine(xml, "    rightMargin=\"", field.rightMargin);
    field.indent = ReadUI16(in);
    PutUnsignedLine(xml, "    indent=\"", field.indent);
    const std::uint16_t leading = ReadUI16(in);
    field.leading = static_cast<std::int16_t>(leading);
    PutS16Line(xml, "    leading=\"", leading);
  }
  PutStringLine(cx, "    variableName=\"");
  if (flags1 & kHasText) {
    field.hasText = true;
    PutStringLine(cx, "    initialText=\"", cx.pictures != nullptr ? &field.text : nullptr);
  }
  PutLine(xml, " >");
  PutRectRecord(xml, "Bounds", bounds);
  PutLine(xml, "</DefineEditText >");
  DrawEditText(cx, field);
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
