#include "driver/run_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "context/primitives.h"
#include "io/compressed_source.h"
#include "io/run_error.h"
#include "xml/xml_fields.h"
#include "tags/interpret_tag.h"
#include "media/media_files.h"
#include "display/frame_tags.h"
#include "pictures/picture_files.h"
#include "text/font_codes.h"
#include "video/video_tags.h"

namespace corvanta {

namespace {

// Where the console lines of a run go. Under -q only the lines that report a
// failure are written.
struct ConsoleLines {
  std::FILE* out = stdout;
  bool quiet = false;
};

bool ReportsFailure(const std::string& text) {
  return text.rfind("IOResult = ", 0) == 0 || text.rfind("This is not a valid", 0) == 0;
}

// One console line, written with its length: a signature may hold zero bytes.
void Say(const ConsoleLines& lines, const std::string& text) {
  if (lines.quiet && !ReportsFailure(text)) return;
  std::fwrite(text.data(), 1, text.size(), lines.out);
  std::fputs("\r\n", lines.out);
}

// The notes on tags whose decoder read past their end and (-x) on sprites whose
// body held no End tag, when there were any.
void ReportOverruns(const RunContext& cx) {
  if (cx.overrunTags != 0) {
    std::fprintf(cx.console.err, "corvanta: %u tag%s read past %s end; the first at offset %d\n", cx.overrunTags,
                 cx.overrunTags == 1 ? "" : "s", cx.overrunTags == 1 ? "its" : "their", cx.firstOverrunPos);
  }
  if (cx.spritesWithoutEnd != 0) {
    std::fprintf(cx.console.err, "corvanta: %u sprite%s without an End tag; the first at offset %d\n",
                 cx.spritesWithoutEnd, cx.spritesWithoutEnd == 1 ? " ends" : "s end", cx.firstSpriteWithoutEndPos);
  }
}

// After the walk: the one line on a movie cut short, when the walk needed bytes
// past the file's end (its End tag, or the rest of a tag) or the header gives a
// length the file does not reach. A walk that the header's length ends where the
// file ends is whole as its header gives it. The walk's end is kept for the run's
// report, which never counts a byte the file did not hold.
void ReportMovieEnd(RunContext& cx, bool endTag) {
  SwfInput& in = cx.in;
  const auto walked = static_cast<std::uint32_t>(in.filePos);
  const std::uint32_t headerLength = walked + static_cast<std::uint32_t>(in.bytesLeft);
  cx.walkEnd = walked;
  // The walk needed bytes past the file's end: an End tag read there is none.
  const bool pastEnd = (in.atEnd && walked > in.fileBytes) || cx.walkMetFileEnd;
  const bool endInFile = endTag && !pastEnd;
  // A header claiming bytes after the End tag: the file is read on to them (no
  // element is written for them) to tell whether it holds them.
  if (endInFile && in.bytesLeft > 0) SkipBytes(in, static_cast<std::uint32_t>(in.bytesLeft));
  if (!AtPhysicalEnd(in) || !in.atEnd) return;  // the file holds more than the walk took
  const std::uint32_t length = in.fileBytes;
  const bool shortOfHeader = length < headerLength;
  if (!pastEnd && !shortOfHeader) return;
  std::string line = "corvanta: the movie ends at byte " + std::to_string(length);
  if (!endInFile) line += ", before its End tag";
  if (shortOfHeader) {
    line += endInFile ? ", short of the " : " and short of the ";
    line += std::to_string(headerLength) + " bytes its header gives";
  }
  std::fprintf(cx.console.err, "%s\n", line.c_str());
}

// The hints of a classic run: what the extended mode (-x) would do better. Tags
// read past their end that the extended decoders read inside their ends, and the
// tags and action records that only the extended mode decodes.
void ReportHints(const RunContext& cx) {
  if (cx.extended) return;
  std::FILE* to = cx.console.hints != nullptr ? cx.console.hints : cx.console.err;
  if (cx.overrunTags > 0 && cx.overrunsReadInFull == cx.overrunTags) {
    std::fprintf(to, "corvanta: -x reads %s in full\n", cx.overrunTags == 1 ? "this tag" : "these tags");
  }
  if (cx.laterTags == 0 && cx.undecodedActions == 0) return;
  std::string text = "corvanta: ";
  if (cx.laterTags > 0) {
    text += std::to_string(cx.laterTags) +
            (cx.laterTags == 1 ? " tag of a later format version left out" : " tags of later format versions left out");
  }
  if (cx.undecodedActions > 0) {
    if (cx.laterTags > 0) text += " and ";
    text += std::to_string(cx.undecodedActions) +
            (cx.undecodedActions == 1 ? " ActionScript record not decoded" : " ActionScript records not decoded");
  }
  text += cx.laterTags + cx.undecodedActions == 1 ? "; -x decodes it\n" : "; -x decodes them\n";
  std::fputs(text.c_str(), to);
}

// One line from the console, without its line end; empty at end of input.
std::string ReadAnswer(const Console& console) {
  std::string line;
  for (int c = std::fgetc(console.in); c != EOF && c != '\n'; c = std::fgetc(console.in)) {
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Opens the movie for reading only ("-": standard input). A directory, or a file
// that cannot be read, counts as a file that cannot be opened; returns the error
// code then.
int OpenInput(RunContext& cx, const std::string& name) {
  std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno;
  struct stat st {};
  if (fstat(fileno(file), &st) != 0) {
    const int code = errno;
    if (file != stdin) std::fclose(file);
    return code;
  }
  if (S_ISDIR(st.st_mode)) {
    if (file != stdin) std::fclose(file);
    return EISDIR;
  }
  cx.in.file = file;
  cx.inputId = FileIdOf(st);
  return 0;
}

void CloseInput(RunContext& cx) {
  StopReadAhead(cx.in);
  if (cx.in.file != nullptr) std::fclose(cx.in.file);
  cx.in.file = nullptr;
}

// The document's file. A regular file (or a name not yet taken) is written under
// a temporary name beside it and renamed into place when the run ends, so two
// runs that write one name never mix their bytes in one file; the name itself is
// held during the run (an empty file when it was free), so that no side file
// takes it. Anything else (a device, a pipe, a link) is written in place.
struct DocumentFile {
  OutputFile file;
  bool created = false;  // the file was created: it is put in place at the end
};

// Creates the document's file; null with errno set when it cannot be created.
// With ownName (a name the converter made, under -o) a symbolic link there is
// refused and the name is claimed for the movie.
std::FILE* CreateDocument(RunContext& cx, DocumentFile& doc, const std::string& name, bool ownName) {
  const int code =
      doc.file.Create(OutputGuardOf(cx), name, ownName ? OutputMode::kOwnName : OutputMode::kGivenName, true);
  if (ownName && (code == kLinkName || code == kOtherMoviesName)) {
    throw RunError{code, "the XML output \"" + name + "\" " + RefusedNameText(code)};
  }
  if (code != 0) {
    errno = code;
    return nullptr;
  }
  std::FILE* file = doc.file.Stream();
  if (file == nullptr) return nullptr;
  doc.created = true;
  struct stat st {};
  if (stat(name.c_str(), &st) == 0) cx.outputId = FileIdOf(st);
  return file;
}

// Puts a document written under its temporary name in place (its file closed);
// errno set when that fails.
bool PlaceDocument(DocumentFile& doc) {
  if (!doc.created) return true;
  doc.created = false;
  const int code = doc.file.Place();
  errno = code;
  return code == 0;
}

// The prologue, the header element and the first frame element.
void WriteDocumentStart(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutLine(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  PutLine(xml, "<!DOCTYPE swffile SYSTEM \"swffile.dtd\">");
  PutU8FieldLine(xml, "<swffile version=\"", cx.swfVersion, "\">");
  PutLine(xml, "<header");
  cx.bitmapCount = 0;
  cx.soundCount = 0;
  cx.fontCount = 0;
  const std::uint32_t fileLength = ReadUI32(in);
  PutS32FieldLine(xml, "    size=\"", fileLength, "\"");
  in.bytesLeft = static_cast<std::int32_t>(fileLength - 8u);
  const RectBounds stage = WriteRect(cx);
  SetFrameStage(cx, stage.xMin, stage.xMax, stage.yMin, stage.yMax);
  PutEol(xml);
  const std::uint8_t fraction = ReadUI8(in);
  const std::uint8_t integer = ReadUI8(in);
  cx.frameRate = static_cast<std::uint16_t>(integer << 8 | fraction);
  PutFrameRateFieldLine(xml, "    frameRate=\"", cx.frameRate, "\"");
  const std::uint16_t frameCount = ReadUI16(in);
  PutS16FieldLine(xml, "    frameCount=\"", frameCount, "\" />");
  PutS32FieldLine(xml, "<frame         pos=\"", static_cast<std::uint32_t>(in.filePos), "\" >");
  cx.frameOpen = true;
}

// Closes the document: an open frame, then the root element.
void CloseDocument(RunContext& cx) {
  if (cx.frameOpen) {
    PutLine(cx.xml, "</frame>");
    cx.frameOpen = false;
  }
  PutLine(cx.xml, "</swffile>");
  Flush(cx.xml);
}

void CloseOutput(RunContext& cx, DocumentFile& doc, bool checked) {
  if (cx.xml.file == nullptr) return;
  std::FILE* file = cx.xml.file;
  cx.xml.file = nullptr;
  const bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int code = errno;
  const bool closeFailed = doc.created ? doc.file.Close() != 0 : std::fclose(file) != 0;
  if (checked && (failed || closeFailed)) {
    throw RunError{code, std::string("cannot finish the XML output: ") + std::strerror(code)};
  }
}

// From the opened movie on: the signature, the document and the tag walk.
// Returns the exit status of a run that met no run-time error. A refused
// signature of a compressed movie gets a line on console.err; any other refused
// signature too when explainRefusal is set. ownOutputName: the converter made the
// document's name (-o).
int ConvertOpened(RunContext& cx, const RunOptions& options, const ConsoleLines& lines,
                  const std::string& inputName, const std::string& outputName, DocumentFile& doc,
                  std::unique_ptr<CompressedSource>& reader, bool explainRefusal, bool ownOutputName) {
  const Console& console = cx.console;
  Say(lines, "Interpreting Shockwave Flash file " + inputName);
  SwfInput& in = cx.in;
  if (options.inflate) {
    reader = OpenCompressedSource(in.file, console.err);
    in.source = SourceOf(*reader);
  }
  in.bufferIndex = kBlockSize;
  in.filePos = 0;
  std::string signature;
  for (int i = 0; i < 3; ++i) signature += static_cast<char>(ReadUI8(in));
  cx.swfVersion = ReadUI8(in);
  Say(lines, "SwfID=[" + signature + "], version=" + std::to_string(cx.swfVersion));
  const bool compressed = signature == "CWS" || signature == "ZWS";
  const bool readable = signature == "FWS" || (options.inflate && compressed);
  if (!readable) {
    CloseInput(cx);
    Say(lines, "This is not a valid Shockwave Flash file.");
    if (compressed) {
      std::fprintf(console.err, "corvanta: the movie is compressed (signature %s); convert it with -z\n",
                   signature.c_str());
    } else if (explainRefusal) {
      std::fputs("corvanta: not an SWF movie; nothing converted\n", console.err);
    }
    return kExitNotConverted;
  }

  struct stat st {};
  const bool toStandardOutput = outputName == "-";
  const FileId standardOutput = toStandardOutput && fstat(fileno(stdout), &st) == 0 ? FileIdOf(st) : FileId{};
  if (toStandardOutput ? SameFile(standardOutput, cx.inputId)
                       : NamesProtectedFile(OutputGuard{cx.inputId, FileId{}, FileId{}}, outputName)) {
    throw RunError{0, "the output \"" + outputName + "\" is the input movie itself; nothing written"};
  }
  std::FILE* out = nullptr;
  if (toStandardOutput) {
    out = stdout;
    cx.outputId = standardOutput;
  } else {
    out = CreateDocument(cx, doc, outputName, ownOutputName);
  }
  if (out == nullptr) {
    const int code = errno;
    throw RunError{code, "cannot create the XML output \"" + outputName + "\": " + std::strerror(code)};
  }
  std::setvbuf(out, nullptr, _IONBF, 0);  // XmlOut buffers on its own
  cx.xml.file = out;
  Say(lines, "Creating output XML file " + outputName);

  WriteDocumentStart(cx);
  const bool endTag = InterpretTagStream(cx);
  // The pictures still being converted come before the lines after the walk.
  if (cx.mediaFiles != nullptr) SettleMediaPictures(*cx.mediaFiles);
  ReportMovieEnd(cx, endTag);
  CloseVideoFiles(cx);
  if (cx.mediaFiles != nullptr) CloseMediaStreams(cx, *cx.mediaFiles);
  // A media file refused for a link or another movie's name fails the run.
  return cx.outputRefused ? kExitRunTimeError : kExitConverted;
}

// Runs `convert` (which opens the movie) and shuts the run down: closes the
// document and puts it in place, or after a run-time error keeps what was written
// and reports it. Returns the exit status.
template <typename Steps>
int RunConversion(RunContext& cx, MovieOutcome& outcome, Steps convert) {
  const Console& console = cx.console;
  WrittenFiles writtenFiles;
  cx.writtenFiles = &writtenFiles;
  {
    MediaFiles media(console.err);  // closes the stream sound files at the end of the run
    if (cx.media || cx.svg) cx.mediaFiles = &media;  // -s: the pictures that bitmap fills show
    PictureFiles pictures(console.err);
    if (cx.svg) cx.pictures = &pictures;
    if (cx.svg) {
      pictures.frames = std::make_unique<FramePictures>();
      pictures.frames->writeFrames = cx.frameList != nullptr;
      if (cx.frameList == nullptr) pictures.frames->keptLimit = kMaxButtonPictureBytes;
      if (cx.frameList != nullptr) pictures.frames->wanted = *cx.frameList;
    }
    FontCodes fontCodes;  // filled by the extended font tags only
    cx.fontCodes = &fontCodes;
    std::unique_ptr<CompressedSource> reader;
    DocumentFile doc;
    try {
      const int status = convert(doc, reader);
      ReportOverruns(cx);
      ReportHints(cx);
      CloseInput(cx);
      if (cx.xml.file != nullptr) {
        CloseDocument(cx);
        CloseOutput(cx, doc, true);
        const std::string name = doc.file.name();
        if (!PlaceDocument(doc)) {
          const int code = errno;
          throw RunError{code, "cannot put the XML output \"" + name + "\" in place: " + std::strerror(code)};
        }
        outcome.outputWritten = true;
      }
      outcome.status = status;
    } catch (const RunError& error) {
      // Keep what was written so far (the pictures converted to here too), then report.
      if (cx.mediaFiles != nullptr) SettleMediaPictures(*cx.mediaFiles);
      try {
        Flush(cx.xml);
      } catch (const RunError&) {
      }
      const bool written = cx.xml.file != nullptr || doc.created;
      CloseOutput(cx, doc, false);
      if (PlaceDocument(doc) && written) outcome.outputWritten = true;
      CloseInput(cx);
      std::fflush(console.out);
      ReportOverruns(cx);
      std::fprintf(console.err, "Run-time error %d: %s\n", error.code, error.what.c_str());
      std::fflush(console.err);
      outcome.status = kExitRunTimeError;
    }
    cx.mediaFiles = nullptr;
    cx.pictures = nullptr;
    cx.fontCodes = nullptr;
  }  // the stream sound files are closed and listed
  outcome.tagElements = cx.tagElements;
  // Every side and media file the run wrote, each name once.
  std::unordered_set<std::string> seen;
  for (std::string& name : writtenFiles.names) {
    if (!name.empty() && seen.insert(name).second) outcome.sideFileNames.push_back(std::move(name));
  }
  outcome.sideFiles = static_cast<std::uint32_t>(outcome.sideFileNames.size());
  cx.writtenFiles = nullptr;
  // Bytes of the movie walked, never more than the file held.
  std::uint32_t walked = cx.walkEnd.value_or(static_cast<std::uint32_t>(cx.in.filePos));
  if (cx.in.atEnd && walked > cx.in.fileBytes) walked = cx.in.fileBytes;
  outcome.bytesRead = walked;
  return outcome.status;
}

// A name as a shell reads it back: quoted unless it is plain.
std::string ShellWord(const std::string& name) {
  const bool plain =
      !name.empty() &&
      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/+,:@%=-") == std::string::npos;
  if (plain) return name;
  std::string word = "'";
  for (char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// A folder given as the input of a single run: one line on standard error shows
// the command that converts the movies in it.
void SuggestOutputFolder(const RunOptions& options, const Console& console, const std::string& given,
                         const std::string& inputName) {
  const std::string folder = IsFolder(given) ? given : IsFolder(inputName) ? inputName : std::string();
  if (folder.empty()) return;
  std::string flags;
  if (options.wellFormed) flags += 'w';
  if (options.extended) flags += 'x';
  if (options.inflate) flags += 'z';
  if (options.media) flags += 'm';
  if (options.quiet) flags += 'q';
  const std::string command = "corvanta " + (flags.empty() ? std::string() : "-" + flags + " ") + "-o DIR " +
                              (folder[0] == '-' ? "-- " : "") + ShellWord(folder);
  std::fflush(console.out);
  std::fprintf(console.err, "corvanta: %s is a folder; to convert every movie in it: %s\n", folder.c_str(),
               command.c_str());
  std::fflush(console.err);
}

void SetUp(RunContext& cx, const RunOptions& options, const Console& console) {
  cx.console = console;
  cx.wellFormed = options.wellFormed;
  cx.extended = options.extended;
  cx.media = options.media;
  cx.outputBudget.limit = options.maxOutput;
  cx.xml.budget = &cx.outputBudget;
  cx.svg = options.svg || options.frames;
  cx.frameList = options.frames ? &options.frameList : nullptr;
}

}  // namespace

bool IsFolder(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int ProbeInput(const std::string& name) {
  if (name == "-") return 0;
  // Nothing is opened: opening a named pipe would take it from its writer.
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return access(name.c_str(), R_OK) == 0 ? 0 : errno;
}

InputNames ResolveInputNames(const std::string& given, int& code) {
  const InputNames names = MakeInputNames(given);
  code = ProbeInput(names.inputName);
  if (code != 0 && names.inputName != given && ProbeInput(given) == 0) {
    code = 0;
    return GivenNameInputNames(given);
  }
  return names;
}

int RunDriver(const RunOptions& options, const Console& caller) {
  const bool toStandardOutput = options.names.size() > 1 && options.names[1] == "-";
  // With the document on standard output, the console lines go to standard error.
  Console console = caller;
  if (toStandardOutput) console.out = console.err;
  const ConsoleLines lines{console.out, options.quiet};
  RunContext cx;
  SetUp(cx, options, console);
  MovieOutcome outcome;
  return RunConversion(cx, outcome, [&](DocumentFile& doc, std::unique_ptr<CompressedSource>& reader) {
    Say(lines, kBannerLine1);
    Say(lines, kBannerLine2);
    // Names after the output name, and a second name that is no output name, are
    // not converted: say so, since several movies need -o.
    std::size_t ignored = options.names.size() > 2 ? options.names.size() - 2 : 0;
    if (options.names.size() > 1 && !toStandardOutput && options.names[1].find(".xml") == std::string::npos) ++ignored;
    if (ignored > 0) {
      std::fprintf(console.err, "corvanta: %zu name%s after the input ignored; with -o DIR every name is an input movie\n",
                   ignored, ignored == 1 ? "" : "s");
    }

    std::string given = options.names.size() > 0 ? options.names[0] : std::string();
    const std::string outputArgument = options.names.size() > 1 ? options.names[1] : std::string();
    bool refusedName = false;  // a name was given that could not be opened
    InputNames names;
    for (;;) {
      if (given.empty()) {
        std::fputs("Enter name of swf file:", console.out);
        std::fflush(console.out);
        given = ReadAnswer(console);
      }
      if (given.empty()) return refusedName ? kExitNotConverted : kExitConverted;  // nothing opened
      names = given == "-" ? InputNames{"-", "stdin"} : MakeInputNames(given);
      const int code = OpenInput(cx, names.inputName);
      if (code == 0) break;
      if (names.inputName != given && OpenInput(cx, given) == 0) {
        names = GivenNameInputNames(given);  // GS.SWF, movie.bin: the file as named
        break;
      }
      Say(lines, "IOResult = " + std::to_string(static_cast<std::int16_t>(code)) +
                     ", Unable to open file \"" + names.inputName + "\"");
      SuggestOutputFolder(options, console, given, names.inputName);
      refusedName = true;
      given.clear();
    }
    cx.baseName = names.baseName;
    const std::string outputName = toStandardOutput ? std::string("-") : MakeOutputName(outputArgument, cx.baseName);
    return ConvertOpened(cx, options, lines, names.inputName, outputName, doc, reader, false, false);
  });
}

MovieOutcome ConvertMovie(const RunOptions& options, const Console& console, const std::string& inputName,
                          const std::string& baseName, const std::string& outputName, const MovieOfRun& run) {
  const ConsoleLines lines{console.out, options.quiet};
  RunContext cx;
  SetUp(cx, options, console);
  cx.runNames = run.names;
  cx.movieNumber = run.number;
  cx.reportId = run.report;
  MovieOutcome outcome;
  RunConversion(cx, outcome, [&](DocumentFile& doc, std::unique_ptr<CompressedSource>& reader) {
    const int code = OpenInput(cx, inputName);
    if (code != 0) {
      std::fprintf(console.err, "corvanta: cannot open the movie: %s\n", std::strerror(code));
      return kExitNotConverted;
    }
    cx.baseName = baseName;
    // The document names its side files relative to its own folder, so that the
    // output folder can move.
    const std::size_t slash = baseName.find_last_of('/');
    cx.sideNameStart = slash == std::string::npos ? 0 : slash + 1;
    return ConvertOpened(cx, options, lines, inputName, outputName, doc, reader, true, true);
  });
  if (outcome.outputWritten) outcome.outputName = outputName;
  return outcome;
}

}  // namespace corvanta
