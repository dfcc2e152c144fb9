#pragma once
// The characters drawn so far (-s), kept so that a later drawing (a button's
// states, a frame of the movie) can place them without reading them again.
//
// What is kept of each character whose SVG file was written, by character id:
//   - its kind (the file name's kind) and bounds in twips, always (a fixed table
//     of 65536 small entries at most, grown to the largest id seen);
//   - its drawing: the body of its SVG file (defs and elements, no root element),
//     in twips in the character's own space, while the drawings kept in all take
//     at most kCharacterStoreLimit bytes; and where that body stands in the file
//     (its bytes, and the file's inode and size as written). Every id inside a
//     drawing starts with
//     CharacterIdPrefix(id) ("c5_"), so that the drawings of many characters can
//     stand in one file. A drawing may place other characters with
//     `<use href="#c3"/>`; it then names them in `uses`, and whoever defines it
//     defines them first.
//
// Past the limit the oldest drawings are dropped until the new one fits; a
// drawing larger than the limit by itself is not kept. A character whose drawing
// is not kept is read back from its own SVG file where it is placed, a piece at
// a time, while that file is still the one written (same inode and size); the
// characters it places are kept by id for that, up to kMaxFileUses ids in all.
// Where it is not (the file was changed or removed, or its uses did not fit),
// it is placed as an `<image>` of its own SVG file
// (base_shape5.svg, named relative to the drawing that places it, which lies
// beside it), stretched over its bounds, which a browser draws as the file's
// picture. A character defined again under the same id replaces the earlier one.
//
// Filling the store: the one writer of character files (picture_files) keeps
// every drawing it writes; decoders do not call KeepCharacter themselves.
//
// Placing from the store, in a drawing being written (a frame):
//   CharacterUses defined;                      // one per SVG file written
//   DefineCharacter(svg, store, defined, 5);   // <defs><g id="c5">...</g></defs>, once per file
//   svg: <use href="#c5" transform="..."/>     // as often as placed
// PutCharacterUse writes both steps for the common case.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pictures/svg_text.h"

namespace corvanta {

// The bytes of kept drawings in all (with the ids of the characters they use);
// the drawings past it are read back from their files where they are placed.
inline constexpr std::size_t kCharacterStoreLimit = std::size_t{1} << 20;

// The ids of the characters placed by the drawings read back from their files,
// in all (2 bytes each).
inline constexpr std::size_t kMaxFileUses = 65536;

// How deep definitions that use other characters are followed; a character
// deeper than this is placed as the image of its file.
inline constexpr int kMaxCharacterNesting = 32;

enum class CharacterKind : std::uint8_t { kNone, kShape, kMorph, kFont, kText, kEditText, kButton, kBitmap };

// The kind's name in file names: "shape", "morph", "font", "text", "edittext", "button"
// ("bitmap": a bitmap has no SVG file of its own, only its picture file).
std::string_view CharacterKindName(CharacterKind kind);
// The kind of a file name's kind; kNone for a name that is none.
CharacterKind CharacterKindOf(std::string_view name);

// "c" + id + "_": what every id inside the drawing of character `id` starts with.
std::string CharacterIdPrefix(std::uint16_t characterId);
// "c" + id: the id of the character's definition in a drawing that places it.
std::string CharacterElementId(std::uint16_t characterId);

struct CharacterBounds {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct KeptDrawing {
  std::uint16_t characterId = 0;
  std::string drawing;                // the body of its SVG
  std::vector<std::uint16_t> uses;    // characters the drawing places by <use>
  std::size_t Bytes() const { return drawing.size() + uses.size() * sizeof(std::uint16_t); }
};

// Where a character's drawing stands in its own SVG file: bytes [start, end)
// of the file of that inode and size (end 0: not known, or not to be read).
struct DrawingInFile {
  std::uint64_t start = 0, end = 0;
  std::uint64_t inode = 0, size = 0;
};

// What is known of one character id.
struct StoredCharacter {
  CharacterKind kind = CharacterKind::kNone;  // kNone: no SVG written for this id
  CharacterBounds bounds;
  std::uint64_t serial = 0;           // which keeping of the id its drawing belongs to (0: none kept)
  DrawingInFile file;
};

struct CharacterStore {
  explicit CharacterStore(std::size_t byteLimit = kCharacterStoreLimit) : limit(byteLimit) {}

