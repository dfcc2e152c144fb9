#pragma once
// The fill and line styles of shapes and morph shapes as values, with their
// gradients, each read by one reader. A style list is a sequence taken one style
// at a time (BeginFillStyles, then NextFillStyle until it returns false), so
// that no list is held whole.

#include <cstdint>

#include "io/swf_input.h"
#include "shapes/record_values.h"

namespace corvanta {

// How the style lists are read. The format's reading (kFormat) follows the
// shape's version. The classic document keeps its own reading of the same bytes
// (kClassic): the fill count's 255 escape in every version and both counts held
// signed (from 32768 up, no style); the gradient's whole first byte as its record
// count; only the fill types 0x00, 0x10, 0x12, 0x40 and 0x41 known, any other
// taking its type byte alone with the list going on; LINESTYLE in every version.
// In the format's reading, a fill type no version defines ends the list: nothing
// after it can be placed.
enum class StyleReading : std::uint8_t { kFormat, kClassic };

// What the styles of a shape depend on: the DefineShape version (1 to 4; 4 has
// LINESTYLE2), the colour form (RGBA from version 3 on) and the reading.
struct ShapeForm {
  std::uint8_t version = 1;
  ColourForm colours = ColourForm::kRgb;
  StyleReading reading = StyleReading::kFormat;
};

// Fill style types.
inline constexpr std::uint8_t kSolidFill = 0x00;
inline constexpr std::uint8_t kLinearGradientFill = 0x10;
inline constexpr std::uint8_t kRadialGradientFill = 0x12;
inline constexpr std::uint8_t kFocalRadialGradientFill = 0x13;
inline constexpr std::uint8_t kRepeatingBitmapFill = 0x40;
inline constexpr std::uint8_t kClippedBitmapFill = 0x41;
inline constexpr std::uint8_t kNonSmoothedRepeatingBitmapFill = 0x42;
inline constexpr std::uint8_t kNonSmoothedClippedBitmapFill = 0x43;

inline bool IsGradientFill(std::uint8_t type, StyleReading reading) {
  return type == kLinearGradientFill || type == kRadialGradientFill ||
         (type == kFocalRadialGradientFill && reading == StyleReading::kFormat);
}
inline bool IsBitmapFill(std::uint8_t type, StyleReading reading) {
  return type == kRepeatingBitmapFill || type == kClippedBitmapFill ||
         ((type == kNonSmoothedRepeatingBitmapFill || type == kNonSmoothedClippedBitmapFill) &&
          reading == StyleReading::kFormat);
}
inline bool IsKnownFill(std::uint8_t type, StyleReading reading) {
  return type == kSolidFill || IsGradientFill(type, reading) || IsBitmapFill(type, reading);
}

// The most gradient records a count can claim: the classic reading's whole byte.
inline constexpr int kMaxGradientRecords = 255;

struct GradientRecord {
  std::uint8_t ratio;
  ColourRecord colour;
};

// GRADIENT and FOCALGRADIENT. The records are those read (the table is left
// unset past them): as many as the count
// says, fewer where the tag ends first.
struct Gradient {
  std::uint8_t spreadMode = 0;         // 0 pad, 1 reflect, 2 repeat
  std::uint8_t interpolationMode = 0;  // 0 normal RGB, 1 linear RGB
  std::uint8_t numGradients = 0;       // the count as stored (the classic reading: the whole byte)
  std::uint8_t recordCount = 0;        // records read into `records`
  std::int32_t focalPoint = 0;         // 8.8, focal gradients only
  GradientRecord records[kMaxGradientRecords];
};

// FILLSTYLE: the fields of its type (a type no reading knows has none).
struct FillStyle {
  std::uint8_t type = 0;
  ColourRecord colour{};    // solid
  MatrixRecord matrix;      // gradient and bitmap fills
  Gradient gradient;        // gradient fills
  std::uint16_t bitmapId = 0;  // bitmap fills
};

// LINESTYLE and LINESTYLE2 (version 4 in the format's reading).
struct LineStyle {
  std::uint16_t width = 0;  // twips
  bool lineStyle2 = false;
  // LINESTYLE2 only:
  std::uint8_t startCapStyle = 0;  // 0 round, 1 none, 2 square
  std::uint8_t joinStyle = 0;      // 0 round, 1 bevel, 2 miter
  bool hasFill = false;
  bool noHScale = false;
  bool noVScale = false;
  bool pixelHinting = false;
  bool noClose = false;
  std::uint8_t endCapStyle = 0;
  std::int32_t miterLimitFactor = 0;  // 8.8, miter joins only
  ColourRecord colour{};  // when there is no fill
  FillStyle fill;       // LINESTYLE2 with hasFill
};

inline constexpr std::uint8_t kMiterJoin = 2;

// Where a style list stands: the styles still to come. A list ends before a
// style whose first byte would lie at or past the tag's end, as gradient records
// do: a count that claims more than the tag holds does not turn the zeros past
// it into styles.
struct StyleList {
  std::uint32_t left = 0;
  bool cutShort = false;      // the tag's end came before the count's end
  bool unknownFill = false;   // the last style had a fill type no version defines (format's reading)
  // True when the list ended where the count says.
  bool Whole() const { return !cutShort && !unknownFill; }
};

// Reads a list's count: FILLSTYLEARRAY or LINESTYLEARRAY, MORPHFILLSTYLEARRAY or
// MORPHLINESTYLEARRAY.
StyleList BeginFillStyles(SwfInput& in, const ShapeForm& form);
StyleList BeginLineStyles(SwfInput& in, const ShapeForm& form);

// Reads the next style of the list into `style`; false, reading nothing, at the
// list's end.
bool NextFillStyle(SwfInput& in, StyleList& list, const ShapeForm& form, FillStyle& style);
bool NextLineStyle(SwfInput& in, StyleList& list, const ShapeForm& form, LineStyle& style);

// One FILLSTYLE, one GRADIENT (the classic reading's record count) after a matrix.
void ReadFillStyle(SwfInput& in, const ShapeForm& form, FillStyle& style);
void ReadGradient(SwfInput& in, const ShapeForm& form, std::uint8_t type, Gradient& gradient);

// The morph styles of DefineMorphShape and DefineMorphShape2 (format's reading
// only; colours RGBA).
struct MorphGradientRecord {
  std::uint8_t startRatio;
  ColourRecord startColour;
  std::uint8_t endRatio;
  ColourRecord endColour;
};

inline constexpr int kMaxMorphGradientRecords = 15;

struct MorphGradient {
  std::uint8_t spreadMode = 0;
  std::uint8_t interpolationMode = 0;
  std::uint8_t numGradients = 0;
  std::uint8_t recordCount = 0;
  std::int32_t startFocalPoint = 0;  // 8.8
  std::int32_t endFocalPoint = 0;
  MorphGradientRecord records[kMaxMorphGradientRecords];
};

struct MorphFillStyle {
  std::uint8_t type = 0;
  ColourRecord startColour{}, endColour{};  // solid
  MatrixRecord startMatrix, endMatrix;  // gradient and bitmap fills
  MorphGradient gradient;
  std::uint16_t bitmapId = 0;
};

// MORPHLINESTYLE, and MORPHLINESTYLE2 in DefineMorphShape2.
struct MorphLineStyle {
  std::uint16_t startWidth = 0, endWidth = 0;
  bool lineStyle2 = false;
  std::uint8_t startCapStyle = 0;
  std::uint8_t joinStyle = 0;
  bool hasFill = false;
  bool noHScale = false;
  bool noVScale = false;
  bool pixelHinting = false;
  bool noClose = false;
  std::uint8_t endCapStyle = 0;
  std::int32_t miterLimitFactor = 0;
  ColourRecord startColour{}, endColour{};
  MorphFillStyle fill;
};

StyleList BeginMorphStyles(SwfInput& in);
bool NextMorphFillStyle(SwfInput& in, StyleList& list, MorphFillStyle& style);
bool NextMorphLineStyle(SwfInput& in, StyleList& list, std::uint8_t morphVersion, MorphLineStyle& style);

}  // namespace corvanta
