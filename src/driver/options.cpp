#include "driver/options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace corvanta {

namespace {

enum class OptionId { kWellFormed, kInflate, kExtended, kMedia, kQuiet, kHelp, kVersion, kOutputDir,
                      kJobs, kFilesFrom, kNul, kReport, kMaxOutput, kSvg, kFrames };

struct OptionRow {
  char shortName;  // 0: long form only
  const char* longName;
  bool takesValue;
  OptionId id;
  bool optionalValue = false;  // long form only: a value only as "--opt=value"
};

constexpr OptionRow kOptions[] = {
    {'w', "well-formed", false, OptionId::kWellFormed}, {'z', "inflate", false, OptionId::kInflate},
    {'x', "extended", false, OptionId::kExtended},      {'m', "media", false, OptionId::kMedia},
    {'q', "quiet", false, OptionId::kQuiet},            {'h', "help", false, OptionId::kHelp},
    {0, "version", false, OptionId::kVersion},          {'o', "output-dir", true, OptionId::kOutputDir},
    {'j', "jobs", true, OptionId::kJobs},               {0, "files-from", true, OptionId::kFilesFrom},
    {'0', "null", false, OptionId::kNul},               {0, "report", true, OptionId::kReport},
    {0, "max-output", true, OptionId::kMaxOutput},
    {'s', "svg", false, OptionId::kSvg},
    {0, "frames", false, OptionId::kFrames, true},
};

const OptionRow* FindShort(char name) {
  for (const OptionRow& row : kOptions) {
    if (row.shortName == name) return &row;
  }
  return nullptr;
}

const OptionRow* FindLong(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.longName) return &row;
  }
  return nullptr;
}

// A size: a number of bytes, or of KiB, MiB, GiB or TiB with the suffix K, M, G
// or T (either case). 0 where the text is none or the size is 0 or does not fit.
std::uint64_t ParseSize(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end == text.data()) return 0;
  const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
  int shift = 0;
  if (suffix.size() == 1) {
    switch (suffix[0]) {
      case 'K': case 'k': shift = 10; break;
      case 'M': case 'm': shift = 20; break;
      case 'G': case 'g': shift = 30; break;
      case 'T': case 't': shift = 40; break;
      default: return 0;
    }
  } else if (!suffix.empty()) {
    return 0;
  }
  if (number > (UINT64_MAX >> shift)) return 0;
  return number << shift;
}

// One frame number of a frame list: digits, from 1 to 4294967295.
bool ParseFrameNumber(std::string_view text, std::uint32_t& number) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() && text[0] != '+' && number != 0;
}

}  // namespace

std::string ParseFrameList(std::string_view text, FrameList& list) {
  list.ranges.clear();
  if (text.empty()) return "an empty list";
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    FrameRange range;
    bool good = false;
    if (dash == std::string_view::npos) {
      good = ParseFrameNumber(item, range.first);
      range.last = range.first;
    } else {
      good = ParseFrameNumber(item.substr(0, dash), range.first) &&
             (dash + 1 == item.size() || ParseFrameNumber(item.substr(dash + 1), range.last));
    }
    std::string quoted(1, '"');
    quoted.append(item);
    quoted += '"';
    if (!good) return quoted + " is not a frame number (from 1) nor a range of them";
    if (range.last != 0 && range.last < range.first) return "the range " + quoted + " runs backwards";
    list.ranges.push_back(range);
    start = comma + 1;
  }
  return {};
}

