#pragma once
// The command line: options anywhere before "--", names otherwise.

#include <string>
#include <vector>

#include "driver/run_driver.h"

namespace corvanta {

enum class CommandAction { kConvert, kHelp, kVersion, kBadOption };

struct CommandLine {
  CommandAction action = CommandAction::kConvert;
  RunOptions options;
  std::string badOption;  // the unknown option, for kBadOption
};

// Any argument before "--" that begins with "-" and is longer than "-" is an
// option; every other argument is a name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, one line per "\n".
std::string UsageText();

}  // namespace corvanta
