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
[[gnu::always_inline]] inline Cursor TagPrologueAt(Cursor c, const TagHeader& tag) {
  c = TextAt(c, " pos=\"");
  c = S32At(c, static_cast<std::uint32_t>(tag.tagStart));
  c = TextAt(c, "\" size=\"");
  c = S32At(c, static_cast<std::uint32_t>(tag.tagLength));
  return TextAt(c, "\"");
}

// " pos=\"" + tagStart + "\"", for the tags that write no size, at a cursor.
[[gnu::always_inline]] inline Cursor TagPosAt(Cursor c, const TagHeader& tag) {
  c = TextAt(c, " pos=\"");
  c = S32At(c, static_cast<std::uint32_t>(tag.tagStart));
  return TextAt(c, "\"");
}

[[gnu::always_inline]] inline void PutTagPrologue(XmlOut& xml, const TagHeader& tag) {
  EndRecord(xml, TagPrologueAt(BeginRecord(xml, kTagPrologueRoom), tag));
}

[[gnu::always_inline]] inline void PutTagPos(XmlOut& xml, const TagHeader& tag) {
  EndRecord(xml, TagPosAt(BeginRecord(xml, kTagPrologueRoom), tag));
}

}  // namespace corvanta
