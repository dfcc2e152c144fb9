/*
 * Turns decoded shapes, morphs, buttons, fonts and texts into SVG files and keeps what later
 * pictures need from them. A Begin call resets its part of the run's PictureFiles and the matching
 * End call completes the file, so the shared shape, font and text state holds one character at a
 * time. Character files pass through OpenPictureFile, which sets up a copy of the output, and
 * FinishPictureFile, which turns that copy into a store entry. Buttons draw from the store, texts
 * from the fonts and fills from the bitmaps, so these have to be read before what uses them. Where
 * cx.pictures is null, the Begin and End functions do nothing.
 */
#include "pictures/picture_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>

#include "sidefiles/side_file.h"

namespace corvanta {

// With the base "out/movie", kind "morph", id 12 and suffix "_end" this gives
// "out/movie_morph12_end.svg". The folder stays in the name, since the result is the path that
// gets opened.
std::string PictureFileName(const std::string& baseName, std::string_view kind, std::uint16_t characterId,
                            std::string_view suffix) {
  std::string name = baseName;
  name += '_';
  name += kind;
  name += std::to_string(characterId);
  name += suffix;
  name += ".svg";
  return name;
}

// `kind` is kept as a view until EndShapePicture uses it for the file name, so the caller's text
// has to live at least that long. Setting `drawn` here sends the decoder's edges to `shape` even
// if a morph was begun before.
ShapePicture* BeginShapeOf(RunContext& cx, std::string_view kind, std::uint16_t characterId, std::int32_t xMin,
                           std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return nullptr;
  pictures->drawing = true;
  pictures->characterId = characterId;
  pictures->kind = kind;
  pictures->drawn = &pictures->shape;
  BeginShapePicture(pictures->shape, xMin, xMax, yMin, yMax);
  return &pictures->shape;
}

MorphPicture* BeginMorphOf(RunContext& cx, std::uint16_t characterId, std::int32_t startXMin, std::int32_t startXMax,
                           std::int32_t startYMin, std::int32_t startYMax, std::int32_t endXMin, std::int32_t endXMax,
                           std::int32_t endYMin, std::int32_t endYMax) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return nullptr;
  pictures->drawing = true;
  pictures->characterId = characterId;
  pictures->kind = "morph";
  // The records of the start side come first; DrawMorphEnd later moves `drawn` to the other side.
  // DrawnMorph also recognises a morph by this pointer, so it has to be one of the two sides while
  // the morph is read.
  pictures->drawn = &pictures->morph.start;
  BeginMorphPicture(pictures->morph, startXMin, startXMax, startYMin, startYMax, endXMin, endXMax, endYMin, endYMax);
  return &pictures->morph;
}

// Without a morph being drawn DrawnMorph gives null and nothing changes, so a shape's edges are
// never redirected.
void DrawMorphEnd(RunContext& cx) {
  if (MorphPicture* morph = DrawnMorph(cx)) cx.pictures->drawn = &morph->end;
}

// Has the form of a callback: the SVG writers get it together with &cx as `context`, and that run
// must have pictures. An id past the end of the list gives an empty result; an id inside it that
// no bitmap was kept for gives an empty name and zero sizes.
PictureBitmap LookUpBitmap(const void* context, std::uint16_t bitmapId) {
  const RunContext& cx = *static_cast<const RunContext*>(context);
  const std::vector<KeptBitmap>& kept = cx.pictures->bitmaps;
  if (bitmapId >= kept.size()) return {};
  const KeptBitmap& bitmap = kept[bitmapId];
  // A JPEG picture file has no alpha (a JPEG with an alpha plane is written as PNG).
  const bool jpeg = bitmap.fileName.ends_with(".jpg");
  return PictureBitmap{bitmap.fileName, bitmap.width, bitmap.height, jpeg};
}

// A failed open is counted here, so callers just return. `svg` is reset before it gets the new
// stream, so no text or copy settings from an earlier file carry over.
bool OpenNamedPictureFile(RunContext& cx, const std::string& name, OutputFile& file, SvgText& svg) {
  if (!OpenSideFile(cx, name, file)) {
    ++cx.pictures->failures;
    return false;
  }
  svg = SvgText{};
  svg.file = file.Stream();
  return true;
}

