#pragma once
// The command line: options anywhere before "--", names otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "driver/run_driver.h"

namespace corvanta {

enum class CommandAction { kConvert, kHelp, kVersion, kBadOption };

struct CommandLine {
  CommandAction action = CommandAction::kConvert;
  RunOptions options;
  std::string badOption;  // the unknown option, for kBadOption
  std::string error;      // what is wrong with the command line, for kBadOption
  bool framesValue = false;  // the long option being applied came with "=value"
};

// A frame list ("1-10,25,100-": frames, ranges, a range open at its end) into
// `list`; the empty text, or what is wrong with the list.
std::string ParseFrameList(std::string_view text, FrameList& list);

// Any argument before "--" that begins with "-" and is longer than "-" is an
// option; every other argument is a name. Short options combine ("-wxz"); an
// option with a value takes the rest of its argument or the next argument
// ("-oDIR", "-o DIR"), a long one "--opt=value" or "--opt value".
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, one line per "\n".
std::string UsageText();

}  // namespace corvanta
