#pragma once
// Record builders in the format's vocabulary: MATRIX, CXFORM (with and without
// alpha), shape records and action records, written as the format lays out their
// fields. Unit tests, benchmark movies and fuzz seeds share them, so a fixture
// reads like the record it encodes. Widths are given, never computed: the tests
// are about what a reader does with exactly these bits.

#include <cstdint>

#include "support/swf_bytes.h"

namespace corvanta::test {

// MATRIX: the optional scale and rotate groups, then the translation group
// (always present; width 0 gives no translation fields). Values are masked to
// their widths. Bytes() leaves the last byte open (usedBits) so a test can pad it;
// Aligned() closes it.
class MatrixBits {
 public:
  MatrixBits& Scale(int bits, std::uint32_t scaleX, std::uint32_t scaleY);
  MatrixBits& Rotate(int bits, std::uint32_t skew0, std::uint32_t skew1);
  MatrixBits& Translate(int bits, std::uint32_t translateX, std::uint32_t translateY);
  SwfBytes Bytes() const;
  SwfBytes Aligned() const { return Bytes().Align(); }

 private:
  struct Group {
    bool present = false;
    int bits = 0;
    std::uint32_t a = 0, b = 0;
  };
  Group scale_, rotate_, translate_;
};

// CXFORM and CXFORMWITHALPHA: the has-add and has-mult flags, the width, then the
// multiply terms and the add terms (red, green, blue and, with alpha, alpha).
class CxformBits {
 public:
  explicit CxformBits(int bits, bool withAlpha = false) : bits_(bits), withAlpha_(withAlpha) {}
  CxformBits& Mult(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0);
  CxformBits& Add(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0);
  SwfBytes Bytes() const;
  SwfBytes Aligned() const { return Bytes().Align(); }

 private:
  struct Terms {
    bool present = false;
    std::uint32_t v[4] = {};
  };
  int bits_;
  bool withAlpha_;
  Terms mult_, add_;
};

// Shape records, appended bit by bit to `b`.
// The end record: a non-edge record with no flags.
SwfBytes& EndShapeRecord(SwfBytes& b);
// The head of a style-change record: its five flags (new styles 16, line style 8,
// fill style 1 4, fill style 0 2, move to 1); the caller appends the fields.
SwfBytes& StyleChangeRecord(SwfBytes& b, std::uint32_t flags);
// A straight edge of `width` bits per delta (2 to 17): horizontal, vertical, or
// general with both deltas.
SwfBytes& HorizontalEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaX);
SwfBytes& VerticalEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaY);
SwfBytes& GeneralEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaX, std::uint32_t deltaY);
// A curved edge of `width` bits per delta: control, then anchor.
SwfBytes& CurvedEdgeRecord(SwfBytes& b, int width, std::uint32_t controlX, std::uint32_t controlY,
                           std::uint32_t anchorX, std::uint32_t anchorY);

// An action record: the code, and for codes from 0x80 up the operand length and
// the operands.
SwfBytes ActionRecord(std::uint8_t code, const SwfBytes& operands = SwfBytes());
// The end of an action list.
inline SwfBytes ActionEnd() { return SwfBytes().U8(0); }

}  // namespace corvanta::test
