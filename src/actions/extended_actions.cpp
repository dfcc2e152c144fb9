#include "actions/extended_actions.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/movie_text.h"
#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

// Deepest nesting of function bodies, With and Try blocks that is followed; a
// block deeper than that is skipped, so a crafted movie cannot exhaust the stack.
constexpr int kMaxNesting = 256;

// How the operands of a code are read. Codes from 0x80 up carry a length field;
// kNone then means that whatever it counts is skipped.
enum class Operands : std::uint8_t {
  kNone,
  kGoToFrame,
  kGetURL,
  kStoreRegister,
  kConstantPool,
  kStrictMode,
  kWaitForFrame,
  kSetTarget,
  kGoToLabel,
  kWaitForFrameExpression,
  kDefineFunction2,
  kTry,
  kWith,
  kPush,
  kBranch,
  kGetURL2,
  kDefineFunction,
  kGotoExpression,
};

// One named code: "<" + its element name, and its operands. The names the
// classic document uses are kept for the codes it names.
struct NamedAction {
  std::uint8_t code;
  std::string_view open;
  Operands operands;
};

constexpr NamedAction kNamedActions[] = {
    {0x04, "<NextFrame", Operands::kNone},
    {0x05, "<PrevFrame", Operands::kNone},
    {0x06, "<Play", Operands::kNone},
    {0x07, "<Stop", Operands::kNone},
    {0x08, "<ToggleQuality", Operands::kNone},
    {0x09, "<StopSounds", Operands::kNone},
    {0x0A, "<Add", Operands::kNone},
    {0x0B, "<Subtract", Operands::kNone},
    {0x0C, "<Multiply", Operands::kNone},
    {0x0D, "<Divide", Operands::kNone},
    {0x0E, "<Equal", Operands::kNone},
    {0x0F, "<LessThan", Operands::kNone},
    {0x10, "<LogicalAnd", Operands::kNone},
    {0x11, "<LogicalOr", Operands::kNone},
    {0x12, "<LogicalNot", Operands::kNone},
    {0x13, "<StringEqual", Operands::kNone},
    {0x14, "<StringLength", Operands::kNone},
    {0x15, "<SubString", Operands::kNone},
    {0x17, "<Pop", Operands::kNone},
    {0x18, "<Int", Operands::kNone},
    {0x1C, "<Eval", Operands::kNone},  // reads a variable
    {0x1D, "<SetVariable", Operands::kNone},
    {0x20, "<SetTargetExpression", Operands::kNone},
    {0x21, "<StringConcat", Operands::kNone},
    {0x22, "<GetProperty", Operands::kNone},
    {0x23, "<SetProperty", Operands::kNone},
    {0x24, "<DuplicateClip", Operands::kNone},
    {0x25, "<RemoveClip", Operands::kNone},
    {0x26, "<Trace", Operands::kNone},
    {0x27, "<StartDragMovie", Operands::kNone},
    {0x28, "<StopDragMovie", Operands::kNone},
    {0x29, "<StringLessThan", Operands::kNone},
    {0x2A, "<Throw", Operands::kNone},
    {0x2B, "<CastOp", Operands::kNone},
    {0x2C, "<ImplementsOp", Operands::kNone},
    {0x2D, "<FSCommand2", Operands::kNone},
    {0x30, "<Random", Operands::kNone},
    {0x31, "<MBLength", Operands::kNone},
    {0x32, "<Ord", Operands::kNone},
    {0x33, "<Chr", Operands::kNone},
    {0x34, "<GetTimer", Operands::kNone},
    {0x35, "<MBSubString", Operands::kNone},
    {0x36, "<MBOrd", Operands::kNone},
    {0x37, "<MBChr", Operands::kNone},
    {0x3A, "<Delete", Operands::kNone},
    {0x3B, "<Delete2", Operands::kNone},
    {0x3C, "<DefineLocal", Operands::kNone},
    {0x3D, "<CallFunction", Operands::kNone},
    {0x3E, "<Return", Operands::kNone},
    {0x3F, "<Modulo", Operands::kNone},
    {0x40, "<NewObject", Operands::kNone},
    {0x41, "<DefineLocal2", Operands::kNone},
    {0x42, "<InitArray", Operands::kNone},
    {0x43, "<InitObject", Operands::kNone},
    {0x44, "<TypeOf", Operands::kNone},
    {0x45, "<TargetPath", Operands::kNone},
    {0x46, "<Enumerate", Operands::kNone},
    {0x47, "<Add2", Operands::kNone},
    {0x48, "<Less2", Operands::kNone},
    {0x49, "<Equals2", Operands::kNone},
    {0x4A, "<ToNumber", Operands::kNone},
    {0x4B, "<ToString", Operands::kNone},
    {0x4C, "<PushDuplicate", Operands::kNone},
    {0x4D, "<StackSwap", Operands::kNone},
    {0x4E, "<GetMember", Operands::kNone},
    {0x4F, "<SetMember", Operands::kNone},
    {0x50, "<Increment", Operands::kNone},
    {0x51, "<Decrement", Operands::kNone},
    {0x52, "<CallMethod", Operands::kNone},
    {0x53, "<NewMethod", Operands::kNone},
    {0x54, "<InstanceOf", Operands::kNone},
    {0x55, "<Enumerate2", Operands::kNone},
    {0x60, "<BitAnd", Operands::kNone},
    {0x61, "<BitOr", Operands::kNone},
    {0x62, "<BitXor", Operands::kNone},
    {0x63, "<BitLShift", Operands::kNone},
    {0x64, "<BitRShift", Operands::kNone},
    {0x65, "<BitURShift", Operands::kNone},
    {0x66, "<StrictEquals", Operands::kNone},
    {0x67, "<Greater", Operands::kNone},
    {0x68, "<StringGreater", Operands::kNone},
    {0x69, "<Extends", Operands::kNone},
    {0x80, "<HasLength", Operands::kNone},
    {0x81, "<GoToFrame", Operands::kGoToFrame},
    {0x83, "<GetURL", Operands::kGetURL},
    {0x87, "<StoreRegister", Operands::kStoreRegister},
    {0x88, "<ConstantPool", Operands::kConstantPool},
    {0x89, "<StrictMode", Operands::kStrictMode},
    {0x8A, "<WaitForFrame", Operands::kWaitForFrame},
    {0x8B, "<SetTarget", Operands::kSetTarget},
    {0x8C, "<GoToLabel", Operands::kGoToLabel},
    {0x8D, "<WaitForFrameExpression", Operands::kWaitForFrameExpression},
    {0x8E, "<DefineFunction2", Operands::kDefineFunction2},
    {0x8F, "<Try", Operands::kTry},
    {0x94, "<With", Operands::kWith},
    {0x96, "<PushData", Operands::kPush},
    {0x99, "<BranchAlways", Operands::kBranch},
    {0x9A, "<GetURL2", Operands::kGetURL2},
    {0x9B, "<DefineFunction", Operands::kDefineFunction},
    {0x9D, "<BranchIfTrue", Operands::kBranch},
    {0x9E, "<CallFrame", Operands::kNone},
    {0x9F, "<GotoExpression", Operands::kGotoExpression},
};

