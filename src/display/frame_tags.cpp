#include "display/frame_tags.h"

#include <algorithm>
#include <cstring>

#include "display/filter_values.h"
#include "io/field_readers.h"
#include "pictures/picture_files.h"
#include "shapes/record_values.h"
#include "shapes/shape_pictures.h"

namespace corvanta {

namespace {

// A body longer than this is taken only where the block holds it whole before
// its decoder runs (a placement's fields stand before its clip actions).
constexpr std::size_t kMaxTakenBody = 64 * 1024;

enum : std::uint16_t {
  kShowFrameCode = 1,
  kPlaceObjectCode = 4,
  kRemoveObjectCode = 5,
  kSetBackgroundColorCode = 9,
  kPlaceObject2Code = 26,
  kRemoveObject2Code = 28,
  kPlaceObject3Code = 70,
};

std::size_t ReadBody(void* self, std::uint8_t* dest, std::size_t size) {
  FramePictures& frames = *static_cast<FramePictures*>(self);
  const std::size_t n = std::min(size, frames.body.size() - frames.bodyAt);
  std::memcpy(dest, frames.body.data() + frames.bodyAt, n);
  frames.bodyAt += n;
  return n;
}

// The reader over the body taken, from its first byte; zeros past its end.
SwfInput& BodyReader(FramePictures& frames) {
  SwfInput& in = frames.bodyReader;
  frames.bodyAt = 0;
  in.source = ByteSource{ReadBody, &frames, nullptr};
  in.noReadAhead = true;
  in.bufferIndex = kBlockSize;
  in.bufferEnd = kBlockSize;
  in.validBytes = kBlockSize;
  in.filePos = 0;
  in.bitsLeft = 0;
  in.bytesLeft = static_cast<std::int32_t>(frames.body.size());
  in.atEnd = false;
  in.fileBytes = 0;
  in.bounded = false;
  SetBound(in, static_cast<std::int32_t>(frames.body.size()));
  return in;
}

PictureCxform CxformOf(const CxformRecord& r) {
  PictureCxform c;
  const int channels = r.withAlpha ? 4 : 3;
  for (int i = 0; i < channels; ++i) {
    if (r.hasMultTerms) c.mult[i] = r.mult[i] / 256.0;
    if (r.hasAddTerms) c.add[i] = r.add[i];
  }
  return c;
}

PictureFilter PictureFilterOf(const Filter& f) {
  PictureFilter p;
  p.kind = static_cast<PictureFilterKind>(f.filterId);
  p.colour = PictureColourOf(f.colour);
  p.shadowColour = PictureColourOf(f.shadowColour);
  for (int i = 0; i < f.numColors && (p.kind == PictureFilterKind::kGradientGlow || p.kind == PictureFilterKind::kGradientBevel);
       ++i) {
    p.gradient.push_back(PictureStop{f.gradientRatios[i], PictureColourOf(f.gradientColours[i])});
  }
  p.blurX = f.blurX / 65536.0;
  p.blurY = f.blurY / 65536.0;
  p.angle = f.angle / 65536.0;
  p.distance = f.distance / 65536.0;
  p.strength = f.strength / 256.0;
  p.inner = f.inner;
  p.knockout = f.knockout;
  p.compositeSource = f.compositeSource;
  p.onTop = f.onTop;
  p.passes = f.passes;
  p.matrixX = f.matrixX;
  p.matrixY = f.matrixY;
  p.divisor = f.divisor;
  p.bias = f.bias;
  p.preserveAlpha = f.preserveAlpha;
  p.matrix.assign(f.matrix.begin(), f.matrix.end());
  return p;
}

void SkipString(SwfInput& in) {
  for (int n = 0; n < (1 << 16) && ReadUI8(in) != 0; ++n) {
  }
}

// PlaceObject2 and PlaceObject3: the fields in file order up to the clip actions.
Placement ReadPlacement23(SwfInput& in, bool three) {
  Placement p;
  std::uint16_t flags = ReadUI8(in);
  if (three) flags = static_cast<std::uint16_t>(flags | (ReadUI8(in) & 0x7F) << 8);
  p.depth = ReadUI16(in);
  p.move = (flags & 0x01) != 0;
  if (three && (flags & 0x0800) != 0) SkipString(in);  // the class name
  p.hasCharacter = (flags & 0x02) != 0;
  if (p.hasCharacter) p.characterId = ReadUI16(in);
  p.hasMatrix = (flags & 0x04) != 0;
  if (p.hasMatrix) p.matrix = PictureMatrixOf(ReadMatrixRecord(in));
  p.hasCxform = (flags & 0x08) != 0;
  if (p.hasCxform) p.cxform = CxformOf(ReadCxformRecord(in, true));
  p.hasRatio = (flags & 0x10) != 0;
  if (p.hasRatio) p.ratio = ReadUI16(in);
  if ((flags & 0x20) != 0) SkipString(in);  // the instance name
  p.hasClipDepth = (flags & 0x40) != 0;
  if (p.hasClipDepth) p.clipDepth = ReadUI16(in);
  if (!three) return p;
  if ((flags & 0x0100) != 0) {
    p.hasFilters = true;
    FilterList list = BeginFilterList(in);
    Filter filter;
    while (NextFilter(in, list, filter)) {
      if (filter.KnownKind()) p.filters.push_back(PictureFilterOf(filter));
    }
    if (!list.Whole()) return p;  // nothing after the list can be read
  }
  p.hasBlendMode = (flags & 0x0200) != 0;
  if (p.hasBlendMode) p.blendMode = ReadUI8(in);
  p.hasCacheAsBitmap = (flags & 0x0400) != 0;
  if (p.hasCacheAsBitmap) p.cacheAsBitmap = ReadUI8(in) != 0;
  p.hasVisible = (flags & 0x2000) != 0;
  if (p.hasVisible) p.visible = ReadUI8(in) != 0;
  p.hasBackground = (flags & 0x4000) != 0;
  if (p.hasBackground) p.background = PictureColourOf(ReadColourRecord(in, ColourForm::kRgba));
  // The cached picture's background shows only where the object is cached.
  if (p.hasBackground && !p.hasCacheAsBitmap) {
    p.hasCacheAsBitmap = true;
    p.cacheAsBitmap = true;
  }
  return p;
}

void ApplyFrameTag(RunContext& cx, FramePictures& frames, std::uint16_t tagCode) {
  SwfInput& in = BodyReader(frames);
  switch (tagCode) {
    case kPlaceObjectCode: {
      Placement p;
      p.hasCharacter = true;
      p.characterId = ReadUI16(in);
      p.depth = ReadUI16(in);
      p.hasMatrix = true;
      p.matrix = PictureMatrixOf(ReadMatrixRecord(in));
      if (in.filePos < static_cast<std::int32_t>(frames.body.size())) {
        p.hasCxform = true;
        p.cxform = CxformOf(ReadCxformRecord(in, false));
      }
      TakePlacement(frames, std::move(p));
      break;
    }
    case kPlaceObject2Code:
    case kPlaceObject3Code:
      TakePlacement(frames, ReadPlacement23(in, tagCode == kPlaceObject3Code));
      break;
    case kRemoveObjectCode:
      ReadUI16(in);
      TakeRemoval(frames, ReadUI16(in));
      break;
    case kRemoveObject2Code:
      TakeRemoval(frames, ReadUI16(in));
      break;
    case kSetBackgroundColorCode:
      if (frames.defining.empty()) frames.background = PictureColourOf(ReadColourRecord(in, ColourForm::kRgb));
      break;
    default:
      break;
  }
  (void)cx;
}

}  // namespace

FramePictures* FramesOf(RunContext& cx) { return cx.pictures != nullptr ? cx.pictures->frames.get() : nullptr; }

bool IsFrameTag(std::uint16_t tagCode) {
  switch (tagCode) {
    case kPlaceObjectCode:
    case kPlaceObject2Code:
    case kPlaceObject3Code:
    case kRemoveObjectCode:
    case kRemoveObject2Code:
    case kSetBackgroundColorCode:
      return true;
    default:
      return false;
  }
}

void TakeFrameTagHead(RunContext& cx, const TagHeader& tag) {
  FramePictures* frames = FramesOf(cx);
  if (frames == nullptr) return;
  const SwfInput& in = cx.in;
  frames->body.clear();
  frames->bodyHead = 0;
  if (tag.tagLength < 0) return;
  const std::size_t length = static_cast<std::size_t>(tag.tagLength);
  const std::size_t held = in.bufferIndex < in.validBytes ? static_cast<std::size_t>(in.validBytes - in.bufferIndex) : 0;
  const std::size_t head = std::min(length, held);
  if (length > kMaxTakenBody && head < kMaxTakenBody) return;  // cannot be taken
  const std::uint8_t* at = in.blockBuffer.get() + in.bufferIndex;
  frames->body.assign(at, at + std::min(head, kMaxTakenBody));
  frames->bodyHead = head;
}

void TakeFrameTagBody(RunContext& cx, const TagHeader& tag) {
  FramePictures* frames = FramesOf(cx);
  if (frames == nullptr || tag.tagLength < 0) return;
  const std::size_t length = static_cast<std::size_t>(tag.tagLength);
  const SwfInput& in = cx.in;
  if (frames->body.size() < std::min(length, kMaxTakenBody)) {
    // The rest came in the block read since: it ends where the reader stands.
    const std::size_t rest = length - frames->bodyHead;
    if (in.filePos != tag.tagEnd || in.bufferIndex < 0 || static_cast<std::size_t>(in.bufferIndex) < rest ||
        (frames->bodyHead == 0 && length > kMaxTakenBody)) {
      ++frames->tagsLeftOut;
      return;
    }
    const std::uint8_t* at = in.blockBuffer.get() + in.bufferIndex - rest;
    frames->body.insert(frames->body.end(), at, at + rest);
  }
  ApplyFrameTag(cx, *frames, tag.tagCode);
}

void BeginSpriteFrames(RunContext& cx, std::uint16_t spriteId, std::uint16_t frameCount) {
  if (FramePictures* frames = FramesOf(cx)) BeginSpriteTimeline(*frames, spriteId, frameCount);
}

void EndSpriteFrames(RunContext& cx) {
  if (FramePictures* frames = FramesOf(cx)) EndSpriteTimeline(*frames);
}

void ShowFrameForPictures(RunContext& cx) {
  FramePictures* frames = FramesOf(cx);
  if (frames == nullptr || !TakeShowFrame(*frames)) return;
  std::string name = cx.baseName;
  name += "_frame";
  name += std::to_string(frames->frame);
  name += ".svg";
  OutputFile file;
  SvgText svg;
  if (!OpenNamedPictureFile(cx, name, file, svg)) return;
  WriteFrameSvg(svg, *frames, cx.pictures->store);
  FinishPictureFile(cx, file, svg);
}

void SetFrameStage(RunContext& cx, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  if (FramePictures* frames = FramesOf(cx)) {
    frames->xMin = xMin;
    frames->xMax = xMax;
    frames->yMin = yMin;
    frames->yMax = yMax;
  }
}

}  // namespace corvanta