bool OpenPictureFile(RunContext& cx, std::string_view kind, std::uint16_t characterId, OutputFile& file,
                     SvgText& svg, std::string_view suffix) {
  if (!OpenNamedPictureFile(cx, PictureFileName(cx.baseName, kind, characterId, suffix), file, svg)) return false;
  CharacterStore& store = cx.pictures->store;
  // Done once, at the first character file that opens: "out/movie" is split into the folder "out/"
  // and the base "movie". A name without a slash leaves the folder empty.
  if (store.fileBase.empty()) {
    const std::size_t slash = cx.baseName.find_last_of('/');
    store.fileBase = slash == std::string::npos ? cx.baseName : cx.baseName.substr(slash + 1);
    store.fileFolder = slash == std::string::npos ? std::string() : cx.baseName.substr(0, slash + 1);
  }
  // A character's own file is kept in the store; its other files (a morph's end
  // and animation) are not.
  const CharacterKind placeable = suffix.empty() ? CharacterKindOf(kind) : CharacterKind::kNone;
  // Only files whose drawing can be placed elsewhere are copied while they are written. Fonts are
  // left out here because EndFontPicture hands them to the font store instead.
  if (placeable != CharacterKind::kNone && placeable != CharacterKind::kFont) {
    svg.copy.on = true;
    svg.copy.limit = store.limit + 4096;  // the drawing and the root's start tag
  }
  svg.copy.kind = static_cast<std::uint8_t>(placeable);
  svg.copy.characterId = characterId;
  return true;
}

// Call it after the root's start tag and before the drawing. It moves `drawingStart` past the
// definitions, so the stored drawing holds neither the head nor the definitions of other
// characters; `uses` is what records that they are needed.
void DefinePictureUses(RunContext& cx, SvgText& svg, std::span<const std::uint16_t> uses) {
  if (cx.pictures == nullptr) return;
  CharacterUses defined;
  // `defined` is shared by the whole loop, so that a character reached more than once can be
  // recognised as already defined in this file.
  for (const std::uint16_t used : uses) DefineCharacter(svg, cx.pictures->store, defined, used);
  SvgCopy& copy = svg.copy;
  copy.drawingStart = SvgOffset(svg);
  copy.uses.assign(uses.begin(), uses.end());
}

namespace {

// The character of a file written whole, into the store: its drawing where the
// copy of it is whole, and where the drawing stands in the file.
void KeepWrittenCharacter(RunContext& cx, SvgCopy& copy, const std::string& fileName) {
  // Without a root start tag there are no bounds to keep, so the character is not stored.
  if (!copy.rootWritten) return;
  // The copy's bounds are wider than the store's 32 bits. Clamping keeps an oversized box at the
  // limit instead of wrapping it: 3000000000 becomes 2147483647.
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const CharacterBounds bounds{clamp(copy.xMin), clamp(copy.xMax), clamp(copy.yMin), clamp(copy.yMax)};
  const auto kind = static_cast<CharacterKind>(copy.kind);
  CharacterStore& store = cx.pictures->store;
  DrawingInFile in;
  struct stat st {};
  // The position is kept only when the root was closed at or after the start of the drawing. The
  // inode and size are stored with it and identify the file that the offsets belong to. If stat
  // fails, `in` stays at its defaults.
  if (copy.rootEnded && copy.rootEnd >= copy.drawingStart && ::stat(fileName.c_str(), &st) == 0) {
    in = DrawingInFile{copy.drawingStart, copy.rootEnd, static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::uint64_t>(st.st_size)};
  }
  // The last end tag is the root's; an earlier one could belong to a nested element. If the copy
  // was cut, or the tag is missing or lies before the drawing, the character is kept with its
  // bounds, uses and file position but without its text.
  const std::size_t end = copy.text.rfind("</svg>");
  if (copy.cut || end == std::string::npos || end < copy.drawingStart) {
    KeepCharacterWithoutDrawing(store, copy.characterId, kind, bounds, in, copy.uses);
    return;
  }
  // The tail goes first because both offsets count from the start of the uncut text. With
  // `drawingStart` 300 and the end tag at 900, the text is cut to 900 bytes, then loses its first
  // 300, leaving the 600 of the drawing.
  copy.text.resize(end);
  copy.text.erase(0, copy.drawingStart);
  KeepCharacter(store, copy.characterId, kind, bounds, std::move(copy.text), copy.uses, in);
}

}  // namespace

