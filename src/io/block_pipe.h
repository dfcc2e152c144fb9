#pragma once
// A bounded queue of blocks between two threads: the reading ahead of the movie,
// the decompressor's decoding ahead and the document's block writer hand their
// blocks through it. A fixed ring of slots, each a Slot value (a block and what
// its side says of it), goes round between the sides:
//
//   producer:  while (Slot* s = pipe.WaitFree()) { ...fill *s...; pipe.Publish(); }
//   consumer:  while (Slot* s = pipe.WaitFilled()) { ...use *s...; pipe.Release(); }
//
// A slot is the producer's from WaitFree to Publish and the consumer's from
// WaitFilled to Release; in between it belongs to neither, and only the
// counters are shared, under the pipe's lock. The end: the producer's Finish
// (the consumer's WaitFilled returns null once the slots filled are taken), the
// consumer's Close (the producer's WaitFree returns null at once). The error: a
// code either side raises for the other (Fail), which ends the other side's wait
// and is reported once (TakeError).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace corvanta {

template <class Slot>
class BlockPipe {
 public:
  explicit BlockPipe(std::size_t slots) : slots_(slots) {}
  BlockPipe(const BlockPipe&) = delete;
  BlockPipe& operator=(const BlockPipe&) = delete;

  std::size_t size() const { return slots_.size(); }
  // Every slot, for setting up their blocks before the threads start.
  std::vector<Slot>& slots() { return slots_; }

  // The producer: the next free slot, waiting while every slot is filled or
  // held; null once the pipe is closed or while an error is raised.
  Slot* WaitFree() {
    std::unique_lock<std::mutex> hold(lock_);
    producerWaits_ = true;
    changed_.wait(hold, [this] { return closed_ || error_ != 0 || published_ - released_ < slots_.size(); });
    producerWaits_ = false;
    if (closed_ || error_ != 0) return nullptr;
    return &slots_[published_ % slots_.size()];
  }

  // The producer: the slot WaitFree gave is filled, the consumer's to take.
  void Publish() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++published_;
    }
    changed_.notify_all();
  }

  // The producer: nothing follows the slots published.
  void Finish() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      finished_ = true;
    }
    changed_.notify_all();
  }

  // The consumer: the oldest filled slot, waiting while none is; null once the
  // producer has finished and every slot it filled is taken, or once the pipe
  // is closed.
  Slot* WaitFilled() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return closed_ || finished_ || taken_ < published_; });
    if (closed_ || taken_ == published_) return nullptr;
    return &slots_[taken_++ % slots_.size()];
  }

  // The consumer: the oldest slot it took is free again. Where the producer is
  // not waiting for it, `beforeFree` is given the slot first, outside the lock
  // (a written block leaves the caches there: io/cache_lines.h); where the
  // producer waits, it is handed back at once.
  template <class Hook>
  void Release(Hook beforeFree) {
    Slot* oldest = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!producerWaits_) oldest = &slots_[released_ % slots_.size()];
    }
    if (oldest != nullptr) beforeFree(*oldest);
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++released_;
    }
    changed_.notify_all();
  }
  void Release() {
    Release([](Slot&) {});
  }

  // The consumer: takes nothing more; the producer's waits return null.
  void Close() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      closed_ = true;
    }
    changed_.notify_all();
  }

  // Raises an error (not 0) for the other side: its waits end. The first error
  // raised is kept until it is taken.
  void Fail(int code) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (error_ == 0) error_ = code;
    }
    changed_.notify_all();
  }

  // The error raised and not yet taken (0 where there is none), forgotten.
  int TakeError() {
    std::lock_guard<std::mutex> hold(lock_);
    const int code = error_;
    error_ = 0;
    return code;
  }

  // The producer: waits until every slot published is released, or an error is
  // raised.
  void WaitUntilEmpty() {
    std::unique_lock<std::mutex> hold(lock_);
    producerWaits_ = true;
    changed_.wait(hold, [this] { return error_ != 0 || released_ == published_; });
    producerWaits_ = false;
  }

 private:
  std::vector<Slot> slots_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::uint64_t published_ = 0;  // slots the producer filled
  std::uint64_t taken_ = 0;      // of those, slots the consumer took
  std::uint64_t released_ = 0;   // of those, slots the consumer gave back
  bool finished_ = false;
  bool closed_ = false;
  bool producerWaits_ = false;  // the producer waits for a slot to be released
  int error_ = 0;
};

}  // namespace corvanta
