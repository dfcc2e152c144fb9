#include "display/extended_place_tags.h"

#include <bit>
#include <string>
#include <string_view>

#include "core/movie_text.h"
#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "actions/clip_actions.h"
#include "display/filters.h"
#include "display/place_values.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

// The bytes of a NUL-terminated string, the terminator left out; at the tag's end
// it reads as 0, so a string without one ends there.
std::string ReadStringBytes(SwfInput& in) {
  std::string bytes;
  for (std::uint8_t byte = ReadUI8(in); byte != 0; byte = ReadUI8(in)) bytes += static_cast<char>(byte);
  return bytes;
}

// prefix + the string, escaped as every movie string is + "\"".
void PutMovieString(RunContext& cx, std::string_view prefix, const std::string& bytes) {
  Put(cx.xml, prefix);
  for (const char c : bytes) PutMovieByte(cx, static_cast<std::uint8_t>(c));
  EndMovieText(cx);
  Put(cx.xml, "\"");
}

// prefix + the string at the reader + "\"": copied from the block in one piece
// where it holds the whole string, else read first, then written.
void PutPlaceString(RunContext& cx, std::string_view prefix) {
  Cursor p = TextAt(BeginRecord(cx.xml, prefix.size() + kBlockStringRoom + RecordRoom({"\""})), prefix);
  std::size_t size = 0;
  if (CopyBlockStringAt(cx, p, size)) {
    EndRecord(cx.xml, TextAt(p, "\""));
    TakeBlockString(cx.in, size);
    return;
  }
  PutMovieString(cx, prefix, ReadStringBytes(cx.in));
}

// A flag's line (the cursor's reservation has room for the width past the last one).
using FlagLine = FixedText<48>;

// The line of each flag of PlaceObject2 by its bit, then of the second byte of
// PlaceObject3 (bits 8 to 14 here, its reserved top bit left out).
constexpr FlagLine kPlaceFlagLines[15] = {
    MakeFixedText<48>({"\r\n    placeFlagMove=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasCharacter=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasMatrix=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasColorTransform=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasRatio=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasName=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasClipDepth=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasClipActions=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasFilterList=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasBlendMode=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasCacheAsBitmap=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasClassName=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasImage=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagHasVisible=\"true\""}),
    MakeFixedText<48>({"\r\n    placeFlagOpaqueBackground=\"true\""}),
};

// Calls line(flagLine) for each flag set, in the order of the bits in the file:
// each byte from its highest bit down, the first byte first.
template <class Line>
void ForEachFlagLine(std::uint16_t flags, Line line) {
  for (std::uint32_t byte : {flags & 0x00FFu, flags & 0x7F00u}) {
    while (byte != 0) {
      const auto bit = std::bit_width(byte) - 1u;
      line(kPlaceFlagLines[bit]);
      byte &= ~(1u << bit);
    }
  }
}

// PlaceObject's element, each field written as it is read.
struct PlaceObjectWriter {
  XmlOut& xml;

  void Field(const PlaceRecord& record, PlaceField field) {
    switch (field) {
      case PlaceField::kCharacterId:
        PutUnsignedField(xml, "\r\n    characterId=\"", record.characterId, "\"");
        return;
      case PlaceField::kDepth:
        PutUnsignedField(xml, "\r\n    depth=\"", record.depth, "\" >");
        PutEol(xml);
        return;
      case PlaceField::kMatrix:
        PutMatrixRecord(xml, "Matrix", record.matrix);
        return;
      case PlaceField::kCxform:
        PutCxformRecord(xml, record.cxform);
        return;
      default:
        return;
    }
  }
};

// PlaceObject2's and PlaceObject3's element: the fields up to the clip depth as
// attributes in file order, the transforms following as children. PlaceObject3's
// later fields come after its filter list, whose size only its decoding tells,
// so they are children too.
struct PlaceObject23Writer {
  RunContext& cx;
  bool children = false;  // the element has children: it is not closed on its first line

