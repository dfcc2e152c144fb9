#pragma once
// CLIPACTIONS of PlaceObject2 and PlaceObject3 (extended mode): the events of the
// placed clip and, per event record, its key code and action list.

#include "run_context.h"

namespace corvanta {

// Reads the reserved word, the flags of all events and the event records up to
// the end flag, and writes one ClipActions element. The event flags take two bytes
// in movies of version 5 and four from version 6 on.
void WriteClipActions(RunContext& cx);

}  // namespace corvanta
