#include "abc/abc_code.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

using enum AbcOperands;

struct OpcodeRow {
  std::uint8_t code;
  AbcOpcode op;
};

// Every opcode a version of the format defines: name, operands, values taken and
// left on the operand stack, values taken per counted argument, change of the
// scope-stack depth, flow.
constexpr OpcodeRow kOpcodeRows[] = {
    {0x01, {"bkpt", kNone}},
    {0x02, {"nop", kNone}},
    {0x03, {"throw", kNone, 1, 0, 0, 0, kAbcEndsFlow}},
    {0x04, {"getsuper", kMultiname, 1, 1}},
    {0x05, {"setsuper", kMultiname, 2, 0}},
    {0x06, {"dxns", kString}},
    {0x07, {"dxnslate", kNone, 1, 0}},
    {0x08, {"kill", kRegister}},
    {0x09, {"label", kNone}},
    {0x0C, {"ifnlt", kBranch, 2, 0}},
    {0x0D, {"ifnle", kBranch, 2, 0}},
    {0x0E, {"ifngt", kBranch, 2, 0}},
    {0x0F, {"ifnge", kBranch, 2, 0}},
    {0x10, {"jump", kBranch, 0, 0, 0, 0, kAbcEndsFlow}},
    {0x11, {"iftrue", kBranch, 1, 0}},
    {0x12, {"iffalse", kBranch, 1, 0}},
    {0x13, {"ifeq", kBranch, 2, 0}},
    {0x14, {"ifne", kBranch, 2, 0}},
    {0x15, {"iflt", kBranch, 2, 0}},
    {0x16, {"ifle", kBranch, 2, 0}},
    {0x17, {"ifgt", kBranch, 2, 0}},
    {0x18, {"ifge", kBranch, 2, 0}},
    {0x19, {"ifstricteq", kBranch, 2, 0}},
    {0x1A, {"ifstrictne", kBranch, 2, 0}},
    {0x1B, {"lookupswitch", kLookupSwitch, 1, 0, 0, 0, kAbcEndsFlow}},
    {0x1C, {"pushwith", kNone, 1, 0, 0, 1}},
    {0x1D, {"popscope", kNone, 0, 0, 0, -1}},
    {0x1E, {"nextname", kNone, 2, 1}},
    {0x1F, {"hasnext", kNone, 2, 1}},
    {0x20, {"pushnull", kNone, 0, 1}},
    {0x21, {"pushundefined", kNone, 0, 1}},
    {0x23, {"nextvalue", kNone, 2, 1}},
    {0x24, {"pushbyte", kByte, 0, 1}},
    {0x25, {"pushshort", kShort, 0, 1}},
    {0x26, {"pushtrue", kNone, 0, 1}},
    {0x27, {"pushfalse", kNone, 0, 1}},
    {0x28, {"pushnan", kNone, 0, 1}},
    {0x29, {"pop", kNone, 1, 0}},
    {0x2A, {"dup", kNone, 1, 2}},
    {0x2B, {"swap", kNone, 2, 2}},
    {0x2C, {"pushstring", kString, 0, 1}},
    {0x2D, {"pushint", kInt, 0, 1}},
    {0x2E, {"pushuint", kUint, 0, 1}},
    {0x2F, {"pushdouble", kDouble, 0, 1}},
    {0x30, {"pushscope", kNone, 1, 0, 0, 1}},
    {0x31, {"pushnamespace", kNamespace, 0, 1}},
    {0x32, {"hasnext2", kTwoRegisters, 0, 1}},
    {0x35, {"li8", kNone, 1, 1}},
    {0x36, {"li16", kNone, 1, 1}},
    {0x37, {"li32", kNone, 1, 1}},
    {0x38, {"lf32", kNone, 1, 1}},
    {0x39, {"lf64", kNone, 1, 1}},
    {0x3A, {"si8", kNone, 2, 0}},
    {0x3B, {"si16", kNone, 2, 0}},
    {0x3C, {"si32", kNone, 2, 0}},
    {0x3D, {"sf32", kNone, 2, 0}},
    {0x3E, {"sf64", kNone, 2, 0}},
    {0x40, {"newfunction", kMethod, 0, 1}},
    {0x41, {"call", kArgs, 2, 1, 1}},
    {0x42, {"construct", kArgs, 1, 1, 1}},
    {0x43, {"callmethod", kDispArgs, 1, 1, 1}},
    {0x44, {"callstatic", kMethodArgs, 1, 1, 1}},
    {0x45, {"callsuper", kMultinameArgs, 1, 1, 1}},
    {0x46, {"callproperty", kMultinameArgs, 1, 1, 1}},
    {0x47, {"returnvoid", kNone, 0, 0, 0, 0, kAbcEndsFlow}},
    {0x48, {"returnvalue", kNone, 1, 0, 0, 0, kAbcEndsFlow}},
    {0x49, {"constructsuper", kArgs, 1, 0, 1}},
    {0x4A, {"constructprop", kMultinameArgs, 1, 1, 1}},
    {0x4C, {"callproplex", kMultinameArgs, 1, 1, 1}},
    {0x4E, {"callsupervoid", kMultinameArgs, 1, 0, 1}},
    {0x4F, {"callpropvoid", kMultinameArgs, 1, 0, 1}},
    {0x50, {"sxi1", kNone, 1, 1}},
    {0x51, {"sxi8", kNone, 1, 1}},
    {0x52, {"sxi16", kNone, 1, 1}},
    {0x53, {"applytype", kArgs, 1, 1, 1}},
    {0x55, {"newobject", kArgs, 0, 1, 2}},
    {0x56, {"newarray", kArgs, 0, 1, 1}},
    {0x57, {"newactivation", kNone, 0, 1}},
    {0x58, {"newclass", kClass, 1, 1}},
    {0x59, {"getdescendants", kMultiname, 1, 1}},
    {0x5A, {"newcatch", kException, 0, 1}},
    {0x5D, {"findpropstrict", kMultiname, 0, 1}},
    {0x5E, {"findproperty", kMultiname, 0, 1}},
    {0x5F, {"finddef", kMultiname, 0, 1}},
    {0x60, {"getlex", kMultiname, 0, 1}},
    {0x61, {"setproperty", kMultiname, 2, 0}},
    {0x62, {"getlocal", kRegister, 0, 1}},
    {0x63, {"setlocal", kRegister, 1, 0}},
    {0x64, {"getglobalscope", kNone, 0, 1}},
    {0x65, {"getscopeobject", kScopeByte, 0, 1}},
    {0x66, {"getproperty", kMultiname, 1, 1}},
    {0x67, {"getouterscope", kScopeIndex, 0, 1}},
    {0x68, {"initproperty", kMultiname, 2, 0}},
    {0x6A, {"deleteproperty", kMultiname, 1, 1}},
    {0x6C, {"getslot", kSlot, 1, 1}},
    {0x6D, {"setslot", kSlot, 2, 0}},
    {0x6E, {"getglobalslot", kSlot, 0, 1}},
    {0x6F, {"setglobalslot", kSlot, 1, 0}},
    {0x70, {"convert_s", kNone, 1, 1}},
    {0x71, {"esc_xelem", kNone, 1, 1}},
    {0x72, {"esc_xattr", kNone, 1, 1}},
    {0x73, {"convert_i", kNone, 1, 1}},
    {0x74, {"convert_u", kNone, 1, 1}},
    {0x75, {"convert_d", kNone, 1, 1}},
    {0x76, {"convert_b", kNone, 1, 1}},
    {0x77, {"convert_o", kNone, 1, 1}},
    {0x78, {"checkfilter", kNone, 1, 1}},
    {0x80, {"coerce", kMultiname, 1, 1}},
    {0x81, {"coerce_b", kNone, 1, 1}},
    {0x82, {"coerce_a", kNone, 1, 1}},
    {0x83, {"coerce_i", kNone, 1, 1}},
    {0x84, {"coerce_d", kNone, 1, 1}},
    {0x85, {"coerce_s", kNone, 1, 1}},
    {0x86, {"astype", kMultiname, 1, 1}},
    {0x87, {"astypelate", kNone, 2, 1}},
    {0x88, {"coerce_u", kNone, 1, 1}},
    {0x89, {"coerce_o", kNone, 1, 1}},
    {0x90, {"negate", kNone, 1, 1}},
    {0x91, {"increment", kNone, 1, 1}},
    {0x92, {"inclocal", kRegister}},
    {0x93, {"decrement", kNone, 1, 1}},
    {0x94, {"declocal", kRegister}},
    {0x95, {"typeof", kNone, 1, 1}},
    {0x96, {"not", kNone, 1, 1}},
    {0x97, {"bitnot", kNone, 1, 1}},
    {0xA0, {"add", kNone, 2, 1}},
    {0xA1, {"subtract", kNone, 2, 1}},
    {0xA2, {"multiply", kNone, 2, 1}},
    {0xA3, {"divide", kNone, 2, 1}},
    {0xA4, {"modulo", kNone, 2, 1}},
    {0xA5, {"lshift", kNone, 2, 1}},
    {0xA6, {"rshift", kNone, 2, 1}},
    {0xA7, {"urshift", kNone, 2, 1}},
    {0xA8, {"bitand", kNone, 2, 1}},
    {0xA9, {"bitor", kNone, 2, 1}},
    {0xAA, {"bitxor", kNone, 2, 1}},
    {0xAB, {"equals", kNone, 2, 1}},
    {0xAC, {"strictequals", kNone, 2, 1}},
    {0xAD, {"lessthan", kNone, 2, 1}},
    {0xAE, {"lessequals", kNone, 2, 1}},
    {0xAF, {"greaterthan", kNone, 2, 1}},
    {0xB0, {"greaterequals", kNone, 2, 1}},
    {0xB1, {"instanceof", kNone, 2, 1}},
    {0xB2, {"istype", kMultiname, 1, 1}},
    {0xB3, {"istypelate", kNone, 2, 1}},
    {0xB4, {"in", kNone, 2, 1}},
    {0xC0, {"increment_i", kNone, 1, 1}},
    {0xC1, {"decrement_i", kNone, 1, 1}},
    {0xC2, {"inclocal_i", kRegister}},
    {0xC3, {"declocal_i", kRegister}},
    {0xC4, {"negate_i", kNone, 1, 1}},
    {0xC5, {"add_i", kNone, 2, 1}},
    {0xC6, {"subtract_i", kNone, 2, 1}},
    {0xC7, {"multiply_i", kNone, 2, 1}},
    {0xD0, {"getlocal0", kNone, 0, 1}},
    {0xD1, {"getlocal1", kNone, 0, 1}},
    {0xD2, {"getlocal2", kNone, 0, 1}},
    {0xD3, {"getlocal3", kNone, 0, 1}},
    {0xD4, {"setlocal0", kNone, 1, 0}},
    {0xD5, {"setlocal1", kNone, 1, 0}},
    {0xD6, {"setlocal2", kNone, 1, 0}},
    {0xD7, {"setlocal3", kNone, 1, 0}},
    {0xEF, {"debug", kDebug}},
    {0xF0, {"debugline", kLine}},
    {0xF1, {"debugfile", kString}},
    {0xF2, {"bkptline", kLine}},
    {0xF3, {"timestamp", kNone}},
};