struct ActionKind {
  std::string_view open;  // empty: a code no table names
  Operands operands = Operands::kNone;
  FixedText<32> openText;  // the opening again, copied as a constant
};

constexpr std::array<ActionKind, 256> MakeActionKinds() {
  std::array<ActionKind, 256> t{};
  for (const NamedAction& a : kNamedActions) {
    ActionKind& kind = t[a.code];
    kind.open = a.open;
    kind.operands = a.operands;
    kind.openText = MakeFixedText<32>({a.open});
  }
  return t;
}

// The opening of a named action and its offset at a cursor (room for 52).
// Room for ActionOpenAt: the opening copied whole, the offset.
constexpr std::size_t kActionOpenRoom = sizeof(ActionKind::openText.text) + RecordRoom({" offset=\"", "\""}, kUnsignedRoom);

[[gnu::always_inline]] inline Cursor ActionOpenAt(Cursor p, const ActionKind& kind, std::uint32_t offset) {
  return TextAt(UnsignedAt(TextAt(FixedTextAt(p, kind.openText), " offset=\""), offset), "\"");
}

constexpr std::array<ActionKind, 256> kActionKinds = MakeActionKinds();

// A flag bit and the attribute it writes when set.
struct FlagName {
  std::uint16_t bit;
  std::string_view attribute;
};

