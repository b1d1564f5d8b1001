// Draws frames and reads keys until Esc.
#pragma once

#include "control/runstate.h"

void commandloop(RunState state);
