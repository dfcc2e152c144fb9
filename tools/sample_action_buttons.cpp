#include "sample_parts.h"
#include "support/action_bytes.h"

namespace corvanta::sample {

using test::ActionCode;
using test::ActionRecord;
using test::PushValues;
using test::SwfBytes;

namespace {

// A frame action list: fixed-line actions, every action with operands, and one
// action the converter does not name. GoToFrame and WaitForFrame carry full
// bodies, so every element closes its own line.
SwfBytes FrameActions() {
  SwfBytes a;
  a.U8(0x04);                                        // NextFrame
  a.U8(0x06);                                        // Play
  a.U8(0x1D);                                        // SetVariable
  a.U8(0x80).U16(0);                                 // HasLength
  a.U8(0x81).U16(2).U16(3);                          // GoToFrame 3
  a.U8(0x83).U16(27).Str("http://example.com/").Str("_blank");  // GetURL
  a.U8(0x8A).U16(3).U16(2).U8(1);                    // WaitForFrame 2, skip 1
  a.U8(0x8B).U16(6).Str("/menu");                    // SetTarget
  a.U8(0x8C).U16(6).Str("intro");                    // GoToLabel
  a.U8(0x8D).U16(1).U8(2);                           // WaitForFrameExpression
  a.U8(0x96).U16(7).U8(0).Str("score");              // PushData
  a.U8(0x99).U16(2).U16(5);                          // BranchAlways
  a.U8(0x9D).U16(2).U16(0xFFFC);                     // BranchIfTrue -4
  a.U8(0x9A).U16(1).U8(1);                           // GetURL2
  a.U8(0x9F).U16(1).U8(1);                           // GotoExpression
  a.U8(0x87).U16(2).U16(0);                          // an unnamed action
  a.U8(0x07);                                        // Stop
  return a.U8(0);
}

// Every action that is written as one fixed line, in code order.
SwfBytes FixedLineActions() {
  SwfBytes a;
  for (std::uint8_t code = 0x04; code <= 0x37; ++code) {
    const bool unnamed = code == 0x16 || code == 0x17 || code == 0x19 || code == 0x1A || code == 0x1B ||
                         code == 0x1E || code == 0x1F || (code >= 0x2A && code <= 0x2F);
    if (!unnamed) a.U8(code);
  }
  a.U8(0x9E).U16(0);  // CallFrame
  return a.U8(0);
}

// The actions of later format versions, which extended mode (-x) decodes: a
// constant pool and a push of every value type, the stack and object actions,
// functions whose bodies nest a With, a Try with all three blocks and a zero
// code, and records that the default document shows as unnamed.
SwfBytes ExtendedActions() {
  SwfBytes a;
  a.Append(test::ActionConstantPool({"alpha", "beta", "gamma"}));
  a.Append(test::ActionPush(PushValues()
                                .String("text")
                                .Float(1.5f)
                                .Null()
                                .Undefined()
                                .Register(1)
                                .Boolean(1)
                                .Double(3.25)
                                .Integer(-7)
                                .Constant8(0)
                                .Constant16(2)));
  a.Append(test::ActionStoreRegister(1));
  a.Append(ActionRecord(0x89, SwfBytes().U8(1)));  // StrictMode
  for (const int code : {0x17, 0x2A, 0x2B, 0x2C, 0x2D}) a.U8(static_cast<std::uint8_t>(code));
  for (std::uint8_t code = 0x3A; code <= 0x55; ++code) a.U8(code);
  for (std::uint8_t code = 0x60; code <= 0x69; ++code) a.U8(code);
  a.Append(test::ActionDefineFunction("f", {"a", "b"},
                                      SwfBytes().Append(test::ActionPush(PushValues().String("x"))).U8(0x3E)));
  const SwfBytes tryBlock = SwfBytes().U8(0x2A);  // Throw
  const SwfBytes catchBlock = SwfBytes().U8(0x17);  // Pop
  const SwfBytes finallyBlock = SwfBytes().U8(0x07);  // Stop
  const SwfBytes body = SwfBytes()
                            .Append(test::ActionWith(test::ActionTry(0x03, "e", tryBlock, catchBlock, finallyBlock)))
                            .U8(0x00)  // a zero code inside a body
                            .U8(0x3E);
  a.Append(test::ActionDefineFunction2("g", 3, 0x0B01, {{1, "p"}}, body));
  a.Append(test::ActionIf(-5));
  a.Append(ActionRecord(0x9A, SwfBytes().U8(0xC2)));  // GetURL2: POST, load target and variables
  a.Append(ActionRecord(0x9F, SwfBytes().U8(0x03).U16(2)));  // GotoExpression: play, scene bias 2
  a.Append(ActionRecord(0x96, SwfBytes().U8(0x0C).U16(0)));  // a push value of a type the format lacks
  a.Append(ActionRecord(0xA5, SwfBytes().U16(0)));  // a code no table names
  return a.U8(0);
}

// A MATRIX with a translation in 8-bit fields.
SwfBytes Translate(std::uint32_t x, std::uint32_t y) {
  return SwfBytes().Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(x, 8).Bits(y, 8).Align();
}

// A CXFORM with multiply and add terms in 9-bit fields.
SwfBytes Tint() {
  SwfBytes c;
  c.Bits(1, 1).Bits(1, 1).Bits(9, 4);
  for (std::uint32_t v : {256u, 128u, 256u, 0u, 32u, 0u}) c.Bits(v, 9);
  return c.Align();
}

}  // namespace

void AddActionAndButtonTags(SwfBytes& tags) {
  tags.Tag(12, FrameActions());  // DoAction
  tags.Tag(12, FixedLineActions());
  tags.Tag(12, ExtendedActions());
  tags.Tag(59, SwfBytes().U16(900).Append(test::ActionPush(PushValues().Constant8(0))).U8(0x07).U8(0));  // DoInitAction

  // DefineButton 20: one record shown up and over, then its action list.
  SwfBytes button;
  button.U16(20);
  button.U8(0x03).U16(1).U16(1).Append(Translate(10, 20)).Append(Tint()).Append(Tint());
  button.U8(0);
  button.U8(0x83).U16(4).Str("a.b");  // GetURL without a target
  button.U8(0x06).U8(0);
  tags.Tag(7, button);

  // DefineButton2 21: a hit-test record, then one condition block.
  SwfBytes button2;
  button2.U16(21).U8(0).U16(12);
  button2.U8(0x08).U16(2).U16(2).Append(Translate(0, 0)).Append(Tint());
  button2.U8(0);
  button2.U16(0).U16(8).U8(0x07).U8(0);
  tags.Tag(34, button2);

  // DefineButtonCxform for button 20: one colour transform.
  tags.Tag(23, SwfBytes().U16(20).Append(Tint()));
}

}  // namespace corvanta::sample
