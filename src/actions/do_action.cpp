#include "actions/do_action.h"

#include "actions/action_records.h"
#include "xml/xml_fields.h"
#include "core/tag_prologue.h"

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

// DoInitAction: the sprite identifier (0 where the body does not hold it), then
// the action list.
void WriteDoInitAction(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DoInitAction");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::uint16_t spriteId = ReadUI16(cx.in);
  PutUnsignedFieldLine(xml, "    spriteId=\"", spriteId, "\" >");
  WriteActions(cx, tag.tagEnd);
  PutLine(xml, "</DoInitAction >");
}

}  // namespace corvanta
