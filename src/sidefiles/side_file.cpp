#include "sidefiles/side_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/file_calls.h"
#include "io/run_error.h"

namespace corvanta {

namespace {

void PutLE32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

void PutLE16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

void ReportUnsaved(const RunContext& cx, const std::string& name, int code) {
  const std::string line = "IOResult = " + std::to_string(static_cast<std::int16_t>(code)) +
                           ", Unable to save binary data \"" + name + "\"\r\n";
  std::fputs(line.c_str(), cx.console.out);
}

[[noreturn]] void ThrowRefusedName(const std::string& name, int code) {
  throw RunError{code, "the side file \"" + name + "\" " + RefusedNameText(code)};
}

[[noreturn]] void ThrowWriteError(const std::string& name, int code) {
  throw RunError{code, "write error on the side file \"" + name + "\": " + std::strerror(code)};
}

void WriteOut(const RunContext& cx, int fd, const std::string& name, const void* data, std::size_t size) {
  const int code = WriteAll(*cx.in.calls, fd, data, size);
  if (code != 0) ThrowWriteError(name, code);
}

// Puts one 32-bit size field into a header already written; the payload's offset
// in the side file stays where it is.
void FixWavField(int fd, const std::string& name, off_t at, std::uint32_t value) {
  std::uint8_t field[4];
  PutLE32(field, value);
  for (;;) {
    const ssize_t n = pwrite(fd, field, sizeof field, at);
    if (n == static_cast<ssize_t>(sizeof field)) return;
    if (n < 0 && errno == EINTR) continue;
    ThrowWriteError(name, n < 0 ? errno : ENOSPC);
  }
}

// Writes the header (for a ".wav" name) and the payload; the caller closes the
// file. Returns the payload bytes the movie held.
std::uint32_t FillSideFile(RunContext& cx, int fd, const std::string& name, std::uint32_t count, PayloadSink next) {
  const bool wav = IsWavName(name);
  if (wav) {
    const auto header = WavHeader(cx.soundChannels, cx.soundBits, cx.soundRate, count);
    WriteOut(cx, fd, name, header.data(), header.size());
  }
  if (count == 0) return 0;
  // The payload goes from the block buffer in large writes, or file to file in
  // the kernel; it never passes through the byte reader. A payload that a
  // converter takes too stays in the block, each run handed to both.
  CopyResult result;
  if (next) {
    result.copied = ConsumeBytes(cx.in, count, [&](const std::uint8_t* data, std::size_t size) {
      if (result.error == 0) result.error = WriteAll(*cx.in.calls, fd, data, size);
      next(data, size);
    });
  } else {
    result = CopyBytesToFile(cx.in, count, fd);
  }
  if (result.error != 0) ThrowWriteError(name, result.error);
  // The movie ended inside the payload: the header must state what the file holds.
  if (wav && result.copied != count) {
    FixWavField(fd, name, 4, result.copied + 36);
    FixWavField(fd, name, 40, result.copied);
  }
  return result.copied;
}

}  // namespace

std::string CounterText(std::uint32_t counter) { return std::to_string(counter); }

std::string FontFileName(const std::string& baseName, std::uint32_t fontCount) {
  return baseName + "_" + CounterText(fontCount) + ".cff";
}

std::string BitmapFileName(const std::string& baseName, std::uint32_t bitmapCount) {
  return baseName + "_" + CounterText(bitmapCount) + ".jpx";
}

std::string TablesFileName(const std::string& baseName, std::uint32_t tablesCount) {
  if (tablesCount == 0) return baseName + ".tbl";
  return baseName + "_" + CounterText(tablesCount) + ".tbl";
}

std::string SoundFileName(const std::string& baseName, std::uint32_t soundCount,
                          std::string_view extension) {
  std::string name = baseName + "_" + CounterText(soundCount);
  name += extension;
  return name;
}

std::string BinaryFileName(const std::string& baseName, std::uint32_t binaryCount) {
  return baseName + "_" + CounterText(binaryCount) + ".bin";
}

std::string VideoFileName(const std::string& baseName, std::uint16_t streamId) {
  return baseName + "_v" + CounterText(streamId) + ".flv";
}

std::string AbcFileName(const std::string& baseName, std::uint32_t abcCount) {
  return baseName + "_" + CounterText(abcCount) + ".abc";
}

bool IsWavName(std::string_view sideFileName) {
  return sideFileName.size() >= 4 && sideFileName.substr(sideFileName.size() - 4) == ".wav";
}

std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint8_t channels, std::uint8_t bits,
                                                   std::int32_t rate, std::uint32_t dataBytes) {
  const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * (bits / 8u);
  std::array<std::uint8_t, kWavHeaderSize> h{};
  std::memcpy(&h[0], "RIFF", 4);
  PutLE32(&h[4], dataBytes + 36);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  PutLE32(&h[16], 16);
  PutLE16(&h[20], 1);
  PutLE16(&h[22], channels);
  PutLE32(&h[24], static_cast<std::uint32_t>(rate));
  PutLE32(&h[28], static_cast<std::uint32_t>(rate) * frameBytes);
  PutLE16(&h[32], static_cast<std::uint16_t>(frameBytes));
  PutLE16(&h[34], bits);
  std::memcpy(&h[36], "data", 4);
  PutLE32(&h[40], dataBytes);
  return h;
}

