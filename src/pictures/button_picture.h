#pragma once
// The picture of a button: its records (which states show which character, at
// which depth, with which matrix and colour transform) kept while the tag is
// read, and drawn as one SVG group per state, `up`, `over`, `down` and `hit`, of
// the characters placed from the character store; the up state is shown, the
// others are hidden (display="none") for a user or a script to show.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/character_store.h"
#include "pictures/shape_picture.h"

namespace corvanta {

// The most records one button keeps; the records past it are left out, and a
// comment in the file says how many.
inline constexpr std::uint32_t kMaxButtonParts = std::uint32_t{1} << 16;

// A CXFORM as numbers: each channel (red, green, blue, alpha; 0 to 255) becomes
// channel * mult + add, clamped to 0 to 255.
struct PictureColourTransform {
  double mult[4] = {1, 1, 1, 1};
  double add[4] = {0, 0, 0, 0};
  bool Identity() const;
};

inline constexpr std::uint8_t kButtonUp = 0x01, kButtonOver = 0x02, kButtonDown = 0x04, kButtonHit = 0x08;

// One BUTTONRECORD.
struct ButtonPart {
  std::uint8_t states = 0;            // kButtonUp | kButtonOver | ...
  std::uint16_t characterId = 0;
  std::uint16_t depth = 0;
  PictureMatrix matrix;
  PictureColourTransform colour;
};

struct ButtonPicture {
  std::uint16_t id = 0;
  std::vector<ButtonPart> parts;
  std::uint32_t partsLeftOut = 0;
};

void BeginButtonPicture(ButtonPicture& button, std::uint16_t buttonId);
void AddButtonPart(ButtonPicture& button, const ButtonPart& part);

// The characters the button places, each once, in the order first placed.
std::vector<std::uint16_t> ButtonUses(const ButtonPicture& button);

// The box in twips that holds every state's characters as placed (the bounds of
// the characters the store knows through their matrices); empty without any.
CharacterBounds ButtonBounds(const ButtonPicture& button, const CharacterStore& store);

// The states' groups, after the characters' definitions (DefinePictureUses):
// `<g id="c4_up" class="up">` and so on, each character a `<use>` of its
// definition with its matrix and, where it has a colour transform, a filter of
// it (feColorMatrix in sRGB over the character's bounds in the store). Every id
// starts with `idPrefix`.
void WriteButtonStates(SvgText& svg, const ButtonPicture& button, const CharacterStore& store,
                       const std::string& idPrefix);

}  // namespace corvanta
