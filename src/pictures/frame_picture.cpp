#include "pictures/frame_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace corvanta {

bool FrameList::Has(std::uint32_t frame) const {
  if (ranges.empty()) return true;
  return std::any_of(ranges.begin(), ranges.end(),
                     [frame](const FrameRange& r) { return frame >= r.first && (r.last == 0 || frame <= r.last); });
}

bool PictureCxform::Identity() const {
  for (int i = 0; i < 4; ++i) {
    if (mult[i] != 1 || add[i] != 0) return false;
  }
  return true;
}

PictureCxform ComposeCxform(const PictureCxform& outer, const PictureCxform& inner) {
  PictureCxform c;
  for (int i = 0; i < 4; ++i) {
    c.mult[i] = outer.mult[i] * inner.mult[i];
    c.add[i] = outer.mult[i] * inner.add[i] + outer.add[i];
  }
  return c;
}

namespace {

std::size_t OpBytes(const Placement& p) {
  std::size_t bytes = sizeof(TimelineOp) + p.filters.size() * sizeof(PictureFilter);
  for (const PictureFilter& f : p.filters) bytes += f.gradient.size() * sizeof(PictureStop) + f.matrix.size() * sizeof(double);
  return bytes;
}

const SpriteTimeline* TimelineOf(const FramePictures& frames, std::uint16_t id) {
  return id < frames.sprites.size() ? frames.sprites[id].get() : nullptr;
}

// The objects of a list, nested lists included.
std::uint32_t CountObjects(const DisplayList& list) {
  std::uint32_t n = 0;
  for (const auto& [depth, object] : list) {
    ++n;
    if (object.sprite != nullptr) n += CountObjects(object.sprite->list);
  }
  return n;
}

void Release(FramePictures& frames, const FrameObject& object) {
  std::uint32_t n = 1;
  if (object.sprite != nullptr) n += CountObjects(object.sprite->list);
  frames.objects -= std::min(frames.objects, n);
}

void ApplyOps(FramePictures& frames, SpriteInstance& instance, int nesting);

// The instance of a sprite placed at nesting level `nesting`, at its frame 1; null
// for a character that is not a sprite, or one nested too deep.
std::unique_ptr<SpriteInstance> MakeInstance(FramePictures& frames, std::uint16_t id, int nesting) {
  if (TimelineOf(frames, id) == nullptr) return nullptr;
  if (nesting >= kMaxFrameNesting) {
    ++frames.nestingLeftOut;
    return nullptr;
  }
  auto instance = std::make_unique<SpriteInstance>();
  instance->spriteId = id;
  ApplyOps(frames, *instance, nesting + 1);
  return instance;
}

void SetCharacter(FramePictures& frames, FrameObject& object, std::uint16_t id, int nesting) {
  if (object.sprite != nullptr) {
    frames.objects -= std::min(frames.objects, CountObjects(object.sprite->list));
    object.sprite.reset();
  }
  object.characterId = id;
  object.sprite = MakeInstance(frames, id, nesting);
}

void Apply(FramePictures& frames, DisplayList& list, const Placement& p, int nesting) {
  auto at = list.find(p.depth);
  FrameObject* object = at != list.end() ? &at->second : nullptr;
  if (!p.move || object == nullptr) {
    if (!p.hasCharacter) return;
    if (object != nullptr) {
      Release(frames, *object);
      list.erase(at);
    }
    if (frames.objects >= kMaxFrameObjects) {
      ++frames.objectsLeftOut;
      return;
    }
    ++frames.objects;
    object = &list[p.depth];
    SetCharacter(frames, *object, p.characterId, nesting);
  } else if (p.hasCharacter && p.characterId != object->characterId) {
    SetCharacter(frames, *object, p.characterId, nesting);
  }
  if (p.hasMatrix) object->matrix = p.matrix;
  if (p.hasCxform) object->cxform = p.cxform;
  if (p.hasRatio) object->ratio = p.ratio;
  if (p.hasClipDepth) object->clipDepth = p.clipDepth;
  if (p.hasFilters) object->filters = p.filters;
  if (p.hasBlendMode) object->blendMode = p.blendMode;
  if (p.hasCacheAsBitmap) object->cacheAsBitmap = p.cacheAsBitmap;
  if (p.hasVisible) object->visible = p.visible;
  if (p.hasBackground) {
    object->hasBackground = true;
    object->background = p.background;
  }
}

void Remove(FramePictures& frames, DisplayList& list, std::uint16_t depth) {
  const auto at = list.find(depth);
  if (at == list.end()) return;
  Release(frames, at->second);
  list.erase(at);
}

// The operations of the instance's frame.
void ApplyOps(FramePictures& frames, SpriteInstance& instance, int nesting) {
  const SpriteTimeline* timeline = TimelineOf(frames, instance.spriteId);
  if (timeline == nullptr || instance.frame == 0 || instance.frame > timeline->frames.size()) return;
  const auto& ops = timeline->frames[instance.frame - 1];
  if (frames.steps + ops.size() > kMaxSpriteSteps) {
    frames.stoodStill = true;
    return;
  }
  frames.steps += ops.size();
  for (const TimelineOp& op : ops) {
    if (op.remove) {
      Remove(frames, instance.list, op.placement.depth);
    } else {
      Apply(frames, instance.list, op.placement, nesting);
    }
  }
}

void Tick(FramePictures& frames, DisplayList& list, int nesting);

// The instance's next frame: its frame's operations, from frame 1 again after
// the last one (a sprite of one frame stays as it is).
void Advance(FramePictures& frames, SpriteInstance& instance, int nesting) {
  const SpriteTimeline* timeline = TimelineOf(frames, instance.spriteId);
  if (timeline == nullptr) return;
  const std::uint32_t count = std::max<std::uint32_t>(1, timeline->frameCount);
  if (instance.frame >= count) {
    if (count > 1) {
      frames.objects -= std::min(frames.objects, CountObjects(instance.list));
      instance.list.clear();
      instance.frame = 1;
      ApplyOps(frames, instance, nesting);
    }
  } else {
    ++instance.frame;
    ApplyOps(frames, instance, nesting);
  }
  Tick(frames, instance.list, nesting + 1);
}

// A frame passes for the sprites of a list: those placed in it show their
// first frame, the others step on.
void Tick(FramePictures& frames, DisplayList& list, int nesting) {
  for (auto& [depth, object] : list) {
    SpriteInstance* instance = object.sprite.get();
    if (instance == nullptr) continue;
    if (frames.steps >= kMaxSpriteSteps) {
      frames.stoodStill = true;
      return;
    }
    ++frames.steps;
    if (instance->fresh) {
      instance->fresh = false;
      Tick(frames, instance->list, nesting + 1);
    } else {
      Advance(frames, *instance, nesting + 1);
    }
  }
}

// The sprite whose body is being read, and the frame of it.
SpriteTimeline* Defining(FramePictures& frames) {
  if (frames.defining.empty()) return nullptr;
  const std::uint16_t id = frames.defining.back();
  return id < frames.sprites.size() ? frames.sprites[id].get() : nullptr;
}

void Record(FramePictures& frames, TimelineOp op) {
  SpriteTimeline* timeline = Defining(frames);
  if (timeline == nullptr) return;
  const std::uint32_t frame = frames.definingFrame.back();
  if (frame >= std::max<std::uint32_t>(1, timeline->frameCount)) return;  // past its frame count: never shown
  std::size_t bytes = OpBytes(op.placement);
  if (timeline->frames.size() <= frame) bytes += (frame + 1 - timeline->frames.size()) * sizeof(std::vector<TimelineOp>);
  if (frames.timelineBytes + bytes > kMaxTimelineBytes) {
    timeline->cut = true;
    return;
  }
  frames.timelineBytes += bytes;
  if (timeline->frames.size() <= frame) timeline->frames.resize(frame + 1);
  timeline->frames[frame].push_back(std::move(op));
}

}  // namespace

