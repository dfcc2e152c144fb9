#include "driver/run_driver.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "driver/file_names.h"
#include "input/compressed_source.h"
#include "context/primitives.h"
#include "input/run_error.h"
#include "input/xml_fields.h"
#include "tags/interpret_tag.h"
#include "video/video_tags.h"

namespace corvanta {

namespace {

// One console line, written with its length: a signature may hold zero bytes.
void Say(const Console& console, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), console.out);
  std::fputs("\r\n", console.out);
}

// The note on tags whose decoder read past their end, when there were any.
void ReportOverruns(const RunContext& cx) {
  if (cx.overrunTags == 0) return;
  std::fprintf(cx.console.err, "corvanta: %u tag%s read past %s end; the first at offset %d\n", cx.overrunTags,
               cx.overrunTags == 1 ? "" : "s", cx.overrunTags == 1 ? "its" : "their", cx.firstOverrunPos);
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

FileId IdOf(const struct stat& st) {
  return FileId{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Opens the movie for reading only. A directory, or a file that cannot be read,
// counts as a file that cannot be opened; returns the error code then.
int OpenInput(RunContext& cx, const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno;
  struct stat st {};
  if (fstat(fileno(file), &st) != 0) {
    const int code = errno;
    std::fclose(file);
    return code;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fclose(file);
    return EISDIR;
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);  // the 128-byte records come from 64 KiB reads
  cx.in.file = file;
  cx.inputId = IdOf(st);
  return 0;
}

void CloseInput(RunContext& cx) {
  if (cx.in.file != nullptr) std::fclose(cx.in.file);
  cx.in.file = nullptr;
}

// The prologue, the header element and the first frame element.
void WriteDocumentStart(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutLine(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  PutLine(xml, "<!DOCTYPE swffile SYSTEM \"swffile.dtd\">");
  Put(xml, "<swffile version=\"");
  PutU8(xml, cx.swfVersion);
  PutLine(xml, "\">");
  PutLine(xml, "<header");
  cx.bitmapCount = 0;
  cx.soundCount = 0;
  const std::uint32_t fileLength = ReadUI32(in);
  Put(xml, "    size=\"");
  PutS32(xml, fileLength);
  PutLine(xml, "\"");
  in.bytesLeft = static_cast<std::int32_t>(fileLength - 8u);
  WriteRect(cx);
  PutEol(xml);
  const std::uint8_t fraction = ReadUI8(in);
  const std::uint8_t integer = ReadUI8(in);
  cx.frameRate = static_cast<std::uint16_t>(integer << 8 | fraction);
  Put(xml, "    frameRate=\"");
  Put(xml, FrameRateText(static_cast<std::uint16_t>(integer << 8 | fraction)));
  PutLine(xml, "\"");
  const std::uint16_t frameCount = ReadUI16(in);
  Put(xml, "    frameCount=\"");
  PutS16(xml, frameCount);
  PutLine(xml, "\" />");
  Put(xml, "<frame        ");
  Put(xml, " pos=\"");
  PutS32(xml, static_cast<std::uint32_t>(in.filePos));
  PutLine(xml, "\" >");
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

void CloseOutput(RunContext& cx, bool checked) {
  if (cx.xml.file == nullptr) return;
  std::FILE* file = cx.xml.file;
  cx.xml.file = nullptr;
  const bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int code = errno;
  const bool closeFailed = std::fclose(file) != 0;
  if (checked && (failed || closeFailed)) {
    throw RunError{code, std::string("cannot finish the XML output: ") + std::strerror(code)};
  }
}

void Convert(RunContext& cx, const RunOptions& options, const Console& console,
             std::unique_ptr<CompressedSource>& reader) {
  Say(console, kBannerLine1);
  Say(console, kBannerLine2);

  std::string given = options.names.size() > 0 ? options.names[0] : std::string();
  const std::string outputArgument = options.names.size() > 1 ? options.names[1] : std::string();
  InputNames names;
  for (;;) {
    if (given.empty()) {
      std::fputs("Enter name of swf file:", console.out);
      std::fflush(console.out);
      given = ReadAnswer(console);
    }
    if (given.empty()) return;  // nothing opened: straight to shut-down
    names = MakeInputNames(given);
    const int code = OpenInput(cx, names.inputName);
    if (code == 0) break;
    Say(console, "IOResult = " + std::to_string(static_cast<std::int16_t>(code)) +
                     ", Unable to open file \"" + names.inputName + "\"");
    given.clear();
  }
  cx.baseName = names.baseName;

  Say(console, "Interpreting Shockwave Flash file " + names.inputName);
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
  Say(console, "SwfID=[" + signature + "], version=" + std::to_string(cx.swfVersion));
  const bool readable = signature == "FWS" || (options.inflate && (signature == "CWS" || signature == "ZWS"));
  if (!readable) {
    CloseInput(cx);
    Say(console, "This is not a valid Shockwave Flash file.");
    return;
  }

  const std::string outputName = MakeOutputName(outputArgument, cx.baseName);
  struct stat st {};
  if (stat(outputName.c_str(), &st) == 0 && IdOf(st).device == cx.inputId.device &&
      IdOf(st).inode == cx.inputId.inode) {
    throw RunError{0, "the output \"" + outputName + "\" is the input movie itself; nothing written"};
  }
  std::FILE* out = std::fopen(outputName.c_str(), "wb");
  if (out == nullptr) {
    const int code = errno;
    throw RunError{code, "cannot create the XML output \"" + outputName + "\": " + std::strerror(code)};
  }
  std::setvbuf(out, nullptr, _IONBF, 0);  // XmlOut buffers on its own
  cx.xml.file = out;
  if (fstat(fileno(out), &st) == 0) cx.outputId = IdOf(st);
  Say(console, "Creating output XML file " + outputName);

  WriteDocumentStart(cx);
  InterpretTagStream(cx);
  CloseVideoFiles(cx);
}

}  // namespace

int RunDriver(const RunOptions& options, const Console& console) {
  RunContext cx;
  cx.console = console;
  cx.wellFormed = options.wellFormed;
  cx.extended = options.extended;
  cx.media = options.media;
  std::unique_ptr<CompressedSource> reader;
  try {
    Convert(cx, options, console, reader);
    ReportOverruns(cx);
    CloseInput(cx);
    if (cx.xml.file != nullptr) {
      CloseDocument(cx);
      CloseOutput(cx, true);
    }
    return 0;
  } catch (const RunError& error) {
    // Keep what was written so far, then report.
    try {
      Flush(cx.xml);
    } catch (const RunError&) {
    }
    CloseOutput(cx, false);
    CloseInput(cx);
    std::fflush(console.out);
    ReportOverruns(cx);
    std::fprintf(console.err, "Run-time error %d: %s\n", error.code, error.what.c_str());
    std::fflush(console.err);
    return 1;
  }
}

}  // namespace corvanta
