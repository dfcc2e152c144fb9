// make_movies: writes large synthetic movies for the throughput benchmark, one per
// family, each dominated by one kind of content:
//   shapes    DefineShape3 tags with long edge lists, gradients and new styles
//   actions   DoAction tags with long action lists and PushData strings
//   text      DefineFont2 fonts with many glyphs, DefineText and text fields
//   payload   large DefineBitsJpeg2 and DefineSound payloads
//   sprites   sprites nested deeply (below the converter's nesting limit) and widely
//   abc       DoABC tags of about 1 MB each: pools, classes, methods and their code
// Movies are written as they are made, one tag (or one sprite tree, or one payload
// chunk) at a time; the header's file length and frame count are filled in at the
// end. The content is pseudo-random but fixed, so a movie of a given size is the
// same on every run.
//
// Usage: make_movies [-o DIR] [-s MB] [FAMILY[:MB]]...
// Writes DIR/FAMILY_MB.swf (DIR defaults to ".", MB to 50, every family when none
// is named) and prints one line per movie: path, bytes, frames.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/abc_bytes.h"
#include "support/swf_bytes.h"
#include "support/swf_records.h"

namespace {

using corvanta::test::ActionRecord;
using corvanta::test::CurvedEdgeRecord;
using corvanta::test::CxformBits;
using corvanta::test::EndShapeRecord;
using corvanta::test::GeneralEdgeRecord;
using corvanta::test::HorizontalEdgeRecord;
using corvanta::test::MatrixBits;
using corvanta::test::StyleChangeRecord;
using corvanta::test::SwfBytes;
using corvanta::test::VerticalEdgeRecord;

constexpr double kMegabyte = 1e6;

// A small fixed-seed generator (xorshift), so movies are reproducible.
struct Random {
  std::uint64_t state;
  explicit Random(std::uint64_t seed) : state(seed | 1) {}
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  // A value in [0, n).
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
  // A value of `width` bits (at most 32).
  std::uint32_t Field(int width) { return width >= 32 ? Next() : Next() & ((1u << width) - 1u); }
};

// The movie file: a header whose length and frame count are patched at the end.
class MovieFile {
 public:
  MovieFile(const std::string& path, std::uint8_t version) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) Fail("cannot create");
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    Write(corvanta::test::Movie(SwfBytes(), version));
  }
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  void Write(const std::vector<std::uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }
  void Write(const SwfBytes& bytes) { Write(bytes.bytes); }
  void Write(const std::uint8_t* data, std::size_t size) {
    if (std::fwrite(data, 1, size, file_) != size) Fail("cannot write");
    size_ += size;
  }
  void ShowFrame() {
    Write(SwfBytes().Tag(1, SwfBytes()));
    ++frames_;
  }
  std::uint64_t size() const { return size_; }

  // Writes the End tag, the file length and the frame count; returns the frames.
  std::uint32_t Finish() {
    Write(SwfBytes().Tag(0, SwfBytes()));
    if (size_ > 0xFFFFFFFFu) Fail("is larger than a movie can be (4 GB)");
    const SwfBytes length = SwfBytes().U32(static_cast<std::uint32_t>(size_));
    const SwfBytes frames = SwfBytes().U16(static_cast<std::uint16_t>(frames_));
    if (std::fseek(file_, 4, SEEK_SET) != 0 ||
        std::fwrite(length.bytes.data(), 1, 4, file_) != 4 ||
        std::fseek(file_, corvanta::test::kMovieHeaderSize - 2, SEEK_SET) != 0 ||
        std::fwrite(frames.bytes.data(), 1, 2, file_) != 2 || std::fclose(file_) != 0) {
      Fail("cannot finish");
    }
    file_ = nullptr;
    return frames_;
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    std::fprintf(stderr, "make_movies: %s %s: %s\n", what, path_.c_str(), std::strerror(errno));
    std::exit(1);
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint32_t frames_ = 0;
};

// Character identifiers run from 1 and wrap before 65535.
std::uint16_t NextId(std::uint32_t& counter) {
  counter = counter % 65000 + 1;
  return static_cast<std::uint16_t>(counter);
}

