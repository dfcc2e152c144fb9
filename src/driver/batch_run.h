#pragma once
// Runs with an output folder (-o): every name is an input movie, converted a few
// at a time, each movie's console lines printed together, a progress line, a
// summary line and a report line per movie.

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

// A JSON string literal of the bytes: quotes, backslashes and control bytes
// escaped; bytes from 0x80 up pass where they form valid UTF-8, and each other
// byte XX is written as \udcXX (the lone low surrogates U+DC80 to U+DCFF, which
// no valid UTF-8 text holds), so that every name can be told back to its bytes.
std::string JsonString(std::string_view bytes);

}  // namespace corvanta
