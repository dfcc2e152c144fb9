#pragma once
// Picture and sound payloads for the media-file tests, built as their formats lay
// them out: zlib data, small JPEG and PNG pictures of known pixels, a JPEG split
// into its tables and its image as movies store it, and the BITMAPDATA body of a
// lossless bitmap tag.

#include <cstdint>
#include <string>
#include <vector>

#include "support/swf_bytes.h"

namespace corvanta::test {

// The bytes as one zlib stream.
SwfBytes Zlib(const SwfBytes& raw);

// A baseline JPEG of width x height pixels, all of one colour, at full quality.
SwfBytes SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// A progressive JPEG of width x height grey pixels, written by the library with a
// scan script of its own: one DC scan of the three components, then one AC scan
// per component and coefficient band of the first `bands` (1 to 63): 1 + 3 x
// bands scans in all.
SwfBytes ProgressiveJpeg(int width, int height, int bands);

// The JPEG with the width and height of its frame header replaced (the scans
// stay those of the smaller picture).
SwfBytes WithFrameSize(const SwfBytes& jpeg, std::uint16_t width, std::uint16_t height);

// A whole JPEG split as movies keep it: the tables (start of image, the DQT and
// DHT segments, end of image) and the image (start of image, every other segment,
// the scan, end of image).
struct JpegParts {
  SwfBytes tables;
  SwfBytes image;
};
JpegParts SplitJpeg(const SwfBytes& jpeg);

// A 1 x 1 RGBA PNG of the given pixel.
SwfBytes TinyPng(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// A lossless bitmap body after the character id: format, width, height, the
// colour-table size (format 3 only: entries less one), then `data` (colour table
// and pixel rows, padding included) as zlib data.
SwfBytes BitmapData(std::uint8_t format, std::uint16_t width, std::uint16_t height, const SwfBytes& data,
                    int colourTableEntries = 0);

// A picture read back: its size, whether the file has an alpha channel, and RGBA
// pixels row by row. Empty (width 0) when the file does not decode.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alphaChannel = false;
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint8_t> Pixel(std::uint32_t x, std::uint32_t y) const;
};
Picture ReadPng(const std::string& path);
Picture ReadJpeg(const std::string& path);

}  // namespace corvanta::test
