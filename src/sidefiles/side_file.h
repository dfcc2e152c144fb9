#pragma once
// Side files: the names of the files that receive a movie's payloads, the WAV
// header in front of uncompressed sound, and the copy from the movie into a file.

#include <array>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "run_context.h"

namespace corvanta {

inline constexpr std::size_t kWavHeaderSize = 44;

// A running number as it enters a name: decimal, no blanks, no leading zeros.
std::string CounterText(std::uint32_t counter);

// baseName + "_" + counter + ".jpx": the side file of a bitmap tag.
std::string BitmapFileName(const std::string& baseName, std::uint32_t bitmapCount);

// baseName + "_" + counter + ".cff": the font data of a DefineFont4 tag.
std::string FontFileName(const std::string& baseName, std::uint32_t fontCount);

// baseName + ".tbl" for the first JPEG tables of a run, baseName + "_" + k + ".tbl"
// for the k-th one after it, so that no tables file replaces another.
std::string TablesFileName(const std::string& baseName, std::uint32_t tablesCount);

// baseName + "_" + counter + extension (".wav", ".snd" or ".mp3").
std::string SoundFileName(const std::string& baseName, std::uint32_t soundCount,
                          std::string_view extension);

// baseName + "_" + counter + ".bin": the side file of a DefineBinaryData tag.
std::string BinaryFileName(const std::string& baseName, std::uint32_t binaryCount);

// baseName + "_v" + streamId + ".flv": the side file of one video stream.
std::string VideoFileName(const std::string& baseName, std::uint16_t streamId);

// baseName + "_" + counter + ".abc": the side file of an ABC file (DoABC).
std::string AbcFileName(const std::string& baseName, std::uint32_t abcCount);

// True when the name ends in ".wav" (case-sensitive): such a file gets the WAV header.
bool IsWavName(std::string_view sideFileName);

// The RIFF/WAVE header of a PCM file holding dataBytes sample bytes, all numbers
// little-endian.
std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint8_t channels, std::uint8_t bits,
                                                   std::int32_t rate, std::uint32_t dataBytes);

// Takes a payload's bytes as they are copied to its side file, in pieces of any
// size: the next link of the payload's chain (a media converter under -m).
struct PayloadSink {
  void (*take)(void* to, const std::uint8_t* data, std::size_t size) = nullptr;
  void* to = nullptr;
  explicit operator bool() const { return take != nullptr; }
  void operator()(const std::uint8_t* data, std::size_t size) const { take(to, data, size); }
};

// Creates the side file and copies the next `count` bytes of the movie into it,
// after the WAV header for a ".wav" name (with the current sound format). filePos
// and bytesLeft move by the full count; only bytes the movie file holds are
// written, and the header states how many that was; `next`, when set, takes the
// same bytes (not the header). A file that cannot be created, or a name that is
// the movie or the XML document itself, is reported on the console and nothing
// is consumed. A write or close failure throws RunError, as does a file that
// would pass the run's output limit (cx.outputBudget: it is removed then).
// Returns true when the file was written.
bool SaveSideFile(RunContext& cx, const std::string& sideFileName, std::int32_t count, PayloadSink next = {});

// For a decoder that reads a payload itself and copies it on as it goes: creates
// the side file, or reports it on the console as SaveSideFile does and returns
// false. WriteSideFile appends bytes, CloseSideFile closes and puts the file in
// place; both throw RunError on a write or close failure. The bytes written are
// counted in `budget` (cx.outputBudget) as every side file's are.
bool OpenSideFile(RunContext& cx, const std::string& sideFileName, OutputFile& file);
void WriteSideFile(OutputBudget& budget, std::FILE* file, const std::string& sideFileName, const void* data,
                   std::size_t size);
void CloseSideFile(OutputFile& file);

// Closes a side file that the run appends to again later (a video stream's file,
// closed while other streams' files are open), and opens it again for
// appending. A failure to close throws RunError; a failure to open again is
// reported on the console as SaveSideFile reports it and gives false.
void SuspendSideFile(OutputFile& file);
bool ResumeSideFile(RunContext& cx, OutputFile& file);

// Copies the next `count` bytes of the movie to an open side file, as
// SaveSideFile does (`next`, when set, takes them too); returns how many of them
// the movie file held.
std::uint32_t CopyToSideFile(RunContext& cx, OutputFile& file, std::uint32_t count, PayloadSink next = {});

}  // namespace corvanta
