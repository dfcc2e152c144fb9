#include "display/display_list_tags.h"

#include "context/primitives.h"
#include "display/place_values.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/transform_records.h"
#include "core/tag_prologue.h"

namespace corvanta {

namespace {

// PlaceObject's classic element, each field written as it is read: the numbers
// signed, the transforms in the classic document's form.
struct ClassicPlaceObjectWriter {
  XmlOut& xml;

  void Field(const PlaceRecord& record, PlaceField field) {
    switch (field) {
      case PlaceField::kCharacterId:
        PutS16FieldLine(xml, "     characterId=\"", record.characterId, "\"");
        return;
      case PlaceField::kDepth:
        PutS16FieldLine(xml, "     depth=\"", record.depth, "\" >");
        return;
      case PlaceField::kMatrix:
        PutMatrix(xml, record.matrix);
        return;
      case PlaceField::kCxform:
        PutCxform(xml, record.cxform);
        return;
      default:
        return;
    }
  }
};

}  // namespace

// PlaceObject: id, depth, MATRIX, and a CXFORM only when the body goes on after the matrix.
void WritePlaceObject(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<PlaceObject  ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  PlaceRecord record;
  ClassicPlaceObjectWriter writer{xml};
  ReadPlaceObject(cx.in, tag.tagEnd, record, writer);
  PutLine(xml, "</PlaceObject >");
}

// RemoveObject: the first line goes on with the character id.
void WriteRemoveObject(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<RemoveObject ");
  PutTagPrologue(xml, tag);
  const std::uint16_t characterId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "     characterId=\"", characterId, "\"");
  const std::uint16_t depth = ReadUI16(cx.in);
  PutS16FieldLine(xml, "     depth=\"", depth, "\" />");
}

// SetBackgroundColor: one RGB colour.
void WriteSetBackgroundColor(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<SetBackgroundColor");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  Put(xml, "    color=\"");
  WriteRGB(cx);
  PutLine(xml, "\" />");
}

// Protect: position only; the body (a password in later movies) is not read.
void WriteProtect(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<Protect      ");
  PutTagPos(cx.xml, tag);
  PutLine(cx.xml, " />");
}

// PlaceObject2: optional fields by flag bit; the flags byte is not written, and
// the fields of flags 40 and 80 are left to the skip to the tag end. Its reading
// is the classic document's own: the colour transform is read without alpha
// terms and the name ends the element, so the fields after it are not read.
void WritePlaceObject2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  std::uint8_t flags = 0;
  if (BlockHolds(in, 5)) {
    // Flags, depth and identifier read first, the head written in one piece.
    flags = ReadUI8(in);
    const std::uint16_t depth = ReadUI16(in);
    const std::uint16_t characterId = (flags & 0x02) != 0 ? ReadUI16(in) : 0;
    constexpr std::size_t kHeadRoom =
        RecordRoom({"<PlaceObject2 ", "\r\n", "     depth=\"", "\"", "\r\n", "     characterId=\"", "\"", " >", "\r\n"},
                   kTagPrologueRoom + 2 * kS16Room);
    Cursor p = BeginRecord(xml, kHeadRoom);
    p = TagPrologueAt(TextAt(p, "<PlaceObject2 "), tag);
    p = S16At(TextAt(EolAt(p), "     depth=\""), depth);
    p = TextAt(p, "\"");
    if ((flags & 0x02) != 0) p = TextAt(S16At(TextAt(EolAt(p), "     characterId=\""), characterId), "\"");
    EndRecord(xml, EolAt(TextAt(p, " >")));
  } else {
    Put(xml, "<PlaceObject2 ");
    PutTagPrologue(xml, tag);
    PutEol(xml);
    flags = ReadUI8(in);
    const std::uint16_t depth = ReadUI16(in);
    PutS16Field(xml, "     depth=\"", depth, "\"");
    if ((flags & 0x02) != 0) {
      const std::uint16_t characterId = ReadUI16(in);
      PutEol(xml);
      PutS16Field(xml, "     characterId=\"", characterId, "\"");
    }
    PutLine(xml, " >");
  }
  if ((flags & 0x04) != 0) WriteMatrix(cx);
  if ((flags & 0x08) != 0) WriteCxform(cx);
  if ((flags & 0x10) != 0) {
    const std::uint16_t ratio = ReadUI16(in);
    PutS16FieldLine(xml, "<Ratio value=\"", ratio, "\" />");
  }
  if ((flags & 0x20) != 0) {
    PutStringField(cx, "<Name placeName=\"", "\" />\r\n</PlaceObject2 >\r\n");
    return;
  }
  PutLine(xml, "</PlaceObject2 >");
}

// RemoveObject2: depth only, one line.
void WriteRemoveObject2(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  if (BlockHolds(cx.in, 2)) {
    const std::uint16_t depth = ReadUI16(cx.in);
    constexpr std::size_t kRoom = RecordRoom({"<RemoveObject2", "     depth=\"", "\" />", "\r\n"}, kTagPrologueRoom + kS16Room);
    Cursor p = TagPrologueAt(TextAt(BeginRecord(xml, kRoom), "<RemoveObject2"), tag);
    EndRecord(xml, EolAt(TextAt(S16At(TextAt(p, "     depth=\""), depth), "\" />")));
    return;
  }
  Put(xml, "<RemoveObject2");
  PutTagPrologue(xml, tag);
  const std::uint16_t depth = ReadUI16(cx.in);
  PutS16FieldLine(xml, "     depth=\"", depth, "\" />");
}

// DefineMouseTarget: position only; the body is not read.
void WriteDefineMouseTarget(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<DefineMouseTarget");
  PutTagPos(cx.xml, tag);
  PutLine(cx.xml, " />");
}

// NameCharacter: identifier (into lastId) and label.
void WriteNameCharacter(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<NameCharacter   ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    tagId=\"", cx.lastId, "\"");
  Put(xml, "    label=\"");
  EchoString(cx);
  PutLine(xml, "\" />");
}

// FrameLabel: the label; bytes after its terminating 0 are left to the skip.
void WriteFrameLabel(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  constexpr std::size_t kRoom = RecordRoom({"<FrameLabel   ", "\r\n"}, kTagPrologueRoom);
  EndRecord(xml, EolAt(TagPrologueAt(TextAt(BeginRecord(xml, kRoom), "<FrameLabel   "), tag)));
  PutStringField(cx, "    label=\"", "\" />\r\n");
}

}  // namespace corvanta
