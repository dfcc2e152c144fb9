#include "display/button_tags.h"

#include <string_view>

#include "actions/action_records.h"
#include "xml/xml_fields.h"
#include "shapes/transform_records.h"
#include "core/tag_prologue.h"

namespace corvanta {

namespace {

// The four button states, in the order of their lines and of their transforms.
struct ButtonState {
  std::uint8_t bit;
  std::string_view line;
};

constexpr ButtonState kButtonStates[] = {
    {0x08, "    buttonHitTest=\"true\""},
    {0x04, "    buttonDown=\"true\""},
    {0x02, "    buttonOver=\"true\""},
    {0x01, "    buttonUp=\"true\""},
};

// Button records up to and including the zero flags byte; past the end of the
// file the flags read as 0, so a truncated list ends there.
void WriteButtonRecords(RunContext& cx) {
  for (std::uint8_t flags = ReadUI8(cx.in); flags != 0; flags = ReadUI8(cx.in)) {
    WriteButtonRecord(cx, flags);
  }
}

}  // namespace

// ButtonRecord: bits 4-7 of the flags are shown only in the whole byte.
void WriteButtonRecord(RunContext& cx, std::uint8_t flags) {
  XmlOut& xml = cx.xml;
  PutLine(xml, "<ButtonRecord");
  PutU8FieldLine(xml, "    buttonStateFlags=\"", flags, "\"");
  for (const ButtonState& state : kButtonStates) {
    if ((flags & state.bit) != 0) {
      Put(xml, state.line);
      PutEol(xml);
    }
  }
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    buttonCharacter=\"", cx.lastId, "\"");
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    buttonLayer=\"", cx.lastId, "\" >");
  WriteMatrix(cx);
  for (const ButtonState& state : kButtonStates) {
    if ((flags & state.bit) != 0) WriteCxform(cx);
  }
  PutLine(xml, "</ButtonRecord >");
}

// DefineButton: identifier (kept in lastId), button records, one action list.
void WriteDefineButton(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButton ");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " buttonId=\"", cx.lastId, "\" >");
  WriteButtonRecords(cx);
  WriteActions(cx, tag.tagEnd);
  PutLine(xml, "</DefineButton >");
}

// DefineButton2: the offsets are only tested for zero, never used to move; a
// block is read before its own offset is tested, so the last one is written too.
// The identifier does not go to lastId.
void WriteDefineButton2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButton2");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::uint16_t buttonId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    buttonId=\"", buttonId, "\"");
  const std::uint8_t trackAsMenu = ReadUI8(cx.in);
  PutU8FieldLine(xml, "    trackAsMenuFlag=\"", trackAsMenu, "\"");
  std::uint16_t offset = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    bacOffset=\"", offset, "\" >");
  WriteButtonRecords(cx);
  while (offset != 0) {  // past the end of the file the offset reads as 0
    Put(xml, "<Condition ");
    offset = ReadUI16(cx.in);
    PutS16FieldLine(xml, " bacOffset=\"", offset, "\"");
    const std::uint16_t condition = ReadUI16(cx.in);
    PutS16FieldLine(xml, "    condition=\"", condition, "\" >");
    WriteActions(cx, tag.tagEnd);
    PutLine(xml, "</Condition>");
  }
  PutLine(xml, "</DefineButton2 >");
}

// DefineButtonCxform: colour transforms while the tag's body goes on, tested only
// between transforms; none is started on a byte past the end of the file, so a
// lying length does not turn fabricated zeros into transforms.
void WriteDefineButtonCxform(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButtonCxform");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " buttonId=\"", cx.lastId, "\" >");
  while (cx.in.filePos < tag.tagEnd && !AtPhysicalEnd(cx.in)) WriteCxform(cx);
  PutLine(xml, "</DefineButtonCxform >");
}

}  // namespace corvanta
