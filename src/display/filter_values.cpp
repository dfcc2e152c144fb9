#include "display/filter_values.h"

#include "io/field_readers.h"

namespace corvanta {

namespace {

// The blur, angle, distance and strength fields that the drop shadow, bevel
// and gradient filters share, in file order.
void ReadBlurAngleDistanceStrength(SwfInput& in, Filter& f) {
  f.blurX = ReadFixed(in);
  f.blurY = ReadFixed(in);
  f.angle = ReadFixed(in);
  f.distance = ReadFixed(in);
  f.strength = ReadFixed8(in);
}

// The flags byte that ends the shadow, glow and bevel filters: three or four
// flags, then the pass count in the remaining bits.
void ReadFilterFlags(SwfInput& in, Filter& f, bool hasOnTop) {
  const std::uint8_t flags = ReadUI8(in);
  f.inner = (flags & 0x80) != 0;
  f.knockout = (flags & 0x40) != 0;
  f.compositeSource = (flags & 0x20) != 0;
  f.onTop = hasOnTop && (flags & 0x10) != 0;
  f.passes = static_cast<std::uint8_t>(flags & (hasOnTop ? 0x0F : 0x1F));
}

// `count` values, fewer where the tag or the file ends first: a matrix of 255 by
// 255 claimed by two bytes does not turn the zeros past them into values.
void ReadFloats(SwfInput& in, Filter& f, std::uint32_t count) {
  f.matrix.clear();
  while (f.matrix.size() < count && !StopsAtBound(in)) f.matrix.push_back(ReadFloat(in));
}

}  // namespace

FilterList BeginFilterList(SwfInput& in) {
  FilterList list;
  list.numberOfFilters = ReadUI8(in);
  list.left = list.numberOfFilters;
  return list;
}

bool NextFilter(SwfInput& in, FilterList& list, Filter& filter) {
  if (list.left == 0) return false;
  if (StopsAtBound(in)) {
    list.cutShort = true;
    list.left = 0;
    return false;
  }
  ReadFilter(in, filter);
  --list.left;
  if (!filter.KnownKind()) {
    list.unknownKind = true;
    list.left = 0;
  }
  return true;
}

void ReadFilter(SwfInput& in, Filter& f) {
  f.filterId = ReadUI8(in);
  if (!f.KnownKind()) return;
  switch (f.Kind()) {
    case FilterKind::kDropShadow:
      f.colour = ReadColourRecord(in, ColourForm::kRgba);
      ReadBlurAngleDistanceStrength(in, f);
      ReadFilterFlags(in, f, false);
      return;
    case FilterKind::kBlur:
      f.blurX = ReadFixed(in);
      f.blurY = ReadFixed(in);
      f.passes = static_cast<std::uint8_t>(ReadUI8(in) >> 3);  // the low three bits are reserved
      return;
    case FilterKind::kGlow:
      f.colour = ReadColourRecord(in, ColourForm::kRgba);
      f.blurX = ReadFixed(in);
      f.blurY = ReadFixed(in);
      f.strength = ReadFixed8(in);
      ReadFilterFlags(in, f, false);
      return;
    case FilterKind::kBevel:
      f.colour = ReadColourRecord(in, ColourForm::kRgba);
      f.shadowColour = ReadColourRecord(in, ColourForm::kRgba);
      ReadBlurAngleDistanceStrength(in, f);
      ReadFilterFlags(in, f, true);
      return;
    case FilterKind::kGradientGlow:
    case FilterKind::kGradientBevel:
      // All the colours first, then all the ratios; a count past the tag's end
      // reads zeros, as every field does there.
      f.numColors = ReadUI8(in);
      for (int i = 0; i < f.numColors; ++i) f.gradientColours[i] = ReadColourRecord(in, ColourForm::kRgba);
      for (int i = 0; i < f.numColors; ++i) f.gradientRatios[i] = ReadUI8(in);
      ReadBlurAngleDistanceStrength(in, f);
      ReadFilterFlags(in, f, true);
      return;
    case FilterKind::kConvolution: {
      f.matrixX = ReadUI8(in);
      f.matrixY = ReadUI8(in);
      f.divisor = ReadFloat(in);
      f.bias = ReadFloat(in);
      ReadFloats(in, f, static_cast<std::uint32_t>(f.matrixX) * f.matrixY);
      f.colour = ReadColourRecord(in, ColourForm::kRgba);
      const std::uint8_t flags = ReadUI8(in);
      f.clamp = (flags & 0x02) != 0;
      f.preserveAlpha = (flags & 0x01) != 0;
      return;
    }
    case FilterKind::kColorMatrix:
      ReadFloats(in, f, kColorMatrixValues);
      return;
  }
}

}  // namespace corvanta