void TakePlacement(FramePictures& frames, Placement placement) {
  if (!frames.defining.empty()) {
    Record(frames, TimelineOp{false, std::move(placement)});
    return;
  }
  if (frames.writeFrames) Apply(frames, frames.list, placement, 0);
}

void TakeRemoval(FramePictures& frames, std::uint16_t depth) {
  if (!frames.defining.empty()) {
    TimelineOp op;
    op.remove = true;
    op.placement.depth = depth;
    Record(frames, std::move(op));
    return;
  }
  if (frames.writeFrames) Remove(frames, frames.list, depth);
}

void BeginSpriteTimeline(FramePictures& frames, std::uint16_t spriteId, std::uint16_t frameCount) {
  if (frames.sprites.size() <= spriteId) frames.sprites.resize(std::size_t{spriteId} + 1);
  auto timeline = std::make_unique<SpriteTimeline>();
  timeline->frameCount = frameCount;
  if (frames.sprites[spriteId] != nullptr) {
    // A sprite defined again: its earlier timeline's bytes are given back.
    for (const auto& frame : frames.sprites[spriteId]->frames) {
      std::size_t bytes = sizeof(std::vector<TimelineOp>);
      for (const TimelineOp& op : frame) bytes += OpBytes(op.placement);
      frames.timelineBytes -= std::min(frames.timelineBytes, bytes);
    }
  }
  frames.sprites[spriteId] = std::move(timeline);
  frames.defining.push_back(spriteId);
  frames.definingFrame.push_back(0);
}

void EndSpriteTimeline(FramePictures& frames) {
  if (frames.defining.empty()) return;
  frames.defining.pop_back();
  frames.definingFrame.pop_back();
}

namespace {

std::size_t PictureBytes(const ShapePicture& p) {
  return p.fills.size() * sizeof(PictureFill) + p.lines.size() * sizeof(PictureLine) +
         p.layers.size() * sizeof(PictureLayer) + p.edges.size() * sizeof(PictureEdge);
}

void Forget(FramePictures& frames, std::map<std::uint16_t, KeptPicture>::iterator at) {
  frames.keptBytes -= std::min(frames.keptBytes, at->second.bytes);
  frames.kept.erase(at);
}

// Keeps what `fill` puts in a new entry of `id`, of `bytes`, dropping the oldest
// until it fits; an entry larger than the bound by itself is not kept.
template <class Fill>
void Keep(FramePictures& frames, std::uint16_t id, std::size_t bytes, Fill fill) {
  if (const auto at = frames.kept.find(id); at != frames.kept.end()) Forget(frames, at);
  if (bytes > frames.keptLimit) return;
  while (frames.keptBytes + bytes > frames.keptLimit && !frames.keptOrder.empty()) {
    const auto [serial, oldest] = frames.keptOrder.front();
    frames.keptOrder.pop_front();
    const auto at = frames.kept.find(oldest);
    if (at != frames.kept.end() && at->second.serial == serial) Forget(frames, at);
  }
  // The order's entries of replaced pictures are swept out once they outnumber the kept ones.
  if (frames.keptOrder.size() > 64 && frames.keptOrder.size() > 2 * frames.kept.size()) {
    std::erase_if(frames.keptOrder, [&frames](const auto& entry) {
      const auto at = frames.kept.find(entry.second);
      return at == frames.kept.end() || at->second.serial != entry.first;
    });
  }
  KeptPicture& kept = frames.kept[id];
  fill(kept);
  kept.serial = ++frames.keptSerial;
  kept.bytes = bytes;
  frames.keptBytes += bytes;
  frames.keptOrder.emplace_back(kept.serial, id);
}

}  // namespace