constexpr std::array<AbcOpcode, 256> MakeOpcodeTable() {
  std::array<AbcOpcode, 256> table{};
  for (const OpcodeRow& row : kOpcodeRows) table[row.code] = row.op;
  return table;
}

constexpr std::array<AbcOpcode, 256> kOpcodes = MakeOpcodeTable();

// Each defined opcode's attribute (" opcode=\"name\"").
using OpcodeAttribute = FixedText<40>;

constexpr std::array<OpcodeAttribute, 256> MakeOpcodeAttributes() {
  std::array<OpcodeAttribute, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = MakeFixedText<40>({" opcode=\"", kOpcodes[code].name, "\""});
  }
  return table;
}

constexpr std::array<OpcodeAttribute, 256> kOpcodeAttributes = MakeOpcodeAttributes();

// Depth errors of an instruction.
constexpr std::uint8_t kStackError = 1;  // the operand stack would go below zero or past max stack
constexpr std::uint8_t kScopeError = 2;  // the scope stack would go below its initial depth or past its maximum

// Reads the code bytes of a body; a read past the end gives 0 and sets `past`.
// Unchecked, for a caller that knows the bytes are there.
template <bool kChecked = true>
struct CodeCursor {
  std::span<const std::uint8_t> code;
  std::size_t pos = 0;
  bool past = false;

