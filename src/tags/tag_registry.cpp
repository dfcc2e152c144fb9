#include "tags/tag_registry.h"

#include <array>

#include "actions/button_tags.h"
#include "actions/do_action.h"
#include "display/display_list_tags.h"
#include "images/bitmap_tags.h"
#include "shapes/shape_tags.h"
#include "sound/sound_tags.h"
#include "tags/interpret_tag.h"
#include "text/define_font2.h"
#include "text/font_tags.h"
#include "text/text_field.h"
#include "text/text_records.h"

namespace corvanta {

namespace {

using enum TagCode;

constexpr TagVariant Version(std::uint8_t version, ColourForm colours = ColourForm::kRgb) {
  return TagVariant{version, colours};
}
constexpr ColourForm kRgb = ColourForm::kRgb;
constexpr ColourForm kRgba = ColourForm::kRgba;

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
    {kDefineSprite, "DefineSprite", WriteDefineSprite, TagMode::kClassic, {}, nullptr, true},
    {kNameCharacter, "NameCharacter", WriteNameCharacter},
    {kFrameLabel, "FrameLabel", WriteFrameLabel},
    {kSoundStreamHead2, "SoundStreamHead2", WriteSoundStreamHead, TagMode::kClassic, Version(2)},
    {kDefineMorphShape, "DefineMorphShape", WriteDefineMorphShape, TagMode::kClassic,
     Version(1, kRgba)},
    {kDefineFont2, "DefineFont2", WriteDefineFont2, TagMode::kClassic, Version(2, kRgba)},
};

// Tag codes are ten bits wide.
constexpr std::size_t kCodeCount = 1024;

constexpr std::array<std::int16_t, kCodeCount> MakeIndex() {
  std::array<std::int16_t, kCodeCount> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    index[static_cast<std::uint16_t>(kRows[i].code)] = static_cast<std::int16_t>(i);
  }
  return index;
}

constexpr std::array<std::int16_t, kCodeCount> kIndex = MakeIndex();

constexpr bool RowsInCodeOrder() {
  for (std::size_t i = 1; i < std::size(kRows); ++i) {
    if (kRows[i - 1].code >= kRows[i].code) return false;
  }
  return true;
}
static_assert(RowsInCodeOrder(), "registry rows are listed once each, in tag-code order");

}  // namespace

std::span<const TagRow> TagRegistry() { return kRows; }

const TagRow* FindTagRow(std::uint16_t tagCode) {
  if (tagCode >= kCodeCount || kIndex[tagCode] < 0) return nullptr;
  return &kRows[static_cast<std::size_t>(kIndex[tagCode])];
}

TagDecoder SelectDecoder(const TagRow& row, bool extended) {
  if (extended && row.extendedDecoder != nullptr) return row.extendedDecoder;
  if (row.mode == TagMode::kExtended && !extended) return nullptr;
  return row.decoder;
}

}  // namespace corvanta
