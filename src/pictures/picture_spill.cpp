/*
 * Sorts any number of edge records with bounded memory by an external merge sort. Add gathers
 * records and WriteRun sorts each full batch and appends it to a temporary file; ForEach merges
 * these runs and hands the records out in order. Open comes first, and the first failed read or
 * write clears `ok_`, after which the other steps do nothing.
 */
#include "pictures/picture_spill.h"

#include <sys/types.h>

#include <algorithm>
#include <queue>
#include <type_traits>

namespace corvanta {

namespace {

// Records go to the file and back as raw bytes, which is valid only for trivially copyable types.
static_assert(std::is_trivially_copyable_v<SpillRecord>);

// The order records are drawn in: by layer, fills before strokes, by style.
bool Before(const SpillRecord& a, const SpillRecord& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.style < b.style;
}

}  // namespace

PictureSpill::~PictureSpill() {
  if (file_ != nullptr) std::fclose(file_);
}

bool PictureSpill::Open() {
  file_ = std::tmpfile();
  ok_ = file_ != nullptr;
  gathered_.reserve(kRunRecords);
  return ok_;
}

void PictureSpill::Add(const SpillRecord& record) {
  if (!ok_) return;
  gathered_.push_back(record);
  ++records_;
  if (gathered_.size() >= kRunRecords) WriteRun();
}

// `offset` counts records, not bytes. The seek before each transfer is also what C requires when a
// stream switches between reading and writing.
bool PictureSpill::WriteAt(std::uint64_t offset, const SpillRecord* records, std::size_t count) {
  if (!ok_) return false;
  if (fseeko(file_, static_cast<off_t>(offset * sizeof(SpillRecord)), SEEK_SET) != 0 ||
      std::fwrite(records, sizeof(SpillRecord), count, file_) != count) {
    ok_ = false;
  }
  return ok_;
}

bool PictureSpill::ReadAt(std::uint64_t offset, SpillRecord* records, std::size_t count) {
  if (!ok_) return false;
  if (fseeko(file_, static_cast<off_t>(offset * sizeof(SpillRecord)), SEEK_SET) != 0 ||
      std::fread(records, sizeof(SpillRecord), count, file_) != count) {
    ok_ = false;
  }
  return ok_;
}

// The run is listed only if its write succeeded.
void PictureSpill::WriteRun() {
  if (gathered_.empty()) return;
  std::stable_sort(gathered_.begin(), gathered_.end(), Before);
  if (WriteAt(end_, gathered_.data(), gathered_.size())) runs_.push_back(Run{end_, gathered_.size()});
  end_ += gathered_.size();
  gathered_.clear();
}

// Holds at most kReadRecords records of each run. A failed read empties that buffer and clears
// `ok_`, which ends the loop, so `take` may have seen only part of the records.
void PictureSpill::Merge(std::size_t first, std::size_t count, const std::function<void(const SpillRecord&)>& take) {
  struct Cursor {
    Run left;                          // what is still in the file
    std::vector<SpillRecord> buffer;
    std::size_t at = 0;
  };
  std::vector<Cursor> cursors(count);
  const auto refill = [this](Cursor& c) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(c.left.count, kReadRecords));
    c.buffer.resize(n);
    c.at = 0;
    if (n > 0 && !ReadAt(c.left.offset, c.buffer.data(), n)) c.buffer.clear();
    c.left.offset += n;
    c.left.count -= n;
  };
  // The cursor whose record comes first; among equal records the earlier run's.
  const auto later = [&cursors](std::size_t a, std::size_t b) {
    const SpillRecord& ra = cursors[a].buffer[cursors[a].at];
    const SpillRecord& rb = cursors[b].buffer[cursors[b].at];
    if (Before(rb, ra)) return true;
    if (Before(ra, rb)) return false;
    return a > b;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
  for (std::size_t i = 0; i < count; ++i) {
    cursors[i].left = runs_[first + i];
    refill(cursors[i]);
    if (!cursors[i].buffer.empty()) next.push(i);
  }
  while (!next.empty() && ok_) {
    const std::size_t i = next.top();
    // The index leaves the queue before its cursor moves, because the comparison reads the
    // cursor's current record; moving it while queued would break the heap's order.
    next.pop();
    Cursor& c = cursors[i];
    take(c.buffer[c.at]);
    if (++c.at == c.buffer.size()) refill(c);
    if (c.at < c.buffer.size()) next.push(i);
  }
}

// Check ok() afterwards: a failure midway stops the calls to `take` early.
void PictureSpill::ForEach(const std::function<void(const SpillRecord&)>& take) {
  if (!ok_) return;
  if (runs_.empty()) {
    // Everything is still in memory.
    std::stable_sort(gathered_.begin(), gathered_.end(), Before);
    for (const SpillRecord& record : gathered_) take(record);
    return;
  }
  WriteRun();
  std::vector<SpillRecord>().swap(gathered_);
  // Merged a few ways at a time until one merge takes them all.
  while (runs_.size() > kMergeWays && ok_) {
    std::vector<Run> merged;
    std::vector<SpillRecord> out;
    out.reserve(kReadRecords);
    // 70 runs are merged in groups of 32, 32 and 6, leaving 3 for the last merge.
    for (std::size_t first = 0; first < runs_.size(); first += kMergeWays) {
      const std::size_t count = std::min(kMergeWays, runs_.size() - first);
      // New runs go past the current end of the file, so they never overwrite the runs still being
      // read.
      const Run run{end_, 0};
      std::uint64_t written = 0;
      Merge(first, count, [&](const SpillRecord& record) {
        out.push_back(record);
        if (out.size() == kReadRecords) {
          WriteAt(run.offset + written, out.data(), out.size());
          written += out.size();
          out.clear();
        }
      });
      if (!out.empty()) {
        WriteAt(run.offset + written, out.data(), out.size());
        written += out.size();
        out.clear();
      }
      merged.push_back(Run{run.offset, written});
      end_ += written;
    }
    runs_ = std::move(merged);
  }
  Merge(0, runs_.size(), take);
}

}  // namespace corvanta