// DefineFunction2: the first flags byte is the high one.
constexpr FlagName kFunctionFlags[] = {
    {0x8000, " preloadParent=\"true\""},     {0x4000, " preloadRoot=\"true\""},
    {0x2000, " suppressSuper=\"true\""},     {0x1000, " preloadSuper=\"true\""},
    {0x0800, " suppressArguments=\"true\""}, {0x0400, " preloadArguments=\"true\""},
    {0x0200, " suppressThis=\"true\""},      {0x0100, " preloadThis=\"true\""},
    {0x0001, " preloadGlobal=\"true\""},
};

constexpr FlagName kTryFlags[] = {
    {0x01, " catchBlock=\"true\""},
    {0x02, " finallyBlock=\"true\""},
    {0x04, " catchInRegister=\"true\""},
};

// GetURL2: the method is in the low two bits, the two load flags in the high ones.
// Method 3 is not defined: it is written as its number.
constexpr std::string_view kSendMethods[] = {"", " method=\"GET\"", " method=\"POST\""};
constexpr FlagName kGetURL2Flags[] = {
    {0x40, " loadTarget=\"true\""},
    {0x80, " loadVariables=\"true\""},
};

// The strings of the current constant pool, one after the other, and where each
// ends. A pool record holds at most 65535 bytes, so this stays bounded; a new
// pool record replaces it.
struct ConstantPool {
  std::string bytes;
  std::vector<std::uint32_t> ends;
};

// The list being written.
struct ActionList {
  std::int32_t origin = 0;  // movie offset of the list's first byte
  int depth = 0;            // blocks open around the record being read
  ConstantPool pool;
};

// The bytes a record's operands may take: up to `end`. A read at or past it
// gives 0, consumes nothing and counts as missing.
struct Extent {
  std::int32_t end = 0;
  std::uint32_t missing = 0;
};

std::int64_t Left(const SwfInput& in, std::int32_t end) { return std::int64_t{end} - in.filePos; }

// True while an entry of a list (counted, or running to the end of its record)
// has its first byte before `end` and in the file: a length that runs past the
// end of a cut file does not turn the zeros past it into entries.
bool EntryLeft(SwfInput& in, std::int32_t end) { return Left(in, end) > 0 && !AtPhysicalEnd(in); }

// The earlier of a position that may lie beyond 32 bits and an end.
std::int32_t Clip(std::int64_t position, std::int32_t end) {
  return position < end ? static_cast<std::int32_t>(position) : end;
}

void SkipTo(SwfInput& in, std::int32_t end) {
  const std::int64_t left = Left(in, end);
  if (left > 0) SkipBytes(in, static_cast<std::uint32_t>(left));
}

std::uint8_t ReadU8In(SwfInput& in, Extent& e) {
  if (Left(in, e.end) <= 0) {
    ++e.missing;
    return 0;
  }
  return ReadUI8(in);
}

inline std::uint16_t ReadU16In(SwfInput& in, Extent& e) {
  if (Left(in, e.end) >= 2) return ReadUI16(in);  // the common case: both bytes in the record
  const std::uint16_t low = ReadU8In(in, e);
  const std::uint16_t high = ReadU8In(in, e);
  return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint32_t ReadU32In(SwfInput& in, Extent& e) {
  const std::uint32_t low = ReadU16In(in, e);
  const std::uint32_t high = ReadU16In(in, e);
  return high << 16 | low;
}

// Copies a zero-terminated string of the record to the document (escaped in
// well-formed mode), and to `keep` when given, a block's run at a time. A string
// that reaches the extent's end stops there; its terminator counts as missing.
// The commonest string: in the block and the record. Copies it to p (room for
// kBlockStringRoom) and consumes it; returns true with the cursor past the copy,
// or false having consumed nothing.
[[gnu::always_inline]] inline bool CopyStringIn(RunContext& cx, const Extent& e, Cursor& p) {
  const std::int64_t left = Left(cx.in, e.end);
  if (left <= 0) return false;
  const std::size_t most =
      left < static_cast<std::int64_t>(kBlockStringLimit + 1) ? static_cast<std::size_t>(left) : kBlockStringLimit + 1;
  std::size_t size = 0;
  if (!CopyBlockStringAt(cx, p, size, most)) return false;
  TakeBlockString(cx.in, size);
  return true;
}

void EchoStringIn(RunContext& cx, Extent& e, std::string* keep) {
  SwfInput& in = cx.in;
  const Cursor copy = BeginRecord(cx.xml, kBlockStringRoom);
  Cursor p = copy;
  if (CopyStringIn(cx, e, p)) {
    if (keep != nullptr) keep->append(copy.at, static_cast<std::size_t>(p.at - copy.at));
    EndRecord(cx.xml, p);
    return;
  }
  for (;;) {
    const std::int64_t left = Left(in, e.end);
    if (left <= 0) {
      ++e.missing;
      break;
    }
    if (in.bufferIndex >= in.bufferEnd && !PrepareBlock(in)) {
      // At the tag's bound the terminator reads as 0.
      Advance(in, 1);
      break;
    }
    const std::uint8_t* start = in.blockBuffer.get() + in.bufferIndex;
    std::size_t available = static_cast<std::size_t>(in.bufferEnd - in.bufferIndex);
    if (static_cast<std::int64_t>(available) > left) available = static_cast<std::size_t>(left);
    const void* zero = std::memchr(start, 0, available);
    const std::size_t run = zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start)
                                            : available;
    const std::string_view text(reinterpret_cast<const char*>(start), run);
    if (cx.wellFormed) {
      for (const char c : text) PutMovieByte(cx, static_cast<std::uint8_t>(c));
    } else {
      Put(cx.xml, text);
    }
    if (keep != nullptr) keep->append(text);
    const std::size_t consumed = zero != nullptr ? run + 1 : run;
    in.bufferIndex += static_cast<std::int32_t>(consumed);
    Advance(in, static_cast<std::uint32_t>(consumed));
    if (zero != nullptr) break;
  }
  EndMovieText(cx);
}

