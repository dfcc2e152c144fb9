#include "pictures/button_picture.h"

#include <string_view>

namespace corvanta {

void BeginButtonPicture(ButtonPicture& button, std::uint16_t buttonId) {
  button.id = buttonId;
  button.parts.clear();
  button.partsLeftOut = 0;
}

void AddButtonPart(ButtonPicture& button, const ButtonPart& part) {
  if (button.parts.size() >= kMaxButtonParts) {
    ++button.partsLeftOut;
    return;
  }
  button.parts.push_back(part);
}

namespace {

struct State {
  std::uint8_t bit;
  std::string_view name;
};

constexpr std::array<State, 4> kStates = {
    {{kButtonUp, "up"}, {kButtonOver, "over"}, {kButtonDown, "down"}, {kButtonHit, "hit"}}};

}  // namespace

ButtonStates::ButtonStates(const ButtonPicture& picture, FramePictures& framePictures)
    : button(picture), frames(framePictures) {
  for (std::size_t s = 0; s < kStates.size(); ++s) {
    for (const ButtonPart& part : button.parts) {
      if ((part.states & kStates[s].bit) != 0) PlaceInList(frames, lists[s], part.placement);
    }
  }
}

ButtonStates::~ButtonStates() {
  for (DisplayList& list : lists) ClearList(frames, list);
}

std::vector<std::uint16_t> ButtonStates::Uses() const {
  std::vector<std::uint16_t> uses;
  std::bitset<65536> seen;
  for (const DisplayList& list : lists) ListCharacters(list, uses, seen);
  return uses;
}

CharacterBounds ButtonStates::Bounds(const CharacterStore& store) const {
  CharacterBounds box;
  bool any = false;
  for (const DisplayList& list : lists) JoinListBounds(list, store, box, any);
  return box;
}

void WriteButtonStates(SvgText& svg, const ButtonStates& states, const CharacterStore& store,
                       const std::string& idPrefix, BitmapLookup bitmaps, const void* bitmapContext) {
  for (std::size_t s = 0; s < kStates.size(); ++s) {
    const std::string_view name = kStates[s].name;
    const std::string prefix = idPrefix + std::string(name);
    SvgPut(svg, "<g id=\"");
    SvgPut(svg, prefix);
    SvgPut(svg, "\" class=\"");
    SvgPut(svg, name);
    SvgPut(svg, kStates[s].bit == kButtonUp ? "\">\n" : "\" display=\"none\">\n");
    WriteDisplayList(svg, states.lists[s], store, prefix + "_", &states.frames, bitmaps, bitmapContext);
    SvgPut(svg, "</g>\n");
  }
  const ButtonPicture& button = states.button;
  if (button.partsLeftOut != 0) {
    SvgPut(svg, "<!-- ");
    SvgInt(svg, button.partsLeftOut);
    SvgPut(svg, " records past the first ");
    SvgInt(svg, kMaxButtonParts);
    SvgPut(svg, " are not drawn -->\n");
  }
}

}  // namespace corvanta
