#include "media/work_queue.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

struct WorkQueue::Entry {
  Id id = 0;
  Work work;
  std::deque<std::vector<std::uint8_t>> pieces;  // handed over, not yet taken
  std::condition_variable forInput;              // a piece was added, or the input ended
  bool ended = false;     // no more input comes
  bool finished = false;  // the work has returned
};

// Parts of one job's work, shared out by Share; it lives on the sharing thread.
struct WorkQueue::Shared {
  const std::function<void(std::size_t)>* part = nullptr;
  std::size_t count = 0;
  std::size_t next = 0;  // the next part to take
  std::size_t done = 0;  // parts returned
  std::condition_variable allDone;
};

namespace {

// Pieces kept for reuse at most: one queue's worth.
constexpr std::size_t kSparePieces = 32;

}  // namespace

WorkQueue::WorkQueue(unsigned threads, std::size_t byteLimit)
    : byteLimit_(byteLimit), threadCount_(std::max(1u, threads)) {}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& entry : entries_) {
      entry->ended = true;
      entry->forInput.notify_all();
    }
    stop_ = true;
  }
  forWorkers_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

WorkQueue::Entry* WorkQueue::Find(Id job) {
  if (entries_.empty() || job < entries_.front()->id) return nullptr;
  const std::size_t index = static_cast<std::size_t>(job - entries_.front()->id);
  return index < entries_.size() ? entries_[index].get() : nullptr;
}

WorkQueue::Id WorkQueue::Add(Work work) {
  std::lock_guard<std::mutex> hold(lock_);
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->work = std::move(work);
  entries_.push_back(std::move(entry));
  if (threads_.empty()) {
    for (unsigned i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { WorkLoop(); });
  }
  forWorkers_.notify_one();
  return entries_.back()->id;
}

void WorkQueue::Give(Id job, const std::uint8_t* data, std::size_t size) {
  std::unique_lock<std::mutex> hold(lock_);
  while (size > 0) {
    const std::size_t n = std::min(size, kPieceSize);
    forPass_.wait(hold, [&] { return queuedBytes_ == 0 || queuedBytes_ + n <= byteLimit_; });
    Entry* entry = Find(job);
    if (entry == nullptr || entry->ended) return;
    std::vector<std::uint8_t> piece;
    if (!spare_.empty()) {
      piece = std::move(spare_.back());
      spare_.pop_back();
    }
    piece.assign(data, data + n);
    entry->pieces.push_back(std::move(piece));
    queuedBytes_ += n;
    data += n;
    size -= n;
    entry->forInput.notify_one();  // only the job's own worker waits for it
  }
}

void WorkQueue::End(Id job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (Entry* entry = Find(job)) {
      entry->ended = true;
      entry->forInput.notify_one();
    }
  }
}

void WorkQueue::Wait(Id job) {
  std::unique_lock<std::mutex> hold(lock_);
  Entry* entry = Find(job);
  if (entry == nullptr) return;
  // Meanwhile the pass takes up parts shared out, as an idle worker does.
  while (!entry->finished) {
    if (!shared_.empty()) {
      RunPart(*shared_.front(), hold);
    } else {
      forPass_.wait(hold);
    }
  }
  // Waited for in order: the entry is the oldest, and it had a worker.
  if (entries_.front().get() == entry) {
    entries_.pop_front();
    --started_;
  }
}

void WorkQueue::RunPart(Shared& shared, std::unique_lock<std::mutex>& hold) {
  const std::size_t index = shared.next++;
  if (shared.next == shared.count) shared_.erase(std::find(shared_.begin(), shared_.end(), &shared));
  hold.unlock();
  (*shared.part)(index);
  hold.lock();
  if (++shared.done == shared.count) shared.allDone.notify_one();
}

void WorkQueue::Share(std::size_t count, const std::function<void(std::size_t)>& part) {
  if (count == 0) return;
  Shared shared;
  shared.part = &part;
  shared.count = count;
  std::unique_lock<std::mutex> hold(lock_);
  shared_.push_back(&shared);
  // As many workers as there are parts besides this thread's: the idle ones
  // wake, and the pass where it waits for a job.
  for (std::size_t i = 1; i < count && i < threads_.size() + 1; ++i) forWorkers_.notify_one();
  forPass_.notify_all();
  while (shared.next < shared.count) RunPart(shared, hold);
  shared.allDone.wait(hold, [&shared] { return shared.done == shared.count; });
}

bool JobInput::Next(std::vector<std::uint8_t>& piece) {
  return queue_.NextPiece(*static_cast<WorkQueue::Entry*>(entry_), piece);
}

bool WorkQueue::NextPiece(Entry& entry, std::vector<std::uint8_t>& piece) {
  std::unique_lock<std::mutex> hold(lock_);
  if (piece.capacity() > 0 && spare_.size() < kSparePieces) {
    piece.clear();
    spare_.push_back(std::move(piece));
  }
  entry.forInput.wait(hold, [&entry] { return !entry.pieces.empty() || entry.ended; });
  if (entry.pieces.empty()) return false;
  piece = std::move(entry.pieces.front());
  entry.pieces.pop_front();
  queuedBytes_ -= piece.size();
  forPass_.notify_all();
  return true;
}

void WorkQueue::WorkLoop() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    forWorkers_.wait(hold, [this] { return stop_ || started_ < entries_.size() || !shared_.empty(); });
    // Parts shared out first: the job that shares them waits for them.
    if (!shared_.empty()) {
      RunPart(*shared_.front(), hold);
      continue;
    }
    if (started_ >= entries_.size()) return;  // stopped, and every job had a worker
    Entry& entry = *entries_[started_++];
    hold.unlock();
    JobInput input(*this, &entry);
    try {
      entry.work(input);
    } catch (...) {
      // The work keeps its own outcome; what it threw ends it here.
    }
    // What the work left of its input is taken, so that the pass never waits for it.
    std::vector<std::uint8_t> piece;
    while (input.Next(piece)) {
    }
    hold.lock();
    entry.work = nullptr;
    entry.finished = true;
    forPass_.notify_all();
  }
}

}  // namespace corvanta