// A MATRIX with scale, rotate and translate groups as `random` chooses.
void AddMatrix(SwfBytes& b, Random& random) {
  MatrixBits matrix;
  if (random.Below(2) == 0) {
    const std::uint32_t scaleX = random.Field(20);
    matrix.Scale(20, scaleX, random.Field(20));
  }
  if (random.Below(4) == 0) {
    const std::uint32_t skew0 = random.Field(16);
    matrix.Rotate(16, skew0, random.Field(16));
  }
  const std::uint32_t translateX = random.Field(15);
  matrix.Translate(15, translateX, random.Field(15));
  b.Append(matrix.Bytes());
}

// A CXFORM with multiply and add terms.
void AddCxform(SwfBytes& b, Random& random) {
  std::uint32_t t[6];
  for (std::uint32_t& term : t) term = random.Field(9);
  b.Append(CxformBits(9).Mult(t[0], t[1], t[2]).Add(t[3], t[4], t[5]).Bytes());
}

void AddRgba(SwfBytes& b, Random& random) {
  b.U8(static_cast<std::uint8_t>(random.Next())).U8(static_cast<std::uint8_t>(random.Next()));
  b.U8(static_cast<std::uint8_t>(random.Next())).U8(static_cast<std::uint8_t>(random.Next()));
}

void AddRgb(SwfBytes& b, Random& random) {
  b.U8(static_cast<std::uint8_t>(random.Next())).U8(static_cast<std::uint8_t>(random.Next()));
  b.U8(static_cast<std::uint8_t>(random.Next()));
}

// A PlaceObject2 of `id` at `depth` with a matrix, sometimes a colour transform,
// a ratio and a name.
SwfBytes PlaceObject2(std::uint16_t id, std::uint16_t depth, Random& random) {
  const bool full = random.Below(3) == 0;
  SwfBytes body;
  body.U8(full ? 0x3E : 0x06).U16(depth).U16(id);
  AddMatrix(body, random);
  if (full) {
    AddCxform(body, random);
    body.U16(static_cast<std::uint16_t>(random.Next())).Str("instance" + std::to_string(id));
  }
  return SwfBytes().Tag(26, body);
}

// Fill and line style arrays of a DefineShape3: solid, linear and radial gradient
// fills with RGBA colours, and line styles.
void AddStyles(SwfBytes& b, Random& random, int fills, int lines) {
  b.U8(static_cast<std::uint8_t>(fills));
  for (int i = 0; i < fills; ++i) {
    const int kind = i % 3;
    if (kind == 0) {
      b.U8(0x00);
      AddRgba(b, random);
      continue;
    }
    b.U8(kind == 1 ? 0x10 : 0x12);
    AddMatrix(b, random);
    const int stops = 2 + static_cast<int>(random.Below(7));
    b.U8(static_cast<std::uint8_t>(stops));
    for (int s = 0; s < stops; ++s) {
      b.U8(static_cast<std::uint8_t>(s * 255 / (stops - 1)));
      AddRgba(b, random);
    }
  }
  b.U8(static_cast<std::uint8_t>(lines));
  for (int i = 0; i < lines; ++i) {
    b.U16(static_cast<std::uint16_t>(random.Below(400)));
    AddRgba(b, random);
  }
}

// One edge record of random kind and width.
void AddEdge(SwfBytes& b, Random& random) {
  const int width = 6 + static_cast<int>(random.Below(12));  // 6 to 17 bits
  std::uint32_t d[4];
  switch (random.Below(4)) {
    case 0:
      for (std::uint32_t& delta : d) delta = random.Field(width);
      CurvedEdgeRecord(b, width, d[0], d[1], d[2], d[3]);
      break;
    case 1:
      d[0] = random.Field(width);
      GeneralEdgeRecord(b, width, d[0], random.Field(width));
      break;
    default:
      if (random.Below(2) == 0) {
        HorizontalEdgeRecord(b, width, random.Field(width));
      } else {
        VerticalEdgeRecord(b, width, random.Field(width));
      }
      break;
  }
}

