#include "text/text_field.h"

#include <string_view>

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "core/tag_prologue.h"
#include "pictures/picture_files.h"

namespace corvanta {

namespace {

// A flag with a line of its own; the first four end their line, so an empty
// line follows each of them.
struct FlagLine {
  std::uint16_t bit;
  std::string_view text;
  bool endsLine;
};
constexpr FlagLine kFlagLines[] = {
    {0x0008, "    readOnly=\"true\"", true},  {0x0010, "    password=\"true\"", true},
    {0x0020, "    multiline=\"true\"", true}, {0x0040, "    wordWrap=\"true\"", true},
    {0x0100, "    outlines=\"true\"", false}, {0x0800, "    border=\"true\"", false},
    {0x1000, "    noSelect=\"true\"", false},
};

// EOL + "    " + name + "=\"" + value + "\"", no line end.
void PutFieldValue(XmlOut& xml, std::string_view name, std::uint16_t value) {
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, name);
  PutS16Field(xml, "=\"", value, "\"");
}

// The paragraph layout: the align line, then the margins and the indent with the
// leading in pairs on two lines.
void WriteFieldLayout(RunContext& cx, EditTextFields& field) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t align = ReadUI8(in);
  PutEol(xml);
  PutU8FieldLine(xml, "    align=\"", align, "\"");
  const std::uint16_t leftMargin = ReadUI16(in);
  PutS16Field(xml, "    leftMargin=\"", leftMargin, "\"");
  const std::uint16_t rightMargin = ReadUI16(in);
  PutS16FieldLine(xml, "    rightMargin=\"", rightMargin, "\"");
  const std::uint16_t indent = ReadUI16(in);
  PutS16Field(xml, "    indent=\"", indent, "\"");
  const std::uint16_t leading = ReadUI16(in);
  PutS16Field(xml, "    leading=\"", leading, "\"");
  field.hasLayout = true;
  field.align = align;
  field.leftMargin = leftMargin;
  field.rightMargin = rightMargin;
  field.indent = indent;
  field.leading = static_cast<std::int16_t>(leading);
}

}  // namespace

// Text field body: the optional fields stand in a fixed order whatever the order
// of their flag bits. The read-only, password, multiline and word-wrap lines end
// with their own EOL, so an empty line follows each of them. The initial text
// gets an attribute of its own so that the element stays well formed.
void WriteTextField(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  cx.lastId = ReadUI16(in);
  PutEol(xml);
  PutS16FieldLine(xml, "    textId=\"", cx.lastId, "\"");
  const RectBounds bounds = WriteRect(cx);
  const std::uint16_t flags = ReadUI16(in);
  // The picture (-s) takes the same fields.
  EditTextFields field =
      EditTextFieldsOf(cx.lastId, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax, flags, cx.swfVersion);
  if (flags & 0x0001) {
    const std::uint16_t fontId = ReadUI16(in);
    const std::uint16_t fontHeight = ReadUI16(in);
    PutFieldValue(xml, "fontId", fontId);
    PutS16Field(xml, " fontHeight=\"", fontHeight, "\"");
    field.hasFont = true;
    field.fontId = fontId;
    field.fontHeight = fontHeight;
  }
  if (flags & 0x0004) {
    PutEol(xml);
    Put(xml, "    color=\"");
    field.hasColour = true;
    const RgbaBytes colour = WriteRGBA(cx);
    field.colour = PictureColour{colour.r, colour.g, colour.b, colour.a};
    Put(xml, "\"");
  }
  if (flags & 0x0002) {
    const std::uint16_t maxLength = ReadUI16(in);
    PutFieldValue(xml, "maxLength", maxLength);
  }
  for (const FlagLine& line : kFlagLines) {
    if (!(flags & line.bit)) continue;
    PutEol(xml);
    Put(xml, line.text);
    if (line.endsLine) PutEol(xml);
  }
  if (flags & 0x2000) WriteFieldLayout(cx, field);
  PutEol(xml);
  Put(xml, "    variable=\"");
  EchoString(cx);
  Put(xml, "\"");
  if (flags & 0x0080) {
    PutEol(xml);
    Put(xml, "    initialText=\"");
    field.hasText = true;
    EchoString(cx, cx.pictures != nullptr ? &field.text : nullptr);
    Put(xml, "\"");
  }
  DrawEditText(cx, field);
}

// DefineTextField: one empty element whose attributes WriteTextField writes.
void WriteDefineTextField(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineTextField");
  PutTagPrologue(xml, tag);
  WriteTextField(cx);
  PutLine(xml, " />");
}

}  // namespace corvanta
