// The button picture: one group per state, the up state shown, each state a
// display list of its own: characters placed by their matrices, through their
// colour transforms, filters and blend modes; sprites at their frame 1.
#include "pictures/button_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

ButtonPart Part(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth, double tx = 0) {
  ButtonPart part;
  part.states = states;
  part.placement.hasCharacter = true;
  part.placement.characterId = characterId;
  part.placement.depth = depth;
  part.placement.hasMatrix = true;
  part.placement.matrix.tx = tx;
  return part;
}

TEST(ButtonPicture, StatesAreGroupsOfTheirCharactersByDepth) {
  CharacterStore store;
  KeepCharacter(store, 3, CharacterKind::kShape, CharacterBounds{0, 100, 0, 50}, "<path d=\"M0 0L100 50Z\"/>");
  FramePictures frames;
  ButtonPicture button;
  BeginButtonPicture(button, 7);
  ButtonPart over = Part(kButtonOver | kButtonDown, 3, 2, 200);
  over.placement.hasCxform = true;
  over.placement.cxform.mult[0] = 0.5;
  over.placement.cxform.add[3] = -51;
  AddButtonPart(button, over);
  AddButtonPart(button, Part(kButtonUp | kButtonHit, 3, 1));
  AddButtonPart(button, Part(kButtonUp, 9, 3));  // no picture: drawn as nothing
  const ButtonStates states(button, frames);
  EXPECT_EQ(states.Uses(), (std::vector<std::uint16_t>{3, 9}));
  const CharacterBounds box = states.Bounds(store);
  EXPECT_EQ(box.xMin, 0);
  EXPECT_EQ(box.xMax, 300);
  EXPECT_EQ(box.yMax, 50);
  SvgText svg;
  WriteButtonStates(svg, states, store, "c7_");
  const std::string overState =
      "<g transform=\"matrix(1 0 0 1 200 0)\">\n<filter id=\"c7_S_k1\" filterUnits=\"userSpaceOnUse\" x=\"0\" "
      "y=\"0\" width=\"100\" height=\"50\" color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" "
      "values=\"0.5 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 1 -0.2\"/></filter>\n<use href=\"#c3\" "
      "filter=\"url(#c7_S_k1)\"/>\n</g>\n";
  const auto named = [&overState](const char* state) {
    std::string text = overState;
    text.replace(text.find("S_k1"), 1, state);
    text.replace(text.find("S_k1"), 1, state);
    return text;
  };
  EXPECT_EQ(svg.text, "<g id=\"c7_up\" class=\"up\">\n<g transform=\"matrix(1 0 0 1 0 0)\">\n<use href=\"#c3\"/>\n"
                      "</g>\n<g transform=\"matrix(1 0 0 1 0 0)\">\n</g>\n</g>\n<g id=\"c7_over\" class=\"over\" display=\"none\">\n" +
                          named("over") + "</g>\n<g id=\"c7_down\" class=\"down\" display=\"none\">\n" + named("down") +
                          "</g>\n<g id=\"c7_hit\" class=\"hit\" display=\"none\">\n<g transform=\"matrix(1 0 0 1 0 "
                          "0)\">\n<use href=\"#c3\"/>\n</g>\n</g>\n");
}

