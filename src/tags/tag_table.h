#pragma once
// Tag code to decoder. Codes without a decoder are skipped without output.

#include <array>
#include <cstdint>

#include "run_context.h"

namespace corvanta {

using TagDecoder = void (*)(RunContext& cx, const TagHeader& tag);

inline constexpr std::size_t kTagTableSize = 64;  // codes from 64 up have no decoder

// The decoder for a tag code, or nullptr.
TagDecoder FindTagDecoder(std::uint16_t tagCode);

}  // namespace corvanta
