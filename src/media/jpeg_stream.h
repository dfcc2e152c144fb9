#pragma once
// The byte level of the movie's pictures: what an image payload is (JPEG, PNG or
// GIF), and one clean JPEG stream from the movie's JPEG data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvanta {

enum class ImageKind : std::uint8_t { kJpeg, kPng, kGif };

// PNG and GIF data are told by their signatures; anything else is taken as JPEG.
ImageKind KindOfImage(std::span<const std::uint8_t> data);

// Appends to `out` one JPEG stream holding, in order, the segments of `tables`
// (the movie's JpegTables, may be empty) and of `image`: a single start-of-image
// marker first and a single end-of-image marker last, whatever the movie put
// between them (the leading end/start pair some movies open with, a second
// start-of-image after the tables, fill bytes, stray bytes between segments).
// Returns false when no scan (start-of-scan segment) was found or a segment is cut
// short by the end of the data.
bool JoinJpegSegments(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image,
                      std::vector<std::uint8_t>& out);

// JoinJpegSegments as the image's bytes come, a piece at a time: each call
// appends to `out` what the stream holds so far.
class JpegJoiner {
 public:
  // The start-of-image marker and the segments of the tables; false when one of
  // them is cut short.
  bool Start(std::span<const std::uint8_t> tables, std::vector<std::uint8_t>& out);
  void Feed(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
  // After the image: the end-of-image marker; false when the image had no scan
  // or a segment was cut short (by a length under 2 or by the end of the data).
  bool Finish(std::vector<std::uint8_t>& out);

 private:
  enum class State : std::uint8_t {
    kBetween,    // between segments: bytes other than a marker are passed over
    kMarker,     // after a marker byte
    kLength,     // inside a segment's length field
    kSegment,    // inside a segment's body
    kScan,       // inside the entropy-coded data after a start-of-scan segment
    kScanMarker, // after a marker byte inside it
  };
  // Ends a part (the tables, the image): false when it ended inside a segment.
  bool EndPart();

  State state_ = State::kBetween;
  std::uint8_t code_ = 0;         // the segment's marker code
  std::uint8_t lengthHigh_ = 0;
  int lengthBytes_ = 0;           // of the length field read
  std::size_t left_ = 0;          // body bytes of the segment still to copy
  bool sawScan_ = false;
  bool failed_ = false;
};

}  // namespace corvanta