// A browser draws no HTML within a <use>: a drawing with an HTML box is copied
// into each state that shows it, its ids and their references renamed apart
// (the movie's file names, which may look like ids, kept).
TEST(ButtonPicture, ADrawingWithAnHtmlBoxIsCopiedInPlaceUnderIdsOfItsOwn) {
  CharacterStore store;
  const std::string drawing =
      "<clipPath id=\"c3_f0_1\"><path d=\"M0 0L8 8Z\"/></clipPath>\n<g clip-path=\"url(#c3_f0_1)\"><switch>"
      "<foreignObject x=\"0\" y=\"0\" width=\"8\" height=\"8\"><div style=\"background-image:url('c3_0.png')\"/>"
      "</foreignObject><rect fill=\"url(#c3_f0_1p)\"/></switch></g>\n";
  KeepCharacter(store, 3, CharacterKind::kShape, CharacterBounds{0, 8, 0, 8}, drawing);
  FramePictures frames;
  ButtonPicture button;
  BeginButtonPicture(button, 7);
  AddButtonPart(button, Part(kButtonUp | kButtonOver, 3, 1));
  const ButtonStates states(button, frames);
  SvgText svg;
  WriteButtonStates(svg, states, store, "c7_");
  const auto copy = [](const std::string& prefix) {
    return "<g transform=\"matrix(1 0 0 1 0 0)\">\n<g><clipPath id=\"" + prefix + "c3_f0_1\"><path d=\"M0 0L8 8Z\"/>"
           "</clipPath>\n<g clip-path=\"url(#" + prefix + "c3_f0_1)\"><switch><foreignObject x=\"0\" y=\"0\" "
           "width=\"8\" height=\"8\"><div style=\"background-image:url('c3_0.png')\"/></foreignObject><rect "
           "fill=\"url(#" + prefix + "c3_f0_1p)\"/></switch></g>\n</g>\n</g>\n";
  };
  EXPECT_EQ(svg.text, "<g id=\"c7_up\" class=\"up\">\n" + copy("c7_up_d1_") +
                          "</g>\n<g id=\"c7_over\" class=\"over\" display=\"none\">\n" + copy("c7_over_d1_") +
                          "</g>\n<g id=\"c7_down\" class=\"down\" display=\"none\">\n</g>\n<g id=\"c7_hit\" "
                          "class=\"hit\" display=\"none\">\n</g>\n");
}

TEST(ButtonPicture, ASpriteShowsItsFirstFrameAndItsObjectsAreGivenBack) {
  CharacterStore store;
  KeepCharacter(store, 3, CharacterKind::kShape, CharacterBounds{0, 100, 0, 50}, "<path d=\"M0 0L100 50Z\"/>");
  KeepCharacter(store, 4, CharacterKind::kShape, CharacterBounds{0, 900, 0, 900}, "<path d=\"M0 0L900 900Z\"/>");
  FramePictures frames;
  frames.writeFrames = false;  // -s alone: the sprites' timelines are kept, the main timeline's list is not
  BeginSpriteTimeline(frames, 20, 2);
  Placement first;
  first.depth = 1;
  first.hasCharacter = true;
  first.characterId = 3;
  first.hasMatrix = true;
  first.matrix.tx = 10;
  TakePlacement(frames, first);
  EXPECT_FALSE(TakeShowFrame(frames));
  Placement second = first;
  second.characterId = 4;
  TakePlacement(frames, second);
  EXPECT_FALSE(TakeShowFrame(frames));
  EndSpriteTimeline(frames);
  TakePlacement(frames, first);
  EXPECT_FALSE(TakeShowFrame(frames));
  EXPECT_TRUE(frames.list.empty());

  ButtonPicture button;
  BeginButtonPicture(button, 7);
  ButtonPart sprite = Part(kButtonUp, 20, 1);
  sprite.placement.matrix.a = 2;
  sprite.placement.hasFilters = true;
  sprite.placement.filters.push_back(PictureFilter{});  // a blur
  sprite.placement.hasBlendMode = true;
  sprite.placement.blendMode = 3;  // multiply
  AddButtonPart(button, sprite);
  {
    const ButtonStates states(button, frames);
    EXPECT_EQ(frames.objects, 2u);
    EXPECT_EQ(states.Uses(), std::vector<std::uint16_t>{3});
    const CharacterBounds box = states.Bounds(store);
    EXPECT_EQ(box.xMin, 20);
    EXPECT_EQ(box.xMax, 220);
    EXPECT_EQ(box.yMax, 50);
    SvgText svg;
    WriteButtonStates(svg, states, store, "c7_");
    const std::string up = svg.text.substr(0, svg.text.find("<g id=\"c7_over\""));
    EXPECT_NE(up.find("<filter id=\"c7_up_f1\""), std::string::npos) << up;
    EXPECT_NE(up.find("<g filter=\"url(#c7_up_f1)\" style=\"mix-blend-mode:multiply\"><g transform=\"matrix(2 0 0 1 0 "
                      "0)\">\n<g transform=\"matrix(1 0 0 1 10 0)\">\n<use href=\"#c3\"/>\n</g>\n</g></g>\n"),
              std::string::npos)
        << up;
  }
  EXPECT_EQ(frames.objects, 0u);
}

}  // namespace
}  // namespace corvanta