// A pool string, written as a movie string is.
void PutPoolString(RunContext& cx, std::string_view text) {
  if (!cx.wellFormed) {
    Put(cx.xml, text);
    return;
  }
  for (const char c : text) PutMovieByte(cx, static_cast<std::uint8_t>(c));
  EndMovieText(cx);
}

// open + " offset=\"" + offset + "\"", and with `line` " />" and the line end:
// the one reservation of the commonest records.
template <bool line>
void PutActionOpen(XmlOut& xml, std::string_view open, std::uint32_t offset) {
  PutField<line>(
      xml, open, 19,
      [offset](char* p) {
        std::memcpy(p, " offset=\"", 9);
        return DecimalDigits(p + 9, offset);
      },
      line ? std::string_view("\" />") : std::string_view("\""));
}

void PutFlags(XmlOut& xml, std::uint16_t flags, const FlagName* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if ((flags & names[i].bit) != 0) Put(xml, names[i].attribute);
  }
}

template <std::size_t n>
void PutFlags(XmlOut& xml, std::uint16_t flags, const FlagName (&names)[n]) {
  PutFlags(xml, flags, names, n);
}

// What a record's length field counts beyond its operands is skipped and its
// size written; operands read since missingBefore that ran past the record are
// marked.
void PutRecordRest(RunContext& cx, const Extent& e, std::uint32_t missingBefore = 0) {
  const std::int64_t left = Left(cx.in, e.end);
  if (left > 0) {
    PutUnsignedField(cx.xml, " skipped=\"", static_cast<std::uint32_t>(left), "\"");
    SkipBytes(cx.in, static_cast<std::uint32_t>(left));
  }
  if (e.missing > missingBefore) Put(cx.xml, " truncated=\"true\"");
}

// The end of a one-line record.
void EndRecordLine(RunContext& cx, const Extent& e) {
  PutRecordRest(cx, e);
  PutLine(cx.xml, " />");
}

// The end of a record whose children are its operands: the bytes they left
// unused as a last child.
void EndRecordChildren(RunContext& cx, const Extent& e, std::string_view close) {
  const std::int64_t left = Left(cx.in, e.end);
  if (left > 0) {
    PutUnsignedFieldLine(cx.xml, "<Skipped size=\"", static_cast<std::uint32_t>(left), "\" />");
    SkipBytes(cx.in, static_cast<std::uint32_t>(left));
  }
  PutLine(cx.xml, close);
}

// Marks the child just written when its operands ran past the record.
void PutTruncatedSince(XmlOut& xml, const Extent& e, std::uint32_t missingBefore) {
  if (e.missing > missingBefore) Put(xml, " truncated=\"true\"");
}

void WriteRecords(RunContext& cx, ActionList& list, std::int32_t end, bool endsAtZero);

