#pragma once
// The decoder families of fuzz_tag: each registry row belongs to the family its
// decoder's folder names. A row's family follows from its decoder's domain, so a
// new row lands in a family by its code alone; a code listed in no family falls
// into "other", and every registry row is fuzzed by some target.

#include <algorithm>
#include <string_view>
#include <vector>

#include "tags/tag_registry.h"

namespace corvanta::fuzz {

struct TagFamily {
  std::string_view name;
  std::vector<TagCode> codes;
};

inline const std::vector<TagFamily>& TagFamilies() {
  using enum TagCode;
  static const std::vector<TagFamily> families = {
      {"display", {kPlaceObject, kRemoveObject, kPlaceObject2, kRemoveObject2, kPlaceObject3, kSetBackgroundColor,
                   kFrameLabel, kProtect, kDefineMouseTarget, kNameCharacter, kShowFrame, kDefineScalingGrid}},
      {"shapes", {kDefineShape, kDefineShape2, kDefineShape3, kDefineShape4, kDefineMorphShape, kDefineMorphShape2}},
      {"text", {kDefineFont, kDefineFontInfo, kDefineFont2, kDefineText, kDefineText2, kDefineEditText,
                kDefineFont3, kDefineFontInfo2, kDefineFontAlignZones, kCsmTextSettings, kDefineFontName,
                kDefineFont4}},
      {"actions", {kDoAction, kDefineButton, kDefineButton2, kDefineButtonCxform, kDoInitAction, kDoAbc,
                   kDoAbcEarly}},
      {"media", {kDefineBits, kJpegTables, kDefineBitsLossless, kDefineBitsJpeg2, kDefineBitsJpeg3,
                 kDefineBitsLossless2, kDefineBitsJpeg4, kDefineSound, kStartSound, kStopSound,
                 kDefineButtonSound, kSoundStreamHead, kSoundStreamHead2, kSoundStreamBlock, kStartSound2,
                 kDefineVideoStream, kVideoFrame, kDefineBinaryData}},
  };
  return families;
}

// The codes of the family that have a row in either mode; "other" holds the rows
// no family lists.
inline std::vector<TagCode> CodesOfFamily(std::string_view name) {
  std::vector<TagCode> codes;
  for (const TagRow& row : TagRegistry()) {
    bool listed = false;
    bool inFamily = false;
    for (const TagFamily& family : TagFamilies()) {
      const bool here = std::find(family.codes.begin(), family.codes.end(), row.code) != family.codes.end();
      listed = listed || here;
      inFamily = inFamily || (here && family.name == name);
    }
    if ((inFamily || (!listed && name == "other")) &&
        std::find(codes.begin(), codes.end(), row.code) == codes.end()) {
      codes.push_back(row.code);
    }
  }
  return codes;
}

}  // namespace corvanta::fuzz
