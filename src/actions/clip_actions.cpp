#include "actions/clip_actions.h"

#include <string_view>

#include "actions/action_records.h"
#include "actions/clip_action_values.h"
#include "io/field_readers.h"
#include "xml/xml_fields.h"

namespace corvanta {

namespace {

// The events, first bit first: bit 31 of the flags read as a big-endian word is
// the first bit of the first byte. The bits not listed are reserved.
struct ClipEvent {
  std::uint32_t bit;
  std::string_view name;
};

constexpr ClipEvent kClipEvents[] = {
    {1u << 31, "keyUp"},     {1u << 30, "keyDown"},    {1u << 29, "mouseUp"},   {1u << 28, "mouseDown"},
    {1u << 27, "mouseMove"}, {1u << 26, "unload"},     {1u << 25, "enterFrame"}, {1u << 24, "load"},
    {1u << 23, "dragOver"},  {1u << 22, "rollOut"},    {1u << 21, "rollOver"},  {1u << 20, "releaseOutside"},
    {1u << 19, "release"},   {1u << 18, "press"},      {1u << 17, "initialize"}, {1u << 16, "data"},
    {1u << 10, "construct"}, {1u << 9, "keyPress"},    {1u << 8, "dragOut"},
};
// prefix + the names of the events set, separated by blanks + "\"".
void PutEventNames(XmlOut& xml, std::string_view prefix, std::uint32_t flags) {
  Put(xml, prefix);
  bool first = true;
  for (const ClipEvent& event : kClipEvents) {
    if ((flags & event.bit) == 0) continue;
    if (!first) PutChar(xml, ' ');
    Put(xml, event.name);
    first = false;
  }
  Put(xml, "\"");
}

}  // namespace

// Each record's actions are read inside the size the record gives, so an action
// list that runs long does not eat the next record, and one that ends early
// leaves no bytes to misread; the next record starts where the size says.
void WriteClipActions(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutEventNames(xml, "<ClipActions allEventFlags=\"", ReadClipActionsHead(in, cx.swfVersion));
  PutLine(xml, " >");
  ClipActionRecord record;
  while (ReadClipActionRecord(in, cx.swfVersion, record)) {
    PutEventNames(xml, "<ClipActionRecord\r\n    eventFlags=\"", record.eventFlags);
    PutUnsignedField(xml, "\r\n    actionRecordSize=\"", record.actionRecordSize, "\"");
    const std::int32_t end =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) + ClampToBound(in, record.actionRecordSize));
    ReadWithin(in, record.actionRecordSize, [&] {
      if ((record.eventFlags & kClipEventKeyPress) != 0) PutU8Field(xml, "\r\n    keyCode=\"", ReadUI8(in), "\"");
      PutLine(xml, " >");
      WriteActions(cx, end);
    });
    PutLine(xml, "</ClipActionRecord >");
  }
  PutLine(xml, "</ClipActions >");
}

}  // namespace corvanta