// The records of a block whose element is open up to its attributes: " >", the
// records up to end, and the closing tag. A block nested too deep is skipped and
// its element closed empty.
void WriteBlock(RunContext& cx, ActionList& list, std::int32_t end, std::string_view close) {
  if (list.depth >= kMaxNesting) {
    PutLine(cx.xml, " tooDeep=\"true\" />");
    SkipTo(cx.in, end);
    return;
  }
  PutLine(cx.xml, " >");
  ++list.depth;
  WriteRecords(cx, list, end, false);
  --list.depth;
  PutLine(cx.xml, close);
}

void WriteConstantPool(RunContext& cx, ActionList& list, Extent& e) {
  XmlOut& xml = cx.xml;
  const std::uint16_t count = ReadU16In(cx.in, e);
  PutUnsignedField(xml, " count=\"", count, "\"");
  if (e.missing > 0) Put(xml, " truncated=\"true\"");
  PutLine(xml, " >");
  ConstantPool& pool = list.pool;
  pool.bytes.clear();
  pool.ends.clear();
  for (std::uint32_t index = 0; index < count && EntryLeft(cx.in, e.end); ++index) {
    PutUnsignedField(xml, "<Constant index=\"", index, "\" value=\"");
    const std::uint32_t before = e.missing;
    EchoStringIn(cx, e, &pool.bytes);
    pool.ends.push_back(static_cast<std::uint32_t>(pool.bytes.size()));
    Put(xml, "\"");
    PutTruncatedSince(xml, e, before);
    PutLine(xml, " />");
  }
  EndRecordChildren(cx, e, "</ConstantPool >");
}

// A constant8 or constant16 value: the index and, when the current pool holds
// it, its string.
void PutConstantValue(RunContext& cx, const ActionList& list, std::string_view prefix, std::uint16_t index) {
  PutUnsignedField(cx.xml, prefix, index, "\"");
  const ConstantPool& pool = list.pool;
  if (index < pool.ends.size()) {
    const std::uint32_t start = index == 0 ? 0 : pool.ends[index - 1u];
    Put(cx.xml, " value=\"");
    PutPoolString(cx, std::string_view(pool.bytes).substr(start, pool.ends[index] - start));
    Put(cx.xml, "\"");
  }
}

// PushData: one typed value after another while the record lasts. A type the
// format does not know ends the values: its size is unknown.
void WritePush(RunContext& cx, const ActionList& list, Extent& e) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  if (e.missing > 0) Put(xml, " truncated=\"true\"");
  PutLine(xml, " >");
  while (EntryLeft(in, e.end)) {
    const std::uint8_t type = ReadUI8(in);
    const std::uint32_t before = e.missing;
    switch (type) {
      case 0: {
        // The commonest value: a string in the block and the record, its whole
        // line in one reservation.
        constexpr std::size_t kStringValueRoom = RecordRoom({"<Value type=\"string\" value=\"", "\" />\r\n"});
        Cursor p = TextAt(BeginRecord(xml, kStringValueRoom + kBlockStringRoom), "<Value type=\"string\" value=\"");
        if (CopyStringIn(cx, e, p)) {
          EndRecord(xml, TextAt(p, "\" />\r\n"));
          continue;
        }
        EndRecord(xml, p);
        EchoStringIn(cx, e, nullptr);
        Put(xml, "\"");
        break;
      }
      case 1: {
        const std::uint32_t bits = ReadU32In(in, e);
        PutFloatField(xml, "<Value type=\"float\" value=\"", std::bit_cast<float>(bits), "\"");
        break;
      }
      case 2: Put(xml, "<Value type=\"null\""); break;
      case 3: Put(xml, "<Value type=\"undefined\""); break;
      case 4: {
        const std::uint8_t reg = ReadU8In(in, e);
        PutU8Field(xml, "<Value type=\"register\" register=\"", reg, "\"");
        break;
      }
      case 5: {
        const std::uint8_t value = ReadU8In(in, e);
        Put(xml, value != 0 ? std::string_view("<Value type=\"boolean\" value=\"true\"")
                            : std::string_view("<Value type=\"boolean\" value=\"false\""));
        break;
      }
      case 6: {
        // Two little-endian 32-bit halves, the high half first.
        const std::uint64_t high = ReadU32In(in, e);
        const std::uint64_t low = ReadU32In(in, e);
        PutDoubleField(xml, "<Value type=\"double\" value=\"", std::bit_cast<double>(high << 32 | low), "\"");
        break;
      }
      case 7: {
        const std::uint32_t value = ReadU32In(in, e);
        PutS32Field(xml, "<Value type=\"integer\" value=\"", value, "\"");
        break;
      }
      case 8: {
        const std::uint8_t index = ReadU8In(in, e);
        PutConstantValue(cx, list, "<Value type=\"constant8\" index=\"", index);
        break;
      }
      case 9: {
        const std::uint16_t index = ReadU16In(in, e);
        PutConstantValue(cx, list, "<Value type=\"constant16\" index=\"", index);
        break;
      }
      default:
        PutU8FieldLine(xml, "<Value type=\"unknown\" code=\"", type, "\" />");
        EndRecordChildren(cx, e, "</PushData >");
        return;
    }
    PutTruncatedSince(xml, e, before);
    PutLine(xml, " />");
  }
  PutLine(xml, "</PushData >");
}

