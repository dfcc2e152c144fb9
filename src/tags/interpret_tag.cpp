#include "tags/interpret_tag.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "io/run_error.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "display/frame_tags.h"
#include "tags/tag_registry.h"

namespace corvanta {

namespace {

// The body of a tag, handed out once as a byte source.
struct BodySource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;

  static std::size_t Read(void* self, std::uint8_t* dest, std::size_t size) {
    auto& source = *static_cast<BodySource*>(self);
    const std::size_t n = std::min(size, source.bytes->size() - source.at);
    std::memcpy(dest, source.bytes->data() + source.at, n);
    source.at += n;
    return n;
  }
};

// Codes whose decoders write side files: their extended rows read the same
// layout, and a trial must not create files.
bool WritesSideFiles(std::uint16_t tagCode) {
  switch (static_cast<TagCode>(tagCode)) {
    case TagCode::kDefineBits:
    case TagCode::kJpegTables:
    case TagCode::kDefineBitsJpeg2:
    case TagCode::kDefineBitsJpeg3:
    case TagCode::kDefineBitsLossless:
    case TagCode::kDefineBitsLossless2:
    case TagCode::kDefineSound:
      return true;
    default:
      return false;
  }
}

// A classic decoder read past the end of `tag`: tells whether the extended
// decoder of its code stays inside it, by running that decoder over a copy of the
// body into a document that is not written. The body must still be in the block
// (the reader stands at the tag's end) and held by the file; otherwise nothing
// is known.
bool ExtendedDecoderStaysInside(const RunContext& cx, const TagHeader& tag) {
  const TagRow* row = FindTagRow(tag.tagCode, true);
  if (row == nullptr || row->nestedStream || WritesSideFiles(tag.tagCode)) return false;
  const SwfInput& in = cx.in;
  if (tag.tagLength < 0 || tag.tagLength > in.bufferIndex || in.bufferIndex > in.validBytes) return false;
  const std::uint8_t* end = in.blockBuffer.get() + in.bufferIndex;
  const std::vector<std::uint8_t> body(end - tag.tagLength, end);
  BodySource source{&body};
  RunContext trial;  // its document has no file: nothing is written
  trial.console = cx.console;
  trial.extended = true;
  trial.wellFormed = cx.wellFormed;
  trial.swfVersion = cx.swfVersion;
  trial.frameRate = cx.frameRate;
  trial.spriteDepth = cx.spriteDepth;
  trial.spriteId = cx.spriteId;
  trial.in.source = ByteSource{BodySource::Read, &source, nullptr};
  trial.in.filePos = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagEnd) -
                                               static_cast<std::uint32_t>(tag.tagLength));
  trial.in.bytesLeft = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.bytesLeft) +
                                                 static_cast<std::uint32_t>(tag.tagLength));
  TagHeader header = tag;
  header.variant = row->variant;
  SetBound(trial.in, tag.tagEnd);
  try {
    row->decoder(trial, header);
  } catch (const RunError&) {
    return false;
  }
  return !ClearBound(trial.in) && !trial.listCutShort;  // a list stopped at the end is not read in full
}

// Counts a tag whose decoder read past its end, for the run's note.
void CountOverrun(RunContext& cx, const TagHeader& tag) {
  if (cx.overrunTags == 0) cx.firstOverrunPos = tag.tagStart;
  ++cx.overrunTags;
  // Would the extended mode read it in full? Asked until the first no.
  if (!cx.extended && !cx.overrunTrialsOver) {
    if (ExtendedDecoderStaysInside(cx, tag)) {
      ++cx.overrunsReadInFull;
    } else {
      cx.overrunTrialsOver = true;
    }
  }
}

