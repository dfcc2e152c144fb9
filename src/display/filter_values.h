#pragma once
// The filters of PlaceObject3 and of DefineButton2's button records as values.
// A FILTERLIST is taken one filter at a time, each FILTER read whole into a
// Filter by one reader, so that the document writer and a picture builder take
// the same values:
//
//   FilterList list = BeginFilterList(in);
//   Filter filter;
//   while (NextFilter(in, list, filter)) { ... filter.filterId, its fields ... }
//   if (!list.Whole()) { ... the tag's decoding ends here ... }
//
// Fields are in the format's terms, as read: FIXED values (16.16) and FIXED8
// values (8.8) as their raw signed numbers, colours RGBA, floats as stored.

#include <cstdint>
#include <vector>

#include "io/swf_input.h"
#include "shapes/record_values.h"

namespace corvanta {

// The filter kinds (FILTER's FilterID); a larger number is a kind no version
// defines.
enum class FilterKind : std::uint8_t {
  kDropShadow = 0,
  kBlur = 1,
  kGlow = 2,
  kBevel = 3,
  kGradientGlow = 4,
  kConvolution = 5,
  kColorMatrix = 6,
  kGradientBevel = 7,
};
inline constexpr std::uint8_t kFilterKindCount = 8;

// The values of ColorMatrixFilter: four rows of five (red, green, blue, alpha,
// then the offset).
inline constexpr std::uint32_t kColorMatrixValues = 20;

// The most colours a gradient filter's count can claim.
inline constexpr int kMaxFilterGradientColours = 255;

// One FILTER: its kind and the fields that kind has (the others keep what an
// earlier filter read into them). A kind no version defines has no fields.
struct Filter {
  std::uint8_t filterId = 0;  // the kind as stored (FilterKind)

  // The colour of the drop shadow (dropShadowColor), glow (glowColor) and bevel
  // (highlightColor: movies store the highlight first) filters, and the
  // convolution filter's defaultColor.
  ColourRecord colour{};
  ColourRecord shadowColour{};  // bevel only: the second colour

  // Gradient glow and gradient bevel: numColors colours, then as many ratios.
  std::uint8_t numColors = 0;
  ColourRecord gradientColours[kMaxFilterGradientColours];
  std::uint8_t gradientRatios[kMaxFilterGradientColours];

  // Every kind but the convolution and colour matrix filters: the blur, 16.16.
  std::int32_t blurX = 0;
  std::int32_t blurY = 0;
  // Drop shadow, bevel and the gradient filters: 16.16 (the angle in radians).
  std::int32_t angle = 0;
  std::int32_t distance = 0;
  // Drop shadow, glow, bevel and the gradient filters: 8.8.
  std::int32_t strength = 0;

  // The flags that end the drop shadow, glow, bevel and gradient filters.
  bool inner = false;            // innerShadow, innerGlow
  bool knockout = false;
  bool compositeSource = false;
  bool onTop = false;            // bevel and the gradient filters only
  std::uint8_t passes = 0;       // also the blur filter's

  // Convolution: a matrix of matrixX columns and matrixY rows.
  std::uint8_t matrixX = 0;
  std::uint8_t matrixY = 0;
  float divisor = 0;
  float bias = 0;
  bool clamp = false;
  bool preserveAlpha = false;
  // Convolution: matrixX * matrixY values, row by row; colour matrix: the
  // kColorMatrixValues values.
  std::vector<float> matrix;

  FilterKind Kind() const { return static_cast<FilterKind>(filterId); }
  bool KnownKind() const { return filterId < kFilterKindCount; }
};

// Where a filter list stands: the filters still to come.
struct FilterList {
  std::uint8_t numberOfFilters = 0;  // the count as stored
  std::uint8_t left = 0;
  bool cutShort = false;     // the tag's end came before the count's end
  bool unknownKind = false;  // the last filter was of a kind no version defines
  // True when the list ended where the count says. Otherwise its length is
  // unknown, and nothing after it can be placed.
  bool Whole() const { return !cutShort && !unknownKind; }
};

// Reads the list's count.
FilterList BeginFilterList(SwfInput& in);

// Reads the next filter of the list into `filter`; false, reading nothing more,
// at the list's end. The list stops at the tag's end too: a count larger than
// the tag holds does not turn the zeros past it into filters. A filter of a kind
// no version defines is handed out (its kind alone) and ends the list.
bool NextFilter(SwfInput& in, FilterList& list, Filter& filter);

// One FILTER: the kind byte, then its fields.
void ReadFilter(SwfInput& in, Filter& filter);

}  // namespace corvanta