// The function body: codeSize bytes after the record, cut at the enclosing end.
void WriteFunctionBody(RunContext& cx, ActionList& list, Extent& e, std::int64_t recordEnd, std::int32_t end) {
  const std::uint32_t before = e.missing;
  const std::uint16_t codeSize = ReadU16In(cx.in, e);
  PutUnsignedField(cx.xml, "<Body codeSize=\"", codeSize, "\"");
  PutRecordRest(cx, e, before);
  WriteBlock(cx, list, Clip(recordEnd + codeSize, end), "</Body >");
}

void WriteDefineFunction(RunContext& cx, ActionList& list, Extent& e, std::int64_t recordEnd, std::int32_t end) {
  XmlOut& xml = cx.xml;
  Put(xml, " name=\"");
  EchoStringIn(cx, e, nullptr);
  const std::uint16_t numParams = ReadU16In(cx.in, e);
  PutUnsignedField(xml, "\" numParams=\"", numParams, "\"");
  if (e.missing > 0) Put(xml, " truncated=\"true\"");
  PutLine(xml, " >");
  for (std::uint32_t i = 0; i < numParams && EntryLeft(cx.in, e.end); ++i) {
    Put(xml, "<Parameter name=\"");
    const std::uint32_t before = e.missing;
    EchoStringIn(cx, e, nullptr);
    Put(xml, "\"");
    PutTruncatedSince(xml, e, before);
    PutLine(xml, " />");
  }
  WriteFunctionBody(cx, list, e, recordEnd, end);
  PutLine(xml, "</DefineFunction >");
}

void WriteDefineFunction2(RunContext& cx, ActionList& list, Extent& e, std::int64_t recordEnd, std::int32_t end) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, " name=\"");
  EchoStringIn(cx, e, nullptr);
  const std::uint16_t numParams = ReadU16In(in, e);
  PutUnsignedField(xml, "\" numParams=\"", numParams, "\"");
  const std::uint8_t registerCount = ReadU8In(in, e);
  PutU8Field(xml, " registerCount=\"", registerCount, "\"");
  const std::uint16_t high = ReadU8In(in, e);
  const std::uint16_t low = ReadU8In(in, e);
  const std::uint16_t flags = static_cast<std::uint16_t>(high << 8 | low);
  PutFlags(xml, flags, kFunctionFlags);
  if (e.missing > 0) Put(xml, " truncated=\"true\"");
  PutLine(xml, " >");
  // The registers the player loads before the body runs, from register 1 on, in
  // the format's order.
  static constexpr struct {
    std::uint16_t flag;
    std::string_view name;
  } kPreloads[] = {{0x0100, "this"}, {0x0400, "arguments"}, {0x1000, "super"},
                   {0x4000, "_root"}, {0x8000, "_parent"}, {0x0001, "_global"}};
  std::uint32_t preloaded = 0;
  for (const auto& preload : kPreloads) {
    if ((flags & preload.flag) == 0) continue;
    PutUnsignedField(xml, "<PreloadedRegister register=\"", ++preloaded, "\" name=\"");
    Put(xml, preload.name);
    PutLine(xml, "\" />");
  }
  for (std::uint32_t i = 0; i < numParams && EntryLeft(in, e.end); ++i) {
    const std::uint32_t before = e.missing;
    const std::uint8_t reg = ReadU8In(in, e);
    PutU8Field(xml, "<Parameter register=\"", reg, "\" name=\"");
    EchoStringIn(cx, e, nullptr);
    Put(xml, "\"");
    PutTruncatedSince(xml, e, before);
    PutLine(xml, " />");
  }
  WriteFunctionBody(cx, list, e, recordEnd, end);
  PutLine(xml, "</DefineFunction2 >");
}

