#pragma once
// The position and size attributes that open a tag's element, each written in one
// reservation: every element of a tag starts with them.

#include "core/tag_header.h"
#include "xml/xml_out.h"
#include "xml/record_room.h"

namespace corvanta {

// Room for the longest prologue.
inline constexpr std::size_t kTagPrologueRoom = RecordRoom({" pos=\"", "\" size=\"", "\""}, 2 * kS32Room);

// " pos=\"" + tagStart + "\" size=\"" + tagLength + "\"", no line end, at a cursor.
[[gnu::always_inline]] inline char* PutTagPrologue(char* p, const TagHeader& tag) {
  p = Text(p, " pos=\"");
  p = S32(p, static_cast<std::uint32_t>(tag.tagStart));
  p = Text(p, "\" size=\"");
  p = S32(p, static_cast<std::uint32_t>(tag.tagLength));
  return Text(p, "\"");
}

// " pos=\"" + tagStart + "\"", for the tags that write no size, at a cursor.
[[gnu::always_inline]] inline char* PutTagPos(char* p, const TagHeader& tag) {
  p = Text(p, " pos=\"");
  p = S32(p, static_cast<std::uint32_t>(tag.tagStart));
  return Text(p, "\"");
}

[[gnu::always_inline]] inline void PutTagPrologue(XmlOut& xml, const TagHeader& tag) {
  EndRecord(xml, PutTagPrologue(BeginRecord(xml, kTagPrologueRoom), tag));
}

[[gnu::always_inline]] inline void PutTagPos(XmlOut& xml, const TagHeader& tag) {
  EndRecord(xml, PutTagPos(BeginRecord(xml, kTagPrologueRoom), tag));
}

}  // namespace corvanta