  std::uint8_t U8() {
    if constexpr (kChecked) {
      if (pos >= code.size()) {
        past = true;
        return 0;
      }
    }
    return code[pos++];
  }
  std::uint32_t U30() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t byte = U8();
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    return value;
  }
  std::int32_t S24() {
    const std::uint32_t b0 = U8();
    const std::uint32_t b1 = U8();
    const std::uint32_t b2 = U8();
    std::uint32_t value = b0 | b1 << 8 | b2 << 16;
    if ((value & 0x800000u) != 0) value |= 0xFF000000u;
    return static_cast<std::int32_t>(value);
  }
};

// One instruction's operands as read.
struct Decoded {
  std::uint8_t code = 0;
  const AbcOpcode* op = nullptr;
  std::uint32_t first = 0;   // index, value, register, count: the first operand
  std::uint32_t second = 0;  // the second operand (argument count, index register)
  std::uint8_t byte1 = 0;    // debug: type; getscopeobject and pushbyte: the byte
  std::uint8_t byte2 = 0;    // debug: register
  std::int32_t branch = 0;   // branch offset; lookupswitch: default offset
  std::uint32_t caseCount = 0;  // lookupswitch: cases beside the default, less one
  std::size_t casesAt = 0;      // lookupswitch: where the case offsets begin
  std::size_t end = 0;          // offset of the next instruction
  bool known = false;           // the opcode is defined
  bool complete = false;        // its operands lie inside the code
};

