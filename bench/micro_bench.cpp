// Micro benchmarks of the converter's hot paths: the byte and bit readers, the
// number writers, the shape record decoder and the side-file copy. The input comes
// from a ByteSource that hands out a fixed pattern over and over, so no benchmark
// waits on a disk; the document goes nowhere (XmlOut without a file formats and
// then drops its buffer on every flush).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/swf_input.h"
#include "xml/xml_out.h"
#include "run_context.h"
#include "shapes/shape_records.h"
#include "sidefiles/side_file.h"
#include "support/swf_bytes.h"

namespace {

using corvanta::RunContext;
using corvanta::test::SwfBytes;

// Hands out `pattern` endlessly.
struct LoopSource {
  std::vector<std::uint8_t> pattern;
  std::size_t next = 0;

  static std::size_t Read(void* self, std::uint8_t* dest, std::size_t size) {
    auto& source = *static_cast<LoopSource*>(self);
    for (std::size_t done = 0; done < size;) {
      std::size_t n = source.pattern.size() - source.next;
      if (n > size - done) n = size - done;
      std::memcpy(dest + done, source.pattern.data() + source.next, n);
      done += n;
      source.next = (source.next + n) % source.pattern.size();
    }
    return size;
  }
};

// A context reading `source`, with bytesLeft large enough never to run out.
void Attach(RunContext& cx, LoopSource& source) {
  cx.in.source = corvanta::ByteSource{LoopSource::Read, &source};
  cx.in.bytesLeft = 0x7FFFFFFF;
}

std::vector<std::uint8_t> PseudoRandomBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 0x12345678;
  for (auto& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

void BM_ReadUI8(benchmark::State& state) {
  LoopSource source{PseudoRandomBytes(4096)};
  RunContext cx;
  Attach(cx, source);
  constexpr int kBytes = 4096;
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kBytes; ++i) sum += corvanta::ReadUI8(cx.in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ReadUI8);

// Fields of the given width, one after another with no reset between them.
void BM_ReadBits(benchmark::State& state) {
  const auto width = static_cast<std::uint8_t>(state.range(0));
  LoopSource source{PseudoRandomBytes(4096)};
  RunContext cx;
  Attach(cx, source);
  constexpr int kFields = 1024;
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kFields; ++i) sum += corvanta::ReadBits(cx.in, width);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_ReadBits)->Arg(1)->Arg(5)->Arg(9)->Arg(16)->Arg(17)->Arg(31);

// Values spread over the whole range of each form, so every digit count occurs.
std::vector<std::uint32_t> Values() {
  std::vector<std::uint32_t> values(1024);
  std::uint32_t state = 0xBEEF;
  for (auto& v : values) {
    state = state * 1664525u + 1013904223u;
    v = state;
  }
  return values;
}

template <void (*Writer)(corvanta::XmlOut&, std::uint32_t)>
void BM_Number(benchmark::State& state) {
  const std::vector<std::uint32_t> values = Values();
  corvanta::XmlOut xml;
  for (auto _ : state) {
    for (std::uint32_t v : values) Writer(xml, v);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(xml.written + xml.used));
}

void PutU8Value(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutU8(xml, static_cast<std::uint8_t>(v)); }
void PutS16Value(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutS16(xml, static_cast<std::uint16_t>(v)); }
// Small bit-field values, as most deltas and indexes are.
void PutS16Small(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutS16(xml, static_cast<std::uint16_t>(v % 1000)); }
void PutS32Value(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutS32(xml, v); }
void PutUnsignedValue(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutUnsigned(xml, v % 32); }
void PutRight4Value(corvanta::XmlOut& xml, std::uint32_t v) { corvanta::PutRight4(xml, static_cast<std::uint8_t>(v)); }
// An attribute line as the decoders write it: literal, number, literal, line end.
void PutAttributeLine(corvanta::XmlOut& xml, std::uint32_t v) {
  corvanta::Put(xml, "    deltaX=\"");
  corvanta::PutS16(xml, static_cast<std::uint16_t>(v));
  corvanta::Put(xml, "\"");
  corvanta::PutEol(xml);
}

BENCHMARK(BM_Number<PutU8Value>)->Name("BM_PutU8");
BENCHMARK(BM_Number<PutS16Value>)->Name("BM_PutS16");
BENCHMARK(BM_Number<PutS16Small>)->Name("BM_PutS16/small");
BENCHMARK(BM_Number<PutS32Value>)->Name("BM_PutS32");
BENCHMARK(BM_Number<PutUnsignedValue>)->Name("BM_PutUnsigned/width");
BENCHMARK(BM_Number<PutRight4Value>)->Name("BM_PutRight4");
BENCHMARK(BM_Number<PutAttributeLine>)->Name("BM_AttributeLine");

// A SHAPE of `edges` records of every kind with widths and values from `seed`,
// byte-aligned at its end so that shapes follow one another.
SwfBytes ShapePattern(int edges, std::uint32_t seed) {
  SwfBytes b;
  b.U8(0x22);
  b.Bits(0, 1).Bits(1 | 4 | 8, 5).Bits(15, 5).Bits(1234, 15).Bits(4321, 15).Bits(1, 2).Bits(2, 2);
  std::uint32_t state = seed;
  for (int e = 0; e < edges; ++e) {
    state = state * 1664525u + 1013904223u;
    const int widthCode = 4 + static_cast<int>(state >> 28) % 12;
    const int width = widthCode + 2;
    const std::uint32_t mask = (1u << width) - 1u;
    b.Bits(1, 1);
    switch ((state >> 24) % 4) {
      case 0:
        b.Bits(0, 1).Bits(static_cast<std::uint32_t>(widthCode), 4);
        for (int i = 0; i < 4; ++i) b.Bits((state >> (i * 3)) & mask, width);
        break;
      case 1:
        b.Bits(1, 1).Bits(static_cast<std::uint32_t>(widthCode), 4).Bits(1, 1);
        b.Bits(state & mask, width).Bits((state >> 3) & mask, width);
        break;
      default:
        b.Bits(1, 1).Bits(static_cast<std::uint32_t>(widthCode), 4).Bits(0, 1);
        b.Bits((state >> 20) & 1u, 1).Bits(state & mask, width);
        break;
    }
  }
  b.Bits(0, 6);
  return b.Align();
}

// Shapes of `edges` edges each, 64 different ones in turn, so that the branches
// of the decoder meet a sequence as unpredictable as a real movie's.
void BM_WriteShape(benchmark::State& state) {
  const int edges = static_cast<int>(state.range(0));
  SwfBytes shapes;
  for (std::uint32_t seed = 1; seed <= 64; ++seed) shapes.Append(ShapePattern(edges, seed));
  LoopSource source{shapes.bytes};
  RunContext cx;
  Attach(cx, source);
  for (auto _ : state) corvanta::WriteShape(cx, corvanta::ColourForm::kRgba);
  state.SetItemsProcessed(state.iterations() * edges);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(shapes.size() / 64));
  state.counters["xml_bytes"] = benchmark::Counter(static_cast<double>(cx.xml.written + cx.xml.used),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteShape)->Arg(16)->Arg(1000);

// Copies a payload of the given size into a side file: /dev/null measures the
// copy path alone, a file in the temporary folder adds the page cache.
void SaveSideFileBench(benchmark::State& state, const std::string& name) {
  const auto size = static_cast<std::int32_t>(state.range(0));
  LoopSource source{PseudoRandomBytes(1 << 16)};
  RunContext cx;
  Attach(cx, source);
  cx.soundChannels = 2;
  cx.soundBits = 16;
  cx.soundRate = 44100;
  for (auto _ : state) corvanta::SaveSideFile(cx, name, size);
  state.SetBytesProcessed(state.iterations() * size);
}

void BM_SaveSideFile_DevNull(benchmark::State& state) { SaveSideFileBench(state, "/dev/null"); }
BENCHMARK(BM_SaveSideFile_DevNull)->Arg(4096)->Arg(1 << 20);

void BM_SaveSideFile_TempWav(benchmark::State& state) {
  const char* dir = std::getenv("TMPDIR");
  const std::string name = std::string(dir != nullptr ? dir : "/tmp") + "/corvanta_micro_bench.wav";
  SaveSideFileBench(state, name);
  std::remove(name.c_str());
}
BENCHMARK(BM_SaveSideFile_TempWav)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
