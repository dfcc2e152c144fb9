#pragma once
// Frames as pictures (--frames): the display list of the main timeline as the
// tags build it, one streaming pass, and each listed frame written as an SVG of
// the stage (base_frame3.svg) when its ShowFrame is read. No script runs: a
// frame is what its tags alone make.
//
// A placement's character is drawn from the character store (its <use>, or the
// image of its file); a sprite placed plays its own timeline in step with its
// parent's frames (frame k of a sprite placed at frame p shows its frame
// ((k - p) mod frameCount) + 1), nested sprites too. The sprites' timelines are
// kept as their placements and removals, frame by frame.
//
// Memory: the sprites' timelines take at most kMaxTimelineBytes in all (a sprite
// past it draws nothing); the display lists at most kMaxFrameObjects objects in
// all (a placement of a new object past it is left out); sprites nest at most
// kMaxFrameNesting deep (a deeper one draws nothing), and take at most kMaxSpriteSteps
// steps in a run; the pictures kept to be drawn for a placement (morphs at its
// ratio, shapes with lines at its scale) take at most kMaxKeptPictureBytes (the
// oldest dropped first; a morph not kept is drawn at its start, a shape as its
// drawing). Each frame file says in a comment what it left out. Under -s alone
// (no frame written) only shapes with lines are kept, for the buttons' states,
// within kMaxButtonPictureBytes.

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/swf_input.h"
#include "pictures/character_store.h"
#include "pictures/morph_picture.h"
#include "pictures/shape_picture.h"
#include "pictures/svg_text.h"

