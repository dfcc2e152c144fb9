#include "actions/do_action.h"

#include "actions/action_records.h"
#include "input/xml_fields.h"
#include "tags/interpret_tag.h"

namespace corvanta {

// DoAction: one frame action list; the opening line has no blank before its '>'.
void WriteDoAction(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DoAction ");
  PutTagPrologue(xml, tag);
  PutLine(xml, ">");
  WriteActions(cx, tag.tagEnd);
  PutLine(xml, "</DoAction >");
}

// DoInitAction: a sprite identifier of two bytes, each read as 0 when the body
// does not hold it, then the action list.
void WriteDoInitAction(RunContext& cx, const TagHeader& tag) {
  if (!cx.extended) return;
  XmlOut& xml = cx.xml;
  Put(xml, "<DoInitAction ");
  PutTagPrologue(xml, tag);
  const std::uint16_t low = cx.in.filePos < tag.tagEnd ? ReadUI8(cx.in) : 0;
  const std::uint16_t high = cx.in.filePos < tag.tagEnd ? ReadUI8(cx.in) : 0;
  PutUnsignedFieldLine(xml, " spriteId=\"", static_cast<std::uint16_t>(high << 8 | low), "\" >");
  WriteActions(cx, tag.tagEnd);
  PutLine(xml, "</DoInitAction >");
}

}  // namespace corvanta