// The buffered text has to reach the stream before the file is finished, and a failed flush is
// reported as EIO without trying to finish. The character is stored only after Finish returned 0,
// so the store gets no entry for a file that failed. Both paths reset the copy, which frees its
// text and leaves `svg` ready for another file.
bool FinishPictureFile(RunContext& cx, OutputFile& file, SvgText& svg) {
  const bool written = FlushSvg(svg);
  svg.file = nullptr;
  const int code = written ? file.Finish() : EIO;
  if (code == 0) {
    // A copy that was cut still counts: KeepWrittenCharacter then stores the character without its
    // drawing.
    if (svg.copy.on || svg.copy.cut) KeepWrittenCharacter(cx, svg.copy, file.name());
    svg.copy = SvgCopy{};
    return true;
  }
  svg.copy = SvgCopy{};
  // A picture that cannot be written is left out; the document goes on.
  file.Discard();
  ++cx.pictures->failures;
  std::fprintf(cx.pictures->err, "corvanta: -s: cannot write \"%s\": %s\n", file.name().c_str(), std::strerror(code));
  return false;
}

namespace {

// `frames` may exist just for button states, with `writeFrames` off, so testing the pointer alone
// would not be enough.
bool KeepsWholePictures(const PictureFiles* pictures) {
  return pictures->frames != nullptr && pictures->frames->writeFrames;
}

}  // namespace

// `drawing` is cleared first, so DrawnShape gives null from here on and a second call for the same
// shape does nothing.
void EndShapePicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->drawing) return;
  pictures->drawing = false;
  // Shapes with lines are kept whole for their widths at a placement's scale: for
  // the frames, and for the buttons' states (under -s alone within
  // kMaxButtonPictureBytes).
  if (pictures->frames != nullptr && pictures->kind == CharacterKindName(CharacterKind::kShape)) {
    KeepFrameShape(*pictures->frames, pictures->characterId, pictures->shape);
  }
  WritePictureFile(cx, pictures->kind, pictures->characterId,
                   [&](SvgText& svg) {
    WriteShapeSvg(svg, pictures->shape, LookUpBitmap, &cx, CharacterIdPrefix(pictures->characterId));
  });
}

// How long the animated morph takes from its start to its end (and as long back).
constexpr double kMorphSeconds = 2;

// DrawnMorph reads both `drawing` and `drawn`, so it has to be asked before they are reset.
// `drawn` goes back to `shape` because BeginGlyphPicture does not set it and relies on it pointing
// there.
void EndMorphPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (DrawnMorph(cx) == nullptr) return;
  pictures->drawing = false;
  pictures->drawn = &pictures->shape;
  ShapePicture& from = pictures->morphFrom;
  ShapePicture& to = pictures->morphTo;
  // Both ends are worked out once and used by all three files. Of these only the first has an
  // empty suffix, so only the start picture enters the character store.
  MorphPictureAt(pictures->morph, kMorphStart, from);
  MorphPictureAt(pictures->morph, kMorphEnd, to);
  const std::uint16_t id = pictures->characterId;
  // Morphs are kept for their ratios only where frames are written (a button's
  // states draw them at their start).
  if (KeepsWholePictures(pictures)) KeepFrameMorph(*pictures->frames, id, pictures->morph);
  const std::string prefix = CharacterIdPrefix(id);
  WritePictureFile(cx, "morph", id, [&](SvgText& svg) { WriteShapeSvg(svg, from, LookUpBitmap, &cx, prefix); });
  WritePictureFile(
      cx, "morph", id, [&](SvgText& svg) { WriteShapeSvg(svg, to, LookUpBitmap, &cx, prefix); }, "_end");
  WritePictureFile(
      cx, "morph", id,
      [&](SvgText& svg) { WriteMorphAnimationSvg(svg, from, to, kMorphSeconds, LookUpBitmap, &cx, prefix); },
      "_anim");
}

void BeginButtonOf(RunContext& cx, std::uint16_t buttonId) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  pictures->readingButton = true;
  BeginButtonPicture(pictures->button, buttonId);
}

