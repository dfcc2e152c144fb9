#include "pictures/button_picture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace corvanta {

bool PictureColourTransform::Identity() const {
  for (int i = 0; i < 4; ++i) {
    if (mult[i] != 1 || add[i] != 0) return false;
  }
  return true;
}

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

std::vector<std::uint16_t> ButtonUses(const ButtonPicture& button) {
  std::vector<std::uint16_t> uses;
  std::vector<bool> seen(65536, false);
  for (const ButtonPart& part : button.parts) {
    if (seen[part.characterId]) continue;
    seen[part.characterId] = true;
    uses.push_back(part.characterId);
  }
  return uses;
}

CharacterBounds ButtonBounds(const ButtonPicture& button, const CharacterStore& store) {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool any = false;
  for (const ButtonPart& part : button.parts) {
    if ((part.states & (kButtonUp | kButtonOver | kButtonDown | kButtonHit)) == 0) continue;
    const StoredCharacter* character = FindCharacter(store, part.characterId);
    if (character == nullptr) continue;
    const CharacterBounds& b = character->bounds;
    const PictureMatrix& m = part.matrix;
    for (const double x : {static_cast<double>(b.xMin), static_cast<double>(b.xMax)}) {
      for (const double y : {static_cast<double>(b.yMin), static_cast<double>(b.yMax)}) {
        const double px = m.a * x + m.c * y + m.tx;
        const double py = m.b * x + m.d * y + m.ty;
        if (!any) {
          xMin = xMax = px;
          yMin = yMax = py;
          any = true;
        }
        xMin = std::min(xMin, px);
        xMax = std::max(xMax, px);
        yMin = std::min(yMin, py);
        yMax = std::max(yMax, py);
      }
    }
  }
  const auto whole = [](double v) {
    return static_cast<std::int32_t>(std::clamp<double>(v, INT32_MIN, INT32_MAX));
  };
  return any ? CharacterBounds{whole(std::floor(xMin)), whole(std::ceil(xMax)), whole(std::floor(yMin)),
                               whole(std::ceil(yMax))}
             : CharacterBounds{};
}

namespace {

struct State {
  std::uint8_t bit;
  std::string_view name;
};

constexpr State kStates[] = {{kButtonUp, "up"}, {kButtonOver, "over"}, {kButtonDown, "down"}, {kButtonHit, "hit"}};

// The filter of a colour transform: each channel multiplied and added to, in
// sRGB as the player does it, over the character's bounds (in its own space)
// and a margin for its strokes.
void PutColourFilter(SvgText& svg, const std::string& id, const PictureColourTransform& c,
                     const CharacterBounds& bounds) {
  const std::int64_t margin = 200 + (std::int64_t{bounds.xMax} - bounds.xMin + bounds.yMax - bounds.yMin) / 10;
  WriteSvgColourFilter(svg, id, bounds.xMin - margin, bounds.yMin - margin,
                       std::int64_t{bounds.xMax} - bounds.xMin + 2 * margin,
                       std::int64_t{bounds.yMax} - bounds.yMin + 2 * margin, c.mult, c.add);
}

}  // namespace

void WriteButtonStates(SvgText& svg, const ButtonPicture& button, const CharacterStore& store,
                       const std::string& idPrefix) {
  // The characters of a state are drawn by depth, the deepest last (above).
  std::vector<std::uint32_t> order(button.parts.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&button](std::uint32_t a, std::uint32_t b) {
    return button.parts[a].depth < button.parts[b].depth;
  });
  bool filters = false;
  for (std::uint32_t i = 0; i < button.parts.size(); ++i) {
    if (button.parts[i].colour.Identity()) continue;
    if (!filters) SvgPut(svg, "<defs>\n");
    filters = true;
    const StoredCharacter* character = FindCharacter(store, button.parts[i].characterId);
    PutColourFilter(svg, idPrefix + "cx" + std::to_string(i), button.parts[i].colour,
                    character != nullptr ? character->bounds : CharacterBounds{});
  }
  if (filters) SvgPut(svg, "</defs>\n");
  for (const State& state : kStates) {
    SvgPut(svg, "<g id=\"");
    SvgPut(svg, idPrefix);
    SvgPut(svg, state.name);
    SvgPut(svg, "\" class=\"");
    SvgPut(svg, state.name);
    SvgPut(svg, state.bit == kButtonUp ? "\">\n" : "\" display=\"none\">\n");
    for (const std::uint32_t i : order) {
      const ButtonPart& part = button.parts[i];
      if ((part.states & state.bit) == 0) continue;
      SvgPut(svg, "<use href=\"#");
      SvgPut(svg, CharacterElementId(part.characterId));
      SvgPut(svg, "\" transform=\"");
      WriteSvgMatrix(svg, part.matrix);
      SvgPut(svg, "\"");
      if (!part.colour.Identity()) {
        SvgPut(svg, " filter=\"url(#");
        SvgPut(svg, idPrefix);
        SvgPut(svg, "cx");
        SvgInt(svg, i);
        SvgPut(svg, ")\"");
      }
      SvgPut(svg, "/>\n");
    }
    SvgPut(svg, "</g>\n");
  }
  if (button.partsLeftOut != 0) {
    SvgPut(svg, "<!-- ");
    SvgInt(svg, button.partsLeftOut);
    SvgPut(svg, " records past the first ");
    SvgInt(svg, kMaxButtonParts);
    SvgPut(svg, " are not drawn -->\n");
  }
}

}  // namespace corvanta
