/*
 * Flushes a block from the caches line by line where CPUID reports the instruction; builds for
 * other targets answer false and flush nothing.
 */
#include "io/cache_lines.h"

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define CORVANTA_X86_FLUSH 1
#else
#define CORVANTA_X86_FLUSH 0
#endif

namespace corvanta {

#if CORVANTA_X86_FLUSH
bool CanEvictFromCaches() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Zero means the processor has no such leaf.
  if (__get_cpuid_count(kCpuidFlushLeaf, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & kCpuidFlushBit) != 0;
}

[[gnu::target("clflushopt")]] void EvictFromCaches(const void* data, std::size_t size) {
  constexpr std::uintptr_t kLine = kCacheLineSize;
  const auto* first = reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(data) & ~(kLine - 1));
  const char* end = static_cast<const char*>(data) + size;
  for (const char* line = first; line < end; line += kLine) _mm_clflushopt(const_cast<char*>(line));
}
#else
bool CanEvictFromCaches() { return false; }

void EvictFromCaches(const void*, std::size_t) {}
#endif

}  // namespace corvanta