  std::size_t limit;
  std::string fileBase;               // the picture files' names less "_shape5.svg", without the folder
  std::string fileFolder;             // their folder ("" or ending in "/"), for reading them back
  std::vector<StoredCharacter> characters;  // by id, grown to the largest id seen
  std::vector<std::string> bitmapFiles;     // a bitmap's picture file by id, grown to the largest bitmap id
  // The drawings, oldest first, by serial; an entry whose drawing was replaced
  // by a later one of its id is empty until it is swept out.
  std::deque<std::pair<std::uint64_t, std::unique_ptr<KeptDrawing>>> drawings;
  std::size_t replaced = 0;           // empty entries in `drawings`
  std::size_t bytes = 0;              // of the drawings kept
  std::uint64_t nextSerial = 1;
  std::uint64_t dropped = 0;          // drawings dropped or never kept for the limit
  // The characters that the drawings not kept place, for reading them back.
  std::unordered_map<std::uint16_t, std::vector<std::uint16_t>> fileUses;
  std::size_t fileUsesCount = 0;      // ids in `fileUses`
};

// Keeps a character: its kind and bounds, its drawing where it fits, and where
// the drawing stands in its file.
void KeepCharacter(CharacterStore& store, std::uint16_t characterId, CharacterKind kind, CharacterBounds bounds,
                   std::string drawing, std::span<const std::uint16_t> uses = {}, DrawingInFile file = {});

// Keeps a character whose drawing is too large for the store: it is read back
// from its file, or placed as the image of its file.
void KeepCharacterWithoutDrawing(CharacterStore& store, std::uint16_t characterId, CharacterKind kind,
                                 CharacterBounds bounds, DrawingInFile file = {},
                                 std::span<const std::uint16_t> uses = {});

// Keeps a bitmap character (which a placement may show as it is, 20 twips a
// pixel from its top left corner) as the picture file -m writes for it
// (without its folder): it is placed as the `<image>` of that file over its
// bounds. An empty name: a bitmap without a picture, which draws nothing.
void KeepBitmapCharacter(CharacterStore& store, std::uint16_t characterId, const std::string& fileName,
                         std::uint32_t width, std::uint32_t height);

// The character of that id, or null where no SVG was written for it.
const StoredCharacter* FindCharacter(const CharacterStore& store, std::uint16_t characterId);
// Its drawing, or null where it is not kept (never, or dropped).
const KeptDrawing* FindDrawing(const CharacterStore& store, std::uint16_t characterId);

// The file name (without folder) of the character's own SVG (a bitmap's: its
// picture file).
std::string CharacterFileName(const CharacterStore& store, std::uint16_t characterId);

// The characters defined so far in one SVG file being written.
struct CharacterUses {
  std::bitset<65536> defined;
};

// Defines the character (and first every character its drawing uses) in the file
// being written, unless `defined` says it is: `<defs><g id="c5">` its drawing, or
// the image of its file, `</g></defs>`. A character the store does not know is
// defined as an empty group. Returns false for such an unknown character.
bool DefineCharacter(SvgText& svg, const CharacterStore& store, CharacterUses& defined, std::uint16_t characterId);

// DefineCharacter, then `<use href="#c5"` + attributes + `/>` (attributes: the
// text between, such as ` transform="matrix(...)"`, written as given).
void PutCharacterUse(SvgText& svg, const CharacterStore& store, CharacterUses& defined, std::uint16_t characterId,
                     std::string_view attributes);

}  // namespace corvanta
