#include "actions/action_records.h"

#include <array>
#include <string_view>

#include "actions/extended_actions.h"
#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

// Actions without operands, each written as one fixed line. 0x80 and 0x9E carry
// a length field; their body, if any, is skipped.
struct FixedAction {
  std::uint8_t code;
  std::string_view literal;
};

constexpr FixedAction kFixedActions[] = {
    {0x04, "<NextFrame />"},
    {0x05, "<PrevFrame />"},
    {0x06, "<Play />"},
    {0x07, "<Stop />"},
    {0x08, "<ToggleQuality />"},
    {0x09, "<StopSounds />"},
    {0x0A, "<Add />"},
    {0x0B, "<Subtract />"},
    {0x0C, "<Multiply />"},
    {0x0D, "<Divide />"},
    {0x0E, "<Equal />"},
    {0x0F, "<LessThan />"},
    {0x10, "<LogicalAnd />"},
    {0x11, "<LogicalOr />"},
    {0x12, "<LogicalNot />"},
    {0x13, "<StringEqual />"},
    {0x14, "<StringLength />"},
    {0x15, "<SubString />"},
    {0x18, "<Int />"},
    {0x1C, "<Eval />"},
    {0x1D, "<SetVariable  />"},  // two blanks before the slash, unlike the others
    {0x20, "<SetTargetExpression />"},
    {0x21, "<StringConcat />"},
    {0x22, "<GetProperty />"},
    {0x23, "<SetProperty />"},
    {0x24, "<DuplicateClip />"},
    {0x25, "<RemoveClip />"},
    {0x26, "<Trace />"},
    {0x27, "<StartDragMovie />"},
    {0x28, "<StopDragMovie />"},
    {0x29, "<StringLessThan />"},
    {0x30, "<Random />"},
    {0x31, "<MBLength />"},
    {0x32, "<Ord />"},
    {0x33, "<Chr />"},
    {0x34, "<GetTimer />"},
    {0x35, "<MBSubString />"},
    {0x36, "<MBOrd />"},
    {0x37, "<MBChr />"},
    {0x80, "<HasLength />"},
    {0x9E, "<CallFrame />"},
};

// Each fixed line with its line end, by code; size 0 for the codes the table
// does not name.
using FixedLine = FixedText<32>;

constexpr std::array<FixedLine, 256> MakeFixedLines() {
  std::array<FixedLine, 256> t{};
  for (const FixedAction& a : kFixedActions) t[a.code] = MakeFixedText<32>({a.literal, "\r\n"});
  return t;
}

constexpr std::array<FixedLine, 256> kFixedLines = MakeFixedLines();

// The length field of the record being decoded and the count of its body bytes
// not yet read. The count is signed 16-bit: a field of 0x8000 or more counts as
// no body, and operands read beyond the field drive it negative.
struct ActionLength {
  std::uint16_t field = 0;
  std::int16_t remaining = 0;
};

void Use(ActionLength& length, std::int32_t bytes) {
  length.remaining = static_cast<std::int16_t>(length.remaining - bytes);
}

// name + " size=\"" + length field + "\"", no line end.
[[gnu::always_inline]] inline void PutNameAndSize(XmlOut& xml, std::string_view name, const ActionLength& length) {
  Put(xml, name);
  PutS16Field(xml, " size=\"", length.field, "\"");
}

// Any code neither table names: its code and, when it has a body, its length.
void WriteGenericAction(RunContext& cx, std::uint8_t code, const ActionLength& length) {
  if (IsNamedAction(code)) ++cx.undecodedActions;  // a later version's code
  XmlOut& xml = cx.xml;
  PutU8Field(xml, "<Action action=\"", code, "\"");
  if (length.remaining > 0) {
    PutS16Field(xml, " size=\"", static_cast<std::uint16_t>(length.remaining), "\"");
  }
  PutLine(xml, " />");
}

