#pragma once
// The picture of a button: its records (which states show which character, at
// which depth, with which matrix, colour transform, filters and blend mode) kept
// while the tag is read, and drawn as one SVG group per state, `up`, `over`,
// `down` and `hit`; the up state is shown, the others are hidden
// (display="none") for a user or a script to show.
//
// Each state is a display list of its own, built and drawn by the frames'
// routines (pictures/frame_picture.h): a character from the character store, a
// sprite as its frame 1 (what a player shows of an idle button), with the
// filters and blend modes a placement has.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/character_store.h"
#include "pictures/frame_picture.h"
#include "pictures/shape_picture.h"

namespace corvanta {

// The most records one button keeps; the records past it are left out, and a
// comment in the file says how many.
inline constexpr std::uint32_t kMaxButtonParts = std::uint32_t{1} << 16;

inline constexpr std::uint8_t kButtonUp = 0x01, kButtonOver = 0x02, kButtonDown = 0x04, kButtonHit = 0x08;

// One BUTTONRECORD: the states it is part of, and what it places where (its
// character, depth, matrix; DefineButton2's colour transform, filters and blend
// mode).
struct ButtonPart {
  std::uint8_t states = 0;            // kButtonUp | kButtonOver | ...
  Placement placement;
};

struct ButtonPicture {
  std::uint16_t id = 0;
  std::vector<ButtonPart> parts;
  std::uint32_t partsLeftOut = 0;
};

void BeginButtonPicture(ButtonPicture& button, std::uint16_t buttonId);
void AddButtonPart(ButtonPicture& button, const ButtonPart& part);

// The display lists of a button's four states (up, over, down, hit), built from
// its records; their objects count against the frames' bound while they stand.
class ButtonStates {
 public:
  ButtonStates(const ButtonPicture& button, FramePictures& frames);
  ~ButtonStates();
  ButtonStates(const ButtonStates&) = delete;
  ButtonStates& operator=(const ButtonStates&) = delete;

  // The characters the states draw, each once, in the order first met.
  std::vector<std::uint16_t> Uses() const;
  // The box in twips that holds every state as drawn (the store's bounds of its
  // characters through their matrices); empty without any.
  CharacterBounds Bounds(const CharacterStore& store) const;

  const ButtonPicture& button;
  FramePictures& frames;
  std::array<DisplayList, 4> lists;
};

// The states' groups, after the characters' definitions (DefinePictureUses of
// Uses()): `<g id="c4_up" class="up">` and so on. Every id starts with `idPrefix`.
// A shape with lines that the frames keep is drawn in place where its placement's
// scale draws its lines otherwise than its drawing does (WriteDisplayList), its
// bitmap fills looked up with `bitmaps`.
void WriteButtonStates(SvgText& svg, const ButtonStates& states, const CharacterStore& store,
                       const std::string& idPrefix, BitmapLookup bitmaps = nullptr,
                       const void* bitmapContext = nullptr);

}  // namespace corvanta