// A SHAPE with two-bit style indexes: a move-to with styles, `edges` edge records,
// a new-styles record part way, and the end record.
void AddShapeRecords(SwfBytes& b, Random& random, int edges) {
  b.U8(0x22);  // two fill-index bits, two line-index bits
  for (int e = 0; e < edges; ++e) {
    if (e % 64 == 0) {
      StyleChangeRecord(b, 1 | 4 | 8);  // move-to, fill style 1, line style
      b.Bits(15, 5).Bits(random.Field(15), 15).Bits(random.Field(15), 15);
      b.Bits(random.Below(4), 2).Bits(random.Below(3), 2);
    }
    if (e > 0 && e % 500 == 0) {
      StyleChangeRecord(b, 16 | 2);  // fill style 0, then new styles
      b.Bits(random.Below(4), 2);
      AddStyles(b, random, 3, 2);
      b.U8(0x22);
    }
    AddEdge(b, random);
  }
  EndShapeRecord(b).Align();
}

void MakeShapes(MovieFile& movie, std::uint64_t target, Random& random) {
  std::uint32_t ids = 0;
  std::uint16_t depth = 1;
  while (movie.size() < target) {
    const std::uint16_t id = NextId(ids);
    SwfBytes body;
    body.U16(id).Rect(16, -2000, 12000, -3000, 9000);
    AddStyles(body, random, 3 + static_cast<int>(random.Below(4)), 2);
    AddShapeRecords(body, random, 200 + static_cast<int>(random.Below(1800)));
    movie.Write(SwfBytes().Tag(32, body));
    movie.Write(PlaceObject2(id, depth, random));
    depth = static_cast<std::uint16_t>(depth % 500 + 1);
    movie.ShowFrame();
  }
}

// A word of 4 to 40 letters, digits and a few punctuation marks.
std::string Word(Random& random) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:";
  std::string word;
  const int length = 4 + static_cast<int>(random.Below(37));
  for (int i = 0; i < length; ++i) word += kLetters[random.Below(static_cast<std::uint32_t>(kLetters.size()))];
  return word;
}

// An action record with a length field and the given body.
void AddLongAction(SwfBytes& b, std::uint8_t code, const SwfBytes& body) { b.Append(ActionRecord(code, body)); }

// One action record: PushData strings most often, then the other kinds.
void AddAction(SwfBytes& b, Random& random) {
  const std::uint32_t pick = random.Below(20);
  if (pick < 8) {
    AddLongAction(b, 0x96, SwfBytes().U8(0).Str(Word(random)));  // PushData
  } else if (pick < 10) {
    b.U8(static_cast<std::uint8_t>(0x04 + random.Below(0x12)));  // NextFrame to SubString
  } else if (pick == 10) {
    b.U8(0x1D);  // SetVariable
  } else if (pick == 11) {
    AddLongAction(b, 0x81, SwfBytes().U16(static_cast<std::uint16_t>(random.Below(3000))));
  } else if (pick == 12) {
    AddLongAction(b, 0x83, SwfBytes().Str("http://example.invalid/" + Word(random)).Str("_blank"));
  } else if (pick == 13) {
    AddLongAction(b, 0x8B, SwfBytes().Str(Word(random)));  // SetTarget
  } else if (pick == 14) {
    AddLongAction(b, 0x8C, SwfBytes().Str(Word(random)));  // GoToLabel
  } else if (pick == 15) {
    AddLongAction(b, 0x9D, SwfBytes().U16(static_cast<std::uint16_t>(random.Next())));
  } else if (pick == 16) {
    AddLongAction(b, 0x8A, SwfBytes().U16(static_cast<std::uint16_t>(random.Below(100))).U8(3));
  } else if (pick == 17) {
    AddLongAction(b, 0x9A, SwfBytes().U8(static_cast<std::uint8_t>(random.Below(3))));
  } else if (pick == 18) {
    b.U8(static_cast<std::uint8_t>(0x40 + random.Below(0x30)));  // an unknown short code
  } else {
    AddLongAction(b, 0xA5, SwfBytes().Fill(random.Below(12), 0xAB));  // an unknown long code
  }
}

void MakeActions(MovieFile& movie, std::uint64_t target, Random& random) {
  while (movie.size() < target) {
    SwfBytes body;
    const int count = 500 + static_cast<int>(random.Below(1500));
    for (int i = 0; i < count; ++i) AddAction(body, random);
    body.U8(0);
    movie.Write(SwfBytes().Tag(12, body));
    movie.ShowFrame();
  }
}