void WriteWith(RunContext& cx, ActionList& list, Extent& e, std::int64_t recordEnd, std::int32_t end) {
  const std::uint16_t size = ReadU16In(cx.in, e);
  PutUnsignedField(cx.xml, " codeSize=\"", size, "\"");
  PutRecordRest(cx, e);
  WriteBlock(cx, list, Clip(recordEnd + size, end), "</With >");
}

// Try: the try, catch and finally blocks follow the record one after the other.
void WriteTry(RunContext& cx, ActionList& list, Extent& e, std::int64_t recordEnd, std::int32_t end) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  const std::uint8_t flags = ReadU8In(in, e);
  PutFlags(xml, flags, kTryFlags);
  const std::uint16_t trySize = ReadU16In(in, e);
  PutUnsignedField(xml, " trySize=\"", trySize, "\"");
  const std::uint16_t catchSize = ReadU16In(in, e);
  PutUnsignedField(xml, " catchSize=\"", catchSize, "\"");
  const std::uint16_t finallySize = ReadU16In(in, e);
  PutUnsignedField(xml, " finallySize=\"", finallySize, "\"");
  if ((flags & 0x04) != 0) {
    const std::uint8_t reg = ReadU8In(in, e);
    PutU8Field(xml, " catchRegister=\"", reg, "\"");
  } else {
    Put(xml, " catchName=\"");
    EchoStringIn(cx, e, nullptr);
    Put(xml, "\"");
  }
  PutRecordRest(cx, e);
  PutLine(xml, " >");
  const std::int64_t tryEnd = recordEnd + trySize;
  const std::int64_t catchEnd = tryEnd + catchSize;
  Put(xml, "<TryBlock");
  WriteBlock(cx, list, Clip(tryEnd, end), "</TryBlock >");
  if (catchSize > 0) {
    Put(xml, "<CatchBlock");
    WriteBlock(cx, list, Clip(catchEnd, end), "</CatchBlock >");
  }
  if (finallySize > 0) {
    Put(xml, "<FinallyBlock");
    WriteBlock(cx, list, Clip(catchEnd + finallySize, end), "</FinallyBlock >");
  }
  PutLine(xml, "</Try >");
}