namespace {

// Used both when a button ends and when it is recoloured; the second call writes the same file
// name and stores the character again.
void WriteButtonFile(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  // Without frames being written, a store for the button states is made at the first button, with
  // its own byte limit. `writeFrames` stays off, so KeepsWholePictures remains false and morphs
  // are not kept for their ratios.
  if (pictures->frames == nullptr) {
    pictures->frames = std::make_unique<FramePictures>();
    pictures->frames->writeFrames = false;
    pictures->frames->keptLimit = kMaxButtonPictureBytes;
  }
  const ButtonStates states(pictures->button, *pictures->frames);
  const std::vector<std::uint16_t> uses = states.Uses();
  const CharacterBounds box = states.Bounds(pictures->store);
  WritePictureFile(cx, "button", pictures->button.id, [&](SvgText& svg) {
    // The order matters: the head gives the bounds, DefinePictureUses then marks where the drawing
    // starts, and what follows up to the end tag is what the store keeps.
    WriteSvgHead(svg, box.xMin, box.xMax, box.yMin, box.yMax);
    DefinePictureUses(cx, svg, uses);
    WriteButtonStates(svg, states, pictures->store, CharacterIdPrefix(pictures->button.id), LookUpBitmap, &cx);
    SvgPut(svg, "</svg>\n");
  });
}

}  // namespace

void EndButtonPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->readingButton) return;
  pictures->readingButton = false;
  WriteButtonFile(cx);
}

// Works on the last button read, whose parts stay in `button` after EndButtonPicture. Another id,
// a button still being read or one without parts is ignored. The colour replaces any transform the
// parts had.
void ColourButtonPicture(RunContext& cx, std::uint16_t buttonId, const PictureCxform& colour) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || pictures->readingButton || pictures->button.id != buttonId ||
      pictures->button.parts.empty()) {
    return;
  }
  for (ButtonPart& part : pictures->button.parts) {
    part.placement.hasCxform = true;
    part.placement.cxform = colour;
  }
  WriteButtonFile(cx);
}

// The byte count starts with what the font takes besides its outlines, and EndGlyphPicture adds to
// it. If the sheet cannot be opened, reading goes on: the glyphs are still gathered for the texts,
// and later sheet writes are skipped by testing `sheetFile.open()`.
void BeginFontPicture(RunContext& cx, std::string_view tagName, std::uint16_t fontId, std::uint32_t em,
                      std::uint32_t declaredGlyphs, std::string_view name, bool bold, bool italic) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  pictures->readingFont = true;
  PictureFont& font = pictures->font;
  font = PictureFont{};
  font.id = fontId;
  font.tagName = tagName;
  font.em = em;
  font.name = name;
  font.bold = bold;
  font.italic = italic;
  pictures->declaredGlyphs = declaredGlyphs;
  pictures->glyphsRead = 0;
  pictures->fontBytes = FontBytesBesideOutlines(font);
  pictures->outlinesCut = false;
  if (OpenPictureFile(cx, "font", fontId, pictures->sheetFile, pictures->sheet)) {
    WriteFontSheetHead(pictures->sheet, font, declaredGlyphs);
  }
}

void BeginGlyphPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->readingFont) return;
  pictures->drawing = true;
  // A glyph's outline is kept as text for the texts: its edges stay in memory.
  BeginShapePicture(pictures->shape, 0, 0, 0, 0, PastJoinedEdges::kLeftOut);
}

void EndGlyphPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->readingFont || !pictures->drawing) return;
  pictures->drawing = false;
  SvgText outline;
  WriteFilledOutlines(outline, pictures->shape);
  // The index advances for every glyph, kept or not, so `glyphsRead` can end up larger than the
  // number of outlines.
  const std::uint32_t index = pictures->glyphsRead++;
  if (pictures->sheetFile.open()) WriteGlyphSymbol(pictures->sheet, index, outline.text);
  // The outlines kept are the first ones, so that a glyph's index finds its own.
  if (pictures->outlinesCut || pictures->fontBytes + outline.text.size() + sizeof(std::string) > kMaxFontStoreBytes) {
    pictures->outlinesCut = true;
    return;
  }
  pictures->fontBytes += outline.text.size() + sizeof(std::string);
  outline.text.shrink_to_fit();  // gathered piece by piece: only its own bytes are kept
  pictures->font.outlines.push_back(std::move(outline.text));
}

// The glyph count is set before the sheet's cells are written and before the font is moved into
// the store. After the move `font` holds nothing usable until BeginFontPicture resets it.
void EndFontPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->readingFont) return;
  pictures->readingFont = false;
  pictures->drawing = false;
  PictureFont& font = pictures->font;
  font.glyphCount = pictures->glyphsRead;
  if (pictures->sheetFile.open()) {
    WriteFontSheetCells(pictures->sheet, font, pictures->glyphsRead, pictures->declaredGlyphs);
    FinishPictureFile(cx, pictures->sheetFile, pictures->sheet);
  }
  // A fresh object makes `open()` false again, so a following font whose sheet cannot be opened
  // does not write to this one.
  pictures->sheetFile = OutputFile{};
  KeepFont(pictures->fonts, std::move(font));
}