// One glyph outline: a move-to and a few edges of a closed-looking contour.
SwfBytes GlyphShape(Random& random) {
  SwfBytes b;
  b.U8(0x10);  // one fill-index bit, no line-index bits
  b.Bits(0, 1).Bits(1 | 2, 5);
  b.Bits(12, 5).Bits(random.Field(12), 12).Bits(random.Field(12), 12).Bits(1, 1);
  const int edges = 4 + static_cast<int>(random.Below(20));
  for (int e = 0; e < edges; ++e) AddEdge(b, random);
  b.Bits(0, 1).Bits(0, 5);
  b.Align();
  return b;
}

// A DefineFont2 with layout, wide codes and `glyphs` outlines.
SwfBytes DefineFont2(std::uint16_t id, int glyphs, Random& random) {
  std::vector<SwfBytes> shapes;
  for (int g = 0; g < glyphs; ++g) shapes.push_back(GlyphShape(random));
  SwfBytes body;
  const std::string name = "Bench Sans " + std::to_string(id);
  body.U16(id).U8(0x80 | 0x20 | 0x04).U8(0).U8(static_cast<std::uint8_t>(name.size())).Chars(name);
  body.U16(static_cast<std::uint16_t>(glyphs));
  // Offsets count from the start of the offset table: the table, the code table
  // offset, then the shapes.
  std::uint32_t offset = 2u * static_cast<std::uint32_t>(glyphs) + 2u;
  for (const SwfBytes& shape : shapes) {
    body.U16(static_cast<std::uint16_t>(offset));
    offset += static_cast<std::uint32_t>(shape.size());
  }
  body.U16(static_cast<std::uint16_t>(offset));
  for (const SwfBytes& shape : shapes) body.Append(shape);
  for (int g = 0; g < glyphs; ++g) body.U16(static_cast<std::uint16_t>(0x20 + g));
  body.U16(900).U16(200).U16(40);
  for (int g = 0; g < glyphs; ++g) body.U16(static_cast<std::uint16_t>(300 + random.Below(900)));
  for (int g = 0; g < glyphs; ++g) body.Rect(12, 0, static_cast<int>(random.Below(1000)), -800, 200);
  body.U16(0);  // no kerning records
  return SwfBytes().Tag(48, body);
}

// A DefineText of several lines: a text change record per line, then glyph records.
SwfBytes DefineText(std::uint16_t id, std::uint16_t font, int glyphs, Random& random) {
  constexpr int kGlyphBits = 8;
  constexpr int kAdvanceBits = 11;
  SwfBytes body;
  body.U16(id).Rect(14, 0, 8000, 0, 6000);
  AddMatrix(body, random);
  body.U8(kGlyphBits).U8(kAdvanceBits);
  const int lines = 4 + static_cast<int>(random.Below(8));
  for (int line = 0; line < lines; ++line) {
    body.U8(0x80 | 0x0F).U16(font);
    AddRgb(body, random);
    body.U16(static_cast<std::uint16_t>(random.Below(200))).U16(static_cast<std::uint16_t>(line * 300));
    body.U16(240);
    const int n = 20 + static_cast<int>(random.Below(108));  // up to 127 glyphs
    body.U8(static_cast<std::uint8_t>(n));
    for (int g = 0; g < n; ++g) {
      body.Bits(random.Below(static_cast<std::uint32_t>(glyphs)), kGlyphBits);
      body.Bits(random.Field(kAdvanceBits), kAdvanceBits);
    }
    body.Align();
  }
  body.U8(0);
  return SwfBytes().Tag(11, body);
}

// A DefineTextField with font, colour, length limit, layout and initial text.
SwfBytes DefineTextField(std::uint16_t id, std::uint16_t font, Random& random) {
  SwfBytes body;
  body.U16(id).Rect(13, 0, 4000, 0, 800);
  body.U16(0x0001 | 0x0002 | 0x0004 | 0x0020 | 0x0040 | 0x0080 | 0x0800 | 0x2000);
  body.U16(font).U16(240);
  AddRgba(body, random);
  body.U16(static_cast<std::uint16_t>(random.Below(500)));
  body.U8(static_cast<std::uint8_t>(random.Below(4))).U16(20).U16(20).U16(0).U16(40);
  body.Str("field" + std::to_string(id));
  std::string text;
  const int words = 3 + static_cast<int>(random.Below(20));
  for (int w = 0; w < words; ++w) text += Word(random) + " ";
  body.Str(text);
  return SwfBytes().Tag(37, body);
}

