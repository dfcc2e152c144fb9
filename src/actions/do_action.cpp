#include "actions/do_action.h"

namespace corvanta {

void WriteDoAction(RunContext&, const TagHeader&) {}

}  // namespace corvanta
