#include "display/button_tags_extended.h"

#include <string_view>

#include "actions/action_records.h"
#include "core/tag_prologue.h"
#include "display/filters.h"
#include "io/field_readers.h"
#include "pictures/picture_files.h"
#include "shapes/shape_pictures.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

struct NamedBit {
  std::uint8_t bit;
  std::string_view line;
};

constexpr NamedBit kRecordFlags[] = {
    {0x20, "\r\n    buttonHasBlendMode=\"true\""}, {0x10, "\r\n    buttonHasFilterList=\"true\""},
    {0x08, "\r\n    buttonStateHitTest=\"true\""}, {0x04, "\r\n    buttonStateDown=\"true\""},
    {0x02, "\r\n    buttonStateOver=\"true\""},    {0x01, "\r\n    buttonStateUp=\"true\""},
};
constexpr std::uint8_t kHasBlendMode = 0x20;
constexpr std::uint8_t kHasFilterList = 0x10;

// The condition bits of BUTTONCONDACTION: the first byte, then the low bit of the
// second (its other seven bits are the key code).
constexpr NamedBit kConditionsFirst[] = {
    {0x80, "\r\n    condIdleToOverDown=\"true\""},   {0x40, "\r\n    condOutDownToIdle=\"true\""},
    {0x20, "\r\n    condOutDownToOverDown=\"true\""}, {0x10, "\r\n    condOverDownToOutDown=\"true\""},
    {0x08, "\r\n    condOverDownToOverUp=\"true\""}, {0x04, "\r\n    condOverUpToOverDown=\"true\""},
    {0x02, "\r\n    condOverUpToIdle=\"true\""},     {0x01, "\r\n    condIdleToOverUp=\"true\""},
};

// BUTTONRECORD after its flags byte (never 0). DefineButton's records hold no
// transform, filters or blend mode, and their blend and filter bits are reserved.
// Returns false when a filter kind no version defines ends the decoding.
bool WriteButtonRecordExtended(RunContext& cx, std::uint8_t flags, bool button2) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  if (!button2) flags &= 0x0F;
  Put(xml, "<ButtonRecord");
  for (const NamedBit& flag : kRecordFlags) {
    if ((flags & flag.bit) != 0) Put(xml, flag.line);
  }
  ButtonPicture* drawn = DrawnButton(cx);
  ButtonPart part;
  part.states = flags & 0x0F;
  Placement& placed = part.placement;
  placed.hasCharacter = true;
  placed.characterId = ReadUI16(in);
  placed.depth = ReadUI16(in);
  PutUnsignedField(xml, "\r\n    characterId=\"", placed.characterId, "\"");
  PutUnsignedField(xml, "\r\n    placeDepth=\"", placed.depth, "\" >");
  PutEol(xml);
  const MatrixRecord matrix = ReadMatrixRecord(in);
  PutMatrixRecord(xml, "Matrix", matrix);
  placed.hasMatrix = true;
  placed.matrix = PictureMatrixOf(matrix);
  bool known = true;
  if (button2) {
    const CxformRecord colour = ReadCxformRecord(in, true);
    PutCxformRecord(xml, colour);
    placed.hasCxform = true;
    placed.cxform = PictureCxformOf(colour);
    if ((flags & kHasFilterList) != 0) {
      placed.hasFilters = true;
      known = WriteFilterList(cx, "FilterList", drawn != nullptr ? &placed.filters : nullptr);
    }
    if (known && (flags & kHasBlendMode) != 0) {
      placed.hasBlendMode = true;
      placed.blendMode = ReadUI8(in);
      PutBlendMode(xml, placed.blendMode);
    }
  }
  PutLine(xml, "</ButtonRecord >");
  if (drawn != nullptr) AddButtonPart(*drawn, part);
  return known;
}

// Records up to the zero flags byte that ends them; at the tag's end it reads as 0.
bool WriteButtonRecordsExtended(RunContext& cx, bool button2) {
  for (std::uint8_t flags = ReadUI8(cx.in); flags != 0; flags = ReadUI8(cx.in)) {
    if (!WriteButtonRecordExtended(cx, flags, button2)) return false;
  }
  return true;
}

}  // namespace

// DefineButton: identifier, records, and one action list for the release event.
void WriteDefineButtonExtended(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButton");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutUnsignedField(xml, "\r\n    buttonId=\"", cx.lastId, "\" >");
  PutEol(xml);
  BeginButtonOf(cx, cx.lastId);
  const bool placed = WriteButtonRecordsExtended(cx, false);
  EndButtonPicture(cx);
  if (placed) WriteActions(cx, tag.tagEnd);
  PutLine(xml, "</DefineButton >");
}

// DefineButton2: identifier, menu flag, the offset of the first condition, the
// records, then the conditions, each read inside the size it gives (the last,
// whose size is 0, up to the tag's end). Conditions start where the offset says
// when the records end before it.
void WriteDefineButton2Extended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButton2");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(in);
  PutUnsignedField(xml, "\r\n    buttonId=\"", cx.lastId, "\"");
  if ((ReadUI8(in) & 0x01) != 0) Put(xml, "\r\n    trackAsMenu=\"true\"");
  const std::int32_t offsetPos = in.filePos;
  const std::uint16_t actionOffset = ReadUI16(in);
  PutUnsignedField(xml, "\r\n    actionOffset=\"", actionOffset, "\" >");
  PutEol(xml);
  BeginButtonOf(cx, cx.lastId);
  const bool placed = WriteButtonRecordsExtended(cx, true);
  EndButtonPicture(cx);
  if (!placed || actionOffset == 0) {
    PutLine(xml, "</DefineButton2 >");
    return;
  }
  const std::int32_t consumed = Distance(offsetPos, in.filePos);
  if (consumed >= 0 && actionOffset > consumed) {
    SkipBytes(in, ClampToBound(in, static_cast<std::uint32_t>(actionOffset - consumed)));
  }
  for (;;) {
    const std::uint16_t size = ReadUI16(in);
    PutUnsignedField(xml, "<ButtonCondAction\r\n    condActionSize=\"", size, "\"");
    const std::uint8_t first = ReadUI8(in);
    const std::uint8_t second = ReadUI8(in);
    for (const NamedBit& condition : kConditionsFirst) {
      if ((first & condition.bit) != 0) Put(xml, condition.line);
    }
    PutU8Field(xml, "\r\n    condKeyPress=\"", static_cast<std::uint8_t>(second >> 1), "\"");
    if ((second & 0x01) != 0) Put(xml, "\r\n    condOverDownToIdle=\"true\"");
    PutLine(xml, " >");
    // The size counts from the size field; the last condition's, 0, means the
    // rest of the tag.
    const std::uint32_t rest = size == 0 ? 0xFFFFFFFFu : size >= 4 ? size - 4u : 0u;
    const std::int32_t end = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) + ClampToBound(in, rest));
    ReadWithin(in, rest, [&] { WriteActions(cx, end); });
    PutLine(xml, "</ButtonCondAction >");
    if (size == 0 || AtBound(in)) break;
  }
  PutLine(xml, "</DefineButton2 >");
}

// DefineButtonCxform: identifier and one CXFORM.
void WriteDefineButtonCxformExtended(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButtonCxform");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutUnsignedField(xml, "\r\n    buttonId=\"", cx.lastId, "\" >");
  PutEol(xml);
  const CxformRecord colour = ReadCxformRecord(cx.in, false);
  PutCxformRecord(xml, colour);
  ColourButtonPicture(cx, cx.lastId, PictureCxformOf(colour));
  PutLine(xml, "</DefineButtonCxform >");
}

}  // namespace corvanta
