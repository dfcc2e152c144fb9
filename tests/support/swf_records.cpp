#include "support/swf_records.h"

namespace corvanta::test {

MatrixBits& MatrixBits::Scale(int bits, std::uint32_t scaleX, std::uint32_t scaleY) {
  scale_ = {true, bits, scaleX, scaleY};
  return *this;
}

MatrixBits& MatrixBits::Rotate(int bits, std::uint32_t skew0, std::uint32_t skew1) {
  rotate_ = {true, bits, skew0, skew1};
  return *this;
}

MatrixBits& MatrixBits::Translate(int bits, std::uint32_t translateX, std::uint32_t translateY) {
  translate_ = {true, bits, translateX, translateY};
  return *this;
}

SwfBytes MatrixBits::Bytes() const {
  SwfBytes b;
  for (const Group* g : {&scale_, &rotate_}) {
    b.Bits(g->present ? 1 : 0, 1);
    if (g->present) b.Bits(static_cast<std::uint32_t>(g->bits), 5).Bits(g->a, g->bits).Bits(g->b, g->bits);
  }
  b.Bits(static_cast<std::uint32_t>(translate_.bits), 5);
  if (translate_.bits > 0) b.Bits(translate_.a, translate_.bits).Bits(translate_.b, translate_.bits);
  return b;
}

CxformBits& CxformBits::Mult(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  mult_ = {true, {r, g, b, a}};
  return *this;
}

CxformBits& CxformBits::Add(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  add_ = {true, {r, g, b, a}};
  return *this;
}

SwfBytes CxformBits::Bytes() const {
  SwfBytes out;
  out.Bits(add_.present ? 1 : 0, 1).Bits(mult_.present ? 1 : 0, 1).Bits(static_cast<std::uint32_t>(bits_), 4);
  const int terms = withAlpha_ ? 4 : 3;
  for (const Terms* t : {&mult_, &add_}) {
    if (!t->present) continue;
    for (int i = 0; i < terms; ++i) out.Bits(t->v[i], bits_);
  }
  return out;
}

SwfBytes& EndShapeRecord(SwfBytes& b) { return b.Bits(0, 1).Bits(0, 5); }

SwfBytes& StyleChangeRecord(SwfBytes& b, std::uint32_t flags) { return b.Bits(0, 1).Bits(flags, 5); }

namespace {

SwfBytes& StraightEdgeHead(SwfBytes& b, int width) {
  return b.Bits(1, 1).Bits(1, 1).Bits(static_cast<std::uint32_t>(width - 2), 4);
}

}  // namespace

SwfBytes& HorizontalEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaX) {
  return StraightEdgeHead(b, width).Bits(0, 1).Bits(0, 1).Bits(deltaX, width);
}

SwfBytes& VerticalEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaY) {
  return StraightEdgeHead(b, width).Bits(0, 1).Bits(1, 1).Bits(deltaY, width);
}

SwfBytes& GeneralEdgeRecord(SwfBytes& b, int width, std::uint32_t deltaX, std::uint32_t deltaY) {
  return StraightEdgeHead(b, width).Bits(1, 1).Bits(deltaX, width).Bits(deltaY, width);
}

SwfBytes& CurvedEdgeRecord(SwfBytes& b, int width, std::uint32_t controlX, std::uint32_t controlY,
                           std::uint32_t anchorX, std::uint32_t anchorY) {
  return b.Bits(1, 1).Bits(0, 1).Bits(static_cast<std::uint32_t>(width - 2), 4)
      .Bits(controlX, width).Bits(controlY, width).Bits(anchorX, width).Bits(anchorY, width);
}

SwfBytes ActionRecord(std::uint8_t code, const SwfBytes& operands) {
  SwfBytes b;
  b.U8(code);
  if (code >= 0x80) b.U16(static_cast<std::uint16_t>(operands.size())).Append(operands);
  return b;
}

}  // namespace corvanta::test
