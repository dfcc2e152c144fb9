#include "actions/do_action.h"

#include "actions/action_records.h"
#include "input/xml_fields.h"
#include "context/tag_prologue.h"

namespace corvanta {

// DoAction: one frame action list; the opening line has no blank before its '>'.
void WriteDoAction(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DoAction ");
  PutTagPrologue(xml, tag);
  PutLine(xml, ">");
  WriteActions(cx);
  PutLine(xml, "</DoAction >");
}

}  // namespace corvanta
