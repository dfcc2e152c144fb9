#pragma once
// The fields of PlaceObject, PlaceObject2 and PlaceObject3 as one value, read by
// one reader for each form, so that the extended document and the frames take
// the same reading. The reader fills a PlaceRecord in file order and tells a
// consumer (`fields`) of each step as it is passed, so that a writer can write
// each field where it stands, before the next read:
//
//   fields.Field(record, PlaceField)   a fixed field has just been read into record
//   fields.String(in, PlaceField)      a string stands at the reader: the consumer
//                                      reads it (writes it, keeps it or skips it)
//   fields.Attributes(record)          PlaceObject2/3: every field up to the clip
//                                      depth is read
//   fields.FilterList(in) -> bool      PlaceObject3: a FILTERLIST stands at the
//                                      reader: the consumer reads it (filter_values.h)
//                                      and says whether it was whole
//
// The clip actions that may follow are left to the consumer.

#include <cstdint>

#include "io/swf_input.h"
#include "shapes/record_values.h"

namespace corvanta {

// The flags of PlaceObject2's flag byte, and above it PlaceObject3's second byte
// (its reserved top bit left out).
inline constexpr std::uint16_t kPlaceMove = 0x0001;
inline constexpr std::uint16_t kPlaceHasCharacter = 0x0002;
inline constexpr std::uint16_t kPlaceHasMatrix = 0x0004;
inline constexpr std::uint16_t kPlaceHasColorTransform = 0x0008;
inline constexpr std::uint16_t kPlaceHasRatio = 0x0010;
inline constexpr std::uint16_t kPlaceHasName = 0x0020;
inline constexpr std::uint16_t kPlaceHasClipDepth = 0x0040;
inline constexpr std::uint16_t kPlaceHasClipActions = 0x0080;
inline constexpr std::uint16_t kPlaceHasFilterList = 0x0100;
inline constexpr std::uint16_t kPlaceHasBlendMode = 0x0200;
inline constexpr std::uint16_t kPlaceHasCacheAsBitmap = 0x0400;
inline constexpr std::uint16_t kPlaceHasClassName = 0x0800;
inline constexpr std::uint16_t kPlaceHasImage = 0x1000;
inline constexpr std::uint16_t kPlaceHasVisible = 0x2000;
inline constexpr std::uint16_t kPlaceOpaqueBackground = 0x4000;

// The steps the reader tells of.
enum class PlaceField : std::uint8_t {
  kCharacterId,
  kDepth,
  kMatrix,
  kCxform,
  kRatio,
  kClipDepth,
  kBlendMode,
  kBitmapCache,
  kVisible,
  kBackground,
  kClassName,
  kName,
};

// One placement as read. PlaceObject's record has the character and matrix
// flags set, and the colour transform flag where its body goes on after the
// matrix; its CXFORM has no alpha terms.
struct PlaceRecord {
  std::uint16_t flags = 0;
  std::uint16_t depth = 0;
  std::uint16_t characterId = 0;
  MatrixRecord matrix{};
  CxformRecord cxform{};
  std::uint16_t ratio = 0;
  std::uint16_t clipDepth = 0;
  std::uint8_t blendMode = 0;
  std::uint8_t bitmapCache = 0;
  std::uint8_t visible = 0;
  ColourRecord background{};

  bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
};

// PlaceObject: the character id, the depth, a MATRIX, and a CXFORM when the body
// goes on before `bodyEnd` (the filePos of the tag's end).
template <class Fields>
void ReadPlaceObject(SwfInput& in, std::int32_t bodyEnd, PlaceRecord& record, Fields& fields) {
  record.flags = kPlaceHasCharacter | kPlaceHasMatrix;
  record.characterId = ReadUI16(in);
  fields.Field(record, PlaceField::kCharacterId);
  record.depth = ReadUI16(in);
  fields.Field(record, PlaceField::kDepth);
  record.matrix = ReadMatrixRecord(in);
  fields.Field(record, PlaceField::kMatrix);
  if (in.filePos < bodyEnd) {
    record.flags |= kPlaceHasColorTransform;
    record.cxform = ReadCxformRecord(in, false);
    fields.Field(record, PlaceField::kCxform);
  }
}

// PlaceObject2 (`three` false) and PlaceObject3: the flags and the depth.
inline void ReadPlaceHead(SwfInput& in, bool three, PlaceRecord& record) {
  record.flags = ReadUI8(in);
  if (three) record.flags = static_cast<std::uint16_t>(record.flags | (ReadUI8(in) & 0x7F) << 8);
  record.depth = ReadUI16(in);
}

// PlaceObject2 and PlaceObject3: the fields after the depth, up to the clip
// actions. Returns false where a filter list was not whole: nothing after it can
// be read, and the record's later fields are not set.
template <class Fields>
bool ReadPlaceFields(SwfInput& in, bool three, PlaceRecord& record, Fields& fields) {
  // Only the class-name flag announces the name: movies that set the image flag
  // with a character identifier hold no name.
  if (three && record.Has(kPlaceHasClassName)) fields.String(in, PlaceField::kClassName);
  if (record.Has(kPlaceHasCharacter)) {
    record.characterId = ReadUI16(in);
    fields.Field(record, PlaceField::kCharacterId);
  }
  if (record.Has(kPlaceHasMatrix)) {
    record.matrix = ReadMatrixRecord(in);
    fields.Field(record, PlaceField::kMatrix);
  }
  if (record.Has(kPlaceHasColorTransform)) {
    record.cxform = ReadCxformRecord(in, true);
    fields.Field(record, PlaceField::kCxform);
  }
  if (record.Has(kPlaceHasRatio)) {
    record.ratio = ReadUI16(in);
    fields.Field(record, PlaceField::kRatio);
  }
  if (record.Has(kPlaceHasName)) fields.String(in, PlaceField::kName);
  if (record.Has(kPlaceHasClipDepth)) {
    record.clipDepth = ReadUI16(in);
    fields.Field(record, PlaceField::kClipDepth);
  }
  fields.Attributes(record);
  if (!three) return true;
  if (record.Has(kPlaceHasFilterList) && !fields.FilterList(in)) return false;
  if (record.Has(kPlaceHasBlendMode)) {
    record.blendMode = ReadUI8(in);
    fields.Field(record, PlaceField::kBlendMode);
  }
  if (record.Has(kPlaceHasCacheAsBitmap)) {
    record.bitmapCache = ReadUI8(in);
    fields.Field(record, PlaceField::kBitmapCache);
  }
  if (record.Has(kPlaceHasVisible)) {
    record.visible = ReadUI8(in);
    fields.Field(record, PlaceField::kVisible);
  }
  if (record.Has(kPlaceOpaqueBackground)) {
    record.background = ReadColourRecord(in, ColourForm::kRgba);
    fields.Field(record, PlaceField::kBackground);
  }
  return true;
}

}  // namespace corvanta
