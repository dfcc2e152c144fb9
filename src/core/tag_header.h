#pragma once
// The tag header every decoder receives, and the tag codes as the format names
// them. A leaf: decoders include it without pulling in the tag walk.

#include <cstdint>

namespace corvanta {

// Tag codes. Codes the format leaves unnamed or reserved have no entry.
enum class TagCode : std::uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kDefineBits = 6,
  kDefineButton = 7,
  kJpegTables = 8,
  kSetBackgroundColor = 9,
  kDefineFont = 10,
  kDefineText = 11,
  kDoAction = 12,
  kDefineFontInfo = 13,
  kDefineSound = 14,
  kStartSound = 15,
  kStopSound = 16,
  kDefineButtonSound = 17,
  kSoundStreamHead = 18,
  kSoundStreamBlock = 19,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kDefineButtonCxform = 23,
  kProtect = 24,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineText2 = 33,
  kDefineButton2 = 34,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineEditText = 37,
  kDefineMouseTarget = 38,
  kDefineSprite = 39,
  kNameCharacter = 40,
  kProductInfo = 41,
  kFrameLabel = 43,
  kSoundStreamHead2 = 45,
  kDefineMorphShape = 46,
  kDefineFont2 = 48,
  kExportAssets = 56,
  kImportAssets = 57,
  kEnableDebugger = 58,
  kDoInitAction = 59,
  kDefineVideoStream = 60,
  kVideoFrame = 61,
  kDefineFontInfo2 = 62,
  kDebugId = 63,
  kEnableDebugger2 = 64,
  kScriptLimits = 65,
  kSetTabIndex = 66,
  kFileAttributes = 69,
  kPlaceObject3 = 70,
  kImportAssets2 = 71,
  kDoAbcEarly = 72,
  kDefineFontAlignZones = 73,
  kCsmTextSettings = 74,
  kDefineFont3 = 75,
  kSymbolClass = 76,
  kMetadata = 77,
  kDefineScalingGrid = 78,
  kDoAbc = 82,
  kDefineShape4 = 83,
  kDefineMorphShape2 = 84,
  kDefineSceneAndFrameLabelData = 86,
  kDefineBinaryData = 87,
  kDefineFontName = 88,
  kStartSound2 = 89,
  kDefineBitsJpeg4 = 90,
  kDefineFont4 = 91,
  kEnableTelemetry = 93,
};

// A tag code as the tag header holds it.
constexpr std::uint16_t CodeValue(TagCode code) { return static_cast<std::uint16_t>(code); }

// The tag header's 6-bit length that says a 32-bit length follows.
inline constexpr std::int32_t kLongTagLength = 63;

// How the colours of a record are stored.
enum class ColourForm : std::uint8_t { kRgb, kRgba };

// What a decoder shared by several tags needs to know of the tag it decodes; the
// registry row sets it, so no decoder tests a tag code.
struct TagVariant {
  std::uint8_t version = 1;  // the record's version: DefineShape 1 to 4, DefineBitsJpeg 1 to 4, ...
  ColourForm colours = ColourForm::kRgb;  // RGBA in DefineShape3, DefineBitsLossless2, ...
};

// The tag header of the tag being interpreted; one per active InterpretTag call.
struct TagHeader {
  std::uint16_t tagCode = 0;
  std::int32_t tagStart = 0;   // offset of the first header byte
  std::int32_t tagLength = 0;  // body length
  std::int32_t tagEnd = 0;     // offset of the first byte after the body
  TagVariant variant{};        // from the registry row
};

// Bytes of the body from `filePos` to the tag's end, 0 at or past it (offsets
// are compared as 32-bit words, as the input counters wrap).
inline std::uint32_t BytesToTagEnd(const TagHeader& tag, std::int32_t filePos) {
  const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagEnd) -
                                              static_cast<std::uint32_t>(filePos));
  return left > 0 ? static_cast<std::uint32_t>(left) : 0u;
}

}  // namespace corvanta