// The longest instruction other than lookupswitch: debug, with a byte, a u30, a
// byte and a u30.
constexpr std::size_t kLongestFixedInstruction = 13;

template <bool kChecked>
Decoded DecodeWith(std::span<const std::uint8_t> code, std::size_t offset) {
  Decoded d;
  CodeCursor<kChecked> c{code, offset};
  d.code = c.U8();
  d.op = &kOpcodes[d.code];
  d.known = !d.op->name.empty();
  if (!d.known) {
    d.end = c.pos;
    return d;
  }
  switch (d.op->operands) {
    case kNone: break;
    case kByte:
    case kScopeByte: d.byte1 = c.U8(); break;
    case kShort:
    case kInt:
    case kUint:
    case kDouble:
    case kString:
    case kNamespace:
    case kMultiname:
    case kMethod:
    case kClass:
    case kException:
    case kArgs:
    case kRegister:
    case kSlot:
    case kScopeIndex:
    case kLine: d.first = c.U30(); break;
    case kMultinameArgs:
    case kMethodArgs:
    case kDispArgs:
    case kTwoRegisters:
      d.first = c.U30();
      d.second = c.U30();
      break;
    case kBranch: d.branch = c.S24(); break;
    case kLookupSwitch: {
      d.branch = c.S24();
      d.caseCount = c.U30();
      d.casesAt = c.pos;
      // The case offsets are not read here: only whether the code holds them.
      const std::uint64_t casesEnd = static_cast<std::uint64_t>(c.pos) + (std::uint64_t{d.caseCount} + 1) * 3;
      if (casesEnd > code.size()) {
        c.past = true;
      } else {
        c.pos = static_cast<std::size_t>(casesEnd);
      }
      break;
    }
    case kDebug:
      d.byte1 = c.U8();
      d.first = c.U30();
      d.byte2 = c.U8();
      d.second = c.U30();
      break;
  }
  d.complete = !c.past;
  d.end = c.pos;
  return d;
}

// Bounds are checked only near the end of the code.
Decoded Decode(std::span<const std::uint8_t> code, std::size_t offset) {
  return code.size() - offset >= kLongestFixedInstruction ? DecodeWith<false>(code, offset)
                                                          : DecodeWith<true>(code, offset);
}

std::int32_t CaseOffset(std::span<const std::uint8_t> code, const Decoded& d, std::uint32_t k) {
  CodeCursor<> c{code, d.casesAt + static_cast<std::size_t>(k) * 3};
  return c.S24();
}

// The instruction that starts at `offset`, or -1.
std::int64_t FindInstruction(const std::vector<std::uint32_t>& starts, std::int64_t offset) {
  if (offset < 0 || offset >= static_cast<std::int64_t>(starts.size())) return -1;
  return static_cast<std::int64_t>(starts[static_cast<std::size_t>(offset)]) - 1;
}

// The part of an instruction in the flow.
// 0: the next instruction follows.
constexpr std::uint8_t kBranches = 1;  // a conditional branch: its target and the next
constexpr std::uint8_t kJumps = 2;     // jump: its target only
constexpr std::uint8_t kSwitches = 3;  // lookupswitch: its targets only
constexpr std::uint8_t kEnds = 4;      // the flow ends (return, throw)
constexpr std::uint8_t kStops = 5;     // undefined or cut off: nothing after it is decoded

