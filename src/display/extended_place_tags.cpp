#include "display/extended_place_tags.h"

#include <bit>
#include <string>
#include <string_view>

#include "core/movie_text.h"
#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "actions/clip_actions.h"
#include "display/filters.h"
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

constexpr std::uint16_t kHasClipActions = 0x0080;
constexpr std::uint16_t kHasClipDepth = 0x0040;
constexpr std::uint16_t kHasName = 0x0020;
constexpr std::uint16_t kHasRatio = 0x0010;
constexpr std::uint16_t kHasColorTransform = 0x0008;
constexpr std::uint16_t kHasMatrix = 0x0004;
constexpr std::uint16_t kHasCharacter = 0x0002;
constexpr std::uint16_t kOpaqueBackground = 0x4000;
constexpr std::uint16_t kHasVisible = 0x2000;
constexpr std::uint16_t kHasClassName = 0x0800;
constexpr std::uint16_t kHasCacheAsBitmap = 0x0400;
constexpr std::uint16_t kHasBlendMode = 0x0200;
constexpr std::uint16_t kHasFilterList = 0x0100;

}  // namespace

// PlaceObject: identifier, depth, MATRIX, and a CXFORM when the body goes on.
void WritePlaceObjectExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<PlaceObject");
  PutTagPrologue(xml, tag);
  PutUnsignedField(xml, "\r\n    characterId=\"", ReadUI16(in), "\"");
  PutUnsignedField(xml, "\r\n    depth=\"", ReadUI16(in), "\" >");
  PutEol(xml);
  WriteMatrixRecord(cx, "Matrix");
  if (in.filePos < tag.tagEnd) PutCxformRecord(xml, ReadCxformRecord(in, false));
  PutLine(xml, "</PlaceObject >");
}

// The fields up to the clip depth are read before the element opens, so that
// they stand on it as attributes in file order, the transforms following as
// children. PlaceObject3's later fields come after its filter list, whose size
// only its decoding tells, so they are children too.
void WritePlaceObject23Extended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const bool three = tag.variant.version >= 3;
  const std::string_view name = three ? "PlaceObject3" : "PlaceObject2";
  std::uint16_t flags = 0;
  if (BlockHolds(in, 4)) {
    // The flags and the depth read first (no read that could fail before the
    // element is begun), the head written in one piece.
    flags = ReadUI8(in);
    if (three) flags = static_cast<std::uint16_t>(flags | (ReadUI8(in) & 0x7F) << 8);
    const std::uint16_t depth = ReadUI16(in);
    // Every flag line copied whole (PutFixed), the prologue and the depth.
    constexpr std::size_t kHeadRoom = RecordRoom({"<PlaceObject3", "\r\n    depth=\"", "\""}, kTagPrologueRoom + kUnsignedRoom) +
                                      std::size(kPlaceFlagLines) * sizeof(FlagLine::text);
    Cursor p = BeginRecord(xml, kHeadRoom);
    p = TagPrologueAt(three ? TextAt(p, "<PlaceObject3") : TextAt(p, "<PlaceObject2"), tag);
    ForEachFlagLine(flags, [&p](const FlagLine& line) { p = FixedTextAt(p, line); });
    EndRecord(xml, TextAt(UnsignedAt(TextAt(p, "\r\n    depth=\""), depth), "\""));
  } else {
    Put(xml, "<");
    Put(xml, name);
    PutTagPrologue(xml, tag);
    flags = ReadUI8(in);
    if (three) flags = static_cast<std::uint16_t>(flags | (ReadUI8(in) & 0x7F) << 8);
    ForEachFlagLine(flags, [&xml](const FlagLine& line) { Put(xml, std::string_view(line.text, line.size)); });
    PutUnsignedField(xml, "\r\n    depth=\"", ReadUI16(in), "\"");
  }
  // Only the class-name flag announces the name: movies that set the image flag
  // with a character identifier hold no name.
  if (three && (flags & kHasClassName) != 0) {
    PutPlaceString(cx, "\r\n    className=\"");
  }
  if ((flags & kHasCharacter) != 0) PutUnsignedField(xml, "\r\n    characterId=\"", ReadUI16(in), "\"");
  // Each made in place (a copy of a record just filled would wait for its stores).
  const MatrixRecord matrix = (flags & kHasMatrix) != 0 ? ReadMatrixRecord(in) : MatrixRecord{};
  const CxformRecord cxform = (flags & kHasColorTransform) != 0 ? ReadCxformRecord(in, true) : CxformRecord{};
  if ((flags & kHasRatio) != 0) PutUnsignedField(xml, "\r\n    ratio=\"", ReadUI16(in), "\"");
  if ((flags & kHasName) != 0) PutPlaceString(cx, "\r\n    name=\"");
  if ((flags & kHasClipDepth) != 0) PutUnsignedField(xml, "\r\n    clipDepth=\"", ReadUI16(in), "\"");
  constexpr std::uint16_t kChildren = kHasMatrix | kHasColorTransform | kHasClipActions | kHasFilterList |
                                      kHasBlendMode | kHasCacheAsBitmap | kHasVisible | kOpaqueBackground;
  if ((flags & kChildren) == 0) {
    PutLine(xml, " />");
    return;
  }
  PutLine(xml, " >");
  if ((flags & kHasMatrix) != 0) PutMatrixRecord(xml, "Matrix", matrix);
  if ((flags & kHasColorTransform) != 0) PutCxformRecord(xml, cxform);
  bool known = true;
  if (three) {
    if ((flags & kHasFilterList) != 0) known = WriteFilterList(cx, "SurfaceFilterList");
    if (known && (flags & kHasBlendMode) != 0) WriteBlendMode(cx);
    if (known && (flags & kHasCacheAsBitmap) != 0) {
      PutU8Field(xml, "<BitmapCache bitmapCache=\"", ReadUI8(in), "\" />");
      PutEol(xml);
    }
    if (known && (flags & kHasVisible) != 0) {
      PutU8Field(xml, "<Visible visible=\"", ReadUI8(in), "\" />");
      PutEol(xml);
    }
    if (known && (flags & kOpaqueBackground) != 0) {
      WriteColourRecord(cx, "<BackgroundColor backgroundColor=\"", ColourForm::kRgba, "\" />");
      PutEol(xml);
    }
  }
  if (known && (flags & kHasClipActions) != 0) WriteClipActions(cx);
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

}  // namespace corvanta