namespace {

// Creates the side file, or reports why it cannot be and returns false. A
// symbolic link at its name, or a name another movie of the run has taken, stops
// the run: the side file would replace a file that is not this movie's.
bool CreateSideFile(RunContext& cx, const std::string& sideFileName, OutputFile& file) {
  const int code = file.Create(OutputGuardOf(cx), sideFileName, OutputMode::kOwnName);
  if (code == kLinkName || code == kOtherMoviesName) ThrowRefusedName(sideFileName, code);
  if (code != 0) ReportUnsaved(cx, sideFileName, code);
  if (code == 0 && cx.writtenFiles != nullptr) cx.writtenFiles->names.push_back(sideFileName);
  return code == 0;
}

void FinishSideFile(OutputFile& file) {
  const int code = file.Finish();
  if (code != 0) ThrowWriteError(file.name(), code);
}

}  // namespace

bool OpenSideFile(RunContext& cx, const std::string& sideFileName, OutputFile& file) {
  if (!CreateSideFile(cx, sideFileName, file)) return false;
  if (file.Stream() == nullptr) ThrowWriteError(sideFileName, errno);  // the decoder's pieces gather into large writes
  return true;
}

void WriteSideFile(OutputBudget& budget, std::FILE* file, const std::string& sideFileName, const void* data,
                   std::size_t size) {
  ChargeOutput(budget, size);
  if (size > 0 && std::fwrite(data, 1, size, file) != size) ThrowWriteError(sideFileName, errno);
}

void CloseSideFile(OutputFile& file) { FinishSideFile(file); }

bool SaveSideFile(RunContext& cx, const std::string& sideFileName, std::int32_t count, PayloadSink next) {
  OutputFile file;
  if (!CreateSideFile(cx, sideFileName, file)) return false;
  const std::uint32_t copied =
      FillSideFile(cx, file.fd(), sideFileName, count > 0 ? static_cast<std::uint32_t>(count) : 0u, next);
  // Counted as written (a count may claim more than the movie holds): a side
  // file that passes the output limit is removed.
  if (!TryChargeOutput(cx.outputBudget, (IsWavName(sideFileName) ? kWavHeaderSize : 0) + copied)) {
    file.Discard();
    ThrowOverBudget(cx.outputBudget);
  }
  FinishSideFile(file);
  return true;
}

void SuspendSideFile(OutputFile& file) {
  if (const int code = file.Suspend(); code != 0) ThrowWriteError(file.name(), code);
}

bool ResumeSideFile(RunContext& cx, OutputFile& file) {
  if (const int code = file.Resume(); code != 0) {
    ReportUnsaved(cx, file.name(), code);
    return false;
  }
  if (file.Stream() == nullptr) ThrowWriteError(file.name(), errno);
  return true;
}

std::uint32_t CopyToSideFile(RunContext& cx, OutputFile& file, std::uint32_t count, PayloadSink next) {
  // What the stream holds goes first; the payload then goes to the descriptor as
  // SaveSideFile's does, from the block or file to file.
  // An appending file refuses kernel copies for itself alone: what it refuses is
  // forgotten afterwards, so the next side file may be copied file to file again.
  std::FILE* stream = file.Stream();
  if (std::fflush(stream) != 0) ThrowWriteError(file.name(), errno);
  const int fd = fileno(stream);
  const off_t before = lseek(fd, 0, SEEK_CUR);
  CopyResult result;
  if (next) {
    result.copied = ConsumeBytes(cx.in, count, [&](const std::uint8_t* data, std::size_t size) {
      if (result.error == 0) result.error = WriteAll(*cx.in.calls, fd, data, size);
      next(data, size);
    });
  } else {
    const bool noCopyRange = cx.in.noCopyRange;
    const bool noSendFile = cx.in.noSendFile;
    result = CopyBytesToFile(cx.in, count, fd);
    if ((fcntl(fd, F_GETFL) & O_APPEND) != 0) {
      cx.in.noCopyRange = noCopyRange;
      cx.in.noSendFile = noSendFile;
    }
  }
  if (result.error != 0) ThrowWriteError(file.name(), result.error);
  // Counted as written, as SaveSideFile counts; bytes that pass the output limit
  // are cut off again.
  if (!TryChargeOutput(cx.outputBudget, result.copied)) {
    if (before >= 0 && ftruncate(fd, before) != 0) ThrowWriteError(file.name(), errno);
    ThrowOverBudget(cx.outputBudget);
  }
  return result.copied;
}

}  // namespace corvanta
