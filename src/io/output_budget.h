#pragma once
// The bytes a movie's run may write: its document and side files together. A
// limit set by the user (--max-output) stops the run before a write would pass
// it, so that no small movie fills a disk.

#include <cstdint>
#include <string>

#include "io/run_error.h"

namespace corvanta {

struct OutputBudget {
  std::uint64_t limit = 0;  // bytes the run may write in all; 0: no limit
  std::uint64_t spent = 0;  // bytes counted so far
};

// Counts `bytes` more of output before they are written; false, counting
// nothing, when they would pass the limit.
inline bool TryChargeOutput(OutputBudget& budget, std::uint64_t bytes) {
  if (budget.limit == 0) return true;
  if (bytes > budget.limit - budget.spent) return false;
  budget.spent += bytes;
  return true;
}

// The run's end at the limit: one line on standard error.
[[noreturn]] inline void ThrowOverBudget(const OutputBudget& budget) {
  throw RunError{0, "the document and side files would pass --max-output (" + std::to_string(budget.limit) +
                        " bytes); the conversion stops"};
}

// As TryChargeOutput; throws RunError where the bytes would pass the limit.
inline void ChargeOutput(OutputBudget& budget, std::uint64_t bytes) {
  if (!TryChargeOutput(budget, bytes)) ThrowOverBudget(budget);
}

}  // namespace corvanta
