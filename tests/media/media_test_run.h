#pragma once
// Interprets a tag stream with media files on (-m), side and media files named
// after dir/movie, and the media messages in the console file.

#include <optional>
#include <string>

#include "media/media_files.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {

struct MediaRun {
  MediaRun(const TempDir& dir, const SwfBytes& tags) : run(SwfBytes(tags).Tag(0, SwfBytes())) {
    run.cx.baseName = dir.File("movie");
    run.cx.media = true;
    media.emplace(run.cx.console.err);
    run.cx.mediaFiles = &*media;
  }
  // Walks the tags and ends the run's media files; returns the console text.
  std::string Walk() {
    InterpretTagStream(run.cx);
    run.cx.mediaFiles = nullptr;
    media.reset();
    return run.ConsoleOut();
  }
  TestRun run;
  std::optional<MediaFiles> media;
};

}  // namespace corvanta::test
