#pragma once
// The two picture libraries behind small row-at-a-time interfaces: a JPEG decoder
// over bytes in memory that hands out RGB rows, and a PNG encoder that takes rows
// and writes them to an open file. A library error is a false return, never a
// jump through the caller.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvanta {

// True when the converter was built with the picture libraries (-m works).
bool HavePictureLibraries();

// Decodes PNG data in memory row by row to know that standard readers open it;
// false (and `why` set) when it does not decode or has more than `maxPixels`.
bool PngDecodes(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels, std::string& why);

// The limits of one JPEG picture's decoding: past either, the decoder stops with
// an error that says so. Progressive pictures are decoded from coefficients held
// whole; each scan refines them, so scans cost time without bound.
inline constexpr int kMaxJpegScans = 100;
inline constexpr long kMaxJpegMemory = 64L << 20;  // bytes the decoder may allocate

class JpegRows {
 public:
  JpegRows();
  ~JpegRows();
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  // Reads the header of the JPEG in data[0, size) (kept by the caller until the
  // end) and starts decoding to RGB, or to RGBA with every alpha byte 255 (the
  // same colours, laid out for a picture with an alpha channel).
  bool Start(const std::uint8_t* data, std::size_t size, bool rgba = false);
  std::uint32_t width() const;
  std::uint32_t height() const;
  // The next row, width() * 3 (or 4) bytes.
  bool ReadRow(std::uint8_t* row);
  // After the last row: reads to the end of the stream.
  bool Finish();
  // Warnings the decoder gave on the data (corrupt or missing bytes it got past).
  int warnings() const;
  const std::string& error() const;

  struct State;  // the library's structures, in the .cpp file

 private:
  std::unique_ptr<State> state_;
};

// Decodes a JPEG stream as its bytes come, every row, to know that standard
// decoders open it, without holding the stream: Feed hands the bytes on in pieces
// of any size, End says there are no more. The first failure ends the decoding;
// Ok() then is false and Why() says what failed.
class JpegCheck {
 public:
  explicit JpegCheck(std::uint64_t maxPixels);
  ~JpegCheck();
  JpegCheck(const JpegCheck&) = delete;
  JpegCheck& operator=(const JpegCheck&) = delete;

  void Feed(const std::uint8_t* data, std::size_t size);
  void End();
  bool Ok() const;
  // After End: true when every row decoded and the stream ended cleanly.
  bool Done() const;
  const std::string& Why() const;
  // The picture's size, once its header was read (else 0).
  std::uint32_t Width() const;
  std::uint32_t Height() const;

  struct State;  // the library's structures, in the .cpp file

 private:
  std::unique_ptr<State> state_;
};

class PngRows {
 public:
  PngRows();
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Writes the header of an 8-bit RGB (or RGBA) picture to `file`.
  bool Start(std::FILE* file, std::uint32_t width, std::uint32_t height, bool alpha);
  // The next row: width * 3 (or 4) bytes.
  bool WriteRow(const std::uint8_t* row);
  bool Finish();
  const std::string& error() const;

  struct State;  // the library's structures, in the .cpp file

 private:
  std::unique_ptr<State> state_;
};

// Runs part(0) .. part(count - 1), each once, and returns when every one has
// returned: one after another, or on several threads at once.
using RunParts = std::function<void(std::size_t count, const std::function<void(std::size_t)>& part)>;

// The deflate streams that compress the stripes of large pictures, kept for
// the next stripe by whichever thread takes one: as many as compress at once.
class StripeDeflaters {
 public:
  StripeDeflaters();
  ~StripeDeflaters();
  StripeDeflaters(const StripeDeflaters&) = delete;
  StripeDeflaters& operator=(const StripeDeflaters&) = delete;

  struct Deflater;  // zlib's stream, in the .cpp file
  // A stream ready for a stripe, or none when zlib cannot start one.
  std::unique_ptr<Deflater> Take();
  void Give(std::unique_ptr<Deflater> deflater);

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<Deflater>> free_;
};

// A PNG picture held whole in memory and written in one piece: every row behind
// its filter byte, each byte predicted from the one above it. Up to
// kOnePieceBytes of filtered rows are compressed by libdeflate's fastest level
// at once (where the build has it), which takes about three quarters of the time
// of zlib's fastest deflate for files some 8 % smaller. A larger picture is cut
// into stripes of whole rows, about kStripeBytes each, that are filtered and
// compressed each on its own (zlib's runs of one byte value), as many at once as
// RunParts spreads them over threads: each stripe a raw deflate stream ended on
// a byte boundary by a flush, the stripes one zlib stream in as many IDAT
// chunks, its check value combined from theirs. One encoder serves picture
// after picture: its buffers of pictures up to kKeptBytes stay for the next.
class PngWhole {
 public:
  // The filtered rows one picture may have to be held whole (2 Mpixel RGBA);
  // a larger picture is written a row at a time (PngRows).
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;
  // Buffers up to this size are kept for the next picture.
  static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
  // The filtered rows compressed in one piece at most, and a stripe's size.
  static constexpr std::size_t kOnePieceBytes = std::size_t{2} << 20;
  static constexpr std::size_t kStripeBytes = std::size_t{512} << 10;

  // True when the converter was built with the picture libraries.
  static bool Available();
  // True when a picture of this size is held whole.
  static bool Fits(std::uint32_t width, std::uint32_t height, bool alpha);

  // `runParts` spreads a picture's stripes (none: one after another), each
  // compressed by a stream of `deflaters` (none: the encoder's own).
  explicit PngWhole(RunParts runParts = {}, StripeDeflaters* deflaters = nullptr);
  ~PngWhole();
  PngWhole(const PngWhole&) = delete;
  PngWhole& operator=(const PngWhole&) = delete;

  // Makes room for a picture that Fits.
  bool Start(std::uint32_t width, std::uint32_t height, bool alpha);
  // Where row y's pixels go: width * 3 (or 4) bytes.
  std::uint8_t* Row(std::uint32_t y);
  // Filters and compresses the rows and writes the PNG file.
  bool Write(std::FILE* file);
  const std::string& error() const;

  struct State;  // the library's structures, in the .cpp file

 private:
  std::unique_ptr<State> state_;
};

// Inflates zlib data into exactly `size` bytes at `out` in one call of the
// whole-buffer inflater: true only when the data is whole and sound and holds
// exactly that many bytes. Otherwise (and in a build without that inflater) the
// caller inflates it as it comes, which says what is wrong and where.
bool InflateExactly(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t outSize);

// A PNG picture written row by row: held whole by `whole` (an encoder kept for
// reuse, or none) when it fits there, else streamed through PngRows. Each row is
// made in place, at NextRow().
class PngWriter {
 public:
  explicit PngWriter(PngWhole* whole) : whole_(whole) {}

  bool Start(std::FILE* file, std::uint32_t width, std::uint32_t height, bool alpha);
  // Room for the next row: width * 3 (or 4) bytes, kept until Put.
  std::uint8_t* NextRow();
  // The row at NextRow() is made.
  bool Put();
  // After the last row: the file is complete.
  bool Finish();
  const std::string& error() const { return error_; }

 private:
  PngWhole* whole_;
  bool held_ = false;  // the picture is held whole
  std::FILE* file_ = nullptr;
  std::uint32_t y_ = 0;
  std::vector<std::uint8_t> row_;
  PngRows rows_;
  std::string error_;
};

}  // namespace corvanta
