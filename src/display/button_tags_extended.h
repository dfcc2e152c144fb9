#pragma once
// The button tags of the extended mode (-x): DefineButton, DefineButton2 and
// DefineButtonCxform with their records as the format lays them out for each tag:
// DefineButton2's records carry a colour transform with alpha, filters and a
// blend mode, DefineButton's none of them; DefineButton2's conditions by name.

#include "run_context.h"

namespace corvanta {

void WriteDefineButtonExtended(RunContext& cx, const TagHeader& tag);
void WriteDefineButton2Extended(RunContext& cx, const TagHeader& tag);
void WriteDefineButtonCxformExtended(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
