// PNG pictures written row by row, held whole by a reused encoder (in one piece
// or in stripes, one after another or on threads at once) or streamed: all read
// back to the very pixels given, and their zlib stream is whole and sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "media/media_files.h"
#include "media/picture_codec.h"
#include "support/media_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

struct PngCase {
  std::uint32_t width, height;
  bool alpha;
};

// Pixels whose bytes change from column to column and row to row, so that a
// row predicted from the wrong row, or not undone, shows.
std::uint8_t Component(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
  return static_cast<std::uint8_t>(x * 37 + y * 101 + c * 59 + (x * y) % 7);
}

// Writes the picture of `c` through `writer` and reads it back.
Picture WriteAndRead(const TempDir& dir, const std::string& name, PngWriter& writer, const PngCase& c) {
  const std::uint32_t channels = c.alpha ? 4 : 3;
  std::FILE* file = std::fopen(dir.File(name).c_str(), "wb");
  EXPECT_NE(file, nullptr);
  EXPECT_TRUE(writer.Start(file, c.width, c.height, c.alpha)) << writer.error();
  for (std::uint32_t y = 0; y < c.height; ++y) {
    std::uint8_t* row = writer.NextRow();
    for (std::uint32_t x = 0; x < c.width; ++x) {
      for (std::uint32_t k = 0; k < channels; ++k) row[x * channels + k] = Component(x, y, k);
    }
    EXPECT_TRUE(writer.Put()) << writer.error();
  }
  EXPECT_TRUE(writer.Finish()) << writer.error();
  std::fclose(file);
  return ReadPng(dir.File(name));
}

// The data of the file's IDAT chunks, one zlib stream.
std::vector<std::uint8_t> IdatData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::uint8_t> data;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t size = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                             std::size_t{file[at + 2]} << 8 | file[at + 3];
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT")) {
      data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
    }
    at += 12 + size;
  }
  return data;
}

void ExpectPixels(const Picture& picture, const PngCase& c, const std::string& how) {
  ASSERT_EQ(picture.width, c.width) << how;
  ASSERT_EQ(picture.height, c.height) << how;
  EXPECT_EQ(picture.alphaChannel, c.alpha) << how;
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      const std::vector<std::uint8_t> expected = {Component(x, y, 0), Component(x, y, 1), Component(x, y, 2),
                                                  c.alpha ? Component(x, y, 3) : std::uint8_t{255}};
      ASSERT_EQ(picture.Pixel(x, y), expected) << how << " at " << x << ", " << y;
    }
  }
}

TEST(PngWriter, HeldWholeOrStreamedTheSamePixels) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  const PngCase cases[] = {
      {1, 1, false}, {1, 1, true}, {3, 5, true}, {17, 1, false}, {1, 9, true}, {300, 200, false}, {129, 65, true},
  };
  TempDir dir;
  PngWhole encoder;  // one for every case, as a worker keeps it
  for (const PngCase& c : cases) {
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + (c.alpha ? " RGBA" : " RGB");
    PngWriter whole(&encoder);
    ExpectPixels(WriteAndRead(dir, "whole.png", whole, c), c, size + " held whole");
    PngWriter streamed(nullptr);
    ExpectPixels(WriteAndRead(dir, "streamed.png", streamed, c), c, size + " streamed");
  }
}

// Pictures past the size compressed in one piece are cut into stripes: one row
// each, many rows, a short last stripe; compressed one after another, and each
// on a thread of its own. The stripes are one zlib stream of exactly the
// filtered rows, its check value the whole's.
TEST(PngWriter, StripesOnThreadsReadBackToThePixels) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  const PngCase cases[] = {
      {800, 700, true},     // 5 stripes of 140 rows
      {1000, 733, false},   // 5 stripes, the last one short
      {200000, 4, false},   // a row more than a stripe: a stripe each
      {600, 600, true},     // in one piece
  };
  const RunParts onThreads = [](std::size_t count, const std::function<void(std::size_t)>& part) {
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < count; ++k) threads.emplace_back(part, k);
    for (std::thread& thread : threads) thread.join();
  };
  TempDir dir;
  StripeDeflaters deflaters;
  PngWhole serial;
  PngWhole spread(onThreads, &deflaters);
  for (const PngCase& c : cases) {
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + (c.alpha ? " RGBA" : " RGB");
    for (PngWhole* encoder : {&serial, &spread}) {
      const std::string how = size + (encoder == &serial ? " one stripe after another" : " stripes on threads");
      PngWriter writer(encoder);
      ExpectPixels(WriteAndRead(dir, "stripes.png", writer, c), c, how);
      const std::vector<std::uint8_t> stream = IdatData(dir.File("stripes.png"));
      const std::size_t filtered = (std::size_t{c.width} * (c.alpha ? 4 : 3) + 1) * c.height;
      std::vector<std::uint8_t> rows(filtered);
      EXPECT_TRUE(InflateExactly(stream.data(), stream.size(), rows.data(), rows.size())) << how;
    }
  }
}

TEST(PngWriter, HeldWholeUpToItsLimit) {
  if (!PngWhole::Available()) GTEST_SKIP() << "built without libpng: no picture is held";
  // A filtered row is its filter byte and its pixels.
  const std::uint32_t width = 1000;
  const std::uint32_t rowBytes = width * 4 + 1;
  const auto rows = static_cast<std::uint32_t>(PngWhole::kMaxBytes / rowBytes);
  EXPECT_TRUE(PngWhole::Fits(width, rows, true));
  EXPECT_FALSE(PngWhole::Fits(width, rows + 1, true));
  EXPECT_TRUE(PngWhole::Fits(width, rows + 1, false));  // three bytes a pixel
  EXPECT_FALSE(PngWhole::Fits(8192, 8192, true));
}

}  // namespace
}  // namespace corvanta::test
