#include "support/render_check.h"

#include <cstdio>
#include <cstdlib>

#include "support/binary_run.h"

namespace corvanta::test {

namespace {

// "far=F" of the script's diff, or -1.
double FarOf(const std::string& out) {
  const std::size_t at = out.find("far=");
  return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 4);
}

// The step's failure ("what: its error output"), or empty where it exited with 0.
std::string Failed(const char* what, const BinaryResult& run) {
  return run.exitCode == 0 ? std::string() : std::string(what) + ": " + run.err;
}

}  // namespace

std::string MissingRenderTools(const std::string& script) {
  if (std::FILE* f = std::fopen(script.c_str(), "r")) {
    std::fclose(f);
  } else {
    return "no render script at " + script;
  }
  const BinaryResult probe = RunBinary("/bin/sh", "/", {"-c",
                                                         "command -v chromium >/dev/null || command -v "
                                                         "chromium-browser >/dev/null || { echo chromium; exit 1; }; "
                                                         "command -v npm >/dev/null || { echo npm; exit 1; }; "
                                                         "/usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null || "
                                                         "{ echo python3-numpy python3-pil; exit 1; }"},
                                       "", true);
  if (probe.exitCode != 0) return "not installed: " + probe.out;
  return {};
}

std::vector<std::uint8_t> StageMovieOf(const SwfBytes& tags, int xMin, int xMax, int yMin, int yMax,
                                       std::uint16_t frameCount, std::uint8_t version) {
  SwfBytes movie;
  movie.Chars("FWS").U8(version).U32(0).Rect(16, xMin, xMax, yMin, yMax).U8(0).U8(12).U16(frameCount).Append(tags);
  const auto size = static_cast<std::uint32_t>(movie.size());
  for (int i = 0; i < 4; ++i) movie.bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
  return movie.bytes;
}

PictureComparison ComparePictures(const std::string& script, const TempDir& dir, const std::string& movie,
                                  const std::string& svg, std::uint32_t frame, const std::string& name) {
  PictureComparison result;
  result.failure = Failed("xmllint", RunBinary("/usr/bin/xmllint", dir.path(), {"--noout", svg}, "", true));
  if (!result.failure.empty()) return result;
  std::vector<std::string> player = {script, "swf", movie, "player.png"};
  if (frame > 0) player.insert(player.end(), {"--frame", std::to_string(frame)});
  result.failure = Failed("player", RunBinary("/usr/bin/python3", dir.path(), player, "", true));
  if (!result.failure.empty()) return result;
  result.failure = Failed("browser", RunBinary("/usr/bin/python3", dir.path(), {script, "svg", svg, "svg.png"}, "", true));
  if (!result.failure.empty()) return result;
  const BinaryResult diff =
      RunBinary("/usr/bin/python3", dir.path(), {script, "diff", "player.png", "svg.png"}, "", true);
  result.failure = Failed("diff", diff);
  if (!result.failure.empty()) return result;
  if (const char* keep = std::getenv("CORVANTA_RENDER_KEEP")) {
    RunBinary("/bin/sh", dir.path(),
              {"-c", std::string("mkdir -p '") + keep + "/" + name + "' && cp * '" + keep + "/" + name + "'"}, "", true);
  }
  result.far = FarOf(diff.out);
  result.diffOut = diff.out;
  return result;
}

}  // namespace corvanta::test
