#pragma once
// The position and size attributes that open a tag's element.

#include "context/tag_header.h"
#include "input/xml_out.h"

namespace corvanta {

// " pos=\"" + tagStart + "\" size=\"" + tagLength + "\"", no line end.
void PutTagPrologue(XmlOut& xml, const TagHeader& tag);

// " pos=\"" + tagStart + "\"", for the tags that write no size.
void PutTagPos(XmlOut& xml, const TagHeader& tag);

}  // namespace corvanta