// Operand-stack values the instruction takes: its own, its arguments' and the
// runtime parts of its multiname.
std::int64_t ValuesTaken(const AbcPools& pools, const Decoded& d) {
  std::int64_t taken = d.op->pops;
  switch (d.op->operands) {
    case kMultiname:
      taken += MultinameRuntimeParts(pools, d.first);
      break;
    case kMultinameArgs:
      taken += MultinameRuntimeParts(pools, d.first) + std::int64_t{d.op->argValues} * d.second;
      break;
    case kMethodArgs:
    case kDispArgs:
      taken += std::int64_t{d.op->argValues} * d.second;
      break;
    case kArgs:
      taken += std::int64_t{d.op->argValues} * d.first;
      break;
    default:
      break;
  }
  return taken;
}

// Depths are kept in 31 bits: no real body comes near, and -1 stays "unreached".
constexpr std::int64_t kMaxDepth = INT32_MAX;

struct FlowWalk {
  const AbcBodyShape& body;
  std::span<const std::uint8_t> code;
  AbcCodeScratch& s;

  void Push(std::int64_t index, std::int64_t stack, std::int64_t scope) {
    if (index < 0 || s.instructions[static_cast<std::size_t>(index)].stack >= 0) return;
    s.work.push_back(static_cast<std::uint32_t>(index));
    s.workDepths.push_back(static_cast<std::int32_t>(std::min(stack, kMaxDepth)));
    s.workDepths.push_back(static_cast<std::int32_t>(std::min(scope, kMaxDepth)));
  }

  // Follows every path from the entries pushed so far; an instruction takes the
  // depths of the first path that reaches it.
  void Run() {
    std::vector<AbcInstruction>& list = s.instructions;
    while (!s.work.empty()) {
      std::size_t i = s.work.back();
      s.work.pop_back();
      std::int64_t scope = s.workDepths.back();
      s.workDepths.pop_back();
      std::int64_t stack = s.workDepths.back();
      s.workDepths.pop_back();
      while (i < list.size() && list[i].stack < 0) {
        AbcInstruction& inst = list[i];
        inst.stack = static_cast<std::int32_t>(std::min(stack, kMaxDepth));
        inst.scope = static_cast<std::int32_t>(std::min(scope, kMaxDepth));
        if (inst.kind == kStops) break;
        const std::int64_t taken = inst.taken;
        const std::int64_t stackAfter = stack - taken + inst.pushes;
        const std::int64_t scopeAfter = scope + inst.scopeChange;
        // A depth outside its bounds is never taken on: the path ends here.
        if (stack - taken < 0 || stackAfter > body.maxStack) inst.marks |= kStackError;
        if (scopeAfter < body.initScopeDepth || scopeAfter > body.maxScopeDepth) inst.marks |= kScopeError;
        if (inst.marks != 0) break;
        if (inst.kind == kBranches || inst.kind == kJumps) {
          Push(FindInstruction(s.starts, inst.branch), stackAfter, scopeAfter);
        } else if (inst.kind == kSwitches) {
          const Decoded d = Decode(code, inst.offset);
          Push(FindInstruction(s.starts, std::int64_t{inst.offset} + d.branch), stackAfter, scopeAfter);
          for (std::uint32_t k = 0; k <= d.caseCount; ++k) {
            Push(FindInstruction(s.starts, std::int64_t{inst.offset} + CaseOffset(code, d, k)), stackAfter, scopeAfter);
          }
        }
        if (inst.kind == kJumps || inst.kind == kSwitches || inst.kind == kEnds) break;
        ++i;
        stack = stackAfter;
        scope = scopeAfter;
      }
    }
  }
};

void PutTarget(XmlOut& xml, std::string_view attr, std::int64_t target, const std::vector<std::uint32_t>& starts,
               bool& invalid) {
  PutS64Field(xml, attr, target, "\"");
  if (FindInstruction(starts, target) < 0) invalid = true;
}

