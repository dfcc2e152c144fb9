#include "support/media_records.h"

#include <cstdio>
#include <cstring>

#if CORVANTA_HAVE_MEDIA
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#endif

#include "support/test_run.h"

namespace corvanta::test {

std::vector<std::uint8_t> Picture::Pixel(std::uint32_t x, std::uint32_t y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  if (at + 4 > rgba.size()) return {};
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

SwfBytes BitmapData(std::uint8_t format, std::uint16_t width, std::uint16_t height, const SwfBytes& data,
                    int colourTableEntries) {
  SwfBytes body;
  body.U8(format).U16(width).U16(height);
  if (format == 3) body.U8(static_cast<std::uint8_t>(colourTableEntries - 1));
  return body.Append(Zlib(data));
}

JpegParts SplitJpeg(const SwfBytes& jpeg) {
  JpegParts parts;
  parts.tables.Raw({0xFF, 0xD8});
  parts.image.Raw({0xFF, 0xD8});
  const std::vector<std::uint8_t>& b = jpeg.bytes;
  std::size_t p = 2;
  while (p + 4 <= b.size()) {
    const std::uint8_t code = b[p + 1];
    const std::size_t length = static_cast<std::size_t>(b[p + 2]) << 8 | b[p + 3];
    SwfBytes& to = (code == 0xDB || code == 0xC4) ? parts.tables : parts.image;
    if (code == 0xDA) {  // the scan and everything after it
      to.bytes.insert(to.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(p), b.end());
      break;
    }
    to.bytes.insert(to.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(p),
                    b.begin() + static_cast<std::ptrdiff_t>(p + 2 + length));
    p += 2 + length;
  }
  parts.tables.Raw({0xFF, 0xD9});
  return parts;
}

#if CORVANTA_HAVE_MEDIA

SwfBytes Zlib(const SwfBytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  SwfBytes out;
  out.bytes.resize(size);
  compress(out.bytes.data(), &size, raw.bytes.data(), static_cast<uLong>(raw.size()));
  out.bytes.resize(size);
  return out;
}

SwfBytes SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[static_cast<std::size_t>(x) * 3] = r;
    row[static_cast<std::size_t>(x) * 3 + 1] = g;
    row[static_cast<std::size_t>(x) * 3 + 2] = b;
  }
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  SwfBytes out;
  out.bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return out;
}

SwfBytes ProgressiveJpeg(int width, int height, int bands) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  std::vector<jpeg_scan_info> scans;
  jpeg_scan_info dc{};
  dc.comps_in_scan = 3;
  dc.component_index[0] = 0;
  dc.component_index[1] = 1;
  dc.component_index[2] = 2;
  scans.push_back(dc);  // Ss = Se = 0, no successive approximation
  for (int c = 0; c < 3; ++c) {
    for (int k = 1; k <= bands; ++k) {
      jpeg_scan_info ac{};
      ac.comps_in_scan = 1;
      ac.component_index[0] = c;
      ac.Ss = k;
      ac.Se = k == bands ? 63 : k;  // the last scan takes the bands left
      scans.push_back(ac);
    }
  }
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>(x * 5 + static_cast<std::size_t>(y) * 3);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  SwfBytes out;
  out.bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return out;
}

SwfBytes WithFrameSize(const SwfBytes& jpeg, std::uint16_t width, std::uint16_t height) {
  SwfBytes out = jpeg;
  std::vector<std::uint8_t>& b = out.bytes;
  for (std::size_t i = 2; i + 9 < b.size(); ++i) {
    // A start-of-frame marker (C0 to C2): length, precision, height, width.
    if (b[i] == 0xFF && b[i + 1] >= 0xC0 && b[i + 1] <= 0xC2) {
      b[i + 5] = static_cast<std::uint8_t>(height >> 8);
      b[i + 6] = static_cast<std::uint8_t>(height);
      b[i + 7] = static_cast<std::uint8_t>(width >> 8);
      b[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return out;
}

SwfBytes TinyPng(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 1;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  const std::uint8_t pixel[4] = {r, g, b, a};
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixel, 0, nullptr);
  SwfBytes out;
  out.bytes.resize(size);
  png_image_write_to_memory(&image, out.bytes.data(), &size, 0, pixel, 0, nullptr);
  out.bytes.resize(size);
  return out;
}

Picture ReadPng(const std::string& path) {
  Picture picture;
  const std::string file = ReadFile(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (file.size() < 26 || !png_image_begin_read_from_memory(&image, file.data(), file.size())) return picture;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.alphaChannel = (static_cast<std::uint8_t>(file[25]) & 4) != 0;  // IHDR colour type
  picture.rgba = std::move(rgba);
  return picture;
}

Picture ReadJpeg(const std::string& path) {
  Picture picture;
  const std::string file = ReadFile(path);
  if (file.size() < 4) return picture;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&info, TRUE);  // a test fixture: a library error ends the test program
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture.width = info.output_width;
  picture.height = info.output_height;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (std::size_t x = 0; x < info.output_width; ++x) {
      picture.rgba.insert(picture.rgba.end(), {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255});
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

#else

SwfBytes Zlib(const SwfBytes& raw) { return raw; }
SwfBytes SolidJpeg(int, int, std::uint8_t, std::uint8_t, std::uint8_t) { return SwfBytes(); }
SwfBytes ProgressiveJpeg(int, int, int) { return SwfBytes(); }
SwfBytes WithFrameSize(const SwfBytes& jpeg, std::uint16_t, std::uint16_t) { return jpeg; }
SwfBytes TinyPng(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return SwfBytes(); }
Picture ReadPng(const std::string&) { return Picture(); }
Picture ReadJpeg(const std::string&) { return Picture(); }

#endif

}  // namespace corvanta::test
