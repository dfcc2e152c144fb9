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

}  // namespace corvanta
