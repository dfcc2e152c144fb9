#pragma once
// CLIPACTIONS as values: the flags of all events, then the event records one by
// one (CLIPACTIONRECORD: its events, the size of the rest, the key code), each
// followed by its action list, which the consumer reads inside the record's size.
//
//   const std::uint32_t all = ReadClipActionsHead(in, swfVersion);
//   ClipActionRecord record;
//   while (ReadClipActionRecord(in, swfVersion, record)) {
//     ReadWithin(in, record.actionRecordSize, [&] { ... the key code, the actions ... });
//   }

#include <cstdint>

#include "io/swf_input.h"

namespace corvanta {

// The event bits of CLIPEVENTFLAGS as a word whose first bit is bit 31.
inline constexpr std::uint32_t kClipEventKeyPress = 1u << 9;

struct ClipActionRecord {
  std::uint32_t eventFlags = 0;        // never 0: flags of 0 end the list
  std::uint32_t actionRecordSize = 0;  // bytes of the key code and the actions
};

// CLIPEVENTFLAGS: two bytes in movies of version 5, four from version 6 on.
inline std::uint32_t ReadClipEventFlags(SwfInput& in, std::uint8_t swfVersion) {
  std::uint32_t flags = static_cast<std::uint32_t>(ReadUI8(in)) << 24;
  flags |= static_cast<std::uint32_t>(ReadUI8(in)) << 16;
  if (swfVersion >= 6) {
    flags |= static_cast<std::uint32_t>(ReadUI8(in)) << 8;
    flags |= ReadUI8(in);
  }
  return flags;
}

// The reserved word and the flags of all events.
inline std::uint32_t ReadClipActionsHead(SwfInput& in, std::uint8_t swfVersion) {
  ReadUI16(in);  // reserved
  return ReadClipEventFlags(in, swfVersion);
}

// The next record's events and size; false, having read the end flags, at the
// list's end.
inline bool ReadClipActionRecord(SwfInput& in, std::uint8_t swfVersion, ClipActionRecord& r) {
  r.eventFlags = ReadClipEventFlags(in, swfVersion);
  if (r.eventFlags == 0) return false;
  r.actionRecordSize = ReadUI32(in);
  return true;
}

}  // namespace corvanta
