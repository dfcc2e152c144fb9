#include "abc/abc_reader.h"

#include "sidefiles/side_file.h"

namespace corvanta {

namespace {

// Copies the bytes of the current block from teeFrom up to the read position.
void CopyReadBytes(AbcInput& a) {
  const SwfInput& in = *a.in;
  std::int32_t end = in.bufferIndex < kBlockSize ? in.bufferIndex : kBlockSize;
  if (end > in.validBytes) end = in.validBytes;
  if (a.tee != nullptr && end > a.teeFrom) {
    WriteSideFile(*a.teeBudget, a.tee, *a.teeName, in.blockBuffer.get() + a.teeFrom, static_cast<std::size_t>(end - a.teeFrom));
  }
  if (end > a.teeFrom) a.teeFrom = end;
}

}  // namespace

AbcInput StartAbcInput(SwfInput& in, std::uint32_t length) {
  AbcInput a;
  a.in = &in;
  a.left = length;
  a.teeFrom = in.bufferIndex;
  return a;
}

void StartAbcTee(AbcInput& a, std::FILE* file, const std::string& name, OutputBudget& budget) {
  a.tee = file;
  a.teeName = &name;
  a.teeBudget = &budget;
  a.teeFrom = a.in->bufferIndex;
}

std::uint8_t ReadAbcU8Slow(AbcInput& a) {
  SwfInput& in = *a.in;
  if (a.left == 0) {
    a.overrun = true;
    return 0;
  }
  if (in.bufferIndex >= kBlockSize) CopyReadBytes(a);  // the block may be replaced
  const bool ready = PrepareBlock(in);
  if (in.bufferIndex < a.teeFrom) a.teeFrom = in.bufferIndex;  // a new block was loaded
  // At the tag's bound, or past the physical end of the movie, nothing more is there.
  if (!ready || in.bufferIndex >= in.bufferEnd || in.bufferIndex >= in.validBytes) {
    if (!AtBound(in)) a.fileEnded = true;
    a.left = 0;
    a.overrun = true;
    return 0;
  }
  --a.left;
  Advance(in, 1);
  return in.blockBuffer[static_cast<std::size_t>(in.bufferIndex++)];
}

void FinishAbcInput(AbcInput& a) {
  CopyReadBytes(a);
  if (a.left > 0) {
    std::FILE* file = a.tee;
    const std::string* name = a.teeName;
    OutputBudget* budget = a.teeBudget;
    ConsumeBytes(*a.in, a.left, [file, name, budget](const std::uint8_t* data, std::size_t size) {
      if (file != nullptr) WriteSideFile(*budget, file, *name, data, size);
    });
    a.left = 0;
  }
  a.teeFrom = a.in->bufferIndex;
}

}  // namespace corvanta
