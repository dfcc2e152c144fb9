#pragma once
// Pictures (-s): every drawable character of the movie as an SVG file beside the
// document, named by its character id (base_shape5.svg). The shape decoders hand
// their styles and edges to the picture being built and end it with the tag;
// nothing here writes to the document. A file that cannot be created or written
// gives one line on standard error and no file; the run goes on.
//
// Every character file is made by OpenPictureFile and FinishPictureFile (or
// WritePictureFile, both in one), and every file so made of a character a frame
// can place (all kinds but fonts, whose glyphs the font store keeps) goes into
// the run's character store (pictures/character_store.h) as it is written: its
// drawing is what the file holds after the root's start tag (WriteSvgHead) and
// before its end, its bounds the root's box. So a decoder writing its file
// prefixes every id with CharacterIdPrefix(id) and has nothing else to do. A
// drawing that places other characters by `<use href="#c3"/>` calls
// DefinePictureUses right after WriteSvgHead.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_files.h"
#include "pictures/button_picture.h"
#include "pictures/character_store.h"
#include "pictures/edit_text_picture.h"
#include "pictures/font_store.h"
#include "pictures/frame_picture.h"
#include "pictures/morph_picture.h"
#include "pictures/shape_picture.h"
#include "pictures/text_picture.h"
#include "run_context.h"

namespace corvanta {

// Where the picture file of one bitmap is (the media file -m writes for it).
struct KeptBitmap {
  std::string fileName;  // without its folder (the SVG lies beside it); empty: none
  std::uint32_t width = 0, height = 0;
};

// The state of one run's pictures.
struct PictureFiles {
  explicit PictureFiles(std::FILE* errors) : err(errors) {}

  std::FILE* err;
  ShapePicture shape;                 // the shape being read
  MorphPicture morph;                 // the morph shape being read
  ButtonPicture button;               // the button being read, or the last one read
  bool readingButton = false;
  ShapePicture morphFrom, morphTo;    // a morph's pictures at its start and end, being written
  ShapePicture* drawn = &shape;       // where a decoder's styles and edges go: `shape`, or a side of `morph`
  bool drawing = false;               // a decoder is handing edges to `shape` or `morph`
  std::uint16_t characterId = 0;      // the character being drawn
  std::string_view kind;              // its file name's kind: "shape", "morph"
  std::vector<KeptBitmap> bitmaps;    // by character id, grown to the largest id seen (65536 at most)
  std::uint32_t failures = 0;         // pictures not written
  CharacterStore store;               // the characters written so far, for frames and buttons
  // The sprites' timelines (for the buttons' states) and, with --frames, the
  // display lists and the frames to write.
  std::unique_ptr<FramePictures> frames;

  FontStore fonts;                    // the fonts read so far, for the texts
  // The font being read: its glyphs are written to its sheet as they end, and
  // kept (up to the store's limit) for the store.
  bool readingFont = false;
  PictureFont font;
  std::uint32_t declaredGlyphs = 0;   // the glyph count the font tag gives
  std::uint32_t glyphsRead = 0;
  std::size_t fontBytes = 0;          // what the font's kept outlines take
  bool outlinesCut = false;           // a glyph did not fit: no later one is kept
  OutputFile sheetFile;               // the font's sheet, while it is written
  SvgText sheet;

