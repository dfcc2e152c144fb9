#pragma once
// The pieces of an FLV file that hold a movie's video stream: the file header,
// the header of one video tag, the size field after each tag, and the frame type
// a video tag announces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvanta {

// The FLV file header of a video-only file (signature, version 1, the video flag,
// header length 9) and the first previous-tag-size field, 0.
inline constexpr std::size_t kFlvFileHeaderSize = 13;
std::array<std::uint8_t, kFlvFileHeaderSize> FlvFileHeader();

// A video tag's header: tag type 9, the data size (24 bits), the timestamp in
// milliseconds (24 bits and the extended byte above them) and stream id 0.
inline constexpr std::size_t kFlvTagHeaderSize = 11;
std::array<std::uint8_t, kFlvTagHeaderSize> FlvVideoTagHeader(std::uint32_t dataSize, std::uint32_t timestamp);

// The field after each tag: the tag's whole size, its header included, big-endian.
std::array<std::uint8_t, 4> FlvPreviousTagSize(std::uint32_t tagSize);

// The script tag that follows the file header, with its previous-tag-size field:
// "onMetaData" and an array of the stream's duration in seconds (its declared
// frame count at the frame rate), width, height, frame rate and codec number,
// each an AMF0 number, so that players know the picture before the first frame.
struct FlvStreamFacts {
  std::uint16_t numFrames = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t frameRate = 0;  // the movie's, 8.8 fixed point; 0 counts one frame a second
  std::uint8_t codec = 0;
};
std::vector<std::uint8_t> FlvMetaDataTag(const FlvStreamFacts& facts);

// The largest data size a tag can state.
inline constexpr std::uint32_t kFlvMaxDataSize = 0xFFFFFF;

// The codec numbers a DefineVideoStream gives; FLV numbers them the same.
enum class VideoCodec : std::uint8_t {
  kH263 = 2,
  kScreenVideo = 3,
  kVp6 = 4,
  kVp6Alpha = 5,
  kScreenVideo2 = 6,
};

// FLV frame types: a key frame, an inter frame, a disposable inter frame.
inline constexpr std::uint8_t kFlvKeyFrame = 1;
inline constexpr std::uint8_t kFlvInterFrame = 2;
inline constexpr std::uint8_t kFlvDisposableFrame = 3;

// The frame type of a frame whose video data begins with `head` (up to its first
// nine bytes): H.263 by the picture type of its picture header, VP6 by the frame
// mode bit of its first byte (after the alpha offset with an alpha channel);
// screen video and unknown codecs, which mark no key frames, make the stream's
// first frame the key frame.
std::uint8_t FlvFrameType(std::uint8_t codec, std::span<const std::uint8_t> head, bool firstFrame);

// Bytes FLV puts between the video tag's first byte and the frame's data: VP6
// frames carry one byte of size adjustment (0 here) that the movie leaves out.
std::size_t FlvAdjustmentBytes(std::uint8_t codec);

// Milliseconds from the movie's start to frame `frame` at the header's frame rate
// (8.8 fixed point); a rate of 0 counts one frame a second.
std::uint32_t FlvTimestamp(std::uint16_t frame, std::uint16_t frameRate);

}  // namespace corvanta
