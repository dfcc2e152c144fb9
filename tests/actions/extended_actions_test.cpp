// Action lists in extended mode: every code by name with its offset, decoded
// operands, the constant pool, nested blocks, branch targets, and records whose
// length field lies.
#include "actions/extended_actions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "actions/action_records.h"
#include "io/swf_input.h"
#include "support/action_bytes.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// What a list wrote and where it left the position.
struct ListResult {
  // The whole output of the list, compared as one text, so an extra, missing or reordered element
  // fails a case.
  std::string xml;
  // The reader's file position after the run. The list starts at position 0, so this is also the
  // number of bytes read, the end code included.
  std::int32_t consumed = 0;
};

// Runs the extended list over the bytes with the list ending at their end; a
// guard byte follows that no list may read.
ListResult RunList(const SwfBytes& list, bool wellFormed = false) {
  // A read past the list lands on the guard byte and moves the position to list.size() + 1, so the
  // checks on consumed catch an overrun even when the XML looks right.
  TestRun run(SwfBytes().Append(list).U8(0xEE));
  run.cx.extended = true;
  // With this on, markup characters in values come out escaped, as the push test expects: a&b is
  // written as a&amp;b and b<c as b&lt;c. The other callers leave it off.
  run.cx.wellFormed = wellFormed;
  run.cx.swfVersion = 6;
  // The list begins at position 0, so its size is also the position where it ends. Cases that
  // leave out the zero code rely on this end to stop the reader.
  WriteActions(run.cx, static_cast<std::int32_t>(list.size()));
  return {run.Xml(), run.cx.in.filePos};
}

// Interprets the tags in extended mode until the bytes run out.
std::string ConvertExtended(const SwfBytes& tags) {
  // The tags start at position 0, so the pos attributes in the expected text can be added up from
  // tag headers and bodies.
  TestRun run(tags);
  // This has to be set before the first tag is interpreted, because the mode decides how action
  // lists are read and whether a tag such as DoInitAction writes anything.
  run.cx.extended = true;
  while (run.cx.in.filePos < static_cast<std::int32_t>(tags.size())) run.InterpretNextTag();
  // The text covers the tags in file order, which lets a test check that state from one action
  // list does not leak into the next.
  return run.Xml();
}

// The codes without operands and their elements: the classic names, then those
// of the later versions.
const std::map<std::uint8_t, const char*> kPlainCodes = {
    {0x04, "NextFrame"},     {0x05, "PrevFrame"},      {0x06, "Play"},          {0x07, "Stop"},
    {0x08, "ToggleQuality"}, {0x09, "StopSounds"},     {0x0A, "Add"},           {0x0B, "Subtract"},
    {0x0C, "Multiply"},      {0x0D, "Divide"},         {0x0E, "Equal"},         {0x0F, "LessThan"},
    {0x10, "LogicalAnd"},    {0x11, "LogicalOr"},      {0x12, "LogicalNot"},    {0x13, "StringEqual"},
    {0x14, "StringLength"},  {0x15, "SubString"},      {0x17, "Pop"},           {0x18, "Int"},
    {0x1C, "Eval"},          {0x1D, "SetVariable"},    {0x20, "SetTargetExpression"},
    {0x21, "StringConcat"},  {0x22, "GetProperty"},    {0x23, "SetProperty"},   {0x24, "DuplicateClip"},
    {0x25, "RemoveClip"},    {0x26, "Trace"},          {0x27, "StartDragMovie"}, {0x28, "StopDragMovie"},
    {0x29, "StringLessThan"}, {0x2A, "Throw"},         {0x2B, "CastOp"},        {0x2C, "ImplementsOp"},
    {0x2D, "FSCommand2"},    {0x30, "Random"},         {0x31, "MBLength"},      {0x32, "Ord"},
    {0x33, "Chr"},           {0x34, "GetTimer"},       {0x35, "MBSubString"},   {0x36, "MBOrd"},
    {0x37, "MBChr"},         {0x3A, "Delete"},         {0x3B, "Delete2"},       {0x3C, "DefineLocal"},
    {0x3D, "CallFunction"},  {0x3E, "Return"},         {0x3F, "Modulo"},        {0x40, "NewObject"},
    {0x41, "DefineLocal2"},  {0x42, "InitArray"},      {0x43, "InitObject"},    {0x44, "TypeOf"},
    {0x45, "TargetPath"},    {0x46, "Enumerate"},      {0x47, "Add2"},          {0x48, "Less2"},
    {0x49, "Equals2"},       {0x4A, "ToNumber"},       {0x4B, "ToString"},      {0x4C, "PushDuplicate"},
    {0x4D, "StackSwap"},     {0x4E, "GetMember"},      {0x4F, "SetMember"},     {0x50, "Increment"},
    {0x51, "Decrement"},     {0x52, "CallMethod"},     {0x53, "NewMethod"},     {0x54, "InstanceOf"},
    {0x55, "Enumerate2"},    {0x60, "BitAnd"},         {0x61, "BitOr"},         {0x62, "BitXor"},
    {0x63, "BitLShift"},     {0x64, "BitRShift"},      {0x65, "BitURShift"},    {0x66, "StrictEquals"},
    {0x67, "Greater"},       {0x68, "StringGreater"},  {0x69, "Extends"},
};

// One record of each code with a length field, its operands as the format lays
// them out, and the lines it writes.
struct LongCase {
  // Repeats the first byte of the record, so that the table can be keyed by code without looking
  // into the bytes.
  std::uint8_t code;
  // The complete record: code, two-byte length and operands, plus the nested code that follows the
  // counted operands in function, With and Try records.
  SwfBytes record;
  // Expected output for the record at offset 0 of a list. Offsets of nested actions therefore
  // equal their distance from the record's own first byte.
  std::string lines;
};

