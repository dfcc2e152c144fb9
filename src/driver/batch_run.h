#pragma once
// Runs with an output folder (-o): every name is an input movie, converted a few
// at a time, each movie's console lines printed together, a progress line, a
// summary line and a report line per movie.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_driver.h"

namespace corvanta {

// Converts every input of the run into options.outputDir; returns the worst exit
// status of the movies (the highest number), or 1 when the folder, the list of
// names or the report cannot be used.
int RunBatch(const RunOptions& options);

// The names of a list of inputs: one a line (a CR before the LF kept as part of the
// name), or each ended by a zero byte; empty names are skipped.
std::vector<std::string> SplitNameList(std::string_view text, bool nulSeparated);

// The progress line's estimate of the time left. Each movie that finishes gives
// a new estimate from the movies done: the time each took, per byte, averaged
// over the bytes done, for the bytes left, shared by the workers that still have
// movies. The estimate shown moves toward it by that movie's share of the bytes
// done (a fifth at least), and counts down between movies, so that it neither swings with the order
// in which movies finish nor stands still while they run.
struct ProgressEstimate {
  std::uint64_t doneBytes = 0;
  double workSeconds = 0;   // the finished movies' own conversion times
  double shown = -1;        // seconds left at `at`; negative until a movie with bytes is done
  double at = 0;            // run time of the last estimate, in seconds
};

// Counts a finished movie of `bytes` that took `seconds`, at run time `now`, with
// `bytesLeft` in the movies not finished and `workersBusy` workers still on them.
void MovieDone(ProgressEstimate& e, std::uint64_t bytes, double seconds, std::uint64_t bytesLeft,
               unsigned workersBusy, double now);

// Seconds left at run time `now`; negative while nothing is known.
double SecondsLeft(const ProgressEstimate& e, double now);

// A JSON string literal of the bytes: quotes, backslashes and control bytes
// escaped; bytes from 0x80 up pass where they form valid UTF-8, and each other
// byte XX is written as \udcXX (the lone low surrogates U+DC80 to U+DCFF, which
// no valid UTF-8 text holds), so that every name can be told back to its bytes.
std::string JsonString(std::string_view bytes);

}  // namespace corvanta
