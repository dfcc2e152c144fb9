#include "abc/abc_tags.h"

#include <string>

#include "abc/abc_file.h"
#include "abc/abc_reader.h"
#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "sidefiles/side_file.h"

namespace corvanta {

namespace {

// The flag of DoABC: the file's scripts run when first needed, not at once.
constexpr std::uint32_t kLazyInitialize = 1;

}  // namespace

void WriteDoAbc(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, "<DoABC");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  if (tag.variant.version >= 2) {
    const std::uint32_t flags = ReadUI32(in);
    if ((flags & kLazyInitialize) != 0) PutLine(xml, "    lazyInitialize=\"true\"");
    Put(xml, "    name=\"");
    EchoString(cx);
    PutLine(xml, "\"");
  }
  const std::string sideFileName = AbcFileName(cx.baseName, cx.abcCount);
  ++cx.abcCount;
  Put(xml, "    abcFileName=\"");
  PutFileName(cx, sideFileName);
  Put(xml, "\"");
  // The ABC file is the rest of the body.
  const std::int32_t rest = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagEnd) -
                                                      static_cast<std::uint32_t>(in.filePos));
  AbcInput a = StartAbcInput(in, rest > 0 || tag.tagLength < 0 ? static_cast<std::uint32_t>(rest) : 0u);
  OutputFile file;
  if (OpenSideFile(cx, sideFileName, file)) StartAbcTee(a, file.Stream(), sideFileName, cx.outputBudget);
  if (AbcAtEnd(a)) {
    PutLine(xml, " />");
  } else {
    PutEol(xml);
    WriteAbcFile(cx, a);
    PutLine(xml, "</DoABC >");
  }
  FinishAbcInput(a);
  // A pool or list whose count claims entries past the payload's end stops
  // there (a read at the end gives 0 and halts the decoders); the tag then counts
  // as read past its end.
  if (a.overrun && !a.fileEnded) StopsAtBound(in);
  if (file.open()) CloseSideFile(file);
}

}  // namespace corvanta