void KeepFrameMorph(FramePictures& frames, std::uint16_t morphId, const MorphPicture& morph) {
  Keep(frames, morphId, sizeof(KeptPicture) + PictureBytes(morph.start) + PictureBytes(morph.end),
       [&morph](KeptPicture& kept) {
         kept.picture = morph;
         kept.morph = true;
       });
}

void KeepFrameShape(FramePictures& frames, std::uint16_t shapeId, const ShapePicture& shape) {
  if (shape.lines.empty() || shape.spill != nullptr) {
    // Nothing to draw differently, or a shape whose edges went to a temporary
    // file (placed from the character store, as drawn): an earlier picture of
    // the id is forgotten.
    if (const auto at = frames.kept.find(shapeId); at != frames.kept.end()) Forget(frames, at);
    return;
  }
  Keep(frames, shapeId, sizeof(KeptPicture) + PictureBytes(shape), [&shape](KeptPicture& kept) {
    kept.picture.start = shape;
    kept.morph = false;
  });
}

const MorphPicture* FindFrameMorph(const FramePictures& frames, std::uint16_t morphId) {
  const auto at = frames.kept.find(morphId);
  return at != frames.kept.end() && at->second.morph ? &at->second.picture : nullptr;
}

const ShapePicture* FindFrameShape(const FramePictures& frames, std::uint16_t shapeId) {
  const auto at = frames.kept.find(shapeId);
  return at != frames.kept.end() && !at->second.morph ? &at->second.picture.start : nullptr;
}

bool TakeShowFrame(FramePictures& frames) {
  if (!frames.defining.empty()) {
    ++frames.definingFrame.back();
    return false;
  }
  if (!frames.writeFrames) return false;
  Tick(frames, frames.list, 0);
  ++frames.frame;
  return frames.wanted.Has(frames.frame);
}

namespace {

// The writing of one frame file.
struct FrameWriter {
  SvgText& svg;
  const CharacterStore& store;
  std::string idPrefix;              // of every id the writer makes
  // The frames' kept morphs and shapes, and where bitmap fills' files are, for
  // the pictures drawn in place (null: none, each drawn as its drawing).
  const FramePictures* frames = nullptr;
  BitmapLookup bitmaps = nullptr;
  const void* bitmapContext = nullptr;
  CharacterUses defined;
  std::uint32_t nextId = 0;
  bool solidDefined = false;
  ShapePicture morphShape;           // a picture being drawn in place (a morph at a ratio, lines at a scale)
  std::uint64_t morphsAtStart = 0;   // morphs placed at a ratio but not kept: drawn at their start
  // Whether a drawing with an HTML box is copied in place (DrawingWithHtml): in a
  // button's states. (A frame places it by its <use>: a box of tiles smaller
  // than a pixel draws nothing, where the pattern a <use> falls back to does.)
  bool copyHtml = false;
  // Whether morphs are drawn at their ratio from `frames` (a frame), or as their
  // drawings (a button's states).
  bool morphsAtRatio = true;