// The operands that name pool entries by their text, and lookupswitch's; the
// others are written by NumberOperandsAt.
void PutOperands(RunContext& cx, const AbcPools& pools, const std::vector<std::uint32_t>& starts,
                 const AbcInstruction& inst, const Decoded& d, bool& invalid) {
  XmlOut& xml = cx.xml;
  switch (d.op->operands) {
    case kDouble:
      if (d.first < pools.doubles.size()) {
        PutDoubleField(xml, " value=\"", pools.doubles[d.first], "\"");
      } else {
        invalid = true;
      }
      PutUnsignedField(xml, " valueIndex=\"", d.first, "\"");
      break;
    case kString: PutStringRef(cx, pools, "string", d.first, invalid); break;
    case kNamespace: PutNamespaceRef(cx, pools, "namespace", d.first, invalid); break;
    case kMultiname:
      PutMultinameRef(cx, pools, "multiname", d.first, invalid);
      PutMultinameForm(cx, pools, d.first);
      break;
    case kMultinameArgs:
      PutMultinameRef(cx, pools, "multiname", d.first, invalid);
      PutMultinameForm(cx, pools, d.first);
      PutUnsignedField(xml, " argCount=\"", d.second, "\"");
      break;
    case kLookupSwitch:
      PutTarget(xml, " default=\"", std::int64_t{inst.offset} + d.branch, starts, invalid);
      PutUnsignedField(xml, " caseCount=\"", d.caseCount, "\"");
      break;
    case kDebug:
      PutU8Field(xml, " debugType=\"", d.byte1, "\"");
      PutStringRef(cx, pools, "name", d.first, invalid);
      PutU8Field(xml, " register=\"", d.byte2, "\"");
      PutUnsignedField(xml, " extra=\"", d.second, "\"");
      break;
    default: break;
  }
}

// " <attr>=\"<index>\"" of an index into a list of `size` at a cursor.
Cursor ListIndexAt(Cursor p, std::string_view attr, std::uint32_t index, std::uint32_t size, bool& invalid) {
  if (index >= size) invalid = true;
  return TextAt(UnsignedAt(TextAt(p, attr), index), "\"");
}

Cursor UnsignedAttributeAt(Cursor p, std::string_view attr, std::uint32_t value) {
  return TextAt(UnsignedAt(TextAt(p, attr), value), "\"");
}

Cursor TargetAt(Cursor p, std::string_view attr, std::int64_t target, const std::vector<std::uint32_t>& starts,
               bool& invalid) {
  if (FindInstruction(starts, target) < 0) invalid = true;
  return TextAt(S64At(TextAt(p, attr), target), "\"");
}

// A multiname operand whose text and form are kept, as PutOperands writes it, at
// a cursor; none, having written nothing, where they are not kept.
std::optional<Cursor> KeptMultinameAt(Cursor p, const AbcPools& pools, const Decoded& d) {
  std::string_view text;
  std::string_view kind;  // index 0 (any name) has no form
  std::string_view rest;
  if (!KeptMultinameText(pools, d.first, text)) return std::nullopt;
  if (d.first != 0 && !KeptMultinameForm(pools, d.first, kind, rest)) return std::nullopt;
  p = TextRefAt(p, "multiname", text, d.first);
  if (!kind.empty()) p = TextAt(p, kind);
  if (!rest.empty()) p = TextAt(p, rest);
  return d.op->operands == kMultinameArgs ? UnsignedAttributeAt(p, " argCount=\"", d.second) : p;
}

// The operands that are numbers only, and multinames whose text is kept, as
// PutOperands writes them, at a cursor (room for kNumberOperandsRoom characters);
// none, having written nothing, for the other operands that name a pool entry
// by its text (and lookupswitch).
constexpr std::size_t kNumberOperandsRoom = 120 + kNameCacheLongest + kFormCacheLongest;
std::optional<Cursor> NumberOperandsAt(Cursor p, const AbcPools& pools, const AbcBodyShape& body, std::size_t exceptionCount,
                       const std::vector<std::uint32_t>& starts, const AbcInstruction& inst, const Decoded& d,
                       bool& invalid) {
  switch (d.op->operands) {
    case kNone: return p;
    case kByte:
      return TextAt(S32At(TextAt(p, " value=\""), static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(d.byte1)))),
                  "\"");
    case kShort: return TextAt(S16At(TextAt(p, " value=\""), static_cast<std::uint16_t>(d.first)), "\"");
    case kInt:
      if (d.first < pools.ints.size()) {
        p = TextAt(S32At(TextAt(p, " value=\""), static_cast<std::uint32_t>(pools.ints[d.first])), "\"");
      } else {
        invalid = true;
      }
      return UnsignedAttributeAt(p, " valueIndex=\"", d.first);
    case kUint:
      if (d.first < pools.uints.size()) {
        p = UnsignedAttributeAt(p, " value=\"", pools.uints[d.first]);
      } else {
        invalid = true;
      }
      return UnsignedAttributeAt(p, " valueIndex=\"", d.first);
    case kMethod: return ListIndexAt(p, " method=\"", d.first, pools.methodCount, invalid);
    case kMethodArgs:
      p = ListIndexAt(p, " method=\"", d.first, pools.methodCount, invalid);
      return UnsignedAttributeAt(p, " argCount=\"", d.second);
    case kDispArgs: return UnsignedAttributeAt(UnsignedAttributeAt(p, " dispId=\"", d.first), " argCount=\"", d.second);
    case kClass: return ListIndexAt(p, " class=\"", d.first, pools.classCount, invalid);
    case kException:
      return ListIndexAt(p, " exception=\"", d.first,
                         static_cast<std::uint32_t>(std::min<std::size_t>(exceptionCount, UINT32_MAX)), invalid);
    case kArgs: return UnsignedAttributeAt(p, " argCount=\"", d.first);
    case kRegister: return ListIndexAt(p, " register=\"", d.first, body.localCount, invalid);
    case kTwoRegisters:
      p = ListIndexAt(p, " objectRegister=\"", d.first, body.localCount, invalid);
      return ListIndexAt(p, " indexRegister=\"", d.second, body.localCount, invalid);
    case kSlot: return UnsignedAttributeAt(p, " slot=\"", d.first);
    case kScopeByte: return UnsignedAttributeAt(p, " index=\"", d.byte1);
    case kScopeIndex: return UnsignedAttributeAt(p, " index=\"", d.first);
    case kBranch: return TargetAt(p, " target=\"", inst.branch, starts, invalid);
    case kLine: return UnsignedAttributeAt(p, " line=\"", d.first);
    case kMultiname:
    case kMultinameArgs: return KeptMultinameAt(p, pools, d);
    default: return std::nullopt;
  }
}