  // The static text being read, written to its file record by record.
  bool drawingText = false;
  StaticTextState text;
  OutputFile textFile;
  SvgText textSvg;
};

// The file name (without the folder: the SVG lies beside it) and size of a
// bitmap's picture file; `context` is the run's RunContext.
PictureBitmap LookUpBitmap(const void* context, std::uint16_t bitmapId);

// base + "_" + kind + id + suffix + ".svg".
std::string PictureFileName(const std::string& baseName, std::string_view kind, std::uint16_t characterId,
                            std::string_view suffix = {});

// Starts the picture of a shape tag with its bounds, or returns null when the run
// draws no pictures: the decoder then hands nothing over.
ShapePicture* BeginShapeOf(RunContext& cx, std::string_view kind, std::uint16_t characterId, std::int32_t xMin,
                           std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);

// The picture being drawn (a morph's: the side being read), or null.
inline ShapePicture* DrawnShape(RunContext& cx) {
  return cx.pictures != nullptr && cx.pictures->drawing ? cx.pictures->drawn : nullptr;
}

// Writes the picture begun by BeginShapeOf to its file.
void EndShapePicture(RunContext& cx);

// Fonts. The font tags begin the font with what stands before their glyphs (the
// sheet's head is written then), hand each glyph's shape over between
// BeginGlyphPicture and EndGlyphPicture, set its codes and layout in the font
// DrawnFont gives, and end it with the tag: the sheet is finished and the font
// kept for the texts.
void BeginFontPicture(RunContext& cx, std::string_view tagName, std::uint16_t fontId, std::uint32_t em,
                      std::uint32_t declaredGlyphs, std::string_view name, bool bold, bool italic);
inline PictureFont* DrawnFont(RunContext& cx) {
  return cx.pictures != nullptr && cx.pictures->readingFont ? &cx.pictures->font : nullptr;
}
void BeginGlyphPicture(RunContext& cx);
void EndGlyphPicture(RunContext& cx);
void EndFontPicture(RunContext& cx);

// DefineFontInfo and DefineFontInfo2: the name, style and codes of a font read
// before (a font's sheet is written again with them when all its outlines are
// kept; else it stays as it was, glyphs by index).
void KeepFontInfo(RunContext& cx, std::uint16_t fontId, std::string_view name, bool bold, bool italic,
                  bool wideCodes, std::vector<std::uint16_t> codes);

// Static texts: begun with the text's bounds and matrix; each record's style
// set in the state DrawnText gives, its glyph entries drawn one by one; ended
// with the tag.
void BeginTextPicture(RunContext& cx, std::uint16_t textId, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                      std::int32_t yMax, const PictureMatrix& matrix);
inline StaticTextState* DrawnText(RunContext& cx) {
  return cx.pictures != nullptr && cx.pictures->drawingText ? &cx.pictures->text : nullptr;
}
void DrawTextGlyph(RunContext& cx, std::uint32_t glyphIndex, std::int32_t advance);
void EndTextPicture(RunContext& cx);

// An edit text, whole: its picture is written from its fields and the fonts kept.
void DrawEditText(RunContext& cx, const EditTextFields& field);

// The picture file of a character (PictureFileName's), written whole by
// `write`; false when it could not be written (one line on standard error then).
template <class Write>
bool WritePictureFile(RunContext& cx, std::string_view kind, std::uint16_t characterId, Write write,
                      std::string_view suffix = {});

// Starts the picture of a morph shape with its start and end bounds, or returns
// null when the run draws no pictures. The styles go to both sides
// (AddMorphFill, AddMorphLine); the records read go to the start until
// DrawMorphEnd, then to the end.
MorphPicture* BeginMorphOf(RunContext& cx, std::uint16_t characterId, std::int32_t startXMin, std::int32_t startXMax,
                           std::int32_t startYMin, std::int32_t startYMax, std::int32_t endXMin, std::int32_t endXMax,
                           std::int32_t endYMin, std::int32_t endYMax);

// The morph being drawn, or null.
inline MorphPicture* DrawnMorph(RunContext& cx) {
  PictureFiles* p = cx.pictures;
  return p != nullptr && p->drawing && (p->drawn == &p->morph.start || p->drawn == &p->morph.end) ? &p->morph
                                                                                                : nullptr;
}

// The records read from here on are the morph's end edges.
void DrawMorphEnd(RunContext& cx);

// Writes the three files of the morph begun by BeginMorphOf: base_morph<ID>.svg
// (the start), base_morph<ID>_end.svg (the end) and base_morph<ID>_anim.svg
// (the one moving into the other and back).
void EndMorphPicture(RunContext& cx);

// Buttons (with -x): begun with the tag's id, each record handed over, ended with
// the tag: base_button<ID>.svg is written. A DefineButtonCxform of the button
// just written gives its records that colour transform and writes it again.
void BeginButtonOf(RunContext& cx, std::uint16_t buttonId);
inline ButtonPicture* DrawnButton(RunContext& cx) {
  return cx.pictures != nullptr && cx.pictures->readingButton ? &cx.pictures->button : nullptr;
}
void EndButtonPicture(RunContext& cx);
void ColourButtonPicture(RunContext& cx, std::uint16_t buttonId, const PictureCxform& colour);

// A bitmap character and the picture file written for it (an empty name: none,
// and a fill of it draws nothing).
void KeepPictureBitmap(RunContext& cx, std::uint16_t characterId, const std::string& fileName, std::uint32_t width,
                       std::uint32_t height);

// In a character's file just begun (after WriteSvgHead): the definitions of the
// characters its drawing places by `<use href="#c3"/>`, from the store, written
// before the drawing and kept as the characters it uses.
void DefinePictureUses(RunContext& cx, SvgText& svg, std::span<const std::uint16_t> uses);

// The steps of WritePictureFile. FinishPictureFile keeps the character in the
// store when the file was written.
bool OpenPictureFile(RunContext& cx, std::string_view kind, std::uint16_t characterId, OutputFile& file,
                     SvgText& svg, std::string_view suffix = {});
bool FinishPictureFile(RunContext& cx, OutputFile& file, SvgText& svg);
// A picture file of that name that holds no character (a frame).
bool OpenNamedPictureFile(RunContext& cx, const std::string& name, OutputFile& file, SvgText& svg);

template <class Write>
bool WritePictureFile(RunContext& cx, std::string_view kind, std::uint16_t characterId, Write write,
                      std::string_view suffix) {
  OutputFile file;
  SvgText svg;
  if (!OpenPictureFile(cx, kind, characterId, file, svg, suffix)) return false;
  write(svg);
  return FinishPictureFile(cx, file, svg);
}

}  // namespace corvanta
