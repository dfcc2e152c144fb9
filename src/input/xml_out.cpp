#include "input/xml_out.h"

#include <cerrno>
#include <string>

#include "input/run_error.h"

namespace corvanta {

void Flush(XmlOut& xml) {
  if (xml.used == 0) return;
  if (xml.file != nullptr) {
    const std::size_t done = std::fwrite(xml.buffer.get(), 1, xml.used, xml.file);
    if (done != xml.used) {
      const int code = errno;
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