// An instruction's operands as the first pass kept them; lookupswitch, debug and
// the instruction that ends the decoding are read again.
Decoded Recall(std::span<const std::uint8_t> code, const AbcInstruction& inst) {
  const std::uint8_t opcode = code[inst.offset];
  const AbcOpcode& op = kOpcodes[opcode];
  if (inst.kind == kStops || op.operands == kLookupSwitch || op.operands == kDebug) return Decode(code, inst.offset);
  Decoded d;
  d.code = opcode;
  d.op = &op;
  d.first = inst.first;
  d.second = inst.second;
  d.byte1 = static_cast<std::uint8_t>(inst.first);
  d.known = true;
  d.complete = true;
  return d;
}

// A stack depth: nearly always one digit.
[[gnu::always_inline]] inline Cursor DepthAt(Cursor p, std::uint32_t depth) {
  if (depth < 10) {
    char* digit = Claim(p, 1);
    *digit = static_cast<char>('0' + depth);
    return MovedTo(p, digit + 1);
  }
  return UnsignedAt(p, depth);
}

void WriteInstruction(RunContext& cx, const AbcPools& pools, const AbcBodyShape& body,
                      std::span<const std::uint8_t> code, std::size_t exceptionCount,
                      const std::vector<std::uint32_t>& starts, const AbcInstruction& inst) {
  XmlOut& xml = cx.xml;
  const Decoded d = Recall(code, inst);
  // The head in one reservation: offset, depths and the name, and the operands
  // and the end where they are numbers only.
  // The head, then the longer of the two ends: the undecoded rest's count, or
  // number operands and every mark.
  constexpr std::size_t kOpRoom =
      RecordRoom({"<Op offset=\"", "\"", " stack=\"", "\" scope=\"", "\""}, 3 * kUnsignedRoom) +
      sizeof(OpcodeAttribute::text) +
      std::max(RecordRoom({" opcode=\"", "\"", " undecodedBytes=\"", "\" />\r\n"}, kU8Room + kUnsignedRoom),
               kNumberOperandsRoom +
                   RecordRoom({" stackError=\"true\"", " scopeError=\"true\"", " invalid=\"true\"", " />\r\n"}));
  Cursor p = TextAt(UnsignedAt(TextAt(BeginRecord(xml, kOpRoom), "<Op offset=\""), inst.offset), "\"");
  if (inst.stack >= 0) {
    p = TextAt(DepthAt(TextAt(p, " stack=\""), static_cast<std::uint32_t>(inst.stack)), "\" scope=\"");
    p = TextAt(DepthAt(p, static_cast<std::uint32_t>(inst.scope)), "\"");
  }
  if (!d.known || !d.complete) {
    // An opcode no version defines, or operands cut off by the end of the code:
    // the rest of the code is counted, not decoded.
    p = d.known ? FixedTextAt(p, kOpcodeAttributes[d.code]) : TextAt(UnsignedAt(TextAt(p, " opcode=\""), d.code), "\"");
    p = TextAt(p, " undecodedBytes=\"");
    p = UnsignedAt(p, static_cast<std::uint32_t>(code.size() - inst.offset - 1));
    EndRecord(xml, TextAt(p, "\" />\r\n"));
    return;
  }
  const OpcodeAttribute& opcode = kOpcodeAttributes[d.code];
  p = FixedTextAt(p, opcode);
  bool invalid = false;
  if (std::optional<Cursor> operands = NumberOperandsAt(p, pools, body, exceptionCount, starts, inst, d, invalid)) {
    Cursor q = *operands;
    // The whole line in the head's reservation.
    if ((inst.marks & kStackError) != 0) q = TextAt(q, " stackError=\"true\"");
    if ((inst.marks & kScopeError) != 0) q = TextAt(q, " scopeError=\"true\"");
    if (invalid) q = TextAt(q, " invalid=\"true\"");
    EndRecord(xml, TextAt(q, " />\r\n"));
    return;
  }
  EndRecord(xml, p);
  PutOperands(cx, pools, starts, inst, d, invalid);
  if ((inst.marks & kStackError) != 0) Put(xml, " stackError=\"true\"");
  if ((inst.marks & kScopeError) != 0) Put(xml, " scopeError=\"true\"");
  if (d.op->operands != kLookupSwitch) {
    PutInvalidMark(xml, invalid);
    PutLine(xml, " />");
    return;
  }
  // The case targets: each invalid one is marked on its own line.
  PutInvalidMark(xml, invalid);
  PutLine(xml, " >");
  for (std::uint32_t k = 0; k <= d.caseCount; ++k) {
    bool caseInvalid = false;
    PutTarget(xml, "<SwitchCase target=\"", std::int64_t{inst.offset} + CaseOffset(code, d, k), starts, caseInvalid);
    PutInvalidMark(xml, caseInvalid);
    PutLine(xml, " />");
  }
  PutLine(xml, "</Op >");
}

}  // namespace

