#include "context/tag_prologue.h"

#include "input/xml_fields.h"

namespace corvanta {

void PutTagPrologue(XmlOut& xml, const TagHeader& tag) {
  PutS32Field(xml, " pos=\"", static_cast<std::uint32_t>(tag.tagStart), "\" size=\"");
  PutS32(xml, static_cast<std::uint32_t>(tag.tagLength));
  Put(xml, "\"");
}

void PutTagPos(XmlOut& xml, const TagHeader& tag) {
  PutS32Field(xml, " pos=\"", static_cast<std::uint32_t>(tag.tagStart), "\"");
}

}  // namespace corvanta
