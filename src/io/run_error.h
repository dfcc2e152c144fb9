#pragma once
// A failure the converter does not handle as part of its flow: a read, write,
// create or close error, or a movie nested deeper than the converter allows.
// It ends the run: main flushes the XML, reports on standard error and exits
// non-zero.

#include <string>

namespace corvanta {

struct RunError {
  int code = 0;      // errno of the failed operation, 0 when there is none
  std::string what;  // what failed, for instance "read error on movie.swf"
};

}  // namespace corvanta