const AbcOpcode& FindAbcOpcode(std::uint8_t code) { return kOpcodes[code]; }

void WriteAbcCode(RunContext& cx, const AbcPools& pools, const AbcBodyShape& body,
                  std::span<const std::uint8_t> code, std::span<const AbcException> exceptions,
                  AbcCodeScratch& scratch) {
  // Where each instruction starts; an undefined opcode or one cut off by the end
  // of the code is the last.
  std::vector<AbcInstruction>& list = scratch.instructions;
  std::vector<std::uint32_t>& starts = scratch.starts;
  list.clear();
  starts.assign(code.size(), 0);
  std::size_t offset = 0;
  while (offset < code.size()) {
    AbcInstruction inst;
    inst.offset = static_cast<std::uint32_t>(offset);
    starts[offset] = static_cast<std::uint32_t>(list.size() + 1);
    const Decoded d = Decode(code, offset);
    if (!d.known || !d.complete) {
      inst.kind = kStops;
      list.push_back(inst);
      break;
    }
    inst.first = d.op->operands == kByte || d.op->operands == kScopeByte ? d.byte1 : d.first;
    inst.second = d.second;
    inst.taken = ValuesTaken(pools, d);
    inst.pushes = d.op->pushes;
    inst.scopeChange = d.op->scope;
    if (d.op->operands == kBranch) {
      inst.kind = (d.op->flags & kAbcEndsFlow) != 0 ? kJumps : kBranches;
      inst.branch = static_cast<std::int64_t>(d.end) + d.branch;
    } else if (d.op->operands == kLookupSwitch) {
      inst.kind = kSwitches;
    } else if ((d.op->flags & kAbcEndsFlow) != 0) {
      inst.kind = kEnds;
    }
    list.push_back(inst);
    offset = d.end;
  }
  // The depths: from the start of the code, then from each handler that no
  // earlier path reached, which begins with the caught value on the stack.
  FlowWalk walk{body, code, scratch};
  scratch.work.clear();
  scratch.workDepths.clear();
  walk.Push(list.empty() ? -1 : 0, 0, body.initScopeDepth);
  walk.Run();
  for (const AbcException& e : exceptions) {
    walk.Push(FindInstruction(starts, e.target), 1, body.initScopeDepth);
    walk.Run();
  }
  for (const AbcInstruction& inst : list) {
    WriteInstruction(cx, pools, body, code, exceptions.size(), starts, inst);
  }
}

}  // namespace corvanta
