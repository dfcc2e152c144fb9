#include "xml/xml_out.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "io/block_writer.h"
#include "io/run_error.h"

namespace corvanta {

#if CORVANTA_CHECKED_WRITES
void PieceOutsideItsRoom(const Cursor& c, std::size_t size) {
  std::fprintf(stderr, "corvanta: a record written past its room: %zu bytes at %td bytes from its end\n", size,
               c.end - c.at);
  std::abort();
}
#endif

namespace {

[[noreturn]] void ThrowWriteError(int code) {
  throw RunError{code, std::string("write error on the XML output: ") + std::strerror(code)};
}

// The writing thread, started on first use; null where none can be started, and
// the run then writes each block itself.
BlockWriter* WriteAheadOf(XmlOut& xml) {
  if (xml.ahead == nullptr && !xml.writeAtOnce) {
    try {
      xml.ahead = StartBlockWriter(kXmlBufferSize + kXmlSlack, xml.evictBlocks);
    } catch (const std::system_error&) {
      xml.writeAtOnce = true;
    }
  }
  return xml.ahead.get();
}

}  // namespace

void HandOff(XmlOut& xml) {
  if (xml.used == 0) return;
  if (xml.file != nullptr) {
    if (xml.budget != nullptr && !TryChargeOutput(*xml.budget, xml.used)) {
      // The block is dropped, as after a failed write; blocks queued before it
      // are still written (Flush waits for them).
      xml.used = 0;
      ThrowOverBudget(*xml.budget);
    }
    const int fd = fileno(xml.file);
    int code = 0;
    if (fd < 0) {
      // A stream in memory, without a descriptor.
      if (std::fwrite(xml.buffer.get(), 1, xml.used, xml.file) != xml.used) code = errno;
    } else if (BlockWriter* writer = WriteAheadOf(xml)) {
      code = QueueBlock(*writer, xml.buffer, xml.used, fd, *xml.calls);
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
    const int code = WaitUntilWritten(*xml.ahead);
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
