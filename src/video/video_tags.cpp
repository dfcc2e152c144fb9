#include "video/video_tags.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "sidefiles/side_file.h"
#include "video/flv_file.h"

namespace corvanta {

namespace {

// Codec names by codec number, from 2 on.
constexpr std::string_view kCodecNames[] = {"H263", "ScreenVideo", "VP6", "VP6Alpha", "ScreenVideo2"};

void PutCodecLine(XmlOut& xml, std::uint8_t codec, std::string_view suffix) {
  if (codec >= 2 && codec - 2u < std::size(kCodecNames)) {
    Put(xml, "    codecId=\"");
    Put(xml, kCodecNames[codec - 2u]);
    PutLine(xml, suffix);
  } else {
    PutU8FieldLine(xml, "    codecId=\"", codec, suffix);
  }
}

std::array<VideoStreamInfo, 65536>& StreamTable(VideoStreams& video) {
  if (!video.streams) video.streams = std::make_unique<std::array<VideoStreamInfo, 65536>>();
  return *video.streams;
}

// The open file of a stream, or nullptr when it is not open.
VideoStreamFile* OpenSlot(VideoStreams& video, std::uint16_t streamId) {
  for (VideoStreamFile& f : video.open) {
    if (f.file.open() && f.streamId == streamId) return &f;
  }
  return nullptr;
}

// The file of a stream that is not open, to be appended to again; null when
// there is none.
OutputFile* SuspendedFile(VideoStreams& video, const std::string& name) {
  for (OutputFile& file : video.suspended) {
    if (file.name() == name) return &file;
  }
  return nullptr;
}

// Puts the file of a stream that is not open in place: a stream declared again
// starts a new one.
void FinishSuspendedFile(VideoStreams& video, const std::string& name) {
  for (auto it = video.suspended.begin(); it != video.suspended.end(); ++it) {
    if (it->name() != name) continue;
    OutputFile file = std::move(*it);
    video.suspended.erase(it);
    CloseSideFile(file);
    return;
  }
}

// A slot for a stream's file: a free one, else the one used least recently,
// whose file is closed first, to be appended to again.
VideoStreamFile& FreeSlot(VideoStreams& video) {
  VideoStreamFile* slot = &video.open[0];
  for (VideoStreamFile& f : video.open) {
    if (!f.file.open()) return f;
    if (f.lastUse < slot->lastUse) slot = &f;
  }
  SuspendSideFile(slot->file);
  video.suspended.push_back(std::move(slot->file));
  return *slot;
}

// Opens (anew, or to append to) the side file of a stream; nullptr when it cannot
// be, and the stream is then forgotten so that the report is not repeated.
VideoStreamFile* OpenStreamFile(RunContext& cx, std::uint16_t streamId, bool append) {
  VideoStreams& video = cx.video;
  if (VideoStreamFile* open = OpenSlot(video, streamId)) {
    if (append) return open;
    CloseSideFile(open->file);
  }
  VideoStreamFile& slot = FreeSlot(video);
  const std::string name = VideoFileName(cx.baseName, streamId);
  bool opened = false;
  if (OutputFile* kept = append ? SuspendedFile(video, name) : nullptr) {
    slot.file = std::move(*kept);
    video.suspended.erase(video.suspended.begin() + (kept - video.suspended.data()));
    opened = ResumeSideFile(cx, slot.file);
  } else {
    FinishSuspendedFile(video, name);
    opened = OpenSideFile(cx, name, slot.file);
  }
  if (!opened) {
    slot.file = OutputFile{};
    StreamTable(video)[streamId] = VideoStreamInfo{};
    return nullptr;
  }
  slot.streamId = streamId;
  return &slot;
}

// The FLV file header and the onMetaData tag that start a stream's file.
void StartFlvFile(RunContext& cx, OutputFile& file, VideoStreamInfo& stream) {
  const auto header = FlvFileHeader();
  WriteSideFile(cx.outputBudget, file.Stream(), file.name(), header.data(), header.size());
  const auto metaData = FlvMetaDataTag({stream.numFrames, stream.width, stream.height, cx.frameRate, stream.codec});
  WriteSideFile(cx.outputBudget, file.Stream(), file.name(), metaData.data(), metaData.size());
  stream.fileMade = true;
}

// Appends the rest of the tag, `count` bytes of video data, as one FLV video tag.
// The stream's first frame starts its file with the FLV file header.
void AppendFrame(RunContext& cx, std::uint16_t streamId, std::uint16_t frameNum, std::uint32_t count) {
  VideoStreams& video = cx.video;
  if (!video.streams || !(*video.streams)[streamId].declared) return;
  VideoStreamInfo& stream = (*video.streams)[streamId];
  const std::uint8_t codec = stream.codec;
  const std::size_t adjustment = FlvAdjustmentBytes(codec);
  if (count == 0 || count > kFlvMaxDataSize - 1 - adjustment) return;
  const bool first = !stream.frameWritten;
  VideoStreamFile* slot = OpenStreamFile(cx, streamId, !first);
  if (slot == nullptr) return;
  slot->lastUse = ++video.uses;
  if (first) {
    StartFlvFile(cx, slot->file, stream);
    stream.frameWritten = true;
  }

  std::array<std::uint8_t, 9> head{};
  const std::size_t headSize = std::min<std::size_t>(head.size(), count);
  for (std::size_t i = 0; i < headSize; ++i) head[i] = ReadUI8(cx.in);
  const std::uint8_t frameType = FlvFrameType(codec, std::span(head.data(), headSize), first);
  const auto dataSize = static_cast<std::uint32_t>(1 + adjustment + count);
  const auto tagHeader = FlvVideoTagHeader(dataSize, FlvTimestamp(frameNum, cx.frameRate));
  WriteSideFile(cx.outputBudget, slot->file.Stream(), slot->file.name(), tagHeader.data(), tagHeader.size());
  const std::uint8_t lead[2] = {static_cast<std::uint8_t>(frameType << 4 | (codec & 0x0F)), 0};
  WriteSideFile(cx.outputBudget, slot->file.Stream(), slot->file.name(), lead, 1 + adjustment);
  WriteSideFile(cx.outputBudget, slot->file.Stream(), slot->file.name(), head.data(), headSize);
  const auto rest = static_cast<std::uint32_t>(count - headSize);
  const std::uint32_t held = CopyToSideFile(cx, slot->file, rest);
  // The movie ended inside the frame: zeros keep the tag the size it states.
  static constexpr std::uint8_t kZeros[256] = {};
  for (std::uint32_t missing = rest - held; missing > 0;) {
    const std::uint32_t n = std::min<std::uint32_t>(missing, sizeof kZeros);
    WriteSideFile(cx.outputBudget, slot->file.Stream(), slot->file.name(), kZeros, n);
    missing -= n;
  }
  const auto size = FlvPreviousTagSize(static_cast<std::uint32_t>(kFlvTagHeaderSize) + dataSize);
  WriteSideFile(cx.outputBudget, slot->file.Stream(), slot->file.name(), size.data(), size.size());
}

}  // namespace

// DefineVideoStream: the stream's fields and the name of the FLV side file its
// frames go to.
void WriteDefineVideoStream(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, "<DefineVideoStream");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  VideoStreamInfo stream;
  stream.declared = true;
  const std::uint16_t characterId = ReadUI16(in);
  cx.lastId = characterId;
  PutUnsignedFieldLine(xml, "    characterId=\"", characterId, "\"");
  stream.numFrames = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    numFrames=\"", stream.numFrames, "\"");
  stream.width = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    width=\"", stream.width, "\"");
  stream.height = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    height=\"", stream.height, "\"");
  const std::uint8_t flags = ReadUI8(in);
  PutU8FieldLine(xml, "    deblocking=\"", static_cast<std::uint8_t>(flags >> 1 & 7), "\"");
  if ((flags & 1) != 0) PutLine(xml, "    smoothing=\"true\"");
  stream.codec = ReadUI8(in);
  PutCodecLine(xml, stream.codec, "\"");
  const std::string name = VideoFileName(cx.baseName, characterId);
  Put(xml, "    flvFileName=\"");
  PutFileName(cx, name);
  PutLine(xml, "\" />");

  // The file is started by the stream's first frame: a stream that the movie
  // never feeds (one played from outside the movie) writes none. A stream
  // declared again starts its file anew.
  stream.fileMade = StreamTable(cx.video)[characterId].fileMade;
  StreamTable(cx.video)[characterId] = stream;
  if (VideoStreamFile* open = OpenSlot(cx.video, characterId)) CloseSideFile(open->file);
  FinishSuspendedFile(cx.video, name);
}