// A record with a length field whose code has been read at `start`; it ends
// where its length field says, or at `end` when that comes first.
void WriteLongRecord(RunContext& cx, ActionList& list, std::uint8_t code, std::int32_t start, std::int32_t end) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Extent e{end, 0};
  const std::uint16_t length = ReadU16In(in, e);
  const std::int64_t recordEnd = std::int64_t{start} + 3 + length;
  e.end = Clip(recordEnd, end);
  const std::uint32_t offset = static_cast<std::uint32_t>(start) - static_cast<std::uint32_t>(list.origin);
  const ActionKind& kind = kActionKinds[code];
  if (kind.open.empty()) {
    PutActionOpen<false>(xml, "<Action", offset);
    PutU8Field(xml, " action=\"", code, "\"");
    PutUnsignedField(xml, " size=\"", length, "\"");
    EndRecordLine(cx, e);
    return;
  }
  // The element's name, offset and size in one reservation.
  Cursor p = ActionOpenAt(BeginRecord(xml, kActionOpenRoom + RecordRoom({" size=\"", "\""}, kUnsignedRoom)), kind, offset);
  EndRecord(xml, TextAt(UnsignedAt(TextAt(p, " size=\""), length), "\""));
  switch (kind.operands) {
    case Operands::kNone: break;
    case Operands::kGoToFrame: {
      const std::uint16_t frame = ReadU16In(in, e);
      PutUnsignedField(xml, " frame=\"", frame, "\"");
      break;
    }
    case Operands::kGetURL:
      Put(xml, " url=\"");
      EchoStringIn(cx, e, nullptr);
      Put(xml, "\" target=\"");
      EchoStringIn(cx, e, nullptr);
      Put(xml, "\"");
      break;
    case Operands::kStoreRegister: {
      const std::uint8_t reg = ReadU8In(in, e);
      PutU8Field(xml, " register=\"", reg, "\"");
      break;
    }
    case Operands::kConstantPool: WriteConstantPool(cx, list, e); return;
    case Operands::kStrictMode: {
      const std::uint8_t mode = ReadU8In(in, e);
      PutU8Field(xml, " mode=\"", mode, "\"");
      break;
    }
    case Operands::kWaitForFrame: {
      const std::uint16_t frame = ReadU16In(in, e);
      PutUnsignedField(xml, " frame=\"", frame, "\"");
      const std::uint8_t skipCount = ReadU8In(in, e);
      PutU8Field(xml, " skipCount=\"", skipCount, "\"");
      break;
    }
    case Operands::kSetTarget:
      Put(xml, " target=\"");
      EchoStringIn(cx, e, nullptr);
      Put(xml, "\"");
      break;
    case Operands::kGoToLabel:
      Put(xml, " label=\"");
      EchoStringIn(cx, e, nullptr);
      Put(xml, "\"");
      break;
    case Operands::kWaitForFrameExpression: {
      const std::uint8_t skipCount = ReadU8In(in, e);
      PutU8Field(xml, " skipCount=\"", skipCount, "\"");
      break;
    }
    case Operands::kDefineFunction2: WriteDefineFunction2(cx, list, e, recordEnd, end); return;
    case Operands::kTry: WriteTry(cx, list, e, recordEnd, end); return;
    case Operands::kWith: WriteWith(cx, list, e, recordEnd, end); return;
    case Operands::kPush: WritePush(cx, list, e); return;
    case Operands::kBranch: {
      // The offset counts from the record that follows, where the length field
      // puts it.
      const std::uint16_t branch = ReadU16In(in, e);
      const std::uint32_t next = static_cast<std::uint32_t>(recordEnd - list.origin);
      PutS16Field(xml, " branch=\"", branch, "\"");
      PutS32Field(xml, " target=\"", next + static_cast<std::uint32_t>(static_cast<std::int16_t>(branch)), "\"");
      break;
    }
    case Operands::kGetURL2: {
      const std::uint8_t flags = ReadU8In(in, e);
      PutU8Field(xml, " sendVars=\"", flags, "\"");
      const std::uint8_t method = flags & 3;
      if (method < std::size(kSendMethods)) {
        Put(xml, kSendMethods[method]);
      } else {
        PutU8Field(xml, " method=\"", method, "\"");
      }
      PutFlags(xml, flags, kGetURL2Flags);
      break;
    }
    case Operands::kDefineFunction: WriteDefineFunction(cx, list, e, recordEnd, end); return;
    case Operands::kGotoExpression: {
      const std::uint8_t flags = ReadU8In(in, e);
      PutU8Field(xml, " stopFlag=\"", flags, "\"");
      if ((flags & 0x01) != 0) Put(xml, " play=\"true\"");
      if ((flags & 0x02) != 0) {
        const std::uint16_t bias = ReadU16In(in, e);
        PutUnsignedField(xml, " sceneBias=\"", bias, "\"");
      }
      break;
    }
  }
  EndRecordLine(cx, e);
}

// Records up to `end`; a top-level list also ends after a zero code, which a
// block shows as an End element and reads on past.
void WriteRecords(RunContext& cx, ActionList& list, std::int32_t end, bool endsAtZero) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  while (EntryLeft(in, end)) {
    const std::int32_t start = in.filePos;
    const std::uint8_t code = ReadUI8(in);
    if (code >= 0x80) {
      WriteLongRecord(cx, list, code, start, end);
      continue;
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(start) - static_cast<std::uint32_t>(list.origin);
    if (const ActionKind& kind = kActionKinds[code]; !kind.open.empty()) {
      EndRecord(xml, TextAt(ActionOpenAt(BeginRecord(xml, kActionOpenRoom + RecordRoom({" />\r\n"})), kind, offset), " />\r\n"));
    } else if (code == 0) {
      if (endsAtZero) return;
      PutActionOpen<true>(xml, "<End", offset);
    } else {
      PutActionOpen<false>(xml, "<Action", offset);
      PutU8FieldLine(xml, " action=\"", code, "\" />");
    }
  }
}

}  // namespace

void WriteActionList(RunContext& cx, std::int32_t listEnd) {
  ActionList list;
  list.origin = cx.in.filePos;
  WriteRecords(cx, list, listEnd, true);
}

bool IsNamedAction(std::uint8_t code) { return !kActionKinds[code].open.empty(); }

}  // namespace corvanta
