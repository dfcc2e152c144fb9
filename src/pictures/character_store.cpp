/*
 * Keeps each character's drawing, bounds and file position by id, and writes them as SVG
 * definitions that later drawings place. Drawings stand in a queue ordered by serial under a byte
 * limit, and a character's serial links it to its entry there, with 0 for none. Replacing an id
 * empties its entry, while running out of room drops from the front and leaves only the position
 * in the file and the ids used. Defining a character takes the kept drawing first, then the body
 * read back from its file, then an image of that file.
 */
#include "pictures/character_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace corvanta {

namespace {

// Indexed by the value of CharacterKind, so the names must stay in the order of the enum.
constexpr std::string_view kKindNames[] = {"", "shape", "morph", "font", "text", "edittext", "button", "bitmap"};

// The entry of a serial (serials rise from front to back), or the end.
auto EntryOf(const CharacterStore& store, std::uint64_t serial) {
  // Binary search works because entries are only appended, with a rising serial, and removals keep
  // their order. An emptied entry keeps its serial for the same reason.
  const auto entry = std::lower_bound(store.drawings.begin(), store.drawings.end(), serial,
                                      [](const auto& e, std::uint64_t s) { return e.first < s; });
  return entry != store.drawings.end() && entry->first == serial ? entry : store.drawings.end();
}

// The drawing of a character is no longer in memory: its uses are kept for
// reading it back from its file, where they fit; else it is not read back.
void KeepFileUses(CharacterStore& store, std::uint16_t characterId, std::span<const std::uint16_t> uses) {
  StoredCharacter& character = store.characters[characterId];
  if (uses.empty() || character.file.end == 0) return;
  // A drawing read back without its uses would hold references to characters nobody defined, so
  // when the ids do not fit, the file position is cleared too and the character becomes an image.
  // The count is only added to here: an id must have no entry in fileUses yet, which NewCharacter
  // sees to.
  if (store.fileUsesCount + uses.size() > kMaxFileUses) {
    character.file = DrawingInFile{};
    return;
  }
  store.fileUsesCount += uses.size();
  store.fileUses[characterId].assign(uses.begin(), uses.end());
}

// Needs at least one drawing in the queue, as the loop has no check for an empty one.
// KeepCharacter calls it only while bytes + size passes the limit with size within it, so bytes is
// above 0 and some drawing is left.
void DropOldest(CharacterStore& store) {
  while (store.drawings.front().second == nullptr) {
    store.drawings.pop_front();
    --store.replaced;
  }
  auto& [serial, kept] = store.drawings.front();
  store.bytes -= kept->Bytes();
  store.characters[kept->characterId].serial = 0;
  // Must come before pop_front, which frees the drawing that holds these uses.
  KeepFileUses(store, kept->characterId, kept->uses);
  store.drawings.pop_front();
  ++store.dropped;
}

// A drawing replaced by a new one of its id is freed where it stands; its empty
// entries are swept out once they are as many as the drawings kept.
void ForgetDrawing(CharacterStore& store, std::uint64_t serial) {
  const auto entry = EntryOf(store, serial);
  if (entry == store.drawings.end()) return;
  auto& kept = store.drawings[static_cast<std::size_t>(entry - store.drawings.begin())].second;
  store.bytes -= kept->Bytes();
  kept.reset();
  // Sweeping only when more than half the entries are empty spreads its cost over many
  // replacements. With 130 entries, 65 empty ones are not enough (130 > 130 fails), and the 66th
  // starts the sweep.
  if (++store.replaced > 64 && store.replaced * 2 > store.drawings.size()) {
    std::erase_if(store.drawings, [](const auto& e) { return e.second == nullptr; });
    store.replaced = 0;
  }
}

}  // namespace

std::string_view CharacterKindName(CharacterKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kKindNames) ? kKindNames[index] : std::string_view{};
}

CharacterKind CharacterKindOf(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKindNames); ++i) {
    if (kKindNames[i] == name) return static_cast<CharacterKind>(i);
  }
  return CharacterKind::kNone;
}

// The underscore keeps the ids of different characters apart: without it, "c5" followed by "1"
// would read the same as the element id of character 51.
std::string CharacterIdPrefix(std::uint16_t characterId) {
  std::string prefix = CharacterElementId(characterId);
  prefix += '_';
  return prefix;
}

std::string CharacterElementId(std::uint16_t characterId) {
  std::string id(1, 'c');
  id += std::to_string(characterId);
  return id;
}