void MakeText(MovieFile& movie, std::uint64_t target, Random& random) {
  std::uint32_t ids = 0;
  std::uint16_t font = 0;
  constexpr int kGlyphs = 200;
  while (movie.size() < target) {
    if (font == 0 || random.Below(8) == 0) {
      font = NextId(ids);
      movie.Write(DefineFont2(font, kGlyphs, random));
    }
    for (int i = 0; i < 6; ++i) {
      const std::uint16_t text = NextId(ids);
      movie.Write(DefineText(text, font, kGlyphs, random));
      movie.Write(PlaceObject2(text, static_cast<std::uint16_t>(i + 1), random));
    }
    for (int i = 0; i < 4; ++i) {
      const std::uint16_t field = NextId(ids);
      movie.Write(DefineTextField(field, font, random));
      movie.Write(PlaceObject2(field, static_cast<std::uint16_t>(i + 10), random));
    }
    movie.ShowFrame();
  }
}

// A payload tag: the header and the fields before the payload, then `size` payload
// bytes written in chunks.
void WritePayloadTag(MovieFile& movie, std::uint16_t code, const SwfBytes& fields, std::uint32_t size,
                     Random& random) {
  movie.Write(SwfBytes().TagHeader(code, static_cast<std::uint32_t>(fields.size()) + size, true));
  movie.Write(fields);
  std::vector<std::uint8_t> chunk(1 << 16);
  while (size > 0) {
    const std::uint32_t n = size < chunk.size() ? size : static_cast<std::uint32_t>(chunk.size());
    for (std::uint32_t i = 0; i < n; i += 4) {
      const std::uint32_t r = random.Next();
      std::memcpy(chunk.data() + i, &r, n - i < 4 ? n - i : 4);
    }
    movie.Write(chunk.data(), n);
    size -= n;
  }
}

void MakePayload(MovieFile& movie, std::uint64_t target, Random& random) {
  std::uint32_t ids = 0;
  while (movie.size() < target) {
    const std::uint16_t id = NextId(ids);
    // 64 KiB to 2 MiB per payload.
    const std::uint32_t size = (1u << 16) + random.Below((2u << 20) - (1u << 16));
    if (random.Below(2) == 0) {
      WritePayloadTag(movie, 21, SwfBytes().U16(id).Raw({0xFF, 0xD8}), size, random);  // DefineBitsJpeg2
      movie.Write(PlaceObject2(id, 1, random));
    } else {
      // DefineSound: 44 kHz, 16 bit, stereo or mono, uncompressed (a WAV side file).
      const std::uint8_t format = random.Below(2) == 0 ? 0x0E : 0x0F;
      const std::uint32_t samples = size / (format == 0x0F ? 4 : 2);
      WritePayloadTag(movie, 14, SwfBytes().U16(id).U8(format).U32(samples), size, random);
      movie.Write(SwfBytes().Tag(15, SwfBytes().U16(id).U8(0)));  // StartSound
    }
    movie.ShowFrame();
  }
}

// The frames inside a sprite: placements, a label, removals and ShowFrames.
void AddSpriteFrames(SwfBytes& b, Random& random, int frames) {
  for (int f = 0; f < frames; ++f) {
    b.Append(PlaceObject2(static_cast<std::uint16_t>(1 + random.Below(1000)),
                          static_cast<std::uint16_t>(1 + random.Below(20)), random));
    if (random.Below(4) == 0) b.Tag(43, SwfBytes().Str("frame" + std::to_string(f)));
    if (random.Below(3) == 0) b.Tag(28, SwfBytes().U16(static_cast<std::uint16_t>(1 + random.Below(20))));
    b.Tag(1, SwfBytes());
  }
}

// A sprite holding a frame of its own, then the children, each a sprite of the
// next level, then another frame.
SwfBytes SpriteTree(std::uint32_t& ids, Random& random, int depth, int fanout) {
  SwfBytes body;
  body.U16(NextId(ids)).U16(2);
  AddSpriteFrames(body, random, 1);
  if (depth > 1) {
    for (int c = 0; c < fanout; ++c) body.Append(SpriteTree(ids, random, depth - 1, fanout));
  }
  AddSpriteFrames(body, random, 1);
  body.Tag(0, SwfBytes());
  return SwfBytes().Tag(39, body);
}