namespace {

void Refuse(CommandLine& line, const std::string& option, const std::string& error) {
  line.action = CommandAction::kBadOption;
  line.badOption = option;
  line.error = error;
}

// Applies one option; false when its value is refused.
bool Apply(CommandLine& line, const OptionRow& row, const std::string& spelling, const std::string& value) {
  RunOptions& o = line.options;
  switch (row.id) {
    case OptionId::kWellFormed: o.wellFormed = true; break;
    case OptionId::kInflate: o.inflate = true; break;
    case OptionId::kExtended: o.extended = true; break;
    case OptionId::kMedia: o.media = true; break;
    case OptionId::kSvg: o.svg = true; break;
    case OptionId::kFrames: {
      o.frames = true;
      o.frameList.ranges.clear();
      if (!line.framesValue) break;
      const std::string error = ParseFrameList(value, o.frameList);
      if (!error.empty()) {
        Refuse(line, spelling, "option " + spelling + " needs a list of frames such as 1-10,25,100-: " + error);
        return false;
      }
      break;
    }
    case OptionId::kQuiet: o.quiet = true; break;
    case OptionId::kNul: o.nulSeparated = true; break;
    case OptionId::kHelp:
      if (line.action == CommandAction::kConvert) line.action = CommandAction::kHelp;
      break;
    case OptionId::kVersion:
      if (line.action == CommandAction::kConvert) line.action = CommandAction::kVersion;
      break;
    case OptionId::kOutputDir:
      if (value.empty()) {
        Refuse(line, spelling, "option " + spelling + " needs a folder name");
        return false;
      }
      o.outputDir = value;
      break;
    case OptionId::kJobs: {
      unsigned jobs = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      if (ec != std::errc() || end != value.data() + value.size() || jobs == 0 || jobs > 4096) {
        Refuse(line, spelling, "option " + spelling + " needs a number of movies from 1 to 4096, not \"" + value + "\"");
        return false;
      }
      o.jobs = jobs;
      break;
    }
    case OptionId::kFilesFrom: o.filesFrom = value; break;
    case OptionId::kReport: o.reportFile = value; break;
    case OptionId::kMaxOutput:
      o.maxOutput = ParseSize(value);
      if (o.maxOutput == 0) {
        Refuse(line, spelling, "option " + spelling + " needs a size in bytes, or with K, M, G or T (500M, 2G), not \"" +
                                   value + "\"");
        return false;
      }
      break;
  }
  return true;
}

// Options that only make sense together with others.
void CheckCombinations(CommandLine& line) {
  const RunOptions& o = line.options;
  if (line.action != CommandAction::kConvert) return;
  if (!o.outputDir.empty()) {
    if (o.names.empty() && o.filesFrom.empty()) Refuse(line, "-o", "option -o needs at least one input movie");
    return;
  }
  const char* alone = o.jobs != 0 ? "-j" : !o.filesFrom.empty() ? "--files-from" : !o.reportFile.empty() ? "--report" : nullptr;
  if (alone != nullptr) Refuse(line, alone, std::string("option ") + alone + " needs -o DIR");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool namesOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (namesOnly || arg.size() < 2 || arg[0] != '-') {
      line.options.names.push_back(arg);
    } else if (arg == "--") {
      namesOnly = true;
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const std::string spelling = "--" + name;
      const OptionRow* row = FindLong(name);
      if (row == nullptr) {
        Refuse(line, arg, "unknown option " + arg);
        return line;
      }
      std::string value;
      if (row->takesValue) {
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          Refuse(line, spelling, "option " + spelling + " needs a value");
          return line;
        }
      } else if (equals != std::string::npos && row->optionalValue) {
        value = arg.substr(equals + 1);
      } else if (equals != std::string::npos) {
        Refuse(line, spelling, "option " + spelling + " takes no value");
        return line;
      }
      line.framesValue = equals != std::string::npos;
      if (!Apply(line, *row, spelling, value)) return line;
    } else {
      // A cluster of short options; one with a value takes the rest of the cluster
      // or the next argument, and ends the cluster.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const std::string spelling = std::string("-") + arg[k];
        const OptionRow* row = FindShort(arg[k]);
        if (row == nullptr) {
          Refuse(line, arg.size() == 2 ? arg : spelling, "unknown option " + (arg.size() == 2 ? arg : spelling));
          return line;
        }
        std::string value;
        if (row->takesValue) {
          if (k + 1 < arg.size()) {
            value = arg.substr(k + 1);
          } else if (i + 1 < args.size()) {
            value = args[++i];
          } else {
            Refuse(line, spelling, "option " + spelling + " needs a value");
            return line;
          }
          k = arg.size();
        }
        if (!Apply(line, *row, spelling, value)) return line;
      }
    }
  }
  CheckCombinations(line);
  return line;
}

std::string UsageText() {
  return "Usage: corvanta [options] [input[.swf] [output.xml]]\n"
         "       corvanta [options] -o DIR input... [--files-from FILE]\n"
         "Converts an SWF movie to an XML document; embedded JPEG, bitmap and sound\n"
         "payloads are copied to side files next to the input. Without an input name\n"
         "the converter asks for one. \"-\" as input reads standard input, as output\n"
         "writes standard output.\n"
         "\n"
         "Options:\n"
         "  -w, --well-formed  escape the strings copied from the movie and close every\n"
         "                     element, so that the document is well-formed XML\n"
         "  -z, --inflate      also read compressed movies (signatures CWS and ZWS)\n"
         "  -x, --extended     decode the tags and fields of every format version\n"
         "  -m, --media        also write pictures and sounds as files standard tools open\n"
         "  -s, --svg          also write every shape, morph, font, text, edit text and\n"
         "                     button as an SVG picture (base_shape<ID>.svg, ...);\n"
         "                     morphs and buttons with -x\n"
         "      --frames[=LIST]\n"
         "                     also write frames of the main timeline as SVG pictures\n"
         "                     (base_frame<N>.svg): those of LIST (1-10,25,100-), or\n"
         "                     all; implies -s; scripts are not run\n"
         "  -q, --quiet        only the console lines that report a failure\n"
         "  -o, --output-dir DIR\n"
         "                     every name is an input movie, or a folder of movies;\n"
         "                     documents and side files go into DIR; nothing prompts\n"
         "  -j, --jobs N       with -o: N movies at a time (default: one per processor)\n"
         "      --files-from FILE\n"
         "                     with -o: more input names, one a line (\"-\": standard input)\n"
         "  -0, --null         the names of --files-from end with a zero byte\n"
         "      --report FILE  with -o: one JSON object a line per movie\n"
         "      --max-output SIZE\n"
         "                     stop a movie whose document and side files would pass\n"
         "                     SIZE bytes (K, M, G, T: KiB, MiB, GiB, TiB; 500M, 2G)\n"
         "  -h, --help         show this text and exit\n"
         "      --version      show the version and exit\n"
         "  --                 every later argument is a name, even one beginning with -\n"
         "\n"
         "Exit status: 0 converted, 1 run-time error, 2 usage, 3 nothing converted.\n";
}

}  // namespace corvanta
