#pragma once
// The classic document's MATRIX and CXFORM elements: each group of fields on its
// own continuation line, the fields as their raw bit patterns.

#include "run_context.h"
#include "shapes/record_values.h"

namespace corvanta {

// One Matrix element.
void PutMatrix(XmlOut& xml, const MatrixRecord& matrix);

// One Cxform element (a CXFORM without alpha terms).
void PutCxform(XmlOut& xml, const CxformRecord& cxform);

// Reads one MATRIX record and writes it. Starts at a fresh byte; leaves its
// leftover bits in the bit buffer.
inline void WriteMatrix(RunContext& cx) { PutMatrix(cx.xml, ReadMatrixRecord(cx.in)); }

// Reads one CXFORM record (no alpha terms) and writes it.
inline void WriteCxform(RunContext& cx) { PutCxform(cx.xml, ReadCxformRecord(cx.in, false)); }

}  // namespace corvanta