// VideoFrame: the stream and the frame number; the video data goes to the
// stream's side file as one FLV video tag.
void WriteVideoFrame(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<VideoFrame");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::uint16_t streamId = ReadUI16(cx.in);
  PutUnsignedFieldLine(xml, "    streamId=\"", streamId, "\"");
  const std::uint16_t frameNum = ReadUI16(cx.in);
  PutUnsignedFieldLine(xml, "    frameNum=\"", frameNum, "\" />");
  AppendFrame(cx, streamId, frameNum, BytesToTagEnd(tag, cx.in.filePos));
}

void CloseVideoFiles(RunContext& cx) {
  for (VideoStreamFile& f : cx.video.open) {
    if (f.file.open()) CloseSideFile(f.file);
  }
  for (OutputFile& file : cx.video.suspended) CloseSideFile(file);
  cx.video.suspended.clear();
  // The document names a file for every stream declared: one that never got a
  // frame (a stream played from outside the movie) gets an FLV file of no video
  // tags, its header and onMetaData only.
  if (!cx.video.streams) return;
  for (std::size_t id = 0; id < cx.video.streams->size(); ++id) {
    VideoStreamInfo& stream = (*cx.video.streams)[id];
    if (!stream.declared || stream.fileMade) continue;
    OutputFile file;
    if (!OpenSideFile(cx, VideoFileName(cx.baseName, static_cast<std::uint16_t>(id)), file)) continue;
    StartFlvFile(cx, file, stream);
    CloseSideFile(file);
  }
}

}  // namespace corvanta