  void Field(const PlaceRecord& record, PlaceField field) {
    XmlOut& xml = cx.xml;
    switch (field) {
      case PlaceField::kCharacterId:
        PutUnsignedField(xml, "\r\n    characterId=\"", record.characterId, "\"");
        return;
      case PlaceField::kRatio:
        PutUnsignedField(xml, "\r\n    ratio=\"", record.ratio, "\"");
        return;
      case PlaceField::kClipDepth:
        PutUnsignedField(xml, "\r\n    clipDepth=\"", record.clipDepth, "\"");
        return;
      case PlaceField::kBlendMode:
        PutBlendMode(xml, record.blendMode);
        return;
      case PlaceField::kBitmapCache:
        PutU8Field(xml, "<BitmapCache bitmapCache=\"", record.bitmapCache, "\" />");
        PutEol(xml);
        return;
      case PlaceField::kVisible:
        PutU8Field(xml, "<Visible visible=\"", record.visible, "\" />");
        PutEol(xml);
        return;
      case PlaceField::kBackground:
        PutColourRecord(xml, "<BackgroundColor backgroundColor=\"", record.background, "\" />");
        PutEol(xml);
        return;
      default:
        return;  // the transforms are children, written after the attributes
    }
  }

  void String(SwfInput&, PlaceField field) {
    PutPlaceString(cx, field == PlaceField::kClassName ? "\r\n    className=\"" : "\r\n    name=\"");
  }

  void Attributes(const PlaceRecord& record) {
    XmlOut& xml = cx.xml;
    constexpr std::uint16_t kChildren = kPlaceHasMatrix | kPlaceHasColorTransform | kPlaceHasClipActions |
                                        kPlaceHasFilterList | kPlaceHasBlendMode | kPlaceHasCacheAsBitmap |
                                        kPlaceHasVisible | kPlaceOpaqueBackground;
    children = record.Has(kChildren);
    if (!children) {
      PutLine(xml, " />");
      return;
    }
    PutLine(xml, " >");
    if (record.Has(kPlaceHasMatrix)) PutMatrixRecord(xml, "Matrix", record.matrix);
    if (record.Has(kPlaceHasColorTransform)) PutCxformRecord(xml, record.cxform);
  }

  bool FilterList(SwfInput&) { return WriteFilterList(cx, "SurfaceFilterList"); }
};

}  // namespace

void WritePlaceObjectExtended(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<PlaceObject");
  PutTagPrologue(xml, tag);
  PlaceRecord record;
  PlaceObjectWriter writer{xml};
  ReadPlaceObject(cx.in, tag.tagEnd, record, writer);
  PutLine(xml, "</PlaceObject >");
}

void WritePlaceObject23Extended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const bool three = tag.variant.version >= 3;
  const std::string_view name = three ? "PlaceObject3" : "PlaceObject2";
  PlaceRecord record;
  if (BlockHolds(in, 4)) {
    // The flags and the depth read first (no read that could fail before the
    // element is begun), the head written in one piece.
    ReadPlaceHead(in, three, record);
    // Every flag line copied whole (PutFixed), the prologue and the depth.
    constexpr std::size_t kHeadRoom = RecordRoom({"<PlaceObject3", "\r\n    depth=\"", "\""}, kTagPrologueRoom + kUnsignedRoom) +
                                      std::size(kPlaceFlagLines) * sizeof(FlagLine::text);
    Cursor p = BeginRecord(xml, kHeadRoom);
    p = TagPrologueAt(three ? TextAt(p, "<PlaceObject3") : TextAt(p, "<PlaceObject2"), tag);
    ForEachFlagLine(record.flags, [&p](const FlagLine& line) { p = FixedTextAt(p, line); });
    EndRecord(xml, TextAt(UnsignedAt(TextAt(p, "\r\n    depth=\""), record.depth), "\""));
  } else {
    Put(xml, "<");
    Put(xml, name);
    PutTagPrologue(xml, tag);
    ReadPlaceHead(in, three, record);
    ForEachFlagLine(record.flags, [&xml](const FlagLine& line) { Put(xml, std::string_view(line.text, line.size)); });
    PutUnsignedField(xml, "\r\n    depth=\"", record.depth, "\"");
  }
  PlaceObject23Writer writer{cx};
  const bool whole = ReadPlaceFields(in, three, record, writer);
  if (!writer.children) return;
  if (whole && record.Has(kPlaceHasClipActions)) WriteClipActions(cx);
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

}  // namespace corvanta
