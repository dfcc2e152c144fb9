#pragma once
// What a run knows of the movie's video streams: the codec of every stream a
// DefineVideoStream declared, and the few side files open at a time that the
// frames of those streams are appended to. Memory stays the same whatever the
// movie holds: one small entry per possible stream identifier, allocated at the
// first stream, and a fixed number of open files.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace corvanta {

// Side files kept open at once; a frame of another stream closes the one used
// least recently and reopens its own file for appending.
inline constexpr std::size_t kOpenVideoFiles = 8;

struct VideoStreamFile {
  std::FILE* file = nullptr;
  std::string name;
  std::uint16_t streamId = 0;
  std::uint64_t lastUse = 0;
};

struct VideoStreams {
  // By stream identifier: kDeclared once a DefineVideoStream declared it,
  // kFrameWritten once its file was started by its first frame, and the codec
  // in the low byte.
  static constexpr std::uint16_t kDeclared = 0x100;
  static constexpr std::uint16_t kFrameWritten = 0x200;
  std::unique_ptr<std::array<std::uint16_t, 65536>> streams;
  std::array<VideoStreamFile, kOpenVideoFiles> open{};
  std::uint64_t uses = 0;

  VideoStreams() = default;
  VideoStreams(const VideoStreams&) = delete;
  VideoStreams& operator=(const VideoStreams&) = delete;
  // A run that ends early (a run-time error) still closes its files; the normal
  // end closes them first and checks each close.
  ~VideoStreams() {
    for (VideoStreamFile& f : open) {
      if (f.file != nullptr) std::fclose(f.file);
    }
  }
};

}  // namespace corvanta