void MakeSprites(MovieFile& movie, std::uint64_t target, Random& random) {
  std::uint32_t ids = 0;
  bool deep = true;
  while (movie.size() < target) {
    // A chain 900 levels deep (the converter follows up to 1000), then a tree six
    // wide and five deep.
    const SwfBytes tree = deep ? SpriteTree(ids, random, 900, 1) : SpriteTree(ids, random, 5, 6);
    movie.Write(tree);
    movie.ShowFrame();
    deep = !deep;
  }
}

// One ABC file of about `target` bytes: a string, namespace and multiname pool of
// identifiers, classes with slot and method traits, and method bodies whose code
// mixes calls, property access, arithmetic, branches and switches, kept within
// the stack and scope depths the body declares.
corvanta::test::AbcBytes AbcFile(std::size_t target, Random& random) {
  corvanta::test::AbcBytes a;
  constexpr std::uint32_t kNames = 2000;
  a.Version();
  a.U30(256);
  for (int i = 1; i < 256; ++i) a.S32(static_cast<std::int32_t>(random.Next()));
  a.U30(64);
  for (int i = 1; i < 64; ++i) a.U30(random.Next());
  a.U30(64);
  for (int i = 1; i < 64; ++i) a.D64(static_cast<double>(random.Next()) / 1024.0);
  a.U30(kNames + 1);
  for (std::uint32_t i = 1; i <= kNames; ++i) a.StringInfo("name" + std::to_string(i) + (i % 7 == 0 ? ".pkg" : ""));
  a.U30(17);
  for (std::uint32_t i = 1; i <= 16; ++i) a.U8(i % 2 == 0 ? 0x16 : 0x05).U30(i * 7);
  a.U30(2).U30(3).U30(1).U30(2).U30(3);
  a.U30(kNames + 1);
  for (std::uint32_t i = 1; i <= kNames; ++i) {
    if (i % 10 == 0) {
      a.U8(0x09).U30(i).U30(1);
    } else {
      a.U8(0x07).U30(1 + i % 16).U30(i);
    }
  }
  // Methods: as many as the bodies that fit, counted first.
  const std::uint32_t classes = 50;
  const std::uint32_t bodyBytes = 600;
  const std::uint32_t methods = static_cast<std::uint32_t>(target / (bodyBytes + 40)) + 2 * classes + 1;
  a.U30(methods);
  for (std::uint32_t m = 0; m < methods; ++m) {
    const std::uint32_t params = m % 3;
    a.U30(params).U30(1 + random.Below(kNames));
    for (std::uint32_t p = 0; p < params; ++p) a.U30(1 + random.Below(kNames));
    a.U30(1 + random.Below(kNames)).U8(params > 0 ? 0x80 : 0x00);
    for (std::uint32_t p = 0; p < params; ++p) a.U30(1 + random.Below(kNames));
  }
  a.U30(0);
  a.U30(classes);
  for (std::uint32_t c = 0; c < classes; ++c) {
    a.U30(1 + c).U30(1 + random.Below(kNames)).U8(0x01).U30(0).U30(2 * c);
    a.U30(4);
    for (int t = 0; t < 4; ++t) {
      if (t % 2 == 0) {
        a.U30(1 + random.Below(kNames)).U8(0x00).U30(0).U30(1 + random.Below(kNames)).U30(0);
      } else {
        a.U30(1 + random.Below(kNames)).U8(0x01).U30(0).U30(2 * classes + 1 + random.Below(methods - 2 * classes - 1));
      }
    }
  }
  for (std::uint32_t c = 0; c < classes; ++c) a.U30(2 * c + 1).U30(0);
  a.U30(1).U30(2 * classes).U30(0);
  a.U30(methods);
  for (std::uint32_t m = 0; m < methods; ++m) {
    corvanta::test::AbcBytes code;
    code.U8(0xD0).U8(0x30);  // getlocal0, pushscope
    while (code.size() < bodyBytes) {
      const auto name = [&random] { return 1 + random.Below(kNames); };
      switch (random.Below(6)) {
        case 0:  // trace-like call: findpropstrict, pushstring, pushint, callpropvoid 2
          code.U8(0x5D).U30(name()).U8(0x2C).U30(name()).U8(0x2D).U30(1 + random.Below(255));
          code.U8(0x4F).U30(name()).U30(2);
          break;
        case 1:  // getlex, getproperty, setlocal1
          code.U8(0x60).U30(name()).U8(0x66).U30(name()).U8(0xD5);
          break;
        case 2:  // arithmetic into a local
          code.U8(0x24).U8(static_cast<std::uint8_t>(random.Next())).U8(0x2F).U30(1 + random.Below(63));
          code.U8(0xA0).U8(0x73).U8(0x63).U30(1);
          break;
        case 3: {  // a forward branch over a call
          code.U8(0xD1).U8(0x12).S24(5);
          code.U8(0x5D).U30(1).U8(0x4F).U30(1).U30(0);
          break;
        }
        case 4:  // debugline, coerce, pop
          code.U8(0xF0).U30(random.Below(5000)).U8(0xD1).U8(0x80).U30(name()).U8(0x29);
          break;
        default: {  // a switch on a local over three cases to the next instruction
          code.U8(0xD1).U8(0x1B).S24(14).U30(2).S24(14).S24(14).S24(14);
          break;
        }
      }
    }
    code.U8(0x47);
    a.U30(m).U30(4).U30(2).U30(0).U30(1).U30(static_cast<std::uint32_t>(code.size())).Append(code);
    a.U30(0).U30(0);
  }
  return a;
}

