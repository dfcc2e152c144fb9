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

// Creates the side file and copies the next `count` bytes of the movie into it,
// after the WAV header for a ".wav" name (with the current sound format). filePos
// and bytesLeft move by the full count; only bytes the movie file holds are
// written, and the header states how many that was. A file that cannot be created,
// or a name that is the movie or the XML document itself, is reported on the
// console and nothing is consumed. A write or close failure throws RunError.
// Returns true when the file was written.
bool SaveSideFile(RunContext& cx, const std::string& sideFileName, std::int32_t count);

// For a decoder that reads a payload itself and copies it on as it goes: creates
// the side file, or reports it on the console as SaveSideFile does and returns
// null. WriteSideFile appends bytes, CloseSideFile closes; both throw RunError on
// a write or close failure.
std::FILE* OpenSideFile(RunContext& cx, const std::string& sideFileName);
void WriteSideFile(std::FILE* file, const std::string& sideFileName, const void* data, std::size_t size);
void CloseSideFile(std::FILE* file, const std::string& sideFileName);

// Opens a side file that this run created and closed again, to append to it (a
// video stream's file, closed while other streams' files were open). A failure
// is reported on the console as SaveSideFile reports it and gives null.
std::FILE* ReopenSideFile(RunContext& cx, const std::string& sideFileName);

// Copies the next `count` bytes of the movie to an open side file, as
// SaveSideFile does; returns how many of them the movie file held.
std::uint32_t CopyToSideFile(RunContext& cx, std::FILE* file, const std::string& sideFileName,
                             std::uint32_t count);

}  // namespace corvanta
