#pragma once
// Work that the pass hands to a few threads of its own: each job is added with
// the function that does it, gets its input bytes as the pass reads them, and is
// done on one worker thread while the pass goes on. The bytes handed over and
// not yet taken by a worker are at most a fixed number (the pass waits while
// they are); jobs are started in the order they were added, and the pass waits
// for each one's end in that order, so that what a job leaves (its file, its
// line on standard error) is taken up in the order of the movie, never in the
// order the threads happen to finish. A job may also share out parts of its
// work: workers with no job to start take them up beside it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanta {

class WorkQueue;

// The input of one job, read on its worker thread.
class JobInput {
 public:
  // The next piece of the input (replacing `piece`); false once the input has
  // ended and every piece was taken.
  bool Next(std::vector<std::uint8_t>& piece);

 private:
  friend class WorkQueue;
  JobInput(WorkQueue& queue, void* entry) : queue_(queue), entry_(entry) {}
  WorkQueue& queue_;
  void* entry_;
};

class WorkQueue {
 public:
  using Work = std::function<void(JobInput&)>;
  using Id = std::uint64_t;

  // `threads` workers (at least one, started with the first job); `byteLimit`
  // bytes handed over and not yet taken at most (a piece larger than the
  // room left waits until the queued bytes are taken).
  WorkQueue(unsigned threads, std::size_t byteLimit);
  // Ends the input of every job, waits for every job and stops the threads.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Adds a job; `work` runs on a worker thread and reads the job's input.
  Id Add(Work work);
  // Bytes of the job's input, copied; waits while the queue is full.
  void Give(Id job, const std::uint8_t* data, std::size_t size);
  // The job's input is complete.
  void End(Id job);
  // Waits until the job's work has returned, taking up shared parts meanwhile;
  // each job is waited for once, in the order the jobs were added (which End
  // must have reached).
  void Wait(Id job);

  // Runs part(0) .. part(count - 1), each once, on the calling thread, on the
  // workers that have no job to start meanwhile and on the thread that waits
  // for a job; returns when every part has returned. A part must not throw,
  // nor wait for the queue.
  void Share(std::size_t count, const std::function<void(std::size_t)>& part);

  // The pieces a job's input is cut into at most.
  static constexpr std::size_t kPieceSize = 64 * 1024;

 private:
  friend class JobInput;
  struct Entry;
  struct Shared;
  bool NextPiece(Entry& entry, std::vector<std::uint8_t>& piece);
  Entry* Find(Id job);
  void WorkLoop();
  // Takes the next part of `shared` (under lock_, held by `hold`), runs it
  // without the lock and counts it done.
  void RunPart(Shared& shared, std::unique_lock<std::mutex>& hold);

  std::mutex lock_;
  std::condition_variable forWorkers_;  // a job was added, or the queue stops (each job's input has its own)
  std::condition_variable forPass_;     // bytes were taken, or a job's work returned
  std::deque<std::unique_ptr<Entry>> entries_;  // not yet waited for, oldest first
  std::deque<Shared*> shared_;                  // work shared out with parts not yet taken
  std::size_t started_ = 0;   // entries_ before this one have a worker
  Id nextId_ = 0;
  std::size_t queuedBytes_ = 0;
  std::size_t byteLimit_;
  unsigned threadCount_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::vector<std::uint8_t>> spare_;  // pieces taken, kept for reuse
};

}  // namespace corvanta
