#pragma once
// What a run knows of the movie's video streams: what the DefineVideoStream of
// each stream declared, and the few side files open at a time that the frames
// of those streams are appended to. Memory stays the same whatever the movie
// holds: one small entry per possible stream identifier, allocated at the first
// stream, and a fixed number of open files.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "io/output_files.h"

namespace corvanta {

// Side files kept open at once; a frame of another stream closes the one used
// least recently and reopens its own file for appending.
inline constexpr std::size_t kOpenVideoFiles = 8;

struct VideoStreamFile {
  OutputFile file;  // open while the stream is in this slot
  std::uint16_t streamId = 0;
  std::uint64_t lastUse = 0;
};

// What a DefineVideoStream declared of one stream.
struct VideoStreamInfo {
  bool declared = false;      // a DefineVideoStream declared it
  bool frameWritten = false;  // its file was started by its first frame
  bool fileMade = false;      // a file of its name was made in this run (kept when declared again)
  std::uint8_t codec = 0;
  std::uint16_t numFrames = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

struct VideoStreams {
  // By stream identifier.
  std::unique_ptr<std::array<VideoStreamInfo, 65536>> streams;
  std::array<VideoStreamFile, kOpenVideoFiles> open{};
  std::uint64_t uses = 0;

  VideoStreams() = default;
  VideoStreams(const VideoStreams&) = delete;
  VideoStreams& operator=(const VideoStreams&) = delete;
  // A file a stream's frames no longer go to, to be appended to again when they
  // come back; all of them are put in place at the end of the run.
  std::vector<OutputFile> suspended;
  // A run that ends early (a run-time error) still closes its files (OutputFile
  // does); the normal end closes them first and checks each close.
};

}  // namespace corvanta
