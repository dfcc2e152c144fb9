#include "input/xml_out.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "input/run_error.h"

namespace corvanta {

void Flush(XmlOut& xml) {
  if (xml.used == 0) return;
  if (xml.file != nullptr) {
    const int fd = fileno(xml.file);
    int code = 0;
    if (fd >= 0) {
      code = WriteAll(*xml.calls, fd, xml.buffer.get(), xml.used);
    } else if (std::fwrite(xml.buffer.get(), 1, xml.used, xml.file) != xml.used) {
      code = errno;  // a stream in memory, without a descriptor
    }
    if (code != 0) {
      xml.used = 0;
      throw RunError{code, std::string("write error on the XML output: ") + std::strerror(code)};
    }
  }
  xml.written += xml.used;
  xml.used = 0;
}

void PutLong(XmlOut& xml, std::string_view text) {
  Flush(xml);
  for (std::size_t i = 0; i < text.size(); i += kXmlBufferSize) {
    Put(xml, text.substr(i, kXmlBufferSize));
  }
}

}  // namespace corvanta
