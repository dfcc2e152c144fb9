#include "display/frame_tags.h"

#include <algorithm>
#include <cstring>

#include "display/filter_values.h"
#include "display/filters.h"
#include "display/place_values.h"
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

// The frames' reading of a placement: the strings skipped, the filters kept as
// the pictures' values.
struct PlacementFields {
  std::vector<PictureFilter> filters;

  void Field(const PlaceRecord&, PlaceField) {}
  void String(SwfInput& in, PlaceField) {
    for (int n = 0; n < (1 << 16) && ReadUI8(in) != 0; ++n) {
    }
  }
  void Attributes(const PlaceRecord&) {}
  bool FilterList(SwfInput& in) {
    corvanta::FilterList list = BeginFilterList(in);
    Filter filter;
    while (NextFilter(in, list, filter)) {
      if (filter.KnownKind()) filters.push_back(PictureFilterOf(filter));
    }
    return list.Whole();
  }
};

// A placement's values as the frames take them. Where a filter list was not
// whole, the fields after it are not set.
Placement PlacementOf(const PlaceRecord& r, PlacementFields& fields, bool whole) {
  Placement p;
  p.depth = r.depth;
  p.move = r.Has(kPlaceMove);
  p.hasCharacter = r.Has(kPlaceHasCharacter);
  p.characterId = r.characterId;
  p.hasMatrix = r.Has(kPlaceHasMatrix);
  if (p.hasMatrix) p.matrix = PictureMatrixOf(r.matrix);
  p.hasCxform = r.Has(kPlaceHasColorTransform);
  if (p.hasCxform) p.cxform = PictureCxformOf(r.cxform);
  p.hasRatio = r.Has(kPlaceHasRatio);
  p.ratio = r.ratio;
  p.hasClipDepth = r.Has(kPlaceHasClipDepth);
  p.clipDepth = r.clipDepth;
  p.hasFilters = r.Has(kPlaceHasFilterList);
  p.filters = std::move(fields.filters);
  if (!whole) return p;
  p.hasBlendMode = r.Has(kPlaceHasBlendMode);
  p.blendMode = r.blendMode;
  p.hasCacheAsBitmap = r.Has(kPlaceHasCacheAsBitmap);
  p.cacheAsBitmap = r.bitmapCache != 0;
  p.hasVisible = r.Has(kPlaceHasVisible);
  if (p.hasVisible) p.visible = r.visible != 0;
  p.hasBackground = r.Has(kPlaceOpaqueBackground);
  if (p.hasBackground) p.background = PictureColourOf(r.background);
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
    case kPlaceObjectCode:
    case kPlaceObject2Code:
    case kPlaceObject3Code: {
      PlaceRecord record;
      PlacementFields fields;
      bool whole = true;
      if (tagCode == kPlaceObjectCode) {
        ReadPlaceObject(in, static_cast<std::int32_t>(frames.body.size()), record, fields);
      } else {
        const bool three = tagCode == kPlaceObject3Code;
        ReadPlaceHead(in, three, record);
        whole = ReadPlaceFields(in, three, record, fields);
      }
      TakePlacement(frames, PlacementOf(record, fields, whole));
      break;
    }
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

namespace {

// The frames, where they take this tag: under -s alone only a sprite's tags.
FramePictures* TakingFrames(RunContext& cx) {
  FramePictures* frames = FramesOf(cx);
  return frames != nullptr && (frames->writeFrames || !frames->defining.empty()) ? frames : nullptr;
}

}  // namespace

void TakeFrameTagHead(RunContext& cx, const TagHeader& tag) {
  FramePictures* frames = TakingFrames(cx);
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
  FramePictures* frames = TakingFrames(cx);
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
  WriteFrameSvg(svg, *frames, cx.pictures->store, LookUpBitmap, &cx);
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
