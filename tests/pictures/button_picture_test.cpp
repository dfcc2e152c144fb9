// The button picture: one group per state, the up state shown, each character
// placed by its matrix and, with a colour transform, through its filter.
#include "pictures/button_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

TEST(ButtonPicture, StatesAreGroupsOfTheirCharactersByDepth) {
  CharacterStore store;
  KeepCharacter(store, 3, CharacterKind::kShape, CharacterBounds{0, 100, 0, 50}, "<path d=\"M0 0L100 50Z\"/>");
  ButtonPicture button;
  BeginButtonPicture(button, 7);
  ButtonPart over;
  over.states = kButtonOver | kButtonDown;
  over.characterId = 3;
  over.depth = 2;
  over.matrix.tx = 200;
  over.colour.mult[0] = 0.5;
  over.colour.add[3] = -51;
  AddButtonPart(button, over);
  ButtonPart up;
  up.states = kButtonUp | kButtonHit;
  up.characterId = 3;
  up.depth = 1;
  AddButtonPart(button, up);
  EXPECT_EQ(ButtonUses(button), std::vector<std::uint16_t>{3});
  const CharacterBounds box = ButtonBounds(button, store);
  EXPECT_EQ(box.xMin, 0);
  EXPECT_EQ(box.xMax, 300);
  EXPECT_EQ(box.yMax, 50);
  SvgText svg;
  WriteButtonStates(svg, button, store, "c7_");
  EXPECT_EQ(svg.text,
            "<defs>\n<filter id=\"c7_cx0\" filterUnits=\"userSpaceOnUse\" x=\"-215\" y=\"-215\" width=\"530\" "
            "height=\"480\" color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" "
            "values=\"0.5 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 1 -0.2\"/></filter>\n</defs>\n"
            "<g id=\"c7_up\" class=\"up\">\n<use href=\"#c3\" transform=\"matrix(1 0 0 1 0 0)\"/>\n</g>\n"
            "<g id=\"c7_over\" class=\"over\" display=\"none\">\n"
            "<use href=\"#c3\" transform=\"matrix(1 0 0 1 200 0)\" filter=\"url(#c7_cx0)\"/>\n</g>\n"
            "<g id=\"c7_down\" class=\"down\" display=\"none\">\n"
            "<use href=\"#c3\" transform=\"matrix(1 0 0 1 200 0)\" filter=\"url(#c7_cx0)\"/>\n</g>\n"
            "<g id=\"c7_hit\" class=\"hit\" display=\"none\">\n<use href=\"#c3\" transform=\"matrix(1 0 0 1 0 0)\"/>\n"
            "</g>\n");
}

}  // namespace
}  // namespace corvanta