// GoToFrame: one line; without a body the element is left open and the next
// output continues its line (closed in well-formed mode).
void WriteGoToFrame(RunContext& cx, ActionLength& length) {
  XmlOut& xml = cx.xml;
  PutNameAndSize(xml, "<GoToFrame", length);
  if (length.remaining > 0) {
    const std::uint16_t frame = ReadUI16(cx.in);
    Use(length, 2);
    PutS16FieldLine(xml, " frame=\"", frame, "\" />");
  } else if (cx.wellFormed) {
    PutLine(xml, " />");
  }
}

// GetURL: url and target each on a line, an empty line between them; a record
// whose body holds no target ends on a line holding only the closing quote
// (well-formed mode leaves the stray quote out).
void WriteGetURL(RunContext& cx, ActionLength& length) {
  XmlOut& xml = cx.xml;
  PutNameAndSize(xml, "<GetURL", length);
  if (length.remaining > 0) Use(length, PutStringField(cx, "\r\n    url=\"", "\"\r\n"));
  if (length.remaining > 0) {
    Use(length, PutStringField(cx, "\r\n    target=\"", "\""));
  } else if (!cx.wellFormed) {
    Put(xml, "\"");
  }
  PutLine(xml, " />");
}

// WaitForFrame: frame and skip count only when the length field is exactly 3;
// with any other length the element is left open (closed in well-formed mode)
// and its body skipped.
void WriteWaitForFrame(RunContext& cx, ActionLength& length) {
  XmlOut& xml = cx.xml;
  PutNameAndSize(xml, "<WaitForFrame", length);
  if (length.field == 3) {
    const std::uint16_t frame = ReadUI16(cx.in);
    Use(length, 2);
    PutEol(xml);
    PutS16Field(xml, " frame=\"", frame, "\"");
    const std::uint8_t skipCount = ReadUI8(cx.in);
    Use(length, 1);
    PutU8FieldLine(xml, " skipCount=\"", skipCount, "\" />");
  } else if (cx.wellFormed) {
    PutLine(xml, " />");
  }
}

// SetTarget and GoToLabel: one string attribute, empty when the body is.
[[gnu::always_inline]] inline void WriteStringAction(RunContext& cx, ActionLength& length, std::string_view name,
                       std::string_view attribute) {
  XmlOut& xml = cx.xml;
  PutNameAndSize(xml, name, length);
  if (length.remaining > 0) {
    Use(length, PutStringField(cx, attribute, "\" />\r\n"));
  } else {
    Put(xml, attribute);
    PutLine(xml, "\" />");
  }
}

// WaitForFrameExpression: the skip count is read whatever the length says.
void WriteWaitForFrameExpression(RunContext& cx, ActionLength& length) {
  XmlOut& xml = cx.xml;
  Put(xml, "<WaitForFrameExpression");
  const std::uint8_t skipCount = ReadUI8(cx.in);
  Use(length, 1);
  PutU8FieldLine(xml, " skipCount=\"", skipCount, "\" />");
}

// A PushData record that is not one string value as the record's length counts
// it (a later version's typed values, or several of them): the extended mode
// decodes it.
void CountUndecodedPush(RunContext& cx, std::uint8_t type, const ActionLength& length) {
  if (type != 0 || length.remaining != 0) ++cx.undecodedActions;
}

// PushData: the value is read as a zero-terminated string whatever its type byte
// says, and it ends only at a zero byte, not at the record's length.
void WritePushData(RunContext& cx, ActionLength& length) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  std::uint8_t type = 0;
  if (in.bufferIndex < in.bufferEnd) {
    // The type byte is in the block (no read that could fail before the element
    // is begun): where the string is too, the record takes one reservation.
    type = ReadUI8(in);
    Use(length, 1);
    constexpr std::size_t kPushDataRoom =
        RecordRoom({"<PushData size=\"", "\" byte=\"", "\" label=\"", "\" />", "\r\n"}, kS16Room + kU8Room);
    Cursor p = BeginRecord(xml, kPushDataRoom + kBlockStringRoom);
    p = TextAt(p, "<PushData size=\"");
    p = S16At(p, length.field);
    p = TextAt(p, "\" byte=\"");
    p = U8At(p, type);
    p = TextAt(p, "\" label=\"");
    std::size_t size = 0;
    if (CopyBlockStringAt(cx, p, size)) {
      EndRecord(xml, EolAt(TextAt(p, "\" />")));
      Use(length, TakeBlockString(in, size));
      CountUndecodedPush(cx, type, length);
      return;
    }
    PutNameAndSize(xml, "<PushData", length);
    PutU8Field(xml, " byte=\"", type, "\"");
  } else {
    PutNameAndSize(xml, "<PushData", length);
    type = ReadUI8(in);
    Use(length, 1);
    PutU8Field(xml, " byte=\"", type, "\"");
  }
  Put(xml, " label=\"");
  Use(length, EchoString(cx));  // past the end of the file bytes read as 0
  PutLine(xml, "\" />");
  CountUndecodedPush(cx, type, length);
}

