#include "input/xml_out.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "input/run_error.h"

namespace corvanta {

// One block at a time: the decoders fill XmlOut's buffer while this thread
// writes the block before it. `busy` is set when a block is handed over and
// cleared, with the write's error code, when the file has it.
struct XmlWriteAhead {
  std::mutex lock;
  std::condition_variable changed;
  std::unique_ptr<char[]> block{new char[kXmlBufferSize + kXmlSlack]};
  std::size_t size = 0;
  int fd = -1;
  const FileCalls* calls = nullptr;
  bool busy = false;
  bool stop = false;
  int code = 0;  // the error of the last block written, 0 when it went well
  std::thread worker;
};

namespace {

void WriteAheadLoop(XmlWriteAhead& a) {
  std::unique_lock<std::mutex> hold(a.lock);
  for (;;) {
    a.changed.wait(hold, [&a] { return a.stop || a.busy; });
    if (!a.busy) return;
    const int fd = a.fd;
    const std::size_t size = a.size;
    const FileCalls& calls = *a.calls;
    hold.unlock();
    const int code = WriteAll(calls, fd, a.block.get(), size);
    hold.lock();
    a.code = code;
    a.busy = false;
    a.changed.notify_all();
  }
}

// Waits until the block in the thread's hands is written; returns the error of
// its write (0 when it went well) and forgets it.
int WaitForBlock(XmlWriteAhead& a) {
  std::unique_lock<std::mutex> hold(a.lock);
  a.changed.wait(hold, [&a] { return !a.busy; });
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
      code = WaitForBlock(*a);
      if (code == 0) {
        std::swap(xml.buffer, a->block);
        {
          std::lock_guard<std::mutex> hold(a->lock);
          a->size = xml.used;
          a->fd = fd;
          a->calls = xml.calls;
          a->busy = true;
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
    const int code = WaitForBlock(*xml.ahead);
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
