#include "sidefiles/side_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/run_error.h"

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

bool SameFile(const struct stat& st, const FileId& id) {
  return id.known && static_cast<std::uint64_t>(st.st_dev) == id.device &&
         static_cast<std::uint64_t>(st.st_ino) == id.inode;
}

// A side file must never replace the movie being read or the document being written.
bool NamesOwnFile(const RunContext& cx, const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return false;
  return SameFile(st, cx.inputId) || SameFile(st, cx.outputId);
}

void ReportUnsaved(const RunContext& cx, const std::string& name, int code) {
  const std::string line = "IOResult = " + std::to_string(static_cast<std::int16_t>(code)) +
                           ", Unable to save binary data \"" + name + "\"\r\n";
  std::fputs(line.c_str(), cx.console.out);
}

[[noreturn]] void ThrowWriteError(const std::string& name, int code) {
  throw RunError{code, "write error on the side file \"" + name + "\": " + std::strerror(code)};
}

void WriteOut(std::FILE* file, const std::string& name, const void* data, std::size_t size) {
#ifdef __GLIBC__
  const std::size_t done = size > 0 ? fwrite_unlocked(data, 1, size, file) : 0;  // one thread: no lock per record
#else
  const std::size_t done = size > 0 ? std::fwrite(data, 1, size, file) : 0;
#endif
  if (done != size) ThrowWriteError(name, errno);
}

// Puts the real data size into the two size fields of a header already written.
void FixWavSizes(std::FILE* file, const std::string& name, std::uint32_t dataBytes) {
  std::uint8_t field[4];
  PutLE32(field, dataBytes + 36);
  if (std::fseek(file, 4, SEEK_SET) != 0) ThrowWriteError(name, errno);
  WriteOut(file, name, field, sizeof field);
  PutLE32(field, dataBytes);
  if (std::fseek(file, 40, SEEK_SET) != 0) ThrowWriteError(name, errno);
  WriteOut(file, name, field, sizeof field);
}

// Writes the header (for a ".wav" name) and the payload; the caller closes the file.
void FillSideFile(RunContext& cx, std::FILE* file, const std::string& name, std::uint32_t count) {
  const bool wav = IsWavName(name);
  if (wav) {
    const auto header = WavHeader(cx.soundChannels, cx.soundBits, cx.soundRate, count);
    WriteOut(file, name, header.data(), header.size());
  }
  if (count == 0) return;
  // The payload streams out of the block buffer, a record at a time.
  const std::uint32_t written = ConsumeBytes(cx.in, count, [file, &name](const std::uint8_t* data, std::size_t size) {
    WriteOut(file, name, data, size);
  });
  // The movie ended inside the payload: the header must state what the file holds.
  if (wav && written != count) FixWavSizes(file, name, written);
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

std::FILE* OpenSideFile(RunContext& cx, const std::string& sideFileName) {
  if (NamesOwnFile(cx, sideFileName)) {
    ReportUnsaved(cx, sideFileName, EEXIST);
    return nullptr;
  }
  std::FILE* file = std::fopen(sideFileName.c_str(), "wb");
  if (file == nullptr) {
    ReportUnsaved(cx, sideFileName, errno);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);  // payload records gather into large writes
  return file;
}

void WriteSideFile(std::FILE* file, const std::string& sideFileName, const void* data, std::size_t size) {
  WriteOut(file, sideFileName, data, size);
}

void CloseSideFile(std::FILE* file, const std::string& sideFileName) {
  if (std::fclose(file) != 0) ThrowWriteError(sideFileName, errno);
}

bool SaveSideFile(RunContext& cx, const std::string& sideFileName, std::int32_t count) {
  std::FILE* file = OpenSideFile(cx, sideFileName);
  if (file == nullptr) return false;
  try {
    FillSideFile(cx, file, sideFileName, count > 0 ? static_cast<std::uint32_t>(count) : 0u);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  if (std::fclose(file) != 0) ThrowWriteError(sideFileName, errno);
  return true;
}

std::FILE* ReopenSideFile(RunContext& cx, const std::string& sideFileName) {
  std::FILE* file = std::fopen(sideFileName.c_str(), "ab");
  if (file == nullptr) {
    ReportUnsaved(cx, sideFileName, errno);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  return file;
}

std::uint32_t CopyToSideFile(RunContext& cx, std::FILE* file, const std::string& sideFileName,
                             std::uint32_t count) {
  return ConsumeBytes(cx.in, count, [file, &sideFileName](const std::uint8_t* data, std::size_t size) {
    WriteOut(file, sideFileName, data, size);
  });
}

}  // namespace corvanta
