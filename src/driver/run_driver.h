#pragma once
// The converter's main program: names, signature, document start, the top-level
// tag walk and shut-down.

#include <string>
#include <vector>

#include "run_context.h"

namespace corvanta {

struct RunOptions {
  std::vector<std::string> names;  // the input name and the output name, as given
  bool wellFormed = false;         // escape copied strings, close every element
  bool inflate = false;            // also read compressed movies (CWS, ZWS)
  bool extended = false;           // decode the tags and fields of every format version
  bool media = false;              // also write pictures and sounds as standard files
};

inline constexpr const char* kBannerLine1 = "Corvanta,  Version 1.0 (2026-12-22)";
inline constexpr const char* kBannerLine2 =
    "Converts uncompressed SWF movies to XML; payloads go to side files.";

// Runs one conversion with the given console; returns the exit status: 0 on
// every handled path, 1 after a run-time error report on console.err.
int RunDriver(const RunOptions& options, const Console& console);

}  // namespace corvanta
