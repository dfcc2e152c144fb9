#pragma once
// The check of a picture against a real player: a movie drawn by the player in a
// headless browser and an SVG file drawn by the same browser, both through the
// shared render script (render.py), and the two pictures compared. The tests
// that use it skip where the browser, the player's package client or the
// script is absent.

#include <cstdint>
#include <string>
#include <vector>

#include "support/swf_bytes.h"
#include "support/test_run.h"

namespace corvanta::test {

// Why pictures cannot be drawn here with the render script at `script`, or empty.
std::string MissingRenderTools(const std::string& script);

// A movie on the stage from (xMin, yMin) to (xMax, yMax) in twips: "FWS", the
// version, its real length, frame rate 12, the frame count, then the tags.
std::vector<std::uint8_t> StageMovieOf(const SwfBytes& tags, int xMin, int xMax, int yMin, int yMax,
                                       std::uint16_t frameCount, std::uint8_t version);

// What a comparison found.
struct PictureComparison {
  std::string failure;  // the step that failed, with what it said; empty when the pictures were compared
  double far = -1;      // the share of pixels that differ by more than 48 in some channel
  std::string diffOut;  // what the comparison printed
};

// In `dir`: checks that `svg` is well-formed, draws `movie` with the player (its
// frame `frame`, or as it stands where 0) and `svg` with the browser, and
// compares the two. CORVANTA_RENDER_KEEP=DIR keeps the folder's files in
// DIR/<name>, to look at.
PictureComparison ComparePictures(const std::string& script, const TempDir& dir, const std::string& movie,
                                  const std::string& svg, std::uint32_t frame, const std::string& name);

}  // namespace corvanta::test