namespace corvanta {

inline constexpr std::size_t kMaxTimelineBytes = std::size_t{16} << 20;
inline constexpr std::uint32_t kMaxFrameObjects = std::uint32_t{1} << 16;
inline constexpr int kMaxFrameNesting = 16;
// The most steps of sprites a run takes: a sprite stepping to its next frame, or
// one operation of its timeline replayed (a sprite plays its placements again
// every time it loops). Past it the sprites stand still, so that sprites placed
// many times over cannot make a movie of many frames slow.
inline constexpr std::uint64_t kMaxSpriteSteps = std::uint64_t{1} << 23;
// The bytes of the pictures kept in all (a morph's start and end values, a shape).
inline constexpr std::size_t kMaxKeptPictureBytes = std::size_t{16} << 20;
// The same bound where only the buttons' states draw them (-s alone): the shapes
// with lines a button may place at a scale, the oldest dropped first.
inline constexpr std::size_t kMaxButtonPictureBytes = std::size_t{2} << 20;

// The frames to draw: ranges of frame numbers (from 1), `last` 0 for "to the end".
struct FrameRange {
  std::uint32_t first = 1, last = 0;
};
struct FrameList {
  std::vector<FrameRange> ranges;  // none: every frame
  bool Has(std::uint32_t frame) const;
};

// A colour transform: each channel (red, green, blue, alpha; 0-255) becomes
// c * mult + add.
struct PictureCxform {
  double mult[4] = {1, 1, 1, 1};
  double add[4] = {0, 0, 0, 0};
  bool Identity() const;
};
// The transform of `inner` then `outer`, as one.
PictureCxform ComposeCxform(const PictureCxform& outer, const PictureCxform& inner);

enum class PictureFilterKind : std::uint8_t {
  kDropShadow, kBlur, kGlow, kBevel, kGradientGlow, kConvolution, kColorMatrix, kGradientBevel
};

// One filter of a placement, in pixels and radians.
struct PictureFilter {
  PictureFilterKind kind = PictureFilterKind::kBlur;
  PictureColour colour;              // shadow, glow, highlight; convolution's default
  PictureColour shadowColour;        // bevel's shadow
  std::vector<PictureStop> gradient;  // gradient glow and bevel
  double blurX = 0, blurY = 0;       // pixels
  double angle = 0, distance = 0;    // radians, pixels
  double strength = 1;
  bool inner = false, knockout = false, compositeSource = true, onTop = false;
  int passes = 1;
  int matrixX = 0, matrixY = 0;      // convolution
  double divisor = 1, bias = 0;
  bool preserveAlpha = false;
  std::vector<double> matrix;        // convolution's values; colour matrix's 20
};

// What one PlaceObject, PlaceObject2 or PlaceObject3 says.
struct Placement {
  std::uint16_t depth = 0;
  bool move = false;                 // changes the object at the depth (PlaceObject2/3)
  bool hasCharacter = false;
  std::uint16_t characterId = 0;
  bool hasMatrix = false;
  PictureMatrix matrix;
  bool hasCxform = false;
  PictureCxform cxform;
  bool hasRatio = false;
  std::uint16_t ratio = 0;
  bool hasClipDepth = false;
  std::uint16_t clipDepth = 0;
  bool hasFilters = false;
  std::vector<PictureFilter> filters;
  bool hasBlendMode = false;
  std::uint8_t blendMode = 0;
  bool hasCacheAsBitmap = false;
  bool cacheAsBitmap = false;
  bool hasVisible = false;
  bool visible = true;
  bool hasBackground = false;
  PictureColour background;
};

struct SpriteInstance;

// An object of a display list.
struct FrameObject {
  std::uint16_t characterId = 0;
  PictureMatrix matrix;
  PictureCxform cxform;
  std::uint16_t ratio = 0;
  std::uint16_t clipDepth = 0;       // 0: not a clip
  std::vector<PictureFilter> filters;
  std::uint8_t blendMode = 0;
  bool cacheAsBitmap = false;
  bool visible = true;
  bool hasBackground = false;
  PictureColour background;
  std::unique_ptr<SpriteInstance> sprite;  // a sprite's own display list
};

using DisplayList = std::map<std::uint16_t, FrameObject>;

// One operation of a sprite's frame.
struct TimelineOp {
  bool remove = false;               // RemoveObject: `placement.depth` only
  Placement placement;
};

struct SpriteTimeline {
  std::uint16_t frameCount = 1;
  std::vector<std::vector<TimelineOp>> frames;  // what each frame's tags do
  bool cut = false;                  // ops past the timelines' limit were left out
};

struct SpriteInstance {
  std::uint16_t spriteId = 0;
  std::uint32_t frame = 1;           // the frame shown
  bool fresh = true;                 // placed in the frame being built: shows its frame 1
  DisplayList list;
};

// A morph shape kept to be drawn at the ratios it is placed at, or a shape with
// lines, to be drawn with the widths of its placement's scale (in `picture.start`).
struct KeptPicture {
  MorphPicture picture;
  bool morph = false;
  std::uint64_t serial = 0;          // which keeping of its id
  std::size_t bytes = 0;
};

// The state of the frames of one run.
struct FramePictures {
  FrameList wanted;
  // False under -s alone: only the sprites' timelines are kept (for the buttons'
  // states); the main timeline builds no list and no frame is written.
  bool writeFrames = true;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // the stage
  PictureColour background{255, 255, 255, 255};
  DisplayList list;                  // the main timeline's
  std::uint32_t frame = 0;           // main frames shown so far
  std::vector<std::unique_ptr<SpriteTimeline>> sprites;  // by sprite id
  std::size_t timelineBytes = 0;
  std::vector<std::uint16_t> defining;  // the sprites whose bodies are being read, innermost last
  std::vector<std::uint32_t> definingFrame;  // and the frame of each being read
  std::uint32_t objects = 0;         // objects in all display lists
  std::uint64_t objectsLeftOut = 0;  // placements past kMaxFrameObjects
  std::uint64_t nestingLeftOut = 0;  // sprites past kMaxFrameNesting
  std::uint64_t tagsLeftOut = 0;     // display-list tags whose body could not be taken
  std::uint64_t steps = 0;           // sprite steps taken (up to kMaxSpriteSteps)
  bool stoodStill = false;           // sprites stopped for that bound
  // The pictures kept, by id, and the order they were kept in (oldest first; an
  // entry whose serial is not its picture's any more was replaced).
  std::map<std::uint16_t, KeptPicture> kept;
  std::deque<std::pair<std::uint64_t, std::uint16_t>> keptOrder;
  std::size_t keptBytes = 0;
  std::size_t keptLimit = kMaxKeptPictureBytes;  // kMaxButtonPictureBytes under -s alone
  std::uint64_t keptSerial = 0;
  // The body of the display-list tag being read, and a reader over it.
  std::vector<std::uint8_t> body;
  std::size_t bodyHead = 0;          // bytes of it taken before its decoder ran
  std::size_t bodyAt = 0;            // the reader's place in it
  SwfInput bodyReader;
};

// A placement or removal, into the sprite being defined, else the main list.
void TakePlacement(FramePictures& frames, Placement placement);
void TakeRemoval(FramePictures& frames, std::uint16_t depth);
// DefineSprite's body begins and ends.
void BeginSpriteTimeline(FramePictures& frames, std::uint16_t spriteId, std::uint16_t frameCount);
void EndSpriteTimeline(FramePictures& frames);
// A ShowFrame: in a sprite's body its next frame begins; on the main timeline
// the sprites step on and the frame is shown. True when the main frame shown
// (frames.frame) is one to write.
bool TakeShowFrame(FramePictures& frames);

// A morph shape read (its start and end values), kept to be drawn at the ratio
// of its placements; a shape read, kept where it has lines, to draw them at the
// scale of its placements. One defined again under the same id replaces it.
void KeepFrameMorph(FramePictures& frames, std::uint16_t morphId, const MorphPicture& morph);
void KeepFrameShape(FramePictures& frames, std::uint16_t shapeId, const ShapePicture& shape);
// The morph or shape of that id, or null where it is not kept (never, or dropped).
const MorphPicture* FindFrameMorph(const FramePictures& frames, std::uint16_t morphId);
const ShapePicture* FindFrameShape(const FramePictures& frames, std::uint16_t shapeId);

// The SVG document of the main timeline's frame as it stands, on the stage widened
// to whole pixels (at least one each way, origin kept). A morph placed at
// a ratio is drawn as the shape it makes there (MorphPictureAt), its bitmap
// fills looked up with `bitmaps`; a bitmap placed by itself is drawn as its
// picture file (`bitmaps`), one pixel a 20 twips from the origin. A line is
// drawn as a player draws it under the placements' scale: at least one pixel
// wide, and not scaled in the directions its scale flags say.
void WriteFrameSvg(SvgText& svg, const FramePictures& frames, const CharacterStore& store, BitmapLookup bitmaps,
                   const void* bitmapContext);

// Display lists of their own (a button's states): built from placements as the
// main timeline's list is, a sprite placed showing its frame 1 (as a player shows
// an idle button's), and drawn as the frames draw theirs.
void PlaceInList(FramePictures& frames, DisplayList& list, const Placement& placement);
// Empties such a list, giving its objects back to the bound of kMaxFrameObjects.
void ClearList(FramePictures& frames, DisplayList& list);
// The characters the list draws (through its sprites' lists), each once in the
// order first met, not already in `seen`; `seen` then holds them too.
void ListCharacters(const DisplayList& list, std::vector<std::uint16_t>& uses, std::bitset<65536>& seen);
// The box in twips of what the list draws: the store's bounds of its characters
// through their matrices, joined into `box`; `any` says whether it holds one.
void JoinListBounds(const DisplayList& list, const CharacterStore& store, CharacterBounds& box, bool& any);
// The list's objects as the frames draw them, in a drawing whose every id starts
// with `idPrefix`, where the characters it draws are defined already (ListCharacters):
// a shape whose lines its placement's scale draws otherwise than its drawing does
// is drawn in place from `frames`' kept shapes where it is kept (its bitmap fills
// looked up with `bitmaps`); morphs are drawn as their drawings, at their start.
void WriteDisplayList(SvgText& svg, const DisplayList& list, const CharacterStore& store, const std::string& idPrefix,
                      const FramePictures* frames = nullptr, BitmapLookup bitmaps = nullptr,
                      const void* bitmapContext = nullptr);

}  // namespace corvanta
