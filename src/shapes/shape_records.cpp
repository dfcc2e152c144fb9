#include "shapes/shape_records.h"

namespace corvanta {

void WriteShape(RunContext&, std::uint16_t) {}

}  // namespace corvanta
