#pragma once
// The filter list and blend mode of PlaceObject3 and of DefineButton2's button
// records (extended mode).

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/filter_values.h"
#include "pictures/frame_picture.h"
#include "run_context.h"

namespace corvanta {

// Reads a FILTERLIST into values (display/filter_values.h) and writes one
// element named `name` with one child per filter. A filter kind no version
// defines is written as its number, and the list, whose length is then unknown,
// ends there: returns false, as where the tag ends before the list does, and the
// caller stops decoding its tag. With `drawn`, each filter of a known kind is
// also added to it in the pictures' form.
bool WriteFilterList(RunContext& cx, std::string_view name, std::vector<PictureFilter>* drawn = nullptr);

// Writes <BlendMode blendMode="name or number" /> for a blend mode byte.
void PutBlendMode(XmlOut& xml, std::uint8_t blendMode);

// Reads a blend mode byte and writes it.
inline void WriteBlendMode(RunContext& cx) { PutBlendMode(cx.xml, ReadUI8(cx.in)); }

// A filter in the pictures' form: pixels, radians, strengths as factors.
PictureFilter PictureFilterOf(const Filter& filter);

}  // namespace corvanta
