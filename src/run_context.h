#pragma once
// Everything one conversion shares. Every decoder takes the context by reference;
// there is no other mutable state in the converter.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/movie_text.h"
#include "core/tag_header.h"
#include "core/video_streams.h"
#include "io/output_files.h"
#include "io/swf_input.h"
#include "xml/xml_out.h"

namespace corvanta {

struct MediaFiles;  // media/media_files.h
struct PictureFiles;  // pictures/picture_files.h
struct FrameList;     // pictures/frame_picture.h
struct FontCodes;  // text/font_codes.h

// The side and media files a run has written, in the order they were made, for
// the run's report (a file made anew under its name, such as a video stream
// declared again, comes again; the report names it once).
struct WrittenFiles {
  std::vector<std::string> names;  // an empty name: a place kept for a file not made after all
};

// The console: progress and error messages, the prompt and its answer.
struct Console {
  std::FILE* out = stdout;
  std::FILE* in = stdin;
  std::FILE* err = stderr;
  std::FILE* hints = nullptr;  // the hints on what -x decodes; null: they go to err
};

struct RunContext {
  SwfInput in;                  // the movie
  XmlOut xml;                   // the document
  Console console;
  std::string baseName;         // input name less everything from the first ".swf"
  std::size_t sideNameStart = 0;  // the document names side files from this byte of their
                                  // names on: with -o, past the document's folder
  bool frameOpen = false;       // a frame element is open in the document
  std::uint16_t lastId = 0;     // identifier most recently read by an identifier step
  std::uint32_t bitmapCount = 0;  // running number of bitmap side files; never wraps
  std::uint32_t soundCount = 0;   // running number of sound side files; never wraps
  std::uint32_t fontCount = 0;    // running number of font data side files; never wraps
  std::uint32_t tablesCount = 0;  // JPEG tables side files written so far
  std::uint32_t abcCount = 0;     // running number of ABC side files (DoABC); never wraps
  std::uint32_t binaryCount = 0;  // running number of binary data side files (-x); never wraps
  std::uint8_t soundChannels = 0;  // current sound format, set by DefineSound
  std::uint8_t soundBits = 0;
  std::int32_t soundRate = 0;
  int spriteDepth = 0;          // sprite nesting level of the tag being interpreted
  // -x: the tags being read are those of a sprite's body, which ends at spriteEnd
  // (the extended document frames a sprite by its length, as players do).
  bool inSpriteBody = false;
  std::int32_t spriteEnd = 0;
  std::uint32_t spritesWithoutEnd = 0;  // -x: sprites whose body held no End tag
  std::int32_t firstSpriteWithoutEndPos = 0;  // offset of the first of them
  std::uint8_t swfVersion = 0;  // the movie's version byte
  std::uint16_t frameRate = 0;  // the header's frame rate, 8.8 fixed point
  bool wellFormed = false;      // escape copied strings and close every element
  bool extended = false;        // decode the tags and fields of every format version
  bool media = false;           // also write pictures and sounds as standard files
  MediaFiles* mediaFiles = nullptr;  // their state under -m (owned by the driver)
  WrittenFiles* writtenFiles = nullptr;  // the files written so far (owned by the driver), or none kept
  bool svg = false;             // also write every drawable character as an SVG file
  PictureFiles* pictures = nullptr;  // their state under -s (owned by the driver)
  const FrameList* frameList = nullptr;  // --frames: the frames to write as pictures (the options'); null: none
  FontCodes* fontCodes = nullptr;  // the fonts' code tables for the extended document's static text (owned by the driver)
  std::uint16_t spriteId = 0;   // the sprite whose tags are being interpreted; 0: the movie's
  MovieText text;               // state of the movie string being copied (well-formed mode)
  std::uint32_t overrunTags = 0;  // tags whose decoder read past their end
  bool listCutShort = false;    // the tag's decoder stopped a counted list at the tag's end
  std::int32_t firstOverrunPos = 0;  // offset of the first of them
  bool walkMetFileEnd = false;  // -x: the walk stopped where the file ends, before a tag header
  std::optional<std::uint32_t> walkEnd;  // offset where the top-level walk ended, once it has
  // What the extended mode would decode that the classic document does not, for
  // the hints at the end of a classic run.
  std::uint32_t laterTags = 0;          // tags only the extended mode decodes
  std::uint32_t undecodedActions = 0;   // action records of later versions' codes, push values not read as such
  std::uint32_t overrunsReadInFull = 0;  // overrun tags whose extended decoder stays inside them
  bool overrunTrialsOver = false;       // a trial of an overrun tag failed or could not be made
  std::uint64_t tagElements = 0;  // tags read whose decoder ran (End tags not counted), for the run's report
  FileId inputId;               // the movie, never to be replaced by an output
  VideoStreams video;           // the video streams' side files (-x)
  FileId outputId;              // the XML document, never to be replaced by a side file
  OutputBudget outputBudget;    // the bytes the document and side files may take (--max-output)
  FileId reportId;              // the run's report, never to be replaced by an output
  RunNames* runNames = nullptr;  // the names the movies of the run write (-o); null: one movie
  std::uint32_t movieNumber = 0;  // this movie's number in the run, for those names
  bool outputRefused = false;   // a media file was refused (a link, another movie's name): the run fails
};

// What no output of the run may replace, and whose names it may take.
inline OutputGuard OutputGuardOf(const RunContext& cx) {
  return OutputGuard{cx.inputId, cx.outputId, cx.reportId, cx.runNames, cx.movieNumber};
}

}  // namespace corvanta