  std::string NewId(char kind) {
    std::string id = idPrefix;
    id += kind;
    id += std::to_string(++nextId);
    return id;
  }
};

void PutNumbers(SvgText& svg, std::initializer_list<double> values) {
  bool first = true;
  for (const double v : values) {
    if (!first) SvgPut(svg, " ");
    first = false;
    SvgNumber(svg, v);
  }
}

void PutTransform(SvgText& svg, const PictureMatrix& m) {
  SvgPut(svg, " transform=\"matrix(");
  PutNumbers(svg, {m.a, m.b, m.c, m.d, m.tx, m.ty});
  SvgPut(svg, ")\"");
}

void PutColourAttribute(SvgText& svg, std::string_view name, const PictureColour& c) {
  SvgPut(svg, " ");
  SvgPut(svg, name);
  SvgPut(svg, "=\"");
  SvgHexColour(svg, c.r, c.g, c.b);
  SvgPut(svg, "\"");
}

// A rectangle of the box from (xMin, yMin) to (xMax, yMax) filled with `colour`
// (an inverted box is 0 wide).
void PutFilledRect(SvgText& svg, std::int64_t xMin, std::int64_t xMax, std::int64_t yMin, std::int64_t yMax,
                   const PictureColour& colour) {
  SvgPut(svg, "<rect");
  SvgBox(svg, xMin, yMin, std::max<std::int64_t>(0, xMax - xMin), std::max<std::int64_t>(0, yMax - yMin));
  PutColourAttribute(svg, "fill", colour);
  SvgPut(svg, "/>\n");
}

// The matrix of `inner` then `outer`, as one.
PictureMatrix ComposeMatrix(const PictureMatrix& outer, const PictureMatrix& inner) {
  return PictureMatrix{outer.a * inner.a + outer.c * inner.b,
                       outer.b * inner.a + outer.d * inner.b,
                       outer.a * inner.c + outer.c * inner.d,
                       outer.b * inner.c + outer.d * inner.d,
                       outer.a * inner.tx + outer.c * inner.ty + outer.tx,
                       outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

// The width of a line in pixels under `placed` (the shape's matrix on the
// stage), as a player draws it: the same all along the line, scaled by the root
// mean square of the horizontal and vertical scales (by the horizontal scale
// alone where it is not scaled vertically, and so on; not at all with both
// flags), and at least one pixel; none where the drawing's own stroke (scaled
// with the shape, in SVG: by each direction's scale) is as good.
std::optional<double> PlacedWidth(const PictureLine& line, const PictureMatrix& placed) {
  const double sx = std::hypot(placed.a, placed.b), sy = std::hypot(placed.c, placed.d);
  const double sum = sx * sx + sy * sy, det = std::abs(placed.a * placed.d - placed.b * placed.c);
  if (!std::isfinite(sum) || !std::isfinite(det)) return std::nullopt;
  double scale = std::sqrt(sum / 2);
  if (line.noHScale && line.noVScale) {
    scale = 1;
  } else if (line.noHScale) {
    scale = sy;
  } else if (line.noVScale) {
    scale = sx;
  }
  const double onStage = std::max(20.0, line.width * scale);
  // SVG scales a stroke between the matrix's least and greatest stretch.
  const double spread = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
  const double least = std::sqrt(std::max(0.0, (sum - spread) / 2)), most = std::sqrt((sum + spread) / 2);
  const double drawn = std::max(20.0, static_cast<double>(line.width));
  if (std::abs(onStage - drawn * least) <= 5 && std::abs(onStage - drawn * most) <= 5) return std::nullopt;  // a quarter pixel
  return onStage / 20;
}

// Sets the widths of the picture's lines for `placed`; true where one changed.
bool PlaceLines(ShapePicture& picture, const PictureMatrix& placed) {
  bool changed = false;
  for (PictureLine& line : picture.lines) {
    if (const std::optional<double> width = PlacedWidth(line, placed)) {
      line.placedWidth = *width;
      changed = true;
    }
  }
  return changed;
}

bool LinesChange(const ShapePicture& picture, const PictureMatrix& placed) {
  return std::any_of(picture.lines.begin(), picture.lines.end(),
                     [&placed](const PictureLine& line) { return PlacedWidth(line, placed).has_value(); });
}

// The kept drawing of a character that places nothing and holds an HTML box
// (a repeating bitmap fill's tiles), or null. A browser draws no HTML within a
// <use>: such a drawing is copied in place.
const KeptDrawing* DrawingWithHtml(const CharacterStore& store, std::uint16_t id) {
  const KeptDrawing* kept = FindDrawing(store, id);
  if (kept == nullptr || !kept->uses.empty()) return nullptr;
  return kept->drawing.find("<foreignObject") != std::string::npos ? kept : nullptr;
}

// A drawing's text with each of its ids (those of CharacterIdPrefix(id)) and
// each reference to them given `prefix` in front, for a copy of it beside its
// definition.
void PutRenamedDrawing(SvgText& svg, const std::string& drawing, std::uint16_t id, const std::string& prefix) {
  const std::string own = CharacterIdPrefix(id);
  const std::array<std::string, 3> marks = {"id=\"" + own, "url(#" + own, "href=\"#" + own};
  // Where each mark is next found (each text searched once).
  std::array<std::size_t, 3> found{};
  for (std::size_t m = 0; m < marks.size(); ++m) found[m] = drawing.find(marks[m]);
  std::size_t from = 0;
  for (;;) {
    const std::size_t m = static_cast<std::size_t>(std::min_element(found.begin(), found.end()) - found.begin());
    if (found[m] == std::string::npos) break;
    const std::size_t at = found[m] + marks[m].size() - own.size();  // where the id begins
    SvgPut(svg, std::string_view(drawing).substr(from, at - from));
    SvgPut(svg, prefix);
    from = at;
    found[m] = drawing.find(marks[m], at);
  }
  SvgPut(svg, std::string_view(drawing).substr(from));
}

// A character placed by `placed` with the colour transform `cx`: its <use>,
// with an opacity where only alpha is scaled, else through a colour matrix over
// its bounds. Drawn in place instead (where the frames keep its picture): a
// morph at a ratio past its start (the shape it makes there), and a morph or
// shape whose lines the placement's scale draws otherwise than its drawing does;
// copied in place where the writer copies them: a drawing with an HTML box.
void PutLeaf(FrameWriter& w, std::uint16_t id, std::uint16_t ratio, const PictureMatrix& placed,
             const PictureCxform& cx) {
  SvgText& svg = w.svg;
  const StoredCharacter* character = FindCharacter(w.store, id);
  if (character == nullptr) return;
  CharacterBounds b = character->bounds;
  bool drawn = false;  // w.morphShape holds the picture to draw in place
  if (w.frames != nullptr && w.morphsAtRatio && character->kind == CharacterKind::kMorph) {
    const MorphPicture* morph = FindFrameMorph(*w.frames, id);
    if (morph == nullptr && ratio != kMorphStart) ++w.morphsAtStart;
    if (morph != nullptr && (ratio != kMorphStart || LinesChange(morph->start, placed))) {
      MorphPictureAt(*morph, ratio, w.morphShape);
      PlaceLines(w.morphShape, placed);
      drawn = true;
    }
  } else if (w.frames != nullptr && character->kind == CharacterKind::kShape) {
    const ShapePicture* shape = FindFrameShape(*w.frames, id);
    if (shape != nullptr && LinesChange(*shape, placed)) {
      w.morphShape = *shape;
      PlaceLines(w.morphShape, placed);
      drawn = true;
    }
  }
  if (drawn) {
    b = CharacterBounds{w.morphShape.xMin, w.morphShape.xMax, w.morphShape.yMin, w.morphShape.yMax};
  } else {
    DefineCharacter(svg, w.store, w.defined, id);
  }
  const bool alphaOnly = cx.mult[0] == 1 && cx.mult[1] == 1 && cx.mult[2] == 1 && cx.add[0] == 0 && cx.add[1] == 0 &&
                         cx.add[2] == 0 && cx.add[3] == 0;
  std::string filter;
  if (!alphaOnly) {
    filter = w.NewId('k');
    WriteSvgColourFilter(svg, filter, b.xMin, b.yMin, std::max<std::int64_t>(1, std::int64_t{b.xMax} - b.xMin),
                         std::max<std::int64_t>(1, std::int64_t{b.yMax} - b.yMin), cx.mult, cx.add);
  }
  const KeptDrawing* copied = drawn || !w.copyHtml ? nullptr : DrawingWithHtml(w.store, id);
  if (drawn || copied != nullptr) {
    SvgPut(svg, "<g");
  } else {
    SvgPut(svg, "<use href=\"#");
    SvgPut(svg, CharacterElementId(id));
    SvgPut(svg, "\"");
  }
  if (!filter.empty()) {
    SvgPut(svg, " filter=\"url(#");
    SvgPut(svg, filter);
    SvgPut(svg, ")\"");
  } else if (cx.mult[3] != 1) {
    SvgPut(svg, " opacity=\"");
    SvgNumber(svg, std::clamp(cx.mult[3], 0.0, 1.0));
    SvgPut(svg, "\"");
  }
  if (copied != nullptr) {
    SvgPut(svg, ">");
    PutRenamedDrawing(svg, copied->drawing, id, w.NewId('d') + "_");
    SvgPut(svg, "</g>\n");
    return;
  }
  if (!drawn) {
    SvgPut(svg, "/>\n");
    return;
  }
  SvgPut(svg, ">\n");
  WriteShapeElements(svg, w.morphShape, w.bitmaps, w.bitmapContext, w.NewId('r') + "_");
  SvgPut(svg, "</g>\n");
}

constexpr std::string_view kBlendModes[] = {
    "", "", "", "multiply", "screen", "lighten", "darken", "difference", "plus-lighter", "", "", "", "", "overlay",
    "hard-light"};

void PutList(FrameWriter& w, const DisplayList& list, const PictureMatrix& at, const PictureCxform& cx, int nesting,
             bool asClip);

// The filter list as one SVG filter, each filter taking the one before it.
void PutFilters(FrameWriter& w, const std::vector<PictureFilter>& filters, const std::string& id) {
  SvgText& svg = w.svg;
  SvgPut(svg, "<filter id=\"");
  SvgPut(svg, id);
  SvgPut(svg, "\" x=\"-1\" y=\"-1\" width=\"3\" height=\"3\" color-interpolation-filters=\"sRGB\">");
  std::string in = "SourceGraphic";
  int step = 0;
  const auto name = [&step](const char* what) {
    std::string text(what);
    text += std::to_string(step);
    return text;
  };
  const auto blur = [&svg](const std::string& from, const PictureFilter& f, const std::string& result) {
    // A box blur of width b repeated n times is near a Gaussian of deviation b sqrt(n / 12).
    const double passes = std::max(1, f.passes);
    SvgPut(svg, "<feGaussianBlur in=\"");
    SvgPut(svg, from);
    SvgPut(svg, "\" stdDeviation=\"");
    PutNumbers(svg, {std::max(0.0, f.blurX) * std::sqrt(passes / 12) * 20, std::max(0.0, f.blurY) * std::sqrt(passes / 12) * 20});
    SvgPut(svg, "\" result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\"/>");
  };
  const auto alphaOf = [&svg](const std::string& from, const std::string& result, bool inverted) {
    SvgPut(svg, "<feColorMatrix in=\"");
    SvgPut(svg, from);
    SvgPut(svg, inverted ? "\" type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 1\" result=\""
                         : "\" type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0\" result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\"/>");
  };
  // The mask `from` painted in colour c at the filter's strength.
  const auto paint = [&svg](const std::string& from, const PictureColour& c, double strength, const std::string& result) {
    SvgPut(svg, "<feFlood");
    PutColourAttribute(svg, "flood-color", c);
    SvgPut(svg, " flood-opacity=\"");
    SvgNumber(svg, c.a / 255.0);
    SvgPut(svg, "\"/><feComposite in2=\"");
    SvgPut(svg, from);
    SvgPut(svg, "\" operator=\"in\"/><feComponentTransfer result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\"><feFuncA type=\"linear\" slope=\"");
    SvgNumber(svg, std::max(0.0, strength));
    SvgPut(svg, "\"/></feComponentTransfer>");
  };
  const auto composite = [&svg](const std::string& a, const std::string& b, const char* op, const std::string& result) {
    SvgPut(svg, "<feComposite in=\"");
    SvgPut(svg, a);
    SvgPut(svg, "\" in2=\"");
    SvgPut(svg, b);
    SvgPut(svg, "\" operator=\"");
    SvgPut(svg, op);
    SvgPut(svg, "\" result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\"/>");
  };
  const auto merge = [&svg](std::initializer_list<std::string> layers, const std::string& result) {
    SvgPut(svg, "<feMerge result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\">");
    for (const std::string& layer : layers) {
      SvgPut(svg, "<feMergeNode in=\"");
      SvgPut(svg, layer);
      SvgPut(svg, "\"/>");
    }
    SvgPut(svg, "</feMerge>");
  };
  const auto offset = [&svg](const std::string& from, double dx, double dy, const std::string& result) {
    SvgPut(svg, "<feOffset in=\"");
    SvgPut(svg, from);
    SvgPut(svg, "\" dx=\"");
    SvgNumber(svg, dx);
    SvgPut(svg, "\" dy=\"");
    SvgNumber(svg, dy);
    SvgPut(svg, "\" result=\"");
    SvgPut(svg, result);
    SvgPut(svg, "\"/>");
  };
  for (const PictureFilter& f : filters) {
    ++step;
    const std::string out = name("r");
    const double dx = std::cos(f.angle) * f.distance * 20, dy = std::sin(f.angle) * f.distance * 20;
    // The gradient filters are drawn in the colour of their strongest stop.
    PictureColour colour = f.colour;
    if (!f.gradient.empty()) {
      colour = std::max_element(f.gradient.begin(), f.gradient.end(), [](const PictureStop& a, const PictureStop& b) {
                 return a.colour.a < b.colour.a;
               })->colour;
    }
    switch (f.kind) {
      case PictureFilterKind::kBlur:
        blur(in, f, out);
        break;
      case PictureFilterKind::kDropShadow:
      case PictureFilterKind::kGlow:
      case PictureFilterKind::kGradientGlow: {
        const bool moved = f.kind == PictureFilterKind::kDropShadow;
        alphaOf(in, name("a"), f.inner);
        blur(name("a"), f, name("b"));
        offset(name("b"), moved ? dx : 0, moved ? dy : 0, name("o"));
        paint(name("o"), colour, f.strength, name("s"));
        if (f.inner) {
          alphaOf(in, name("m"), false);
          composite(name("s"), name("m"), "in", name("i"));
          if (f.knockout) {
            SvgPut(svg, "<feMerge result=\"");
            SvgPut(svg, out);
            SvgPut(svg, "\"><feMergeNode in=\"");
            SvgPut(svg, name("i"));
            SvgPut(svg, "\"/></feMerge>");
          } else {
            merge({in, name("i")}, out);
          }
        } else if (f.knockout) {
          composite(name("s"), in, "out", out);
        } else if (!f.compositeSource) {
          merge({name("s")}, out);
        } else {
          merge({name("s"), in}, out);
        }
        break;
      }
      case PictureFilterKind::kBevel:
      case PictureFilterKind::kGradientBevel: {
        PictureColour shadow = f.shadowColour;
        if (!f.gradient.empty()) shadow = f.gradient.front().colour;
        alphaOf(in, name("a"), false);
        blur(name("a"), f, name("b"));
        offset(name("b"), dx, dy, name("p"));
        offset(name("b"), -dx, -dy, name("n"));
        composite(name("a"), name("p"), "out", name("h"));  // the edges towards the light
        composite(name("a"), name("n"), "out", name("d"));  // the edges away from it
        paint(name("h"), colour, f.strength, name("hc"));
        paint(name("d"), shadow, f.strength, name("dc"));
        if (f.knockout) {
          merge({name("hc"), name("dc")}, out);
        } else {
          merge({in, name("hc"), name("dc")}, out);
        }
        break;
      }
      case PictureFilterKind::kConvolution: {
        const int x = std::max(1, f.matrixX), y = std::max(1, f.matrixY);
        if (f.matrix.size() < static_cast<std::size_t>(x) * static_cast<std::size_t>(y)) continue;
        SvgPut(svg, "<feConvolveMatrix in=\"");
        SvgPut(svg, in);
        SvgPut(svg, "\" order=\"");
        PutNumbers(svg, {static_cast<double>(x), static_cast<double>(y)});
        SvgPut(svg, "\" kernelMatrix=\"");
        for (std::size_t k = 0; k < static_cast<std::size_t>(x) * static_cast<std::size_t>(y); ++k) {
          if (k != 0) SvgPut(svg, " ");
          SvgNumber(svg, f.matrix[k]);
        }
        SvgPut(svg, "\" divisor=\"");
        SvgNumber(svg, f.divisor == 0 ? 1 : f.divisor);
        SvgPut(svg, "\" bias=\"");
        SvgNumber(svg, f.bias / 255);
        SvgPut(svg, "\" edgeMode=\"duplicate\" preserveAlpha=\"");
        SvgPut(svg, f.preserveAlpha ? "true" : "false");
        SvgPut(svg, "\" result=\"");
        SvgPut(svg, out);
        SvgPut(svg, "\"/>");
        break;
      }
      case PictureFilterKind::kColorMatrix: {
        if (f.matrix.size() < 20) continue;
        SvgPut(svg, "<feColorMatrix in=\"");
        SvgPut(svg, in);
        SvgPut(svg, "\" type=\"matrix\" values=\"");
        for (std::size_t k = 0; k < 20; ++k) {
          if (k != 0) SvgPut(svg, " ");
          SvgNumber(svg, k % 5 == 4 ? f.matrix[k] / 255 : f.matrix[k]);
        }
        SvgPut(svg, "\" result=\"");
        SvgPut(svg, out);
        SvgPut(svg, "\"/>");
        break;
      }
    }
    in = out;
  }
  SvgPut(svg, "</filter>\n");
}

// One object of a list, over the transform `cx` of the lists it is in.
void PutObject(FrameWriter& w, const FrameObject& object, const PictureMatrix& at, const PictureCxform& cx, int nesting,
               bool asClip) {
  const PictureMatrix placed = ComposeMatrix(at, object.matrix);
  SvgText& svg = w.svg;
  if (!object.visible && !asClip) return;
  const PictureCxform own = asClip ? PictureCxform{} : ComposeCxform(cx, object.cxform);
  std::string filter;
  if (!asClip && !object.filters.empty()) {
    filter = w.NewId('f');
    PutFilters(w, object.filters, filter);
  }
  const std::string_view blend = object.blendMode < std::size(kBlendModes) ? kBlendModes[object.blendMode] : "";
  const bool outer = !filter.empty() || (!asClip && !blend.empty());
  if (outer) {
    SvgPut(svg, "<g");
    if (!filter.empty()) {
      SvgPut(svg, " filter=\"url(#");
      SvgPut(svg, filter);
      SvgPut(svg, ")\"");
    }
    if (!asClip && !blend.empty()) {
      SvgPut(svg, " style=\"mix-blend-mode:");
      SvgPut(svg, blend);
      SvgPut(svg, "\"");
    }
    SvgPut(svg, ">");
  }
  SvgPut(svg, "<g");
  PutTransform(svg, object.matrix);
  SvgPut(svg, ">\n");
  if (!asClip && object.hasBackground && object.cacheAsBitmap) {
    if (const StoredCharacter* character = FindCharacter(w.store, object.characterId)) {
      const CharacterBounds& b = character->bounds;
      PutFilledRect(svg, b.xMin, b.xMax, b.yMin, b.yMax, object.background);
    }
  }
  if (object.sprite != nullptr) {
    if (nesting < kMaxFrameNesting) PutList(w, object.sprite->list, placed, own, nesting + 1, asClip);
  } else {
    PutLeaf(w, object.characterId, object.ratio, placed, own);
  }
  SvgPut(svg, outer ? "</g></g>\n" : "</g>\n");
}

// The objects of a list in depth order; a clip object masks the depths up to its
// clip depth with its shape (any paint of it, opaque).
void PutList(FrameWriter& w, const DisplayList& list, const PictureMatrix& at, const PictureCxform& cx, int nesting,
             bool asClip) {
  SvgText& svg = w.svg;
  std::vector<std::uint16_t> clips;
  for (const auto& [depth, object] : list) {
    while (!clips.empty() && depth > clips.back()) {
      SvgPut(svg, "</g>\n");
      clips.pop_back();
    }
    // (The mask covers the masked objects' box: a browser draws nothing for a
    // mask region of the whole plane.)
    if (object.clipDepth != 0 && !asClip) {
      if (object.clipDepth <= depth) continue;  // masks nothing
      if (!w.solidDefined) {
        w.solidDefined = true;
        SvgPut(svg, "<filter id=\"");
        SvgPut(svg, w.idPrefix);
        SvgPut(svg,
               "solid\" x=\"-0.1\" y=\"-0.1\" width=\"1.2\" height=\"1.2\"><feComponentTransfer>"
               "<feFuncA type=\"discrete\" tableValues=\"0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
               "1 1\"/></feComponentTransfer></filter>\n");
      }
      const std::string mask = w.NewId('m');
      SvgPut(svg, "<mask id=\"");
      SvgPut(svg, mask);
      SvgPut(svg,
             "\" x=\"-0.1\" y=\"-0.1\" width=\"1.2\" height=\"1.2\" style=\"mask-type:alpha\">"
             "<g filter=\"url(#");
      SvgPut(svg, w.idPrefix);
      SvgPut(svg, "solid)\">\n");
      PutObject(w, object, at, cx, nesting, true);
      SvgPut(svg, "</g></mask>\n<g mask=\"url(#");
      SvgPut(svg, mask);
      SvgPut(svg, ")\">\n");
      clips.push_back(object.clipDepth);
      continue;
    }
    PutObject(w, object, at, cx, nesting, asClip);
  }
  for (; !clips.empty(); clips.pop_back()) SvgPut(svg, "</g>\n");
}

}  // namespace

void WriteFrameSvg(SvgText& svg, const FramePictures& frames, const CharacterStore& store, BitmapLookup bitmaps,
                   const void* bitmapContext) {
  // The stage as a player shows it: widened to whole pixels (at least one each
  // way), its origin kept, all in the background colour.
  const auto whole = [](std::int32_t lo, std::int32_t hi) {
    const std::int64_t twips = std::max<std::int64_t>(0, std::int64_t{hi} - lo);
    return std::max<std::int64_t>(1, (twips + 19) / 20) * 20;
  };
  const std::int64_t width = whole(frames.xMin, frames.xMax), height = whole(frames.yMin, frames.yMax);
  WriteSvgHead(svg, frames.xMin, frames.xMin + width, frames.yMin, frames.yMin + height);
  PutFilledRect(svg, frames.xMin, frames.xMin + width, frames.yMin, frames.yMin + height, frames.background);
  FrameWriter writer{svg, store, "fr_", &frames, bitmaps, bitmapContext, {}, 0, false, {}, 0};
  PutList(writer, frames.list, PictureMatrix{}, PictureCxform{}, 0, false);
  if (writer.morphsAtStart != 0) {
    SvgPut(svg, "<!-- ");
    SvgInt(svg, static_cast<std::int64_t>(writer.morphsAtStart));
    SvgPut(svg, " morphs drawn at their start, not at their ratio: past the ");
    SvgInt(svg, static_cast<std::int64_t>(kMaxKeptPictureBytes));
    SvgPut(svg, " bytes of pictures kept -->\n");
  }
  if (frames.stoodStill) {
    SvgPut(svg, "<!-- sprites stand still past ");
    SvgInt(svg, static_cast<std::int64_t>(kMaxSpriteSteps));
    SvgPut(svg, " steps of their timelines -->\n");
  }
  if (frames.tagsLeftOut != 0) {
    SvgPut(svg, "<!-- left out: ");
    SvgInt(svg, static_cast<std::int64_t>(frames.tagsLeftOut));
    SvgPut(svg, " display-list tags whose body could not be taken -->\n");
  }
  if (frames.objectsLeftOut != 0 || frames.nestingLeftOut != 0) {
    SvgPut(svg, "<!-- left out: ");
    SvgInt(svg, static_cast<std::int64_t>(frames.objectsLeftOut));
    SvgPut(svg, " placements past ");
    SvgInt(svg, kMaxFrameObjects);
    SvgPut(svg, " objects, ");
    SvgInt(svg, static_cast<std::int64_t>(frames.nestingLeftOut));
    SvgPut(svg, " sprites nested past ");
    SvgInt(svg, kMaxFrameNesting);
    SvgPut(svg, " levels -->\n");
  }
  SvgPut(svg, "</svg>\n");
}

void PlaceInList(FramePictures& frames, DisplayList& list, const Placement& placement) {
  Placement p = placement;
  p.move = false;
  p.hasCharacter = true;
  Apply(frames, list, p, 0);
}

void ClearList(FramePictures& frames, DisplayList& list) {
  for (const auto& [depth, object] : list) Release(frames, object);
  list.clear();
}

void ListCharacters(const DisplayList& list, std::vector<std::uint16_t>& uses, std::bitset<65536>& seen) {
  for (const auto& [depth, object] : list) {
    if (object.sprite != nullptr) {
      ListCharacters(object.sprite->list, uses, seen);
    } else if (!seen[object.characterId]) {
      seen[object.characterId] = true;
      uses.push_back(object.characterId);
    }
  }
}

namespace {

struct Box {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool any = false;
};

void JoinBounds(const DisplayList& list, const CharacterStore& store, const PictureMatrix& outer, Box& box,
                int nesting) {
  for (const auto& [depth, object] : list) {
    const PictureMatrix m = ComposeMatrix(outer, object.matrix);
    if (object.sprite != nullptr) {
      if (nesting < kMaxFrameNesting) JoinBounds(object.sprite->list, store, m, box, nesting + 1);
      continue;
    }
    const StoredCharacter* character = FindCharacter(store, object.characterId);
    if (character == nullptr) continue;
    const CharacterBounds& b = character->bounds;
    for (const double x : {static_cast<double>(b.xMin), static_cast<double>(b.xMax)}) {
      for (const double y : {static_cast<double>(b.yMin), static_cast<double>(b.yMax)}) {
        const double px = m.a * x + m.c * y + m.tx;
        const double py = m.b * x + m.d * y + m.ty;
        if (!box.any) {
          box = Box{px, px, py, py, true};
          continue;
        }
        box.xMin = std::min(box.xMin, px);
        box.xMax = std::max(box.xMax, px);
        box.yMin = std::min(box.yMin, py);
        box.yMax = std::max(box.yMax, py);
      }
    }
  }
}

}  // namespace

void JoinListBounds(const DisplayList& list, const CharacterStore& store, CharacterBounds& box, bool& any) {
  Box joined{static_cast<double>(box.xMin), static_cast<double>(box.xMax), static_cast<double>(box.yMin),
             static_cast<double>(box.yMax), any};
  JoinBounds(list, store, PictureMatrix{}, joined, 0);
  if (!joined.any) return;
  const auto whole = [](double v) {
    return static_cast<std::int32_t>(std::clamp<double>(v, INT32_MIN, INT32_MAX));
  };
  box = CharacterBounds{whole(std::floor(joined.xMin)), whole(std::ceil(joined.xMax)), whole(std::floor(joined.yMin)),
                        whole(std::ceil(joined.yMax))};
  any = true;
}

void WriteDisplayList(SvgText& svg, const DisplayList& list, const CharacterStore& store, const std::string& idPrefix,
                      const FramePictures* frames, BitmapLookup bitmaps, const void* bitmapContext) {
  FrameWriter writer{svg, store, idPrefix, frames, bitmaps, bitmapContext, {}, 0, false, {}, 0};
  writer.defined.defined.set();
  writer.copyHtml = true;
  writer.morphsAtRatio = false;
  PutList(writer, list, PictureMatrix{}, PictureCxform{}, 0, false);
}

}  // namespace corvanta
