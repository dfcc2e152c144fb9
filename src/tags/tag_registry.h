#pragma once
// The tag registry: one row per tag code with the element the tag writes, its
// decoder, the mode that enables it and what a shared decoder needs to know of
// the tag. The tag walk dispatches through it and nothing else does.

#include <cstdint>
#include <span>
#include <string_view>

#include "run_context.h"

namespace corvanta {

using TagDecoder = void (*)(RunContext& cx, const TagHeader& tag);

// Which document a row belongs to: the classic one, or only the extended mode.
enum class TagMode : std::uint8_t { kClassic, kExtended };

// A code has at most one row per mode. In the extended mode a code's extended
// row, where it has one, takes the place of its classic row: that is how the
// later versions' fields of a classic tag are decoded without touching the
// classic document.
struct TagRow {
  TagCode code;
  std::string_view name;  // the element the tag writes
  TagDecoder decoder;
  TagMode mode = TagMode::kClassic;
  TagVariant variant{};
  // The body is a tag stream whose tags are bounded one by one (DefineSprite);
  // the row's own bound would cut them off.
  bool nestedStream = false;
};

// Every row: the classic ones, then the extended ones by family.
std::span<const TagRow> TagRegistry();

// The row the run uses for a tag code, or nullptr where no row of the run's
// mode lists it.
const TagRow* FindTagRow(std::uint16_t tagCode, bool extended);

}  // namespace corvanta
