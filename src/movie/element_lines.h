#pragma once
// The layout of an extended-mode element: the name and the tag prologue on the
// first line, then one attribute a line, each begun with the line end of the line
// before, so that the last one can take " />" or " >".

#include <cstdint>
#include <string_view>

#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "run_context.h"

namespace corvanta {

// "<" + name + the prologue, no line end.
inline void OpenTagElement(XmlOut& xml, std::string_view name, const TagHeader& tag) {
  Put(xml, "<");
  Put(xml, name);
  PutTagPrologue(xml, tag);
}

// A line end, then "    " + name + "=\"" with the value to follow.
inline void StartAttribute(XmlOut& xml, std::string_view nameAndQuote) {
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, nameAndQuote);
}

inline void PutUnsignedAttribute(XmlOut& xml, std::string_view nameAndQuote, std::uint32_t value) {
  StartAttribute(xml, nameAndQuote);
  PutUnsignedField(xml, "", value, "\"");
}

// A one-bit field: written only when set.
inline void PutFlagAttribute(XmlOut& xml, bool set, std::string_view name) {
  if (!set) return;
  StartAttribute(xml, name);
  Put(xml, "=\"true\"");
}

// A movie string read from the body and copied as EchoString copies it.
inline void PutStringAttribute(RunContext& cx, std::string_view nameAndQuote) {
  StartAttribute(cx.xml, nameAndQuote);
  EchoString(cx);
  Put(cx.xml, "\"");
}

// Ends the last attribute: " />" for an empty element, " >" before children.
inline void EndEmptyElement(XmlOut& xml) { PutLine(xml, " />"); }
inline void EndStartTag(XmlOut& xml) { PutLine(xml, " >"); }

// "</" + name + " >".
inline void PutEndTag(XmlOut& xml, std::string_view name) {
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

// True while the tag has body bytes left: a list whose count claims more entries
// than the tag holds stops at the tag's end.
inline bool BodyLeft(const RunContext& cx, const TagHeader& tag) {
  return BytesToTagEnd(tag, cx.in.filePos) > 0;
}

// True while a list of the extended document has an entry left to read: the tag
// has body bytes left and the file holds them (a tag whose length runs past the
// end of a cut file would otherwise give an entry of zeros per claimed entry).
inline bool ListEntryLeft(RunContext& cx, const TagHeader& tag) {
  return BodyLeft(cx, tag) && !AtPhysicalEnd(cx.in);
}

}  // namespace corvanta