namespace {

// The id's entry, its earlier drawing (no longer the character's) dropped.
StoredCharacter& NewCharacter(CharacterStore& store, std::uint16_t characterId, CharacterKind kind,
                              CharacterBounds bounds, DrawingInFile file) {
  // Growing the table can move it, so references and pointers to its entries, such as those
  // FindCharacter returns, do not outlast the keeping of a larger id.
  if (store.characters.size() <= characterId) store.characters.resize(std::size_t{characterId} + 1);
  StoredCharacter& character = store.characters[characterId];
  if (character.serial != 0) ForgetDrawing(store, character.serial);
  // The new definition may place other characters, so the ids stored for the earlier one go and
  // their share of kMaxFileUses is given back.
  if (const auto uses = store.fileUses.find(characterId); uses != store.fileUses.end()) {
    store.fileUsesCount -= uses->second.size();
    store.fileUses.erase(uses);
  }
  if (file.end < file.start) file = DrawingInFile{};
  character = StoredCharacter{kind, bounds, 0, file};
  return character;
}

}  // namespace

void KeepCharacterWithoutDrawing(CharacterStore& store, std::uint16_t characterId, CharacterKind kind,
                                 CharacterBounds bounds, DrawingInFile file, std::span<const std::uint16_t> uses) {
  // Comes first, because KeepFileUses reads the file position that this stores.
  NewCharacter(store, characterId, kind, bounds, file);
  KeepFileUses(store, characterId, uses);
  ++store.dropped;
}

void KeepCharacter(CharacterStore& store, std::uint16_t characterId, CharacterKind kind, CharacterBounds bounds,
                   std::string drawing, std::span<const std::uint16_t> uses, DrawingInFile file) {
  // The replaced drawing of this id is freed here, before room is counted, so its bytes are
  // available to the new one.
  StoredCharacter& character = NewCharacter(store, characterId, kind, bounds, file);
  auto kept = std::make_unique<KeptDrawing>();
  kept->characterId = characterId;
  kept->drawing = std::move(drawing);
  kept->uses.assign(uses.begin(), uses.end());
  const std::size_t size = kept->Bytes();
  if (size > store.limit) {
    KeepFileUses(store, characterId, uses);
    ++store.dropped;
    return;
  }
  // The drawing was gathered piece by piece: it keeps only its own bytes.
  kept->drawing.shrink_to_fit();
  while (store.bytes + size > store.limit) DropOldest(store);
  // The serial is set only once the drawing is sure to be kept; until then it is 0, which
  // FindDrawing takes as no drawing.
  character.serial = store.nextSerial++;
  store.bytes += size;
  store.drawings.emplace_back(character.serial, std::move(kept));
}

void KeepBitmapCharacter(CharacterStore& store, std::uint16_t characterId, const std::string& fileName,
                         std::uint32_t width, std::uint32_t height) {
  // Multiplied in 64 bits and capped, since the bounds are signed 32-bit: 100 pixels give 2000
  // twips, while 107374183 pixels would give 2147483660 and are held at INT32_MAX.
  const auto twips = [](std::uint32_t pixels) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(std::uint64_t{pixels} * 20, INT32_MAX));
  };
  NewCharacter(store, characterId, CharacterKind::kBitmap, CharacterBounds{0, twips(width), 0, twips(height)},
               DrawingInFile{});
  if (store.bitmapFiles.size() <= characterId) store.bitmapFiles.resize(std::size_t{characterId} + 1);
  store.bitmapFiles[characterId] = fileName;
}

const StoredCharacter* FindCharacter(const CharacterStore& store, std::uint16_t characterId) {
  if (characterId >= store.characters.size()) return nullptr;
  const StoredCharacter& character = store.characters[characterId];
  // Ids skipped when the table grew have entries of kind kNone and count as unknown.
  return character.kind == CharacterKind::kNone ? nullptr : &character;
}

const KeptDrawing* FindDrawing(const CharacterStore& store, std::uint16_t characterId) {
  const StoredCharacter* character = FindCharacter(store, characterId);
  if (character == nullptr || character->serial == 0) return nullptr;
  const auto entry = EntryOf(store, character->serial);
  return entry != store.drawings.end() ? entry->second.get() : nullptr;
}

std::string CharacterFileName(const CharacterStore& store, std::uint16_t characterId) {
  const StoredCharacter* character = FindCharacter(store, characterId);
  if (character == nullptr) return {};
  // The kind decides, not the presence of a name: an id first kept as a bitmap and later as a
  // shape still has its old name in bitmapFiles.
  if (character->kind == CharacterKind::kBitmap) {
    return characterId < store.bitmapFiles.size() ? store.bitmapFiles[characterId] : std::string{};
  }
  std::string name = store.fileBase;
  name += '_';
  name += CharacterKindName(character->kind);
  name += std::to_string(characterId);
  name += ".svg";
  return name;
}

