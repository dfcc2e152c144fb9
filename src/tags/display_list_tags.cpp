#include "tags/display_list_tags.h"

#include "input/primitives.h"
#include "shapes/transform_records.h"
#include "tags/interpret_tag.h"

namespace corvanta {

// PlaceObject: id, depth, MATRIX, and a CXFORM only when the body goes on after the matrix.
void WritePlaceObject(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<PlaceObject  ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::uint16_t characterId = ReadUI16(cx.in);
  Put(xml, "     characterId=\"");
  PutS16(xml, characterId);
  Put(xml, "\"");
  PutEol(xml);
  const std::uint16_t depth = ReadUI16(cx.in);
  Put(xml, "     depth=\"");
  PutS16(xml, depth);
  Put(xml, "\" >");
  PutEol(xml);
  WriteMatrix(cx);
  if (cx.in.filePos < tag.tagEnd) WriteCxform(cx);
  Put(xml, "</PlaceObject >");
  PutEol(xml);
}

// RemoveObject: the first line goes on with the character id.
void WriteRemoveObject(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<RemoveObject ");
  PutTagPrologue(xml, tag);
  const std::uint16_t characterId = ReadUI16(cx.in);
  Put(xml, "     characterId=\"");
  PutS16(xml, characterId);
  Put(xml, "\"");
  PutEol(xml);
  const std::uint16_t depth = ReadUI16(cx.in);
  Put(xml, "     depth=\"");
  PutS16(xml, depth);
  Put(xml, "\" />");
  PutEol(xml);
}

// SetBackgroundColor: one RGB colour.
void WriteSetBackgroundColor(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<SetBackgroundColor");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  Put(xml, "    color=\"");
  WriteRGB(cx);
  Put(xml, "\" />");
  PutEol(xml);
}

// Protect: position only; the body (a password in later movies) is not read.
void WriteProtect(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<Protect      ");
  PutTagPos(cx.xml, tag);
  Put(cx.xml, " />");
  PutEol(cx.xml);
}

// PlaceObject2: optional fields by flag bit; the flags byte is not written, and
// the fields of flags 40 and 80 are left to the skip to the tag end.
void WritePlaceObject2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<PlaceObject2 ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::uint8_t flags = ReadUI8(cx.in);
  const std::uint16_t depth = ReadUI16(cx.in);
  Put(xml, "     depth=\"");
  PutS16(xml, depth);
  Put(xml, "\"");
  if ((flags & 0x02) != 0) {
    const std::uint16_t characterId = ReadUI16(cx.in);
    PutEol(xml);
    Put(xml, "     characterId=\"");
    PutS16(xml, characterId);
    Put(xml, "\"");
  }
  Put(xml, " >");
  PutEol(xml);
  if ((flags & 0x04) != 0) WriteMatrix(cx);
  if ((flags & 0x08) != 0) WriteCxform(cx);
  if ((flags & 0x10) != 0) {
    const std::uint16_t ratio = ReadUI16(cx.in);
    Put(xml, "<Ratio value=\"");
    PutS16(xml, ratio);
    Put(xml, "\" />");
    PutEol(xml);
  }
  if ((flags & 0x20) != 0) {
    Put(xml, "<Name placeName=\"");
    EchoString(cx);
    Put(xml, "\" />");
    PutEol(xml);
  }
  Put(xml, "</PlaceObject2 >");
  PutEol(xml);
}

// RemoveObject2: depth only, one line.
void WriteRemoveObject2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<RemoveObject2");
  PutTagPrologue(xml, tag);
  const std::uint16_t depth = ReadUI16(cx.in);
  Put(xml, "     depth=\"");
  PutS16(xml, depth);
  Put(xml, "\" />");
  PutEol(xml);
}

// DefineMouseTarget: position only; the body is not read.
void WriteDefineMouseTarget(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<DefineMouseTarget");
  PutTagPos(cx.xml, tag);
  Put(cx.xml, " />");
  PutEol(cx.xml);
}

// NameCharacter: identifier (into lastId) and label.
void WriteNameCharacter(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<NameCharacter   ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  Put(xml, "    tagId=\"");
  PutS16(xml, cx.lastId);
  Put(xml, "\"");
  PutEol(xml);
  Put(xml, "    label=\"");
  EchoString(cx);
  Put(xml, "\" />");
  PutEol(xml);
}

// FrameLabel: the label; bytes after its terminating 0 are left to the skip.
void WriteFrameLabel(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<FrameLabel   ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  Put(xml, "    label=\"");
  EchoString(cx);
  Put(xml, "\" />");
  PutEol(xml);
}

}  // namespace corvanta
