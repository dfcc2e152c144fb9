#include "tags/tag_table.h"

#include "actions/button_tags.h"
#include "actions/do_action.h"
#include "shapes/shape_tags.h"
#include "sidefiles/bitmap_tags.h"
#include "sound/sound_tags.h"
#include "tags/display_list_tags.h"
#include "tags/interpret_tag.h"
#include "text/define_font2.h"
#include "text/font_tags.h"
#include "text/text_field.h"
#include "text/text_records.h"

namespace corvanta {

namespace {

constexpr std::array<TagDecoder, kTagTableSize> MakeTagTable() {
  std::array<TagDecoder, kTagTableSize> t{};
  t[0] = WriteEnd;
  t[1] = WriteShowFrame;
  t[2] = WriteDefineShape;
  t[4] = WritePlaceObject;
  t[5] = WriteRemoveObject;
  t[6] = WriteDefineBitsTag;
  t[7] = WriteDefineButton;
  t[8] = WriteJpegTables;
  t[9] = WriteSetBackgroundColor;
  t[10] = WriteDefineFont;
  t[11] = WriteDefineText;
  t[12] = WriteDoAction;
  t[13] = WriteDefineFontInfo;
  t[14] = WriteDefineSound;
  t[15] = WriteStartSound;
  t[16] = WriteStopSound;
  t[17] = WriteDefineButtonSound;
  t[18] = WriteSoundStreamHead;
  t[19] = WriteSoundStreamBlock;
  t[20] = WriteDefineBitsTag;
  t[21] = WriteDefineBitsTag;
  t[22] = WriteDefineShape;
  t[23] = WriteDefineButtonCxform;
  t[24] = WriteProtect;
  t[26] = WritePlaceObject2;
  t[28] = WriteRemoveObject2;
  t[32] = WriteDefineShape;
  t[34] = WriteDefineButton2;
  t[35] = WriteDefineBitsTag;
  t[36] = WriteDefineBitsTag;
  t[37] = WriteDefineTextField;
  t[38] = WriteDefineMouseTarget;
  t[39] = WriteDefineSprite;
  t[40] = WriteNameCharacter;
  t[43] = WriteFrameLabel;
  t[45] = WriteSoundStreamHead;
  t[46] = WriteDefineMorphShape;
  t[48] = WriteDefineFont2;
  t[59] = WriteDoInitAction;  // writes only in extended mode
  return t;
}

constexpr std::array<TagDecoder, kTagTableSize> kTagTable = MakeTagTable();

}  // namespace

TagDecoder FindTagDecoder(std::uint16_t tagCode) {
  return tagCode < kTagTableSize ? kTagTable[tagCode] : nullptr;
}

}  // namespace corvanta