namespace {

// The image of the character's own file over its bounds.
void PutFileImage(SvgText& svg, const CharacterStore& store, std::uint16_t characterId) {
  // The character must be known, as the result is not checked for null; Define makes sure of it.
  const StoredCharacter& character = *FindCharacter(store, characterId);
  const CharacterBounds& b = character.bounds;
  // Widened first, as the difference of two 32-bit bounds can overflow 32 bits.
  const std::int64_t width = std::int64_t{b.xMax} - b.xMin, height = std::int64_t{b.yMax} - b.yMin;
  const std::string file = CharacterFileName(store, characterId);
  if (width <= 0 || height <= 0 || file.empty()) return;
  SvgPut(svg, "<image href=\"");
  SvgEscaped(svg, file);
  SvgPut(svg, "\"");
  SvgBox(svg, b.xMin, b.yMin, width, height);
  SvgPut(svg, " preserveAspectRatio=\"none\"/>");
}

// The character's drawing read back from its own file, while that file is the
// one written; false (nothing put) where it is not, or cannot be read.
bool PutDrawingFromFile(SvgText& svg, const CharacterStore& store, std::uint16_t characterId) {
  const DrawingInFile& in = FindCharacter(store, characterId)->file;
  if (in.end == 0) return false;
  const std::string path = store.fileFolder + CharacterFileName(store, characterId);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor, so it is the file about to be read that is compared, even if
  // the path is given to another one meanwhile.
  bool same = ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_ino) == in.inode &&
              static_cast<std::uint64_t>(st.st_size) == in.size && in.end <= in.size;
  char piece[16384];
  for (std::uint64_t at = in.start; same && at < in.end;) {
    // A body of 40000 bytes is read as 16384, 16384 and 7232. A short read is fine, since `at`
    // advances by what was got.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, in.end - at));
    const ssize_t got = ::pread(fd, piece, want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The file was cut while it was read: what is put already stands, the
      // rest is left out.
      break;
    }
    SvgPut(svg, std::string_view(piece, static_cast<std::size_t>(got)));
    at += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  // Stays true when reading stopped midway, so that Define does not lay the image of the file over
  // the part already put.
  return same;
}

bool Define(SvgText& svg, const CharacterStore& store, CharacterUses& defined, std::uint16_t characterId, int depth) {
  if (defined.defined.test(characterId)) return FindCharacter(store, characterId) != nullptr;
  // Set before the uses are followed, so characters that place each other end the recursion: if 3
  // uses 5 and 5 uses 3, the second visit to 3 returns at once.
  defined.defined.set(characterId);
  const StoredCharacter* character = FindCharacter(store, characterId);
  const KeptDrawing* kept = FindDrawing(store, characterId);
  // The characters it uses are defined before it, outside its group; a
  // drawing not kept is read back from its file.
  const bool whole = kept != nullptr && depth < kMaxCharacterNesting;
  const bool inFile = kept == nullptr && character != nullptr && character->file.end != 0 &&
                      depth < kMaxCharacterNesting;
  if (whole) {
    for (const std::uint16_t used : kept->uses) Define(svg, store, defined, used, depth + 1);
  } else if (inFile) {
    // No entry means that the drawing places no other characters, because one whose uses did not
    // fit has lost its file position and is not inFile.
    if (const auto uses = store.fileUses.find(characterId); uses != store.fileUses.end()) {
      for (const std::uint16_t used : uses->second) Define(svg, store, defined, used, depth + 1);
    }
  }
  // The group is written for an unknown character too, so that a `<use>` of its id still finds a
  // target.
  SvgPut(svg, "<defs><g id=\"");
  SvgPut(svg, CharacterElementId(characterId));
  SvgPut(svg, "\">");
  if (whole) {
    SvgPut(svg, kept->drawing);
  } else if (character != nullptr && !(inFile && PutDrawingFromFile(svg, store, characterId))) {
    PutFileImage(svg, store, characterId);
  }
  SvgPut(svg, "</g></defs>\n");
  return character != nullptr;
}

}  // namespace

bool DefineCharacter(SvgText& svg, const CharacterStore& store, CharacterUses& defined, std::uint16_t characterId) {
  return Define(svg, store, defined, characterId, 0);
}

void PutCharacterUse(SvgText& svg, const CharacterStore& store, CharacterUses& defined, std::uint16_t characterId,
                     std::string_view attributes) {
  // The definitions are written at the current place in the SVG, so the caller must not be inside
  // an open tag.
  DefineCharacter(svg, store, defined, characterId);
  SvgPut(svg, "<use href=\"#");
  SvgPut(svg, CharacterElementId(characterId));
  SvgPut(svg, "\"");
  SvgPut(svg, attributes);
  SvgPut(svg, "/>\n");
}

}  // namespace corvanta