// Returns the table by value, so the caller can move the records and texts out of it. An entry
// needs a code that no other entry uses, since the caller puts them into a map that would drop the
// second one.
std::vector<LongCase> LongCodes() {
  // The size attribute counts operands without the three bytes of code and length, and without
  // nested code. For DefineFunction2 that is name 2, parameter count 2, register count 1, flags 2,
  // two parameters 6 and code size 2, together 15, so its body starts at 3 + 15 = 18. In the flags
  // argument the high byte is the first flag byte: 0x8001 gives preloadParent from 0x80 and
  // preloadGlobal from 0x01. Branch targets count from the next record, so a jump of -3 at offset
  // 0 gives 5 - 3 = 2.
  return {
      {0x80, ActionRecord(0x80, SwfBytes()), Lines({R"(<HasLength offset="0" size="0" />)"})},
      {0x81, ActionRecord(0x81, SwfBytes().U16(5)), Lines({R"(<GoToFrame offset="0" size="2" frame="5" />)"})},
      {0x83, ActionRecord(0x83, SwfBytes().Str("http://a/b?c=1").Str("_blank")),
       Lines({R"(<GetURL offset="0" size="22" url="http://a/b?c=1" target="_blank" />)"})},
      {0x87, ActionStoreRegister(3), Lines({R"(<StoreRegister offset="0" size="1" register="3" />)"})},
      {0x88, ActionConstantPool({"x", "", "onLoad"}),
       Lines({R"(<ConstantPool offset="0" size="12" count="3" >)", R"(<Constant index="0" value="x" />)",
              R"(<Constant index="1" value="" />)", R"(<Constant index="2" value="onLoad" />)",
              "</ConstantPool >"})},
      {0x89, ActionRecord(0x89, SwfBytes().U8(1)), Lines({R"(<StrictMode offset="0" size="1" mode="1" />)"})},
      {0x8A, ActionRecord(0x8A, SwfBytes().U16(12).U8(4)),
       Lines({R"(<WaitForFrame offset="0" size="3" frame="12" skipCount="4" />)"})},
      {0x8B, ActionRecord(0x8B, SwfBytes().Str("/clip")), Lines({R"(<SetTarget offset="0" size="6" target="/clip" />)"})},
      {0x8C, ActionRecord(0x8C, SwfBytes().Str("intro")), Lines({R"(<GoToLabel offset="0" size="6" label="intro" />)"})},
      {0x8D, ActionRecord(0x8D, SwfBytes().U8(2)),
       Lines({R"(<WaitForFrameExpression offset="0" size="1" skipCount="2" />)"})},
      {0x8E, ActionDefineFunction2("f", 4, 0x8001, {{1, "a"}, {0, "b"}}, SwfBytes().U8(0x3E)),
       Lines({R"(<DefineFunction2 offset="0" size="15" name="f" numParams="2" registerCount="4" preloadParent="true" preloadGlobal="true" >)",
              R"(<PreloadedRegister register="1" name="_parent" />)", R"(<PreloadedRegister register="2" name="_global" />)",
              R"(<Parameter register="1" name="a" />)", R"(<Parameter register="0" name="b" />)",
              R"(<Body codeSize="1" >)", R"(<Return offset="18" />)", "</Body >", "</DefineFunction2 >"})},
      {0x8F, ActionTry(0x01, "e", SwfBytes().U8(0x2A), SwfBytes().U8(0x17), SwfBytes()),
       Lines({R"(<Try offset="0" size="9" catchBlock="true" trySize="1" catchSize="1" finallySize="0" catchName="e" >)",
              "<TryBlock >", R"(<Throw offset="12" />)", "</TryBlock >", "<CatchBlock >", R"(<Pop offset="13" />)",
              "</CatchBlock >", "</Try >"})},
      {0x94, ActionWith(SwfBytes().U8(0x4E)),
       Lines({R"(<With offset="0" size="2" codeSize="1" >)", R"(<GetMember offset="5" />)", "</With >"})},
      {0x96, ActionPush(PushValues().String("hi").Integer(300)),
       Lines({R"(<PushData offset="0" size="9" >)", R"(<Value type="string" value="hi" />)",
              R"(<Value type="integer" value="300" />)", "</PushData >"})},
      {0x99, ActionJump(-3), Lines({R"(<BranchAlways offset="0" size="2" branch="-3" target="2" />)"})},
      {0x9A, ActionRecord(0x9A, SwfBytes().U8(0x01)),
       Lines({R"(<GetURL2 offset="0" size="1" sendVars="1" method="GET" />)"})},
      {0x9B, ActionDefineFunction("", {"n"}, SwfBytes().U8(0x50)),
       Lines({R"(<DefineFunction offset="0" size="7" name="" numParams="1" >)", R"(<Parameter name="n" />)",
              R"(<Body codeSize="1" >)", R"(<Increment offset="10" />)", "</Body >", "</DefineFunction >"})},
      {0x9D, ActionIf(7), Lines({R"(<BranchIfTrue offset="0" size="2" branch="7" target="12" />)"})},
      {0x9E, ActionRecord(0x9E, SwfBytes()), Lines({R"(<CallFrame offset="0" size="0" />)"})},
      {0x9F, ActionRecord(0x9F, SwfBytes().U8(0x00)),
       Lines({R"(<GotoExpression offset="0" size="1" stopFlag="0" />)"})},
  };
}

// Tries each nonzero code as the first record of a list and follows it with Stop. The expected
// element comes from the plain table, the table of long records, or a numbered Action when neither
// has the code.
TEST(ExtendedActions, EveryCodeHasItsElement) {
  std::map<std::uint8_t, LongCase> longCodes;
  // The loop variable is a non-const reference so that the record and text really move into the
  // map. The key stays valid, because moving a LongCase leaves its integer code unchanged.
  for (LongCase& c : LongCodes()) longCodes.emplace(c.code, std::move(c));
  // Zero is left out because it ends a list. The counter is an int, since an eight-bit one would
  // wrap from 255 to 0 and the loop would not finish.
  for (int value = 1; value < 256; ++value) {
    const auto code = static_cast<std::uint8_t>(value);
    SCOPED_TRACE(value);
    SwfBytes list;
    std::string expected;
    // Both tables are consulted before the numeric ranges, so the branches below get just the
    // codes without a name. Adding a name to the reader means adding the code to one of the
    // tables, or this test still expects the number.
    if (const auto plain = kPlainCodes.find(code); plain != kPlainCodes.end()) {
      // A plain code is a single byte with no length field, so the element has an offset but no
      // size.
      list = ActionCode(code);
      expected = Lines({std::string("<") + plain->second + R"( offset="0" />)"});
    } else if (const auto record = longCodes.find(code); record != longCodes.end()) {
      // The record is copied out of the map because the end of the loop body appends more bytes to
      // the list.
      list = record->second.record;
      expected = record->second.lines;
    } else if (code < 0x80) {
      // A code no version defines: its number.
      list = ActionCode(code);
      // The number is written in decimal, so code 0x01 is expected as action 1 and code 0x7F as
      // action 127.
      expected = Lines({R"(<Action offset="0" action=")" + std::to_string(value) + R"(" />)"});
    } else {
      // From 0x80 up with its length, the operands skipped unread.
      list = ActionRecord(code, SwfBytes().U8(0x07));
      // The one operand byte is 0x07, the code of Stop. If the reader took it for an action
      // instead of skipping it, a second Stop element would appear.
      expected = Lines({R"(<Action offset="0" action=")" + std::to_string(value) + R"(" size="1" skipped="1" />)"});
    }
    // Taken before the next line appends to the same list. Measured afterwards, the size would
    // include Stop and the end code, and both checks below would be off by two.
    const std::int32_t recordSize = static_cast<std::int32_t>(list.size());
    const ListResult r = RunList(list.U8(0x07).U8(0));
    // The offset of Stop proves where the record ended. For the DefineFunction2 entry that is 3 +
    // 15 operand bytes + 1 body byte = 19, so a body read too far or too short shows up here.
    EXPECT_TRUE(SameText(r.xml, expected + Lines({R"(<Stop offset=")" + std::to_string(recordSize) + R"(" />)"})));
    // The two extra bytes are Stop and the zero code, which counts as read.
    EXPECT_EQ(r.consumed, recordSize + 2);
  }
}

// Checks how single bits turn into named attributes, while the raw flag byte stays visible in
// decimal beside them for GetURL2 and GotoExpression.
TEST(ExtendedActions, FlagsByName) {
  struct Case {
    const char* name;
    SwfBytes record;
    const char* line;
  };
  // In GetURL2 the low two bits hold the method: 0xC2 is 194 with method 2, POST, and its two top
  // bits give the load attributes. 0x3C has method 0 and sets only bits without a name, so just
  // sendVars="60" remains. In GotoExpression bit 0 means play and bit 1 says that a two-byte scene
  // bias follows: 0x03 therefore needs size 3, while 0xFD has bit 1 clear and is complete with one
  // byte.
  const Case cases[] = {
      {"GetURL2 posting, loading a target and variables", ActionRecord(0x9A, SwfBytes().U8(0xC2)),
       R"(<GetURL2 offset="0" size="1" sendVars="194" method="POST" loadTarget="true" loadVariables="true" />)"},
      {"GetURL2 without a method, reserved bits set", ActionRecord(0x9A, SwfBytes().U8(0x3C)),
       R"(<GetURL2 offset="0" size="1" sendVars="60" />)"},
      {"GetURL2 with the method the format leaves undefined", ActionRecord(0x9A, SwfBytes().U8(0x03)),
       R"(<GetURL2 offset="0" size="1" sendVars="3" method="3" />)"},
      {"GotoExpression playing with a scene bias", ActionRecord(0x9F, SwfBytes().U8(0x03).U16(600)),
       R"(<GotoExpression offset="0" size="3" stopFlag="3" play="true" sceneBias="600" />)"},
      {"GotoExpression with a scene bias, stopped", ActionRecord(0x9F, SwfBytes().U8(0x02).U16(1)),
       R"(<GotoExpression offset="0" size="3" stopFlag="2" sceneBias="1" />)"},
      {"GotoExpression playing, reserved bits set", ActionRecord(0x9F, SwfBytes().U8(0xFD)),
       R"(<GotoExpression offset="0" size="1" stopFlag="253" play="true" />)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case is const and appending changes the object in place, so the end code goes onto a
    // copy.
    SwfBytes list = c.record;
    EXPECT_EQ(RunList(list.U8(0)).xml, Lines({c.line}));
  }
  // Every flag of DefineFunction2, the reserved bits of its second byte skipped;
  // the preloaded registers named in the order the player loads them.
  const ListResult r = RunList(ActionDefineFunction2("all", 0, 0xFFFF, {}, SwfBytes()).U8(0));
  // The attributes follow the flag bits from high to low, but registers are numbered from 1 in a
  // different order, so this is first and _global sixth. The names come from the flags alone: they
  // are listed although registerCount is 0 and although the suppress flags are set as well.
  EXPECT_TRUE(SameText(r.xml, Lines({
                                  R"(<DefineFunction2 offset="0" size="11" name="all" numParams="0" registerCount="0" preloadParent="true" preloadRoot="true" suppressSuper="true" preloadSuper="true" suppressArguments="true" preloadArguments="true" suppressThis="true" preloadThis="true" preloadGlobal="true" >)",
                                  R"(<PreloadedRegister register="1" name="this" />)",
                                  R"(<PreloadedRegister register="2" name="arguments" />)",
                                  R"(<PreloadedRegister register="3" name="super" />)",
                                  R"(<PreloadedRegister register="4" name="_root" />)",
                                  R"(<PreloadedRegister register="5" name="_parent" />)",
                                  R"(<PreloadedRegister register="6" name="_global" />)",
                                  R"(<Body codeSize="0" >)",
                                  "</Body >",
                                  "</DefineFunction2 >",
                              })));
}

// One push record holds each value type that has a name, which also proves that each value takes
// exactly its own width: a wrong width would garble the values behind it.
TEST(ExtendedActions, PushWritesEveryValueTypeByName) {
  // The pool has 2 + 6 + 4 = 12 operand bytes, so the push starts at 15. Its values add up to 76:
  // string 5, two floats 10, null and undefined 2, register 2, two booleans 4, four doubles 36,
  // two integers 10 and three constants 7. A new value changes that size in the expected text.
  const SwfBytes list = SwfBytes()
                            .Append(ActionConstantPool({"alpha", "b<c"}))
                            .Append(ActionPush(PushValues()
                                                   .String("a&b")
                                                   .Float(0.1f)
                                                   .Float(-2.5f)
                                                   .Null()
                                                   .Undefined()
                                                   .Register(4)
                                                   .Boolean(0)
                                                   .Boolean(7)
                                                   .Double(0.1)
                                                   .Double(1e21)
                                                   .Double(-0.0)
                                                   .Double(std::numeric_limits<double>::infinity())
                                                   .Integer(-1)
                                                   .Integer(2147483647)
                                                   .Constant8(1)
                                                   .Constant16(0)
                                                   .Constant8(2)))
                            .U8(0);
  // Well-formed output is switched on because this list puts an ampersand into a pushed string and
  // a less-than sign into a pooled one.
  const ListResult r = RunList(list, true);
  // A nonzero boolean such as 7 reads as true. The float 0.1f is written as 0.1, not with the
  // extra digits it gains when widened to a double. The pool has two entries, so index 2 gets no
  // value attribute, which keeps it apart from a constant that is an empty string.
  EXPECT_TRUE(SameText(r.xml, Lines({
                                  R"(<ConstantPool offset="0" size="12" count="2" >)",
                                  R"(<Constant index="0" value="alpha" />)",
                                  R"(<Constant index="1" value="b&lt;c" />)",
                                  "</ConstantPool >",
                                  R"(<PushData offset="15" size="76" >)",
                                  R"(<Value type="string" value="a&amp;b" />)",
                                  R"(<Value type="float" value="0.1" />)",
                                  R"(<Value type="float" value="-2.5" />)",
                                  R"(<Value type="null" />)",
                                  R"(<Value type="undefined" />)",
                                  R"(<Value type="register" register="4" />)",
                                  R"(<Value type="boolean" value="false" />)",
                                  R"(<Value type="boolean" value="true" />)",
                                  R"(<Value type="double" value="0.1" />)",
                                  R"(<Value type="double" value="1e+21" />)",
                                  R"(<Value type="double" value="-0" />)",
                                  R"(<Value type="double" value="inf" />)",
                                  R"(<Value type="integer" value="-1" />)",
                                  R"(<Value type="integer" value="2147483647" />)",
                                  R"(<Value type="constant8" index="1" value="b&lt;c" />)",
                                  R"(<Value type="constant16" index="0" value="alpha" />)",
                                  R"(<Value type="constant8" index="2" />)",
                                  "</PushData >",
                              })));
  EXPECT_EQ(r.consumed, static_cast<std::int32_t>(list.size()));
}

// Written numbers must carry enough digits to restore the pushed value. The test parses the output
// again instead of comparing text, so it does not depend on how a number is spelled.
TEST(ExtendedActions, NumbersReadBackToTheSameValue) {
  // The hard cases for float digits: 0.1 and 1/3 have no exact binary form, 16777217 is 2^24 + 1
  // and already rounds to a neighbour in the literal, and the last two are the smallest subnormal
  // and the largest finite float.
  const float floats[] = {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-45f, 3.4028235e38f};
  // The same selection for doubles, with 2^53 + 1 as the integer that rounds in the literal, then
  // the smallest subnormal and the largest finite value.
  const double doubles[] = {0.1, 1.0 / 3.0, 9007199254740993.0, 5e-324, 1.7976931348623157e308};
  PushValues values;
  // Floats go in first and doubles second. The comparison at the end relies on this order when it
  // takes indexes 0 to 4 as floats and 5 to 9 as doubles.
  for (const float f : floats) values.Float(f);
  for (const double d : doubles) values.Double(d);
  const ListResult r = RunList(ActionPush(values).U8(0));
  std::vector<double> read;
  // Finds each value attribute in turn. The next search starts inside the number just read, so it
  // moves forward and ends when no further attribute is found.
  for (std::size_t at = 0; (at = r.xml.find(" value=\"", at)) != std::string::npos;) {
    // Eight is the length of the search text: a space, the five letters of value, the equals sign
    // and the opening quote. The position now stands on the first digit or sign.
    at += 8;
    // The slice runs up to the closing quote, so the parser sees the number alone.
    read.push_back(std::strtod(r.xml.substr(at, r.xml.find('"', at) - at).c_str(), nullptr));
  }
  // A fatal check, because the loop below indexes up to read[9] and would go out of bounds if a
  // value were missing.
  ASSERT_EQ(read.size(), 10u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The text is only required to identify the float, so the parsed double is narrowed first. For
    // 0.1f the text 0.1 parses to a double that differs from the widened float, but narrowing
    // gives the same float back.
    EXPECT_EQ(static_cast<float>(read[i]), floats[i]) << i;
    // Doubles are compared exactly, with no tolerance, since the text must lead back to the very
    // same value.
    EXPECT_EQ(read[5 + i], doubles[i]) << i;
  }
}

// The pool in force is whichever one the list defined last before the push, and it starts out
// empty for each action list.
TEST(ExtendedActions, ConstantsResolveInTheirOwnActionList) {
  // The second DoAction has no pool of its own: its constants keep their index
  // only. A later pool of a list replaces the earlier one, also for the pushes of
  // a function body, and an index the pool lacks has no value.
  const SwfBytes first = SwfBytes()
                             .Append(ActionConstantPool({"one", "two"}))
                             .Append(ActionPush(PushValues().Constant8(1).Constant8(2)))
                             .Append(ActionDefineFunction("f", {}, ActionPush(PushValues().Constant16(0))))
                             .Append(ActionConstantPool({"three"}))
                             .Append(ActionPush(PushValues().Constant8(0).Constant8(1)))
                             .U8(0);
  // Uses index 0, which the first list's pool did define, so a pool carried over between tags
  // would show up as a value here.
  const SwfBytes second = SwfBytes().Append(ActionPush(PushValues().Constant8(0))).U8(0);
  // Two DoAction tags go through one run. The first takes a two-byte header and 54 body bytes, so
  // the second stands at position 56.
  const std::string xml = ConvertExtended(SwfBytes().Tag(12, first).Tag(12, second));
  // Offsets add up over the first list: pool 13 bytes, push 7, function 9 plus a body of 6, second
  // pool 11, push 7, end code 1, together 54. The push in the function body still resolves index 0
  // to "one", because the pool with "three" comes later in the bytes. In the second tag offsets
  // begin at 0 again.
  EXPECT_TRUE(SameText(xml, Lines({
                                R"(<DoAction  pos="0" size="54">)",
                                R"(<ConstantPool offset="0" size="10" count="2" >)",
                                R"(<Constant index="0" value="one" />)",
                                R"(<Constant index="1" value="two" />)",
                                "</ConstantPool >",
                                R"(<PushData offset="13" size="4" >)",
                                R"(<Value type="constant8" index="1" value="two" />)",
                                R"(<Value type="constant8" index="2" />)",
                                "</PushData >",
                                R"(<DefineFunction offset="20" size="6" name="f" numParams="0" >)",
                                R"(<Body codeSize="6" >)",
                                R"(<PushData offset="29" size="3" >)",
                                R"(<Value type="constant16" index="0" value="one" />)",
                                "</PushData >",
                                "</Body >",
                                "</DefineFunction >",
                                R"(<ConstantPool offset="35" size="8" count="1" >)",
                                R"(<Constant index="0" value="three" />)",
                                "</ConstantPool >",
                                R"(<PushData offset="46" size="4" >)",
                                R"(<Value type="constant8" index="0" value="three" />)",
                                R"(<Value type="constant8" index="1" />)",
                                "</PushData >",
                                "</DoAction >",
                                R"(<DoAction  pos="56" size="6">)",
                                R"(<PushData offset="0" size="2" >)",
                                R"(<Value type="constant8" index="0" />)",
                                "</PushData >",
                                "</DoAction >",
                            })));
}

// Checks that blocks end by their counted sizes and that the reader then resumes in the enclosing
// block, through five kinds of nested block.
TEST(ExtendedActions, NestedBodiesOfFunctionsWithAndTry) {
  // function outer(r1:x) { with (o) { try { throw } catch (r2) { inner() } finally { stop } } }
  // where inner is a function defined inside the catch block; offsets count from
  // the list's first byte at every depth, and a zero code inside a body is shown.
  const SwfBytes inner = ActionDefineFunction("inner", {}, SwfBytes().U8(0x26).U8(0x00).U8(0x3E));
  // A single Throw, so the try block has size 1 and the catch block must start one byte after it.
  const SwfBytes tryBlock = SwfBytes().U8(0x2A);
  const SwfBytes finallyBlock = SwfBytes().U8(0x07);
  // The blocks are built from the inside out because each outer record stores the size of what it
  // holds. Flags 0x07 combine catch 0x01, finally 0x02 and catch-in-register 0x04, so the Try
  // record carries register number 2 in one byte where a name would otherwise stand.
  const SwfBytes with = ActionWith(ActionTryRegister(0x07, 2, tryBlock, inner, finallyBlock));
  // The outer function sits at offset 1, after Play, so an offset wrongly counted from the
  // function or its body would differ from the expected one.
  const SwfBytes list = SwfBytes()
                            .U8(0x06)
                            .Append(ActionDefineFunction2("outer", 3, 0x2A00, {{1, "x"}}, with))
                            .U8(0x07)
                            .U8(0);
  const ListResult r = RunList(list);
  // The function's operands take 16 bytes, so its body starts at 1 + 3 + 16 = 20. With takes 5
  // bytes and puts Try at 25, whose 3 + 8 bytes put Throw at 36. The catch block is 3 + 10 + 3 =
  // 16 bytes, from 37 to 52, so the finally block is at 53. With therefore holds 11 + 1 + 16 + 1 =
  // 29 bytes and the function body 5 + 29 = 34. The zero inside inner is written as End and the
  // Return behind it is still read.
  EXPECT_TRUE(SameText(r.xml, Lines({
                                  R"(<Play offset="0" />)",
                                  R"(<DefineFunction2 offset="1" size="16" name="outer" numParams="1" registerCount="3" suppressSuper="true" suppressArguments="true" suppressThis="true" >)",
                                  R"(<Parameter register="1" name="x" />)",
                                  R"(<Body codeSize="34" >)",
                                  R"(<With offset="20" size="2" codeSize="29" >)",
                                  R"(<Try offset="25" size="8" catchBlock="true" finallyBlock="true" catchInRegister="true" trySize="1" catchSize="16" finallySize="1" catchRegister="2" >)",
                                  "<TryBlock >",
                                  R"(<Throw offset="36" />)",
                                  "</TryBlock >",
                                  "<CatchBlock >",
                                  R"(<DefineFunction offset="37" size="10" name="inner" numParams="0" >)",
                                  R"(<Body codeSize="3" >)",
                                  R"(<Trace offset="50" />)",
                                  R"(<End offset="51" />)",
                                  R"(<Return offset="52" />)",
                                  "</Body >",
                                  "</DefineFunction >",
                                  "</CatchBlock >",
                                  "<FinallyBlock >",
                                  R"(<Stop offset="53" />)",
                                  "</FinallyBlock >",
                                  "</Try >",
                                  "</With >",
                                  "</Body >",
                                  "</DefineFunction2 >",
                                  R"(<Stop offset="54" />)",
                              })));
  // Confirms that the zero inside inner did not end the list: the position is behind the last zero
  // code, at 56.
  EXPECT_EQ(r.consumed, static_cast<std::int32_t>(list.size()));
}

// Each case puts one jump between an empty push and Play, so the element after the jump shows that
// reading went straight on.
TEST(ExtendedActions, BranchTargetsAreWrittenWhereverTheyPoint) {
  // The target counts from the record after the branch; nothing is followed, so
  // a target outside the list or inside a record changes nothing that is read.
  struct Case {
    const char* name;
    // Signed and 16 bits wide, like the field in the record, so the table can reach the field's
    // lowest value.
    std::int16_t branch;
    const char* line;
  };
  // The jump starts at 3 and takes five bytes, so the target is 8 plus the branch: -8 gives 0, -5
  // gives 3, 1000 gives 1008. Targets before the list stay negative, as -40 gives -32, and are
  // neither clamped nor wrapped.
  const Case cases[] = {
      {"before the list", -40, R"(<BranchAlways offset="3" size="2" branch="-40" target="-32" />)"},
      {"to the list's first byte", -8, R"(<BranchAlways offset="3" size="2" branch="-8" target="0" />)"},
      {"onto itself", -5, R"(<BranchAlways offset="3" size="2" branch="-5" target="3" />)"},
      {"into the middle of the push before it", -7, R"(<BranchAlways offset="3" size="2" branch="-7" target="1" />)"},
      {"to the next record", 0, R"(<BranchAlways offset="3" size="2" branch="0" target="8" />)"},
      {"to the end code", 1, R"(<BranchAlways offset="3" size="2" branch="1" target="9" />)"},
      {"past the list", 1000, R"(<BranchAlways offset="3" size="2" branch="1000" target="1008" />)"},
      {"as far back as the field goes", -32768, R"(<BranchAlways offset="3" size="2" branch="-32768" target="-32760" />)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty push takes three bytes, code and length, which fixes the jump at offset 3 and
    // gives the case with target 1 a record to point into.
    const SwfBytes list = SwfBytes().Append(ActionRecord(0x96, SwfBytes())).Append(ActionJump(c.branch)).U8(0x06).U8(0);
    const ListResult r = RunList(list);
    // Play at offset 8 is expected whatever the branch, because the writer only reports the
    // target.
    EXPECT_TRUE(SameText(r.xml, Lines({R"(<PushData offset="0" size="0" >)", "</PushData >", c.line,
                                       R"(<Play offset="8" />)"})));
  }
}

// The length field alone decides where the next record starts. The skipped and truncated marks
// tell a reader of the XML that the operands and the length did not agree.
TEST(ExtendedActions, LengthFieldsThatLie) {
  // A length field longer than the operands: the rest is skipped, never read as
  // actions. Shorter: the operands stop at it, what lies beyond reads as 0, and
  // the next record starts where the length field says.
  struct Case {
    const char* name;
    // Built with a stated length that may differ from the bytes supplied. Bytes beyond the stated
    // length belong to the next record.
    SwfBytes list;
    std::string lines;
  };
  // GoToFrame of one byte gets 9 with a missing high byte of 0, and the cut integer gets 01 01 and
  // two zeros, which is 257. The branch counts from its stated end: 3 + 4 + 2 = 9. The pushed
  // string stops after "ab", so the 0x06 behind it is read as Play at offset 6. An unknown value
  // type, 12, has no known width, so the rest of that push is skipped instead of being guessed at.
  // A pool that runs out of bytes writes just the strings it holds, while count keeps the stated
  // 3.
  const Case cases[] = {
      {"StoreRegister with two bytes to spare", ActionRecord(0x87, 3, SwfBytes().U8(1).U8(0x06).U8(0x06)),
       Lines({R"(<StoreRegister offset="0" size="3" register="1" skipped="2" />)"})},
      {"GoToFrame of one byte", ActionRecord(0x81, 1, SwfBytes().U8(0x09)),
       Lines({R"(<GoToFrame offset="0" size="1" frame="9" truncated="true" />)"})},
      {"GoToFrame of no byte", ActionRecord(0x81, 0, SwfBytes()),
       Lines({R"(<GoToFrame offset="0" size="0" frame="0" truncated="true" />)"})},
      {"a branch whose target counts from its length field", ActionRecord(0x9D, 4, SwfBytes().U16(2).U16(0x0606)),
       Lines({R"(<BranchIfTrue offset="0" size="4" branch="2" target="9" skipped="2" />)"})},
      {"a push whose string runs past the record", ActionRecord(0x96, 3, SwfBytes().U8(0).Chars("ab\x06")),
       Lines({R"(<PushData offset="0" size="3" >)", R"(<Value type="string" value="ab" truncated="true" />)",
              "</PushData >", R"(<Play offset="6" />)"})},
      {"a push whose integer runs past the record", ActionRecord(0x96, 3, SwfBytes().U8(7).U8(0x01).U8(0x01)),
       Lines({R"(<PushData offset="0" size="3" >)", R"(<Value type="integer" value="257" truncated="true" />)",
              "</PushData >"})},
      {"a push with bytes beyond its values", ActionRecord(0x96, 4, SwfBytes().U8(2).U8(3).Raw({0x0C, 0x06})),
       Lines({R"(<PushData offset="0" size="4" >)", R"(<Value type="null" />)", R"(<Value type="undefined" />)",
              R"(<Value type="unknown" code="12" />)", R"(<Skipped size="1" />)", "</PushData >"})},
      {"a constant pool counting more strings than it holds", ActionRecord(0x88, 4, SwfBytes().U16(3).Str("a")),
       Lines({R"(<ConstantPool offset="0" size="4" count="3" >)", R"(<Constant index="0" value="a" />)",
              "</ConstantPool >"})},
      {"a constant pool with bytes to spare", ActionRecord(0x88, 6, SwfBytes().U16(1).Str("a").U16(0x0606)),
       Lines({R"(<ConstantPool offset="0" size="6" count="1" >)", R"(<Constant index="0" value="a" />)",
              R"(<Skipped size="2" />)", "</ConstantPool >"})},
      {"a function whose header is cut by its length field",
       ActionRecord(0x9B, 3, SwfBytes().Str("fn").U8(0x06)),
       Lines({R"(<DefineFunction offset="0" size="3" name="fn" numParams="0" truncated="true" >)",
              R"(<Body codeSize="0" truncated="true" >)", "</Body >", "</DefineFunction >",
              R"(<Play offset="6" />)"})},
      {"a code without a table row, its length skipped", ActionRecord(0xC0, 2, SwfBytes().U8(0x06).U8(0x06)),
       Lines({R"(<Action offset="0" action="192" size="2" skipped="2" />)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since the end code is appended in place and the case itself is const.
    SwfBytes list = c.list;
    const ListResult r = RunList(list.U8(0));
    EXPECT_TRUE(SameText(r.xml, c.lines));
    // The size is read after the append, so it includes the zero code. Reaching it shows that the
    // reader came back into step after the bad length and ended normally.
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(list.size()));
  }
}

// Covers the other limit: here the length or block size may be larger than what is left, and the
// end of the list wins over it.
TEST(ExtendedActions, NothingIsReadPastTheEndOfTheList) {
  // The list's end is the tag's end or that of the record holding it: a list
  // without its zero code, a record, a string or a body that would run past it
  // ends there, and the next byte (a guard) is left unread.
  struct Case {
    const char* name;
    // These lists have no closing zero code, and the loop does not add one, so the end given to
    // the reader is what stops it.
    SwfBytes list;
    std::string lines;
  };
  // StoreRegister claims 9 bytes but two remain: one is the register and skipped counts the single
  // byte left, not the eight claimed. The length cut in two has its low byte 5, and the missing
  // high byte reads as 0, giving size 5. Blocks keep their stated codeSize, such as 40 or 300,
  // while the actions inside stop at the list's end, and the elements still open are closed from
  // the inside out.
  const Case cases[] = {
      {"a list without its zero code", SwfBytes().U8(0x06).U8(0x07),
       Lines({R"(<Play offset="0" />)", R"(<Stop offset="1" />)"})},
      {"a length field past the end", SwfBytes().U8(0x87).U16(9).U8(2).U8(0x06),
       Lines({R"(<StoreRegister offset="0" size="9" register="2" skipped="1" />)"})},
      {"a length field cut in two", SwfBytes().U8(0x06).U8(0x96).U8(0x05),
       Lines({R"(<Play offset="0" />)", R"(<PushData offset="1" size="5" truncated="true" >)", "</PushData >"})},
      {"a push string without its terminator", ActionRecord(0x96, 6, SwfBytes().U8(0).Chars("abc")),
       Lines({R"(<PushData offset="0" size="6" >)", R"(<Value type="string" value="abc" truncated="true" />)",
              "</PushData >"})},
      {"a function body past the end",
       SwfBytes().Append(ActionRecord(0x9B, SwfBytes().Str("f").U16(0).U16(40))).U8(0x06).U8(0x07),
       Lines({R"(<DefineFunction offset="0" size="6" name="f" numParams="0" >)", R"(<Body codeSize="40" >)",
              R"(<Play offset="9" />)", R"(<Stop offset="10" />)", "</Body >", "</DefineFunction >"})},
      {"a With block past the end", SwfBytes().Append(ActionRecord(0x94, SwfBytes().U16(300))).U8(0x4C),
       Lines({R"(<With offset="0" size="2" codeSize="300" >)", R"(<PushDuplicate offset="5" />)", "</With >"})},
      {"a try whose catch block lies past the end",
       SwfBytes().Append(ActionRecord(0x8F, SwfBytes().U8(1).U16(1).U16(8).U16(0).Str("e"))).U8(0x2A).U8(0x17),
       Lines({R"(<Try offset="0" size="9" catchBlock="true" trySize="1" catchSize="8" finallySize="0" catchName="e" >)",
              "<TryBlock >", R"(<Throw offset="12" />)", "</TryBlock >", "<CatchBlock >", R"(<Pop offset="13" />)",
              "</CatchBlock >", "</Try >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passed as it is, because an added zero code would end the lists and hide an overrun.
    const ListResult r = RunList(c.list);
    EXPECT_TRUE(SameText(r.xml, c.lines));
    // Equality checks both sides: the reader used up the list's bytes and left the guard byte
    // alone.
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(c.list.size()));
  }
}

// The limit bounds the depth of nested blocks, so a deeply nested file cannot drive the reader
// down without end. Skipping a block must still move past all of its bytes, or the records after
// it would be misread.
TEST(ExtendedActions, BlocksBeyondTheNestingLimitAreSkipped) {
  // 300 With records, each holding the next; from depth 256 on the block is
  // skipped whole and its element closed empty.
  SwfBytes block = SwfBytes().U8(0x06);
  // Each round puts a five-byte With record in front of the block, three bytes of code and length
  // and two of code size. After 300 rounds the block has 1 + 300 * 5 = 1501 bytes, with Play as
  // the innermost action.
  for (int i = 0; i < 300; ++i) block = ActionWith(block);
  const ListResult r = RunList(SwfBytes(block).U8(0x07).U8(0));
  std::size_t withs = 0;
  // The search text matches opening elements only, since a closing one has a slash before the
  // name.
  for (std::size_t at = 0; (at = r.xml.find("<With ", at)) != std::string::npos; ++at) ++withs;
  // 256 With elements are opened, at depths 0 to 255, and one more is written for the block that
  // is refused.
  EXPECT_EQ(withs, 257u);
  // The refused record is the 257th, so it starts at 256 * 5 = 1280. It holds the other 43 records
  // and Play, which is 43 * 5 + 1 = 216 bytes.
  EXPECT_NE(r.xml.find(R"(<With offset="1280" size="2" codeSize="216" tooDeep="true" />)"), std::string::npos);
  // Play lies in the skipped part, so its absence shows that the block was passed over and not
  // read as actions of an outer level.
  EXPECT_EQ(r.xml.find("<Play"), std::string::npos);
  // Stop follows the whole nest at offset 1501 and after the last closing element, so the skip
  // ended on the right byte and the open elements were closed before reading went on.
  const std::string end = Lines({"</With >", R"(<Stop offset="1501" />)"});
  EXPECT_EQ(r.xml.substr(r.xml.size() - end.size()), end);
}

TEST(ExtendedActions, ClassicModeKeepsTheClassicRecords) {
  // Without extended mode the list entry point reads the classic records, up to
  // the zero code whatever the end it is given.
  TestRun run(SwfBytes().Append(ActionStoreRegister(1)).U8(0x3E).U8(0).U8(0xEE));
  // The end given here, 2, lies inside the first record, which is four bytes long. If classic mode
  // obeyed it, the second action would be missing.
  WriteActions(run.cx, 2);
  // Classic mode has no names for these codes, so 0x87 appears as 135 and 0x3E as 62, without the
  // offset attribute that extended mode adds.
  EXPECT_EQ(run.Xml(), Lines({R"(<Action action="135" size="1" />)", R"(<Action action="62" />)"}));
  // Four bytes for the first record, one for 0x3E and one for the zero code; the guard byte stays
  // unread.
  EXPECT_EQ(run.cx.in.filePos, 6);
}

// Checks the two other places that hold action lists. In both, fields come before the list, so an
// offset counted from the tag body would not be 0 for the first action.
TEST(ExtendedActions, DoInitActionAndButtonConditions) {
  // DoInitAction exists only in extended mode; a button's condition lists each
  // count their offsets from their own first byte.
  SwfBytes button;
  button.U16(7).U8(0).U16(3).U8(0);  // identifier, track-as-menu, action offset, no records
  // The leading 11 is the distance to the next condition: size field 2, condition flags 2, push 5,
  // Stop 1 and end code 1. Changing the actions means changing this number. The flag 0x0008 is
  // written as condOverDownToOverUp.
  button.U16(11).U16(0x0008).Append(ActionPush(PushValues().Boolean(1))).U8(0x07).U8(0);
  // A size of 0 marks the last condition, whose list ends at its zero code. The flag 0x0001 is
  // written as condIdleToOverUp.
  button.U16(0).U16(0x0001).U8(0x06).U8(0);
  const SwfBytes tags = SwfBytes()
                            .Tag(59, SwfBytes().U16(12).U8(0x06).U8(0))
                            .Tag(34, button);
  // The first tag takes 2 + 4 bytes, which puts the button at position 6, and the button's 23
  // bytes are 6 of header fields, 11 for the first condition and 6 for the second. Play in the
  // second condition is at offset 0 again, after Stop at offset 5 in the first.
  EXPECT_TRUE(SameText(ConvertExtended(tags), Lines({
                                                  R"(<DoInitAction pos="0" size="4")",
                                                  R"(    spriteId="12" >)",
                                                  R"(<Play offset="0" />)",
                                                  "</DoInitAction >",
                                                  R"(<DefineButton2 pos="6" size="23")",
                                                  R"(    buttonId="7")",
                                                  R"(    actionOffset="3" >)",
                                                  "<ButtonCondAction",
                                                  R"(    condActionSize="11")",
                                                  R"(    condOverDownToOverUp="true")",
                                                  R"(    condKeyPress="0" >)",
                                                  R"(<PushData offset="0" size="2" >)",
                                                  R"(<Value type="boolean" value="true" />)",
                                                  "</PushData >",
                                                  R"(<Stop offset="5" />)",
                                                  "</ButtonCondAction >",
                                                  "<ButtonCondAction",
                                                  R"(    condActionSize="0")",
                                                  R"(    condIdleToOverUp="true")",
                                                  R"(    condKeyPress="0" >)",
                                                  R"(<Play offset="0" />)",
                                                  "</ButtonCondAction >",
                                                  "</DefineButton2 >",
                                              })));
  // The same DoInitAction body converted without extended mode gives no output at all, so classic
  // conversions do not change.
  EXPECT_EQ(ConvertTag(59, SwfBytes().U16(12).U8(0x06).U8(0)), "");
}

}  // namespace
}  // namespace corvanta::test
