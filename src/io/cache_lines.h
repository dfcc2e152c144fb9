#pragma once
// Blocks handed from one thread to another and back. A document block the
// decoders filled and the writing thread copied out stays in the writing
// processor's cache; when the decoders fill it again, each of its lines has to
// be taken back from there. Between processors of different core complexes that
// is a round trip per line, and the decoders then ran at half speed. Evicting the
// block from every cache once it is copied out makes the refill take its lines
// from memory, as a fresh block would.

#include <cstddef>
#include <cstdint>

namespace corvanta {

// The line size the eviction steps by: that of every x86-64 processor.
inline constexpr std::size_t kCacheLineSize = 64;

// CLFLUSHOPT, the weakly ordered flush: CPUID leaf 7, subleaf 0, bit 23 of EBX.
inline constexpr unsigned kCpuidFlushLeaf = 7;
inline constexpr std::uint32_t kCpuidFlushBit = 1u << 23;

// True where this processor has a weakly ordered cache-line flush.
bool CanEvictFromCaches();

// Evicts the lines of [data, data + size) from every cache; only where
// CanEvictFromCaches(). Memory keeps its contents.
void EvictFromCaches(const void* data, std::size_t size);

}  // namespace corvanta