// Changes a stored font in place. Its old size is taken off the store's total first and the new
// size added at the end, so the total stays the sum of its fonts. An id with no stored font is
// ignored.
void KeepFontInfo(RunContext& cx, std::uint16_t fontId, std::string_view name, bool bold, bool italic,
                  bool wideCodes, std::vector<std::uint16_t> codes) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  PictureFont* font = FindFont(pictures->fonts, fontId);
  if (font == nullptr) return;
  pictures->fonts.bytes -= font->bytes;
  font->name = name;
  font->bold = bold;
  font->italic = italic;
  font->wideCodes = wideCodes;
  font->codes = std::move(codes);
  font->hasCodes = true;
  // The codes are bounded by the tag's size, not by the store: a code table
  // longer than the font's glyphs is cut to them.
  if (font->codes.size() > font->glyphCount) font->codes.resize(font->glyphCount);
  font->bytes = FontBytesBesideOutlines(*font);
  for (const std::string& outline : font->outlines) font->bytes += outline.size();
  pictures->fonts.bytes += font->bytes;
  // The new sheet is drawn from the kept outlines and replaces the earlier file. With outlines
  // missing it would show fewer glyphs than the sheet written while the font was read, so that one
  // is left in place.
  if (font->outlines.size() == font->glyphCount) {
    WritePictureFile(cx, "font", fontId, [font](SvgText& svg) { WriteFontSheet(svg, *font); });
  }
}

// `drawingText` takes the result of the open. When that fails, DrawnText gives null and the glyph
// and end calls do nothing, so the text is skipped as a whole.
void BeginTextPicture(RunContext& cx, std::uint16_t textId, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                      std::int32_t yMax, const PictureMatrix& matrix) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  pictures->text = StaticTextState{};
  pictures->text.glyphs.idPrefix = CharacterIdPrefix(textId);
  pictures->drawingText = OpenPictureFile(cx, "text", textId, pictures->textFile, pictures->textSvg);
  if (pictures->drawingText) WriteStaticTextHead(pictures->textSvg, xMin, xMax, yMin, yMax, matrix);
}

void DrawTextGlyph(RunContext& cx, std::uint32_t glyphIndex, std::int32_t advance) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->drawingText) return;
  DrawStaticGlyph(pictures->textSvg, pictures->text, pictures->fonts, glyphIndex, advance);
}

// The closing part needs the text state, so it is written before the file is finished. The state's
// set of defined glyphs is then emptied, since definitions hold only within the file just ended.
void EndTextPicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->drawingText) return;
  pictures->drawingText = false;
  WriteStaticTextEnd(pictures->textSvg, pictures->text);
  FinishPictureFile(cx, pictures->textFile, pictures->textSvg);
  pictures->textFile = OutputFile{};
  pictures->text.glyphs.defined = {};
}

// The fields arrive complete, so there is no state between calls; the file is opened, written and
// finished here.
void DrawEditText(RunContext& cx, const EditTextFields& field) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  WritePictureFile(cx, "edittext", field.id, [&](SvgText& svg) { WriteEditTextSvg(svg, field, pictures->fonts); });
}

// The list is indexed by id and grows as needed: id 7 with 5 entries grows it to 8, leaving 5 and
// 6 with empty names. A repeated id overwrites its entry. The folder is cut off, "out/a.png"
// becoming "a.png", because the SVG refers to the image from the same folder.
void KeepPictureBitmap(RunContext& cx, std::uint16_t characterId, const std::string& fileName, std::uint32_t width,
                       std::uint32_t height) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  if (pictures->bitmaps.size() <= characterId) pictures->bitmaps.resize(std::size_t{characterId} + 1);
  const std::size_t slash = fileName.find_last_of('/');
  pictures->bitmaps[characterId] =
      KeptBitmap{slash == std::string::npos ? fileName : fileName.substr(slash + 1), width, height};
  KeepBitmapCharacter(pictures->store, characterId, pictures->bitmaps[characterId].fileName, width, height);
}

}  // namespace corvanta