// BranchAlways and BranchIfTrue: the offset as found; no target is computed.
[[gnu::always_inline]] inline void WriteBranch(RunContext& cx, ActionLength& length, std::string_view name) {
  XmlOut& xml = cx.xml;
  Put(xml, name);
  const std::uint16_t offset = ReadUI16(cx.in);
  Use(length, 2);
  PutS16FieldLine(xml, " offset=\"", offset, "\" />");
}

// GetURL2 and GotoExpression: one byte operand.
[[gnu::always_inline]] inline void WriteByteAction(RunContext& cx, ActionLength& length, std::string_view name,
                     std::string_view attribute) {
  XmlOut& xml = cx.xml;
  Put(xml, name);
  const std::uint8_t value = ReadUI8(cx.in);
  Use(length, 1);
  PutU8FieldLine(xml, attribute, value, "\" />");
}

// Reads the rest of one action record whose code (never 0) the caller has read,
// writes its element and skips whatever its length still counts. Made part of
// the list's loop: the records are small and many.
[[gnu::always_inline]] inline void WriteAction(RunContext& cx, std::uint8_t code) {
  ActionLength length;
  if (code >= 0x80) {
    length.field = ReadUI16(cx.in);
    length.remaining = static_cast<std::int16_t>(length.field);
  }
  if (const FixedLine& line = kFixedLines[code]; line.size != 0) {
    EndRecord(cx.xml, FixedTextAt(BeginRecord(cx.xml, sizeof line.text), line));
  } else {
    switch (code) {
      case 0x81: WriteGoToFrame(cx, length); break;
      case 0x83: WriteGetURL(cx, length); break;
      case 0x8A: WriteWaitForFrame(cx, length); break;
      case 0x8B: WriteStringAction(cx, length, "<SetTarget", " target=\""); break;
      case 0x8C: WriteStringAction(cx, length, "<GoToLabel", " label=\""); break;
      case 0x8D: WriteWaitForFrameExpression(cx, length); break;
      case 0x96: WritePushData(cx, length); break;
      case 0x99: WriteBranch(cx, length, "<BranchAlways"); break;
      case 0x9A: WriteByteAction(cx, length, "<GetURL2", " sendVars=\""); break;
      case 0x9D: WriteBranch(cx, length, "<BranchIfTrue"); break;
      case 0x9F: WriteByteAction(cx, length, "<GotoExpression", " stopFlag=\""); break;
      default: WriteGenericAction(cx, code, length); break;
    }
  }
  // What the decoder left of the body; past the end of the file this costs no time.
  if (length.remaining > 0) SkipBytes(cx.in, static_cast<std::uint32_t>(length.remaining));
}

}  // namespace

// The list ends only at a zero code; past the end of the file codes read as 0, so
// a truncated list ends there.
void WriteActions(RunContext& cx) {
  for (std::uint8_t code = ReadUI8(cx.in); code != 0; code = ReadUI8(cx.in)) WriteAction(cx, code);
}

void WriteActions(RunContext& cx, std::int32_t listEnd) {
  if (cx.extended) {
    WriteActionList(cx, listEnd);
    return;
  }
  WriteActions(cx);
}

}  // namespace corvanta
