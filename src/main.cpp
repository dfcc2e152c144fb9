// corvanta: converts an SWF movie to an XML document.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/batch_run.h"
#include "driver/options.h"
#include "driver/run_driver.h"
#include "io/compressed_source.h"
#include "media/media_files.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const corvanta::CommandLine line = corvanta::ParseCommandLine(args);
  switch (line.action) {
    case corvanta::CommandAction::kHelp:
      std::fputs(corvanta::UsageText().c_str(), stdout);
      return 0;
    case corvanta::CommandAction::kVersion:
      std::printf("%s\n", corvanta::kBannerLine1);
      return 0;
    case corvanta::CommandAction::kBadOption:
      std::fprintf(stderr, "corvanta: %s\n", line.error.c_str());
      std::fputs(corvanta::UsageText().c_str(), stderr);
      return 2;
    case corvanta::CommandAction::kConvert:
      break;
  }
  if (line.options.inflate && !corvanta::CanReadCompressedMovies()) {
    std::fputs("corvanta: this build reads no compressed movies (-z needs zlib and liblzma)\n", stderr);
    return 2;
  }
  if (line.options.media && !corvanta::CanWriteMedia()) {
    std::fputs("corvanta: this build writes no media files (-m needs libjpeg-turbo, libpng and zlib)\n", stderr);
    return 2;
  }
  if (!line.options.outputDir.empty()) return corvanta::RunBatch(line.options);
  return corvanta::RunDriver(line.options, corvanta::Console{});
}