// One tag, made part of the stream's loop: most tags are small.
[[gnu::always_inline]] inline void InterpretOneTag(RunContext& cx, std::uint16_t tagCode, std::int32_t tagStart,
                                                   std::uint8_t headerByte) {
  SwfInput& in = cx.in;
  TagHeader tag;
  tag.tagCode = tagCode;
  tag.tagStart = tagStart;
  tag.tagLength = headerByte & 63;
  if (tag.tagLength == kLongTagLength) tag.tagLength = static_cast<std::int32_t>(ReadUI32(in));
  tag.tagEnd = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) +
                                         static_cast<std::uint32_t>(tag.tagLength));
  // Under -x a tag of a sprite's body ends with the body at the latest.
  if (cx.inSpriteBody && (tag.tagLength < 0 || BytesToTagEnd(tag, cx.spriteEnd) > 0)) tag.tagEnd = cx.spriteEnd;

  // --frames: the display-list tags' bodies, taken as they pass.
  const bool framed = cx.pictures != nullptr && IsFrameTag(tagCode) && FramesOf(cx) != nullptr;
  if (framed) TakeFrameTagHead(cx, tag);

  if (const TagRow* row = FindTagRow(tagCode, cx.extended)) {
    tag.variant = row->variant;
    const TagDecoder decoder = row->decoder;
    // The decoder stays inside its tag: from tagEnd on it reads zeros, and one
    // that went past is set back, so the next tag header is read at tagEnd.
    // DefineSprite's nested tags follow in the file and are each bounded on
    // their own; a length of 2 GB or more has no end to bound to.
    const bool bounded = (tag.tagLength >= 0 || cx.inSpriteBody) && !row->nestedStream;
    if (bounded) SetBound(in, tag.tagEnd);
    decoder(cx, tag);
    // The run's report counts elements: End only closes the frame.
    if (tagCode != CodeValue(TagCode::kEnd)) ++cx.tagElements;
    bool readPast = bounded && ClearBound(in);
    if (cx.listCutShort) {  // a counted list stopped at the tag's end counts as a read past it
      cx.listCutShort = false;
      readPast = true;
    }
    if (readPast) CountOverrun(cx, tag);
  } else if (cx.extended) {
    // The extended document drops no tag: a code without a decoder says where it is.
    XmlOut& xml = cx.xml;
    Put(xml, "<UnknownTag");
    PutTagPrologue(xml, tag);
    PutUnsignedFieldLine(xml, " code=\"", tagCode, "\" />");
  } else if (FindTagRow(tagCode, true) != nullptr) {
    ++cx.laterTags;  // left out of the classic document; the extended mode decodes it
  }

  // Skip what the decoder left of the body. Past the physical end the skip costs
  // no time.
  if (in.filePos < tag.tagEnd && in.bytesLeft > 0) {
    std::uint32_t count = static_cast<std::uint32_t>(tag.tagEnd) - static_cast<std::uint32_t>(in.filePos);
    if (static_cast<std::uint32_t>(in.bytesLeft) < count) count = static_cast<std::uint32_t>(in.bytesLeft);
    SkipBytes(in, count);
  }
  if (framed) TakeFrameTagBody(cx, tag);
}

// True when the walk has reached the end of the sprite body it is in.
bool PastSpriteBody(const RunContext& cx) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(cx.spriteEnd) - static_cast<std::uint32_t>(cx.in.filePos)) <= 0;
}

}  // namespace

void InterpretTag(RunContext& cx, std::uint16_t tagCode, std::int32_t tagStart, std::uint8_t headerByte) {
  InterpretOneTag(cx, tagCode, tagStart, headerByte);
}

bool InterpretTagStream(RunContext& cx) {
  SwfInput& in = cx.in;
  std::uint16_t tagCode = 0;
  do {
    if (cx.extended) {
      // Nothing is written for bytes the file does not hold, nor past a sprite's body.
      if (in.bufferIndex >= in.validBytes && AtPhysicalEnd(in)) {
        cx.walkMetFileEnd = true;
        return false;
      }
      if (cx.inSpriteBody && PastSpriteBody(cx)) return false;
    }
    const std::uint8_t b0 = ReadUI8(in);
    const std::uint8_t b1 = ReadUI8(in);
    tagCode = static_cast<std::uint16_t>(b1 * 4 + b0 / 64);
    InterpretOneTag(cx, tagCode, static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) - 2), b0);
  } while (tagCode != CodeValue(TagCode::kEnd) && in.bytesLeft > 0);
  return tagCode == CodeValue(TagCode::kEnd);
}

static void CloseFrame(RunContext& cx) {
  if (cx.frameOpen) {
    PutLine(cx.xml, "</frame >");
    cx.frameOpen = false;
  }
}

void WriteEnd(RunContext& cx, const TagHeader&) { CloseFrame(cx); }

void WriteEndElement(RunContext& cx, const TagHeader& tag) {
  CloseFrame(cx);
  Put(cx.xml, "<End");
  PutTagPrologue(cx.xml, tag);
  PutLine(cx.xml, " />");
}

// Room for the frame's closing line, a ShowFrame element and the next frame's
// opening line.
constexpr std::size_t kShowFrameRoom = std::string_view("</frame >\r\n<ShowFrame />\r\n<frame >\r\n").size() + kTagPrologueRoom;

