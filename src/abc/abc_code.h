#pragma once
// The instructions of an ABC method body: the opcode table (name, operand layout,
// stack effect) and the disassembly of a body's code, one element per instruction.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "abc/abc_pools.h"
#include "run_context.h"

namespace corvanta {

// What follows an opcode byte, and how the element writes it.
enum class AbcOperands : std::uint8_t {
  kNone,
  kByte,           // pushbyte: a signed byte value
  kShort,          // pushshort: a u30 holding a signed 16-bit value
  kInt,            // integer pool index
  kUint,           // unsigned integer pool index
  kDouble,         // double pool index
  kString,         // string pool index
  kNamespace,      // namespace pool index
  kMultiname,      // multiname pool index
  kMultinameArgs,  // multiname index, argument count
  kMethod,         // method index
  kMethodArgs,     // method index, argument count
  kDispArgs,       // dispatch id, argument count
  kClass,          // class index
  kException,      // exception table index
  kArgs,           // argument count
  kRegister,       // a local register
  kTwoRegisters,   // hasnext2: object register, index register
  kSlot,           // slot index
  kScopeByte,      // getscopeobject: a u8 scope index
  kScopeIndex,     // a u30 scope index
  kBranch,         // s24 offset from the end of the instruction
  kLookupSwitch,   // s24 default, u30 case count, s24 per case and one more
  kDebug,          // u8 type, string index, u8 register, u30 extra
  kLine,           // a line number
};

// Flow flags of an opcode.
inline constexpr std::uint8_t kAbcEndsFlow = 1;  // the next instruction is not reached by falling through

struct AbcOpcode {
  std::string_view name;  // empty: no version of the format defines the opcode
  AbcOperands operands = AbcOperands::kNone;
  std::uint8_t pops = 0;       // operand-stack values taken, beside arguments and runtime name parts
  std::uint8_t pushes = 0;     // operand-stack values left
  std::uint8_t argValues = 0;  // stack values taken per argument counted by the operand
  std::int8_t scope = 0;       // change of the scope-stack depth
  std::uint8_t flags = 0;
};

const AbcOpcode& FindAbcOpcode(std::uint8_t code);

// One entry of a body's exception table.
struct AbcException {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::uint32_t target = 0;
  std::uint32_t type = 0;     // multiname index
  std::uint32_t varName = 0;  // multiname index
};

// The fields of a method body that its code's disassembly needs.
struct AbcBodyShape {
  std::uint32_t maxStack = 0;
  std::uint32_t localCount = 0;
  std::uint32_t initScopeDepth = 0;
  std::uint32_t maxScopeDepth = 0;
};

// What one instruction of a body is known by between the passes.
struct AbcInstruction {
  std::uint32_t offset = 0;
  std::int32_t stack = -1;  // operand-stack depth before it; -1: no path reaches it
  std::int32_t scope = -1;  // scope-stack depth before it
  std::uint32_t first = 0;  // its first operand, or its byte operand, as read
  std::int64_t taken = 0;   // operand-stack values it takes
  std::int64_t branch = -1;  // a branch's target offset (it may lie outside the code)
  std::uint32_t second = 0;  // its second operand, as read
  std::uint8_t pushes = 0;
  std::int8_t scopeChange = 0;
  std::uint8_t kind = 0;    // its part in the flow (see abc_code.cpp)
  std::uint8_t marks = 0;   // depth errors found on the instruction
};

// Buffers reused from body to body: their size follows the largest body.
struct AbcCodeScratch {
  std::vector<AbcInstruction> instructions;
  std::vector<std::uint32_t> starts;  // by code offset: 1 + the instruction starting there, or 0
  std::vector<std::uint32_t> work;  // instruction indices waiting in the flow walk
  std::vector<std::int32_t> workDepths;
};

// Writes one Op element per instruction of `code`: its offset in the code, the
// operand- and scope-stack depths before it (followed along every path from the
// start and from each exception handler), its name and its operands. An opcode
// no version defines is written by its number and ends the disassembly; the rest
// of the code is counted.
void WriteAbcCode(RunContext& cx, const AbcPools& pools, const AbcBodyShape& body,
                  std::span<const std::uint8_t> code, std::span<const AbcException> exceptions,
                  AbcCodeScratch& scratch);

}  // namespace corvanta
