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

struct TagRow {
  TagCode code;
  std::string_view name;  // the element the tag writes
  TagDecoder decoder;     // the classic decoder, or the extended one of a kExtended row
  TagMode mode = TagMode::kClassic;
  TagVariant variant{};
  // In the extended mode, a classic row's decoder of the later versions' fields;
  // nullptr where the classic decoder serves both.
  TagDecoder extendedDecoder = nullptr;
  // The body is a tag stream whose tags are bounded one by one (DefineSprite);
  // the row's own bound would cut them off.
  bool nestedStream = false;
};

// Every row, in tag-code order.
std::span<const TagRow> TagRegistry();

// The row of a tag code, or nullptr for a code no row lists.
const TagRow* FindTagRow(std::uint16_t tagCode);

// The decoder the run uses for a row: nullptr where the row's mode is not on.
TagDecoder SelectDecoder(const TagRow& row, bool extended);

}  // namespace corvanta
