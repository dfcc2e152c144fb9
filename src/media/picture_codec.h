#pragma once
// The two picture libraries behind small row-at-a-time interfaces: a JPEG decoder
// over bytes in memory that hands out RGB rows, and a PNG encoder that takes rows
// and writes them to an open file. A library error is a false return, never a
// jump through the caller.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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
  // end) and starts decoding to RGB.
  bool Start(const std::uint8_t* data, std::size_t size);
  std::uint32_t width() const;
  std::uint32_t height() const;
  // The next row, width() * 3 bytes.
  bool ReadRow(std::uint8_t* rgb);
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

}  // namespace corvanta
