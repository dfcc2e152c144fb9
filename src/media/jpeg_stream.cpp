#include "media/jpeg_stream.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

bool IsRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(std::uint8_t code) { return code == 0x01 || IsRestart(code); }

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
  JpegJoiner joiner;
  if (!joiner.Start(tables, out)) return false;
  joiner.Feed(image.data(), image.size(), out);
  return joiner.Finish(out);
}

bool JpegJoiner::Start(std::span<const std::uint8_t> tables, std::vector<std::uint8_t>& out) {
  out.push_back(kMarker);
  out.push_back(kStartOfImage);
  Feed(tables.data(), tables.size(), out);
  sawScan_ = false;  // the scan must be the image's own
  return EndPart();
}

bool JpegJoiner::EndPart() {
  // A marker byte at the very end, or one that ends a scan's data, starts nothing.
  if (state_ == State::kLength || state_ == State::kSegment) failed_ = true;
  state_ = State::kBetween;
  return !failed_;
}

bool JpegJoiner::Finish(std::vector<std::uint8_t>& out) {
  if (!EndPart() || !sawScan_) return false;
  out.push_back(kMarker);
  out.push_back(kEndOfImage);
  return true;
}

void JpegJoiner::Feed(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  const std::uint8_t* const end = data + size;
  while (data < end && !failed_) {
    switch (state_) {
      case State::kBetween: {
        // Stray bytes between segments are passed over.
        const auto* marker = static_cast<const std::uint8_t*>(std::memchr(data, kMarker, static_cast<std::size_t>(end - data)));
        if (marker == nullptr) return;
        data = marker + 1;
        state_ = State::kMarker;
        break;
      }
      case State::kMarker: {
        const std::uint8_t code = *data++;
        if (code == kMarker) break;  // a fill byte
        if (code == kStartOfImage || code == kEndOfImage || code == 0x00) {
          state_ = State::kBetween;
        } else if (StandsAlone(code)) {
          out.push_back(kMarker);
          out.push_back(code);
          state_ = State::kBetween;
        } else {
          code_ = code;
          lengthBytes_ = 0;
          state_ = State::kLength;
        }
        break;
      }
      case State::kLength: {
        const std::uint8_t byte = *data++;
        if (lengthBytes_++ == 0) {
          lengthHigh_ = byte;
          break;
        }
        const std::size_t length = static_cast<std::size_t>(lengthHigh_) << 8 | byte;
        if (length < 2) {
          failed_ = true;
          return;
        }
        out.push_back(kMarker);
        out.push_back(code_);
        out.push_back(lengthHigh_);
        out.push_back(byte);
        left_ = length - 2;
        state_ = left_ > 0 ? State::kSegment : (code_ == kStartOfScan ? State::kScan : State::kBetween);
        if (code_ == kStartOfScan) sawScan_ = true;
        break;
      }
      case State::kSegment: {
        const std::size_t take = std::min(left_, static_cast<std::size_t>(end - data));
        out.insert(out.end(), data, data + take);
        data += take;
        left_ -= take;
        if (left_ == 0) state_ = code_ == kStartOfScan ? State::kScan : State::kBetween;
        break;
      }
      case State::kScan: {
        // The entropy-coded data runs to the next marker other than a stuffed
        // zero or a restart marker.
        const auto* marker = static_cast<const std::uint8_t*>(std::memchr(data, kMarker, static_cast<std::size_t>(end - data)));
        const std::uint8_t* stop = marker != nullptr ? marker : end;
        out.insert(out.end(), data, stop);
        data = stop;
        if (marker != nullptr) {
          ++data;
          state_ = State::kScanMarker;
        }
        break;
      }
      case State::kScanMarker: {
        const std::uint8_t code = *data;
        if (code == 0x00 || IsRestart(code)) {
          out.push_back(kMarker);
          out.push_back(code);
          ++data;
          state_ = State::kScan;
        } else {
          state_ = State::kMarker;  // the marker that ends the scan's data; the byte is its code
        }
        break;
      }
    }
  }
}

}  // namespace corvanta
