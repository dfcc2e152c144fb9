#pragma once
// The text of one SVG file: every number and attribute form of the pictures is
// written here. The text goes to a file in pieces of kSvgFlushSize, so that a
// picture of any size takes a fixed buffer; without a file (tests) it is kept.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::size_t kSvgFlushSize = 64 * 1024;

// What of a character's file is copied as it is written out, for the character
// store (pictures/character_store.h): the whole text while it stays within
// `limit` bytes (past it the copy is emptied and no longer made), the place where
// the drawing starts (after the root's start tag) and the root's box.
struct SvgCopy {
  bool on = false;
  std::size_t limit = 0;
  bool cut = false;           // the text went past the limit
  std::string text;
  std::size_t drawingStart = 0;  // where the drawing starts in the file (and in `text`, a copy from its start)
  bool rootWritten = false;   // WriteSvgHead wrote the root's start tag, with this box (twips):
  std::int64_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::vector<std::uint16_t> uses;  // the characters the drawing places by <use>
  // Where the root's end tag (the last "</svg>") starts in the file, copied or not.
  bool rootEnded = false;
  std::uint64_t rootEnd = 0;
  std::uint8_t kind = 0;      // the character's CharacterKind, and its id
  std::uint16_t characterId = 0;
};

struct SvgText {
  std::FILE* file = nullptr;  // null: the text stays in `text`
  std::string text;           // what is not yet written to the file
  std::uint64_t flushed = 0;  // what was written to the file before it
  bool failed = false;        // a write to the file failed; nothing more is written
  SvgCopy copy;               // with a file: the copy for the character store, where on
};

// Writes out the buffered text (with a file), copying it where the copy is on;
// true when every write succeeded.
bool FlushSvg(SvgText& svg);

// Where the text put next stands in the file.
inline std::uint64_t SvgOffset(const SvgText& svg) { return svg.flushed + svg.text.size(); }

inline void SvgPut(SvgText& svg, std::string_view s) {
  svg.text.append(s);
  if (svg.file != nullptr && svg.text.size() >= kSvgFlushSize) FlushSvg(svg);
}

// A whole number in decimal.
void SvgInt(SvgText& svg, std::int64_t value);

// The data of a path ("M0 0L20 0Q40 0 40 20Z"), the commands and points of
// the largest outlines, gathered in a buffer of its own and handed to the SVG
// text in large pieces. Written out when it ends, or at Flush.
class SvgPathData {
 public:
  explicit SvgPathData(SvgText& svg) : svg_(svg) {}
  ~SvgPathData() { Flush(); }
  SvgPathData(const SvgPathData&) = delete;
  SvgPathData& operator=(const SvgPathData&) = delete;

  // `command` (a letter, or ' ' between the points of one command) and "x y".
  void Point(char command, std::int32_t x, std::int32_t y) {
    if (size_ + kLongestPoint > sizeof buffer_) Flush();
    buffer_[size_++] = command;
    PutInt(x);
    buffer_[size_++] = ' ';
    PutInt(y);
  }
  void Command(char command) {
    if (size_ + 1 > sizeof buffer_) Flush();
    buffer_[size_++] = command;
  }
  void Flush();

 private:
  static constexpr std::size_t kLongestPoint = 1 + 11 + 1 + 11;
  void PutInt(std::int32_t value);

  SvgText& svg_;
  std::size_t size_ = 0;
  char buffer_[8192];
};

// A number with at most six decimals, trailing zeros dropped ("0.5", "-3", "1e-06" never).
void SvgNumber(SvgText& svg, double value);

// The attributes of a box: ` x="x" y="y" width="width" height="height"` (whole
// numbers, or numbers as SvgNumber writes them).
void SvgBox(SvgText& svg, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
void SvgBox(SvgText& svg, double x, double y, double width, double height);

// "#rrggbb".
void SvgHexColour(SvgText& svg, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// "U+" and the code in upper-case hex, at least four digits ("U+0041").
void SvgCodePoint(SvgText& svg, std::uint32_t code);

// The UTF-8 bytes of `code` (at most U+10FFFF), appended to `out`.
void AppendUtf8(std::string& out, char32_t code);

// Text content or an attribute value with &, <, >, " escaped; bytes that are not
// characters XML allows (control bytes, broken UTF-8) are written as U+FFFD.
void SvgEscaped(SvgText& svg, std::string_view text);

// A font-family list as an attribute value: `name` as a quoted family name
// (where not empty), then the generic family `generic` ("sans-serif").
void SvgFontFamily(SvgText& svg, std::string_view name, std::string_view generic);

}  // namespace corvanta