void MakeAbc(MovieFile& movie, std::uint64_t target, Random& random) {
  while (movie.size() < target) {
    const corvanta::test::AbcBytes abc = AbcFile(1000000, random);
    movie.Write(SwfBytes().Tag(82, corvanta::test::DoAbcBody(abc, "frame", 1), true));
    movie.ShowFrame();
  }
}

struct Family {
  const char* name;
  void (*make)(MovieFile&, std::uint64_t, Random&);
};

constexpr Family kFamilies[] = {
    {"shapes", MakeShapes}, {"actions", MakeActions}, {"text", MakeText},
    {"payload", MakePayload}, {"sprites", MakeSprites}, {"abc", MakeAbc},
};

const Family* FindFamily(std::string_view name) {
  for (const Family& family : kFamilies) {
    if (name == family.name) return &family;
  }
  return nullptr;
}

// "50" or "2.5": megabytes as written in the file name.
bool ParseSize(const std::string& text, double& megabytes) {
  char* end = nullptr;
  megabytes = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && megabytes > 0 && megabytes < 4000;
}

int Usage() {
  std::fputs(
      "usage: make_movies [-o DIR] [-s MB] [FAMILY[:MB]]...\n"
      "Writes DIR/FAMILY_MB.swf for each family named (all when none is):\n"
      "shapes, actions, text, payload, sprites, abc. MB defaults to 50.\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = ".";
  std::string defaultSize = "50";
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "-s") && i + 1 < argc) {
      (arg == "-o" ? dir : defaultSize) = argv[++i];
    } else if (arg.empty() || arg[0] == '-') {
      return Usage();
    } else {
      wanted.push_back(arg);
    }
  }
  if (wanted.empty()) {
    for (const Family& family : kFamilies) wanted.push_back(family.name);
  }
  for (const std::string& item : wanted) {
    const std::size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    const std::string sizeText = colon == std::string::npos ? defaultSize : item.substr(colon + 1);
    const Family* family = FindFamily(name);
    double megabytes = 0;
    if (family == nullptr || !ParseSize(sizeText, megabytes)) return Usage();
    const std::string path = dir + "/" + name + "_" + sizeText + ".swf";
    MovieFile movie(path, 6);
    Random random(0x5EED0000u + static_cast<std::uint64_t>(family - kFamilies));
    family->make(movie, static_cast<std::uint64_t>(megabytes * kMegabyte), random);
    const std::uint32_t frames = movie.Finish();
    std::printf("%s %llu %u\n", path.c_str(), static_cast<unsigned long long>(movie.size()), frames);
  }
  return 0;
}
