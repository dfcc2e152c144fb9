#include "tags/tag_registry.h"

#include <array>

#include "abc/abc_tags.h"
#include "display/button_tags.h"
#include "display/button_tags_extended.h"
#include "actions/do_action.h"
#include "display/display_list_tags.h"
#include "display/extended_place_tags.h"
#include "images/bitmap_tags.h"
#include "images/image_data_tags.h"
#include "movie/asset_tags.h"
#include "movie/movie_tags.h"
#include "shapes/extended_shape_tags.h"
#include "shapes/shape_tags.h"
#include "sound/sound_tags.h"
#include "tags/interpret_tag.h"
#include "text/define_font2.h"
#include "text/extended_font_tags.h"
#include "text/extended_text_tags.h"
#include "text/font_tags.h"
#include "text/text_field.h"
#include "text/text_records.h"
#include "video/video_tags.h"

namespace corvanta {

namespace {

using enum TagCode;

constexpr TagVariant Version(std::uint8_t version, ColourForm colours = ColourForm::kRgb) {
  return TagVariant{version, colours};
}
constexpr ColourForm kRgb = ColourForm::kRgb;
constexpr ColourForm kRgba = ColourForm::kRgba;
constexpr TagMode kExtended = TagMode::kExtended;

constexpr TagRow kRows[] = {
    {kEnd, "End", WriteEnd},
    {kShowFrame, "ShowFrame", WriteShowFrame},
    {kDefineShape, "DefineShape", WriteDefineShape, TagMode::kClassic, Version(1, kRgb)},
    {kPlaceObject, "PlaceObject", WritePlaceObject},
    {kRemoveObject, "RemoveObject", WriteRemoveObject},
    {kDefineBits, "DefineBits", WriteDefineBitsJpeg, TagMode::kClassic, Version(1)},
    {kDefineButton, "DefineButton", WriteDefineButton},
    {kJpegTables, "JpegTables", WriteJpegTables},
    {kSetBackgroundColor, "SetBackgroundColor", WriteSetBackgroundColor},
    {kDefineFont, "DefineFont", WriteDefineFont},
    {kDefineText, "DefineText", WriteDefineText},
    {kDoAction, "DoAction", WriteDoAction},
    {kDefineFontInfo, "DefineFontInfo", WriteDefineFontInfo},
    {kDefineSound, "DefineSound", WriteDefineSound},
    {kStartSound, "StartSound", WriteStartSound},
    {kStopSound, "StopSound", WriteStopSound},
    {kDefineButtonSound, "DefineButtonSound", WriteDefineButtonSound},
    {kSoundStreamHead, "SoundStreamHead", WriteSoundStreamHead, TagMode::kClassic, Version(1)},
    {kSoundStreamBlock, "SoundStreamBlock", WriteSoundStreamBlock},
    {kDefineBitsLossless, "DefineBitsLossless", WriteDefineBitsLossless, TagMode::kClassic,
     Version(1, kRgb)},
    {kDefineBitsJpeg2, "DefineBitsJpeg2", WriteDefineBitsJpeg, TagMode::kClassic, Version(2)},
    {kDefineShape2, "DefineShape2", WriteDefineShape, TagMode::kClassic, Version(2, kRgb)},
    {kDefineButtonCxform, "DefineButtonCxform", WriteDefineButtonCxform},
    {kProtect, "Protect", WriteProtect},
    {kPlaceObject2, "PlaceObject2", WritePlaceObject2},
    {kRemoveObject2, "RemoveObject2", WriteRemoveObject2},
    {kDefineShape3, "DefineShape3", WriteDefineShape, TagMode::kClassic, Version(3, kRgba)},
    {kDefineButton2, "DefineButton2", WriteDefineButton2},
    {kDefineBitsJpeg3, "DefineBitsJpeg3", WriteDefineBitsJpeg, TagMode::kClassic, Version(3)},
    {kDefineBitsLossless2, "DefineBitsLossless2", WriteDefineBitsLossless, TagMode::kClassic,
     Version(2, kRgba)},
    {kDefineEditText, "DefineTextField", WriteDefineTextField},
    {kDefineMouseTarget, "DefineMouseTarget", WriteDefineMouseTarget},
    {kDefineSprite, "DefineSprite", WriteDefineSprite, TagMode::kClassic, {}, true},
    {kNameCharacter, "NameCharacter", WriteNameCharacter},
    {kFrameLabel, "FrameLabel", WriteFrameLabel},
    {kSoundStreamHead2, "SoundStreamHead2", WriteSoundStreamHead, TagMode::kClassic, Version(2)},
    {kDefineMorphShape, "DefineMorphShape", WriteDefineMorphShape, TagMode::kClassic,
     Version(1, kRgba)},
    {kDefineFont2, "DefineFont2", WriteDefineFont2, TagMode::kClassic, Version(2, kRgba)},

    // The extended mode (-x), by family. A row here for a code that has a
    // classic row replaces it in that mode.

    // Movie-level tags. End, ShowFrame, DefineSound, StartSound and
    // DefineMouseTarget come back with their position and size, as every
    // extended element has them; Protect with its password hash, FrameLabel with
    // its anchor flag.
    {kEnd, "End", WriteEndElement, kExtended},
    {kShowFrame, "ShowFrame", WriteShowFrameElement, kExtended},
    {kProtect, "Protect", WriteProtectPassword, kExtended},
    {kDefineSound, "DefineSound", WriteDefineSoundWithSize, kExtended},
    {kStartSound, "StartSound", WriteStartSoundInfo, kExtended, Version(1)},
    {kDefineMouseTarget, "DefineMouseTarget", WriteDefineMouseTargetSize, kExtended},
    {kProductInfo, "ProductInfo", WriteProductInfo, kExtended},
    {kFrameLabel, "FrameLabel", WriteFrameLabelAnchor, kExtended},
    {kExportAssets, "ExportAssets", WriteExportAssets, kExtended},
    {kImportAssets, "ImportAssets", WriteImportAssets, kExtended, Version(1)},
    {kEnableDebugger, "EnableDebugger", WriteEnableDebugger, kExtended, Version(1)},
    {kDebugId, "DebugID", WriteDebugId, kExtended},
    {kEnableDebugger2, "EnableDebugger2", WriteEnableDebugger, kExtended, Version(2)},
    {kScriptLimits, "ScriptLimits", WriteScriptLimits, kExtended},
    {kSetTabIndex, "SetTabIndex", WriteSetTabIndex, kExtended},
    {kFileAttributes, "FileAttributes", WriteFileAttributes, kExtended},
    {kImportAssets2, "ImportAssets2", WriteImportAssets, kExtended, Version(2)},
    {kSymbolClass, "SymbolClass", WriteSymbolClass, kExtended},
    {kMetadata, "Metadata", WriteMetadata, kExtended},
    {kDefineScalingGrid, "DefineScalingGrid", WriteDefineScalingGrid, kExtended},
    {kDefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", WriteDefineSceneAndFrameLabelData,
     kExtended},
    {kStartSound2, "StartSound2", WriteStartSoundInfo, kExtended, Version(2)},
    {kEnableTelemetry, "EnableTelemetry", WriteEnableTelemetry, kExtended},

    // Display list.
    {kPlaceObject, "PlaceObject", WritePlaceObjectExtended, TagMode::kExtended},
    {kPlaceObject2, "PlaceObject2", WritePlaceObject23Extended, TagMode::kExtended, Version(2)},
    {kPlaceObject3, "PlaceObject3", WritePlaceObject23Extended, TagMode::kExtended, Version(3)},
    {kDefineButton, "DefineButton", WriteDefineButtonExtended, TagMode::kExtended},
    {kDefineButton2, "DefineButton2", WriteDefineButton2Extended, TagMode::kExtended},
    {kDefineButtonCxform, "DefineButtonCxform", WriteDefineButtonCxformExtended, TagMode::kExtended},

    // Shapes.
    {kDefineShape, "DefineShape", WriteDefineShapeExtended, TagMode::kExtended, Version(1, kRgb)},
    {kDefineShape2, "DefineShape2", WriteDefineShapeExtended, TagMode::kExtended, Version(2, kRgb)},
    {kDefineShape3, "DefineShape3", WriteDefineShapeExtended, TagMode::kExtended, Version(3, kRgba)},
    {kDefineShape4, "DefineShape4", WriteDefineShapeExtended, TagMode::kExtended, Version(4, kRgba)},
    {kDefineMorphShape, "DefineMorphShape", WriteDefineMorphShapeExtended, TagMode::kExtended,
     Version(1, kRgba)},
    {kDefineMorphShape2, "DefineMorphShape2", WriteDefineMorphShapeExtended, TagMode::kExtended,
     Version(2, kRgba)},

    // Fonts and text.
    {kDefineText, "DefineText", WriteDefineTextExtended, TagMode::kExtended, Version(1, kRgb)},
    {kDefineFontInfo, "DefineFontInfo", WriteDefineFontInfoExtended, TagMode::kExtended, Version(1)},
    {kDefineText2, "DefineText2", WriteDefineTextExtended, TagMode::kExtended, Version(2, kRgba)},
    {kDefineEditText, "DefineEditText", WriteDefineEditText, TagMode::kExtended},
    {kDefineFont2, "DefineFont2", WriteDefineFont2Extended, TagMode::kExtended, Version(2, kRgba)},
    {kDefineFontInfo2, "DefineFontInfo2", WriteDefineFontInfoExtended, TagMode::kExtended, Version(2)},
    {kDefineFontAlignZones, "DefineFontAlignZones", WriteDefineFontAlignZones, TagMode::kExtended},
    {kCsmTextSettings, "CSMTextSettings", WriteCsmTextSettings, TagMode::kExtended},
    {kDefineFont3, "DefineFont3", WriteDefineFont2Extended, TagMode::kExtended, Version(3, kRgba)},
    {kDefineFontName, "DefineFontName", WriteDefineFontName, TagMode::kExtended},
    {kDefineFont4, "DefineFont4", WriteDefineFont4, TagMode::kExtended},

    // Images, binary data and video.
    {kDefineVideoStream, "DefineVideoStream", WriteDefineVideoStream, kExtended},
    {kVideoFrame, "VideoFrame", WriteVideoFrame, kExtended},
    {kDefineBinaryData, "DefineBinaryData", WriteDefineBinaryData, kExtended},
    {kDefineBitsJpeg4, "DefineBitsJPEG4", WriteDefineBitsJpeg4, kExtended, Version(4)},

    // ActionScript 1 and 2.
    {kDoInitAction, "DoInitAction", WriteDoInitAction, TagMode::kExtended},

    // ActionScript 3.
    {kDoAbcEarly, "DoABC", WriteDoAbc, TagMode::kExtended, Version(1)},
    {kDoAbc, "DoABC", WriteDoAbc, TagMode::kExtended, Version(2)},
};

// Tag codes are ten bits wide.
constexpr std::size_t kCodeCount = 1024;

using RowIndex = std::array<std::int16_t, kCodeCount>;

// Row numbers by code for one mode: the classic rows, and for the extended mode
// the extended rows over them. A code listed twice in one mode yields an empty
// index, which the static_assert below turns into a build error.
constexpr RowIndex MakeIndex(bool extended) {
  RowIndex index{};
  index.fill(-1);
  for (const TagMode mode : {TagMode::kClassic, TagMode::kExtended}) {
    if (mode == TagMode::kExtended && !extended) break;
    RowIndex seen{};
    seen.fill(-1);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
      if (kRows[i].mode != mode) continue;
      const auto code = static_cast<std::uint16_t>(kRows[i].code);
      if (code >= kCodeCount || seen[code] >= 0) return RowIndex{};
      seen[code] = static_cast<std::int16_t>(i);
      index[code] = static_cast<std::int16_t>(i);
    }
  }
  return index;
}

constexpr RowIndex kClassicIndex = MakeIndex(false);
constexpr RowIndex kExtendedIndex = MakeIndex(true);
static_assert(kClassicIndex[0] == 0 && kExtendedIndex[0] >= 0,
              "every tag code has at most one row per mode");

}  // namespace

std::span<const TagRow> TagRegistry() { return kRows; }

const TagRow* FindTagRow(std::uint16_t tagCode, bool extended) {
  if (tagCode >= kCodeCount) return nullptr;
  const std::int16_t i = (extended ? kExtendedIndex : kClassicIndex)[tagCode];
  return i < 0 ? nullptr : &kRows[static_cast<std::size_t>(i)];
}

}  // namespace corvanta
