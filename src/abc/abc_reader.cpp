#include "abc/abc_reader.h"

#include "sidefiles/side_file.h"

namespace corvanta {

namespace {

// Copies the bytes of the current block from teeFrom up to the read position.
void CopyReadBytes(AbcInput& a) {
  const SwfInput& in = *a.in;
  const int end = in.bufferIndex < kBlockSize ? in.bufferIndex : kBlockSize;
  if (a.tee != nullptr && end > a.teeFrom) {
    WriteSideFile(a.tee, *a.teeName, in.blockBuffer.data() + a.teeFrom, static_cast<std::size_t>(end - a.teeFrom));
  }
  a.teeFrom = end;
}

}  // namespace

AbcInput StartAbcInput(SwfInput& in, std::uint32_t length) {
  AbcInput a;
  a.in = &in;
  a.left = length;
  a.teeFrom = in.bufferIndex;
  return a;
}

void StartAbcTee(AbcInput& a, std::FILE* file, const std::string& name) {
  a.tee = file;
  a.teeName = &name;
  a.teeFrom = a.in->bufferIndex;
}

void NextAbcBlock(AbcInput& a) {
  CopyReadBytes(a);
  RefillBlock(*a.in);
  a.teeFrom = 0;
}

void FinishAbcTee(AbcInput& a) {
  if (a.tee == nullptr) return;
  CopyReadBytes(a);
  if (a.left > 0) {
    std::FILE* file = a.tee;
    const std::string& name = *a.teeName;
    ConsumeBytes(*a.in, a.left, [file, &name](const std::uint8_t* data, std::size_t size) {
      WriteSideFile(file, name, data, size);
    });
    a.left = 0;
  }
  a.teeFrom = a.in->bufferIndex;
}

}  // namespace corvanta
