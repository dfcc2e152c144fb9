#include "driver/options.h"

namespace corvanta {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool namesOnly = false;
  for (const std::string& arg : args) {
    if (namesOnly || arg.size() < 2 || arg[0] != '-') {
      line.options.names.push_back(arg);
    } else if (arg == "--") {
      namesOnly = true;
    } else if (arg == "-w" || arg == "--well-formed") {
      line.options.wellFormed = true;
    } else if (arg == "-z" || arg == "--inflate") {
      line.options.inflate = true;
    } else if (arg == "-x" || arg == "--extended") {
      line.options.extended = true;
    } else if (arg == "-m" || arg == "--media") {
      line.options.media = true;
    } else if (arg == "-h" || arg == "--help") {
      if (line.action == CommandAction::kConvert) line.action = CommandAction::kHelp;
    } else if (arg == "--version") {
      if (line.action == CommandAction::kConvert) line.action = CommandAction::kVersion;
    } else {
      line.action = CommandAction::kBadOption;
      line.badOption = arg;
      return line;
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: corvanta [options] [input[.swf] [output.xml]]\n"
         "Converts an SWF movie to an XML document; embedded JPEG, bitmap and sound\n"
         "payloads are copied to side files next to the input. Without an input name\n"
         "the converter asks for one.\n"
         "\n"
         "Options:\n"
         "  -w, --well-formed  escape the strings copied from the movie and close every\n"
         "                     element, so that the document is well-formed XML\n"
         "  -z, --inflate      also read compressed movies (signatures CWS and ZWS)\n"
         "  -x, --extended     decode the tags and fields of every format version\n"
         "  -m, --media        also write pictures and sounds as files standard tools open\n"
         "  -h, --help         show this text and exit\n"
         "      --version      show the version and exit\n"
         "  --                 every later argument is a name, even one beginning with -\n";
}

}  // namespace corvanta
