#include "media/jpeg_stream.h"

#include <algorithm>

namespace corvanta {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

bool IsRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(std::uint8_t code) { return code == 0x01 || IsRestart(code); }

// Copies the segments of one part; the start- and end-of-image markers are left
// out. Returns false on a segment cut short.
bool CopySegments(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out, bool& sawScan) {
  const std::size_t n = data.size();
  std::size_t p = 0;
  while (p < n) {
    if (data[p] != kMarker) {  // a stray byte between segments
      ++p;
      continue;
    }
    while (p + 1 < n && data[p + 1] == kMarker) ++p;  // fill bytes
    if (p + 1 >= n) break;
    const std::uint8_t code = data[p + 1];
    if (code == kStartOfImage || code == kEndOfImage || code == 0x00) {
      p += 2;
      continue;
    }
    if (StandsAlone(code)) {
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(p),
                 data.begin() + static_cast<std::ptrdiff_t>(p + 2));
      p += 2;
      continue;
    }
    if (p + 4 > n) return false;
    const std::size_t length = static_cast<std::size_t>(data[p + 2]) << 8 | data[p + 3];
    if (length < 2 || p + 2 + length > n) return false;
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(p),
               data.begin() + static_cast<std::ptrdiff_t>(p + 2 + length));
    p += 2 + length;
    if (code != kStartOfScan) continue;
    sawScan = true;
    // The entropy-coded data runs to the next marker other than a stuffed zero
    // or a restart marker.
    std::size_t q = p;
    while (q < n) {
      if (data[q] == kMarker && q + 1 < n && data[q + 1] != 0x00 && !IsRestart(data[q + 1])) break;
      if (data[q] == kMarker && q + 1 == n) break;
      q += data[q] == kMarker ? 2u : 1u;
    }
    q = std::min(q, n);
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(p),
               data.begin() + static_cast<std::ptrdiff_t>(q));
    p = q;
  }
  return true;
}

}  // namespace

ImageKind KindOfImage(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, data.begin())) return ImageKind::kPng;
  if (data.size() >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8' &&
      (data[4] == '7' || data[4] == '9') && data[5] == 'a') {
    return ImageKind::kGif;
  }
  return ImageKind::kJpeg;
}

bool JoinJpegSegments(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image,
                      std::vector<std::uint8_t>& out) {
  out.push_back(kMarker);
  out.push_back(kStartOfImage);
  bool sawScan = false;
  if (!CopySegments(tables, out, sawScan)) return false;
  sawScan = false;  // the scan must be the image's own
  if (!CopySegments(image, out, sawScan)) return false;
  out.push_back(kMarker);
  out.push_back(kEndOfImage);
  return sawScan;
}

}  // namespace corvanta
