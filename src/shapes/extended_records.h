#pragma once
// The extended mode's (-x) elements of the records that several tags share:
// RECT, MATRIX, CXFORM and CXFORMWITHALPHA, and colours (values read by
// shapes/record_values.h). A record is read whole before it is written, so that
// a tag may write its own attributes, read after the record, before the
// record's element. Values are decoded: signed fields signed, 16.16 scale and
// rotation terms as decimals; the bit widths are written as stored.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_context.h"
#include "shapes/record_values.h"

namespace corvanta {

// "<" + name + " nBits=... xMin=... xMax=... yMin=... yMax=... />" + EOL.
void PutRectRecord(XmlOut& xml, std::string_view name, const RectRecord& rect);

// "<" + name + the present groups + " />" + EOL.
void PutMatrixRecord(XmlOut& xml, std::string_view name, const MatrixRecord& matrix);

// "<Cxform" or "<CxformWithAlpha", the width and the present terms, " />" + EOL.
void PutCxformRecord(XmlOut& xml, const CxformRecord& cxform);

// prefix + "r g b" or "r g b a" + suffix.
void PutColourRecord(XmlOut& xml, std::string_view prefix, const ColourRecord& colour, std::string_view suffix);

// Reads a MATRIX and writes it at once.
inline void WriteMatrixRecord(RunContext& cx, std::string_view name) {
  PutMatrixRecord(cx.xml, name, ReadMatrixRecord(cx.in));
}

// Reads a colour of the given form and writes it between prefix and suffix.
inline void WriteColourRecord(RunContext& cx, std::string_view prefix, ColourForm colours, std::string_view suffix) {
  PutColourRecord(cx.xml, prefix, ReadColourRecord(cx.in, colours), suffix);
}

}  // namespace corvanta
