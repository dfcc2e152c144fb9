#pragma once
// The edges of a picture too large to be held: each fill side and each stroked
// edge as a record, in a temporary file, in sorted runs of a fixed number of
// records, merged back in order (by layer, then fills before strokes, then
// style, and in drawing order within a style) when the picture is written. The
// memory it takes is fixed: one run being gathered, or one read buffer a run
// while they are merged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace corvanta {

struct SpillRecord {
  std::uint32_t layer = 0;      // the style layer
  std::uint32_t firstStyle = 0;  // the layer's first fill (or line) among the picture's styles
  std::uint16_t style = 0;      // the fill or line index within the layer (1 the first)
  std::uint8_t kind = 0;        // 0 a fill side, 1 a stroke
  std::uint8_t flags = 0;       // kCurved, kReversed
  std::int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;

  static constexpr std::uint8_t kCurved = 1;
  static constexpr std::uint8_t kReversed = 2;  // a fill on the left side, its outline drawn backwards
};

class PictureSpill {
 public:
  // Records gathered in memory before a sorted run is written, and records read
  // at a time from each run while they are merged; runs merged at a time.
  static constexpr std::size_t kRunRecords = 32768;
  static constexpr std::size_t kReadRecords = 512;
  static constexpr std::size_t kMergeWays = 32;

  PictureSpill() = default;
  ~PictureSpill();
  PictureSpill(const PictureSpill&) = delete;
  PictureSpill& operator=(const PictureSpill&) = delete;

  // Opens the temporary file; false when it cannot be made.
  bool Open();
  // False once a write or read of the file failed (the records are then lost).
  bool ok() const { return ok_; }
  std::uint64_t size() const { return records_; }

  void Add(const SpillRecord& record);
  // Every record in order, each handed to `take`.
  void ForEach(const std::function<void(const SpillRecord&)>& take);

 private:
  struct Run {
    std::uint64_t offset = 0;  // in records
    std::uint64_t count = 0;
  };
  void WriteRun();
  bool WriteAt(std::uint64_t offset, const SpillRecord* records, std::size_t count);
  bool ReadAt(std::uint64_t offset, SpillRecord* records, std::size_t count);
  // Merges runs[first, first + count) in order, each record to `take`.
  void Merge(std::size_t first, std::size_t count, const std::function<void(const SpillRecord&)>& take);

  std::FILE* file_ = nullptr;
  bool ok_ = true;
  std::uint64_t records_ = 0;
  std::uint64_t end_ = 0;  // records in the file
  std::vector<SpillRecord> gathered_;
  std::vector<Run> runs_;
};

}  // namespace corvanta
