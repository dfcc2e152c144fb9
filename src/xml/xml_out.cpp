#include "xml/xml_out.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "io/cache_lines.h"
#include "io/run_error.h"

namespace corvanta {

// Blocks queued for the file: the decoders fill XmlOut's buffer while this
// thread writes the blocks handed over before it, oldest first. A full buffer
// changes places with a block whose write is done, so the decoders wait only
// when every block is still queued. After a failed write nothing more is
// written: the error is reported at the next hand-over.
struct XmlWriteAhead {
  // Two: with one, the decoders and this thread, often about as fast as each
  // other, keep waiting for each other.
  static constexpr int kBlocks = 2;
  std::mutex lock;
  std::condition_variable changed;
  std::array<std::unique_ptr<char[]>, kBlocks> blocks;
  std::array<std::size_t, kBlocks> sizes{};
  int head = 0;    // the oldest block queued
  int queued = 0;  // blocks handed over and not yet written
  int fd = -1;
  const FileCalls* calls = nullptr;
  bool stop = false;
  bool failed = false;  // a write failed: nothing more is written
  int code = 0;  // the error of that write, until it is reported
  bool evict = CanEvictFromCaches();  // a written block leaves this processor's caches
  bool waiting = false;  // the decoders wait for a block to be written
  std::thread worker;

  XmlWriteAhead() {
    for (auto& block : blocks) block.reset(new char[kXmlBufferSize + kXmlSlack]);
  }
};

namespace {

void WriteAheadLoop(XmlWriteAhead& a) {
  std::unique_lock<std::mutex> hold(a.lock);
  for (;;) {
    a.changed.wait(hold, [&a] { return a.stop || a.queued > 0; });
    if (a.queued == 0) return;
    const int fd = a.fd;
    const char* block = a.blocks[static_cast<std::size_t>(a.head)].get();
    const std::size_t size = a.sizes[static_cast<std::size_t>(a.head)];
    const FileCalls& calls = *a.calls;
    const bool failed = a.failed;
    hold.unlock();
    const int code = failed ? 0 : WriteAll(calls, fd, block, size);
    hold.lock();
    if (a.evict && !a.waiting) {
      // The block goes back to the decoders, which fill it next: out of this
      // processor's caches it is filled from memory (io/cache_lines.h). Where
      // the decoders already wait for it, this thread is the slower side and
      // hands it back at once.
      hold.unlock();
      EvictFromCaches(block, size);
      hold.lock();
    }
    if (code != 0) {
      a.failed = true;
      a.code = code;
    }
    a.head = (a.head + 1) % XmlWriteAhead::kBlocks;
    --a.queued;
    a.changed.notify_all();
  }
}

// Waits until at most `queued` blocks are left to write, or one has failed;
// returns the error of a failed write not yet reported (0 when there is none)
// and forgets it.
int WaitForBlocks(XmlWriteAhead& a, int queued) {
  std::unique_lock<std::mutex> hold(a.lock);
  a.waiting = true;
  a.changed.wait(hold, [&a, queued] { return a.queued <= queued || a.code != 0; });
  a.waiting = false;
  const int code = a.code;
  a.code = 0;
  return code;
}

[[noreturn]] void ThrowWriteError(int code) {
  throw RunError{code, std::string("write error on the XML output: ") + std::strerror(code)};
}

// The writing thread, started on first use; null where none can be started, and
// the run then writes each block itself.
XmlWriteAhead* WriteAheadOf(XmlOut& xml) {
  if (xml.ahead == nullptr && !xml.writeAtOnce) {
    try {
      std::unique_ptr<XmlWriteAhead, XmlWriteAheadStop> ahead(new XmlWriteAhead);
      XmlWriteAhead& a = *ahead;
      a.worker = std::thread([&a] { WriteAheadLoop(a); });
      xml.ahead = std::move(ahead);
    } catch (const std::system_error&) {
      xml.writeAtOnce = true;
    }
  }
  return xml.ahead.get();
}

}  // namespace

void XmlWriteAheadStop::operator()(XmlWriteAhead* ahead) const {
  {
    std::lock_guard<std::mutex> hold(ahead->lock);
    ahead->stop = true;
  }
  ahead->changed.notify_all();
  if (ahead->worker.joinable()) ahead->worker.join();  // a block in hand is written first
  delete ahead;
}

void HandOff(XmlOut& xml) {
  if (xml.used == 0) return;
  if (xml.file != nullptr) {
    const int fd = fileno(xml.file);
    int code = 0;
    if (fd < 0) {
      // A stream in memory, without a descriptor.
      if (std::fwrite(xml.buffer.get(), 1, xml.used, xml.file) != xml.used) code = errno;
    } else if (XmlWriteAhead* a = WriteAheadOf(xml)) {
      code = WaitForBlocks(*a, XmlWriteAhead::kBlocks - 1);
      if (code == 0) {
        {
          std::lock_guard<std::mutex> hold(a->lock);
          const auto slot = static_cast<std::size_t>((a->head + a->queued) % XmlWriteAhead::kBlocks);
          std::swap(xml.buffer, a->blocks[slot]);
          a->sizes[slot] = xml.used;
          a->fd = fd;
          a->calls = xml.calls;
          ++a->queued;
        }
        a->changed.notify_all();
      }
    } else {
      code = WriteAll(*xml.calls, fd, xml.buffer.get(), xml.used);
    }
    if (code != 0) {
      xml.used = 0;
      ThrowWriteError(code);
    }
  }
  xml.written += xml.used;
  xml.used = 0;
}

void Flush(XmlOut& xml) {
  HandOff(xml);
  if (xml.ahead != nullptr) {
    const int code = WaitForBlocks(*xml.ahead, 0);
    if (code != 0) ThrowWriteError(code);
  }
}

void PutLong(XmlOut& xml, std::string_view text) {
  HandOff(xml);
  for (std::size_t i = 0; i < text.size(); i += kXmlBufferSize) {
    Put(xml, text.substr(i, kXmlBufferSize));
  }
}

}  // namespace corvanta