// The closing of the frame, the element and the next frame's opening in one
// piece, in both modes: the classic element has the position only. The next
// frame is opened by the file-wide count, also inside a sprite: with only the
// closing End tag left no new frame is opened.
static void PutShowFrame(RunContext& cx, const TagHeader& tag, bool withSize) {
  if (cx.pictures != nullptr) ShowFrameForPictures(cx);
  Cursor p = BeginRecord(cx.xml, kShowFrameRoom);
  if (cx.frameOpen) {
    p = TextAt(p, "</frame >\r\n");
    cx.frameOpen = false;
  }
  p = TextAt(p, "<ShowFrame");
  p = withSize ? TagPrologueAt(p, tag) : TagPosAt(p, tag);
  p = TextAt(p, " />\r\n");
  if (cx.in.bytesLeft > 2) {
    p = TextAt(p, "<frame >\r\n");
    cx.frameOpen = true;
  }
  EndRecord(cx.xml, p);
}

void WriteShowFrameElement(RunContext& cx, const TagHeader& tag) { PutShowFrame(cx, tag, true); }

void WriteShowFrame(RunContext& cx, const TagHeader& tag) { PutShowFrame(cx, tag, false); }

// DefineSprite: a nested tag stream. The classic document ends it only at its End
// tag or when the file's bytes run out, not at the sprite's own tagEnd; the
// extended one nests exactly the tags inside the sprite's length.
void WriteDefineSprite(RunContext& cx, const TagHeader& tag) {
  CloseFrame(cx);
  XmlOut& xml = cx.xml;
  // Under -x the sprite's id and frame count are read inside its body too.
  const bool framed = cx.extended && (tag.tagLength >= 0 || cx.inSpriteBody);
  if (framed) SetBound(cx.in, tag.tagEnd);
  std::uint16_t frameCount = 0;
  if (BlockHolds(cx.in, 4)) {
    cx.lastId = ReadUI16(cx.in);
    frameCount = ReadUI16(cx.in);
    constexpr std::size_t kHeadRoom =
        RecordRoom({"<DefineSprite ", "\r\n", "    spriteId=\"", "\"\r\n", "    frameCount=\"", "\" >\r\n<frame >\r\n"},
                   kTagPrologueRoom + 2 * kS16Room);
    Cursor p = TagPrologueAt(TextAt(BeginRecord(xml, kHeadRoom), "<DefineSprite "), tag);
    p = TextAt(S16At(TextAt(EolAt(p), "    spriteId=\""), cx.lastId), "\"\r\n");
    EndRecord(xml, TextAt(S16At(TextAt(p, "    frameCount=\""), frameCount), "\" >\r\n<frame >\r\n"));
  } else {
    Put(xml, "<DefineSprite ");
    PutTagPrologue(xml, tag);
    PutEol(xml);
    cx.lastId = ReadUI16(cx.in);
    PutS16FieldLine(xml, "    spriteId=\"", cx.lastId, "\"");
    frameCount = ReadUI16(cx.in);
    PutS16FieldLine(xml, "    frameCount=\"", frameCount, "\" >");
    PutLine(xml, "<frame >");
  }
  cx.frameOpen = true;
  if (framed && ClearBound(cx.in)) CountOverrun(cx, tag);
  if (cx.pictures != nullptr) BeginSpriteFrames(cx, cx.lastId, frameCount);

  if (cx.spriteDepth >= kMaxSpriteDepth) {
    throw RunError{0, "sprites nested deeper than 1000 levels at offset " +
                          std::to_string(tag.tagStart)};
  }
  ++cx.spriteDepth;
  const std::uint16_t outerSprite = cx.spriteId;
  const bool outerFramed = cx.inSpriteBody;
  const std::int32_t outerEnd = cx.spriteEnd;
  cx.spriteId = cx.lastId;
  if (framed) {
    cx.inSpriteBody = true;
    cx.spriteEnd = tag.tagEnd;
  }
  const bool endTag = InterpretTagStream(cx);
  // A body that ran out before an End tag, inside the file, is noted once per run;
  // a body the file ends in is told by the note on the movie's end.
  if (framed && !endTag && PastSpriteBody(cx) && !AtPhysicalEnd(cx.in)) {
    if (cx.spritesWithoutEnd == 0) cx.firstSpriteWithoutEndPos = tag.tagStart;
    ++cx.spritesWithoutEnd;
  }
  cx.inSpriteBody = outerFramed;
  cx.spriteEnd = outerEnd;
  cx.spriteId = outerSprite;
  --cx.spriteDepth;
  if (cx.pictures != nullptr) EndSpriteFrames(cx);

  CloseFrame(cx);
  PutLine(xml, "</DefineSprite >");
}

}  // namespace corvanta
